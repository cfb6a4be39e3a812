/*
 * Keeps one program-wide set of input actions that count as a validation and tells whether one of
 * them has just been pressed. With an empty set the answer is no.
 */
#include "velko/ai/validationactions.h"

#include "velko/core/inputmanager.h"

namespace velko {

namespace {

const int kPressedThisFrame = 1;

ValidationActionSet& validationActions()
{
    // Built on first use, so static initialisers elsewhere can already add to it.
    static ValidationActionSet actions;
    return actions;
}

} // namespace

void addValidationAction(int _action)
{
    validationActions().insert(_action);
}

void removeValidationAction(int _action)
{
    validationActions().erase(_action);
}

void clearValidationActions()
{
    validationActions().clear();
}

const ValidationActionSet& getValidationActions()
{
    return validationActions();
}

bool isValidationPressed()
{
    for (int action : validationActions()) {
        if (InputManager::getInstance()->getActionState(action) == kPressedThisFrame)
            return true;
    }
    return false;
}

} // namespace velko
