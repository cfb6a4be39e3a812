/*
 * Plays a list of script actions one after another. read() builds them from the script through a
 * table of class names, and the scene owns them until deleteActions(). play() rewinds and begins
 * the first action; each update() then drives the current one and, once it is done, ends it and
 * begins the next. Going past the last action calls stop(), which rewinds the index. play() must
 * come before update(), or the first action is updated without its begin().
 */
#include "velko/ai/cutscene.h"

#include "utils/loghook.h"
#include "utils/utils.h"
#include "velko/ai/actionbreak.h"
#include "velko/ai/actionchangeentityanimation.h"
#include "velko/ai/actionchangeentityposition.h"
#include "velko/ai/actiondialog.h"
#include "velko/ai/actionenablecontroller.h"
#include "velko/ai/actionentitychangestate.h"
#include "velko/ai/actionentitychangevelocity.h"
#include "velko/ai/actionentityflip.h"
#include "velko/ai/actionentityseek.h"
#include "velko/ai/actionscript.h"
#include "velko/ai/actionsetstat.h"
#include "velko/ai/actionshakecamera.h"

#include <utility>

namespace velko {

namespace {

const char* const kCutsceneName = "Cutscene";

template <class T>
Action* make()
{
    return new T();
}

// Block names known to read(). An action class left out of this table has its block skipped with a
// warning.
const std::pair<const char*, Action* (*)()> kActionClasses[] = {
    {"ActionDialog", &make<ActionDialog>},
    {"ActionSetStat", &make<ActionSetStat>},
    {"ActionChangeEntityAnimation", &make<ActionChangeEntityAnimation>},
    {"ActionChangeEntityPosition", &make<ActionChangeEntityPosition>},
    {"ActionEntitySeek", &make<ActionEntitySeek>},
    {"ActionEntityFlip", &make<ActionEntityFlip>},
    {"ActionEntityChangeState", &make<ActionEntityChangeState>},
    {"ActionEntityChangeVelocity", &make<ActionEntityChangeVelocity>},
    {"ActionEnableController", &make<ActionEnableController>},
    {"ActionShakeCamera", &make<ActionShakeCamera>},
    {"ActionBreak", &make<ActionBreak>},
};

// Passes over a block whose "{" has just been read, up to its own "}" or
// the end of the input.
void skipBlock(std::istream& _in)
{
    // Starts at 1 for the brace already read: "a { b } }" takes the depth through 2 and 1 to 0.
    // Braces count only as separate words.
    int depth = 1;
    std::string token;
    while (depth > 0 && _in >> token) {
        if (token == "{")
            ++depth;
        else if (token == "}")
            --depth;
    }
}

} // namespace

Cutscene::Cutscene()
    : m_index(0), m_playOnce(false), m_played(false), m_finished(false), m_userFlag(true), m_secondUserFlag(false)
{
}

// The list of actions stays empty in the copy, since two scenes holding the same raw pointers
// would both delete them.
Cutscene::Cutscene(const Cutscene& _other)
    : tools::Scriptable(_other), m_index(0), m_playOnce(_other.m_playOnce), m_played(_other.m_played),
      m_finished(_other.m_finished), m_userFlag(_other.m_userFlag), m_secondUserFlag(_other.m_secondUserFlag)
{
}

Cutscene::~Cutscene()
{
    deleteActions();
}

Action* Cutscene::makeAction(const std::string& _word)
{
    for (const auto& [word, make] : kActionClasses) {
        if (_word == word)
            return make();
    }
    return nullptr;
}

std::ostream& Cutscene::write(std::ostream& _out) const
{
    return _out << "Cutscene\n{\nplayOnce " << (m_playOnce ? 1 : 0) << "\n}\n";
}

std::istream& Cutscene::read(std::istream& _in)
{
    std::string previous;
    readActionBlock(_in, kCutsceneName, [&](const std::string& _word) {
        if (Action* action = makeAction(_word)) {
            // The reference cast throws std::bad_cast for an action that is not Scriptable, so
            // every class in the table must be one.
            dynamic_cast<tools::Scriptable&>(*action).read(_in);
            addAction(action);
        } else if (_word == "playOnce") {
            _in >> tools::asScript(m_playOnce);
        } else if (_word == "{") {
            // For "Foo { ... }", previous holds "Foo" when the brace arrives. Passing over the
            // whole block keeps its words from being taken for actions or settings of this scene.
            tools::logWarning("%s : block of unknown type \"%s\" skipped\n", kCutsceneName, previous.c_str());
            skipBlock(_in);
        }
        previous = _word;
    });
    return _in;
}

void Cutscene::play()
{
    m_played = true;
    m_finished = false;
    m_index = 0;
    beginCurrent();
}

void Cutscene::stop()
{
    if (!m_playOnce)
        m_played = false;
    m_finished = true;
    m_index = 0;
}

void Cutscene::beginCurrent()
{
    if (m_index < m_actions.size())
        m_actions[m_index]->begin();
}

void Cutscene::endCurrent()
{
    // The index alone does not show that an action is under way, because stop() sets it back to 0.
    if (isRunning() && m_index < m_actions.size())
        m_actions[m_index]->end();
}

void Cutscene::update(float _dt)
{
    if (m_index < m_actions.size()) {
        Action* current = m_actions[m_index];
        current->update(_dt);
        // The next action is begun in this call but first updated in the following one. After the
        // last action the index equals the size, beginCurrent() does nothing, and the scene stops
        // in this same call.
        if (current->isDone()) {
            current->end();
            ++m_index;
            beginCurrent();
        }
    }
    if (m_index >= m_actions.size())
        stop();
}

void Cutscene::endAll()
{
    // Reaches actions that have already ended or never begun, so end() has to cope with both.
    for (Action* action : m_actions)
        action->end();
}

void Cutscene::addAction(Action* _action)
{
    // Takes ownership. Refusing null here lets the other methods use the entries without a check.
    if (_action)
        m_actions.push_back(_action);
}

void Cutscene::deleteActions()
{
    for (Action* action : m_actions)
        delete action;
    m_actions.clear();
}

} // namespace velko
