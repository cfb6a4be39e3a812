#include "velko/environment/background.h"

namespace velko {

Background::Background() = default;

Background::~Background() = default;

Background* Background::clone() const
{
    return new Background(*this);
}

} // namespace velko
