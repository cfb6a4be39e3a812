#include "velko/gui/guioption.h"

namespace velko {

GUIOption::~GUIOption() = default;

} // namespace velko
