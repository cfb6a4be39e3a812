#ifndef VELKO_CORE_XMLFILE_H
#define VELKO_CORE_XMLFILE_H

#include "utils/xmlfile.h"

namespace velko {

// The engine's XML files are read by the reader that physics shares.
using tools::kMaxXmlDepth;
using tools::loadXmlFile;
using tools::xmlNestingDepth;

} // namespace velko

#endif
