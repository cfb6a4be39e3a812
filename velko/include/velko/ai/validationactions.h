#ifndef VELKO_AI_VALIDATIONACTIONS_H
#define VELKO_AI_VALIDATIONACTIONS_H

#include <set>

// The input actions that close a dialogue box: one process-wide set of
// action numbers of the input bindings, empty at start. The engine puts
// nothing in it; a program that plays dialogues fills it.
namespace velko {

typedef std::set<int> ValidationActionSet;

void addValidationAction(int _action);
void removeValidationAction(int _action);
void clearValidationActions();
const ValidationActionSet& getValidationActions();
// Whether an action of the set was pressed in this frame (held keys do not
// count).
bool isValidationPressed();

} // namespace velko

#endif
