#include "velko/ai/action.h"

namespace velko {

Action::~Action() = default;

} // namespace velko
