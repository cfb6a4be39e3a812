#ifndef TOOLS_UTILS_XMLFILE_H
#define TOOLS_UTILS_XMLFILE_H

#include <string>
#include <string_view>

class TiXmlDocument;

namespace tools {

// Reading of every XML file the system reads (settings, resource lists, text
// catalogues, SVG drawings). The XML parser recurses once per nested
// element, so a file nested deeper than kMaxXmlDepth is refused before it is
// parsed.

constexpr int kMaxXmlDepth = 256;

// The deepest element nesting of _text, never below what the parser builds
// from it; counting stops once it passes _stopAbove.
int xmlNestingDepth(std::string_view _text, int _stopAbove = kMaxXmlDepth);

// Loads the file at _path into _document; false when it is not a plain file
// that can be read, is refused (one line says so: a kernel file, a failed
// read, a file nested too deeply) or does not parse. With _refusal given,
// the refusal is not said but its reason left there, for the caller's own
// one line (empty when nothing was refused).
bool loadXmlFile(TiXmlDocument& _document, const std::string& _path, std::string* _refusal = nullptr);

} // namespace tools

#endif
