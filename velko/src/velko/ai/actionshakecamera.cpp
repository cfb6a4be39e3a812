/*
 * Sends a single camera shake event through the EventManager. The settings start as a copy of the
 * shared defaults or of the caller's record, read() overwrites those the script names, and the
 * first update() sends them and marks the action done.
 */
#include "velko/ai/actionshakecamera.h"

#include "velko/ai/actionscript.h"
#include "velko/core/event.h"
#include "velko/core/eventmanager.h"

#include <utility>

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
    const std::pair<const char*, float*> reals[] = {
        {"amplificationR", &m_shake.amplificationR}, {"amplificationOffset", &m_shake.amplificationOffset},
        {"shakeTime", &m_shake.shakeTime},           {"minRotation", &m_shake.minRotation},
        {"maxRotation", &m_shake.maxRotation}};
    const std::pair<const char*, velkp::Vector2<float>*> vectors[] = {{"minXY", &m_shake.minXY},
                                                                      {"maxXY", &m_shake.maxXY}};
    // A key absent from the block keeps the value given by the constructor, so a script needs to
    // name only what differs from the defaults.
    readActionBlock(_in, "ActionShakeCamera", [&](const std::string& _key) {
        for (const auto& [key, field] : reals) {
            if (_key == key)
                readActionNumber(_in, *field);
        }
        for (const auto& [key, field] : vectors) {
            if (_key == key)
                velkp::readVector2(_in, *field);
        }
        if (_key == "frequency")
            readActionNumber(_in, m_shake.frequency);
    });
    return _in;
}

void ActionShakeCamera::update(float)
{
    if (isDone())
        return;
    // The event is given the address of this action's own record, so a pointer kept by a listener
    // is good only as long as the action lives.
    Event event(nullptr, kCameraShakeEvent, &m_shake);
    EventManager::getInstance()->notify(event);
    setDone(true);
}

} // namespace velko
