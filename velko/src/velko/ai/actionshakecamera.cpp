#include "velko/ai/actionshakecamera.h"

#include "velko/ai/actionscript.h"
#include "velko/core/event.h"
#include "velko/core/eventmanager.h"

namespace velko {

namespace {
const int kCameraShakeEvent = 140;
} // namespace

ActionShakeCamera::ActionShakeCamera() : m_shake(defaultCameraShake()) {}

ActionShakeCamera::ActionShakeCamera(const CameraShake& _shake) : m_shake(_shake) {}

ActionShakeCamera::~ActionShakeCamera() = default;

std::ostream& ActionShakeCamera::write(std::ostream& _out) const
{
    return _out << "ActionShakeCamera\n{\n}\n";
}

std::istream& ActionShakeCamera::read(std::istream& _in)
{
    std::string token;
    while (token != "}") {
        if (!readActionToken(_in, token, "ActionShakeCamera"))
            break;
        if (token == "amplificationR")
            readActionNumber(_in, m_shake.amplificationR);
        else if (token == "amplificationOffset")
            readActionNumber(_in, m_shake.amplificationOffset);
        else if (token == "shakeTime")
            readActionNumber(_in, m_shake.shakeTime);
        else if (token == "frequency")
            readActionNumber(_in, m_shake.frequency);
        else if (token == "minRotation")
            readActionNumber(_in, m_shake.minRotation);
        else if (token == "maxRotation")
            readActionNumber(_in, m_shake.maxRotation);
        else if (token == "minXY")
            velkp::readVector2(_in, m_shake.minXY);
        else if (token == "maxXY")
            velkp::readVector2(_in, m_shake.maxXY);
    }
    return _in;
}

void ActionShakeCamera::update(float)
{
    if (isDone())
        return;
    Event event(nullptr, kCameraShakeEvent, &m_shake);
    EventManager::getInstance()->notify(event);
    setDone(true);
}

} // namespace velko
