/*
 * Sets the horizontal and vertical flip of an entity and finishes in one update. Both flags start
 * as true, so a script that gives only flipX 0 still flips the entity vertically.
 */
#include "velko/ai/actionentityflip.h"

#include "velko/ai/actionscript.h"
#include "velko/environment/entity.h"

namespace velko {

namespace {
const char* const kActionEntityFlipName = "ActionEntityFlip";
} // namespace

ActionEntityFlip::ActionEntityFlip() : m_flipX(true), m_flipY(true) {}

ActionEntityFlip::~ActionEntityFlip() = default;

std::ostream& ActionEntityFlip::write(std::ostream& _out) const
{
    return _out << kActionEntityFlipName << "\n{\n\tflipX " << (m_flipX ? 1 : 0) << "\n\tflipY " << (m_flipY ? 1 : 0)
                << "\n}\n";
}

std::istream& ActionEntityFlip::read(std::istream& _in)
{
    readActionBlock(_in, kActionEntityFlipName, [&](const std::string& _key) {
        if (readEntityName(_in, _key))
            return;
        if (_key == "flipX") {
            m_flipX = readActionFlag(_in);
        } else if (_key == "flipY") {
            m_flipY = readActionFlag(_in);
        }
    });
    return _in;
}

void ActionEntityFlip::begin()
{
    EntityAction::begin();
    // The result is not needed here, since update tests the entity itself.
    checkEntity(kActionEntityFlipName);
}

void ActionEntityFlip::update(float)
{
    if (Entity* entity = getEntity()) {
        // The flags are set and not toggled, so running the action twice gives the same look as
        // once.
        entity->setFlipX(m_flipX);
        entity->setFlipY(m_flipY);
    }
    setDone(true);
}

} // namespace velko
