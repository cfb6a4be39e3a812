#include "velko/core/xmlfile.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include <tinyxml.h>

#include "platform/filesystem.h"

namespace velko {

namespace {

bool isBlank(char _c)
{
    return _c == ' ' || _c == '\t' || _c == '\n' || _c == '\r' || _c == '\f' || _c == '\v';
}

// Walks the markup of an XML text the way the parser reads it: comments and
// character data to their end marks, a declaration and a start tag past
// their quoted attribute values, any other "<" node to the next ">".
class MarkupScanner {
public:
    explicit MarkupScanner(std::string_view _text) : m_text(_text), m_at(0) {}

    int deepest(int _stopAbove)
    {
        int depth = 0;
        int deepest = 0;
        while (nextTag()) {
            if (startsWith("<!--")) {
                skipPast("-->");
            } else if (startsWith("<![CDATA[")) {
                skipPast("]]>");
            } else if (startsWithNoCase("<?xml")) {
                m_at += 5;
                skipTag();
            } else if (startsWith("</")) {
                skipPast(">");
                if (depth > 0)
                    --depth;
            } else if (!startsName()) {
                skipPast(">");
            } else {
                ++m_at;
                // A tag with an unquoted value counts as open: "/>" may end it or the value.
                const bool closed = skipTag();
                if (depth + 1 > deepest)
                    deepest = depth + 1;
                if (deepest > _stopAbove)
                    break;
                if (!closed)
                    ++depth;
            }
        }
        return deepest;
    }

private:
    bool nextTag()
    {
        m_at = m_text.find('<', m_at);
        return m_at != std::string_view::npos;
    }
    // An element's name begins with a letter, "_" or any byte from 127 up.
    bool startsName() const
    {
        if (m_at + 1 >= m_text.size())
            return false;
        const unsigned char c = static_cast<unsigned char>(m_text[m_at + 1]);
        return c >= 127 || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }
    bool startsWith(std::string_view _prefix) const { return m_text.substr(m_at, _prefix.size()) == _prefix; }
    bool startsWithNoCase(std::string_view _prefix) const
    {
        std::string_view here = m_text.substr(m_at, _prefix.size());
        if (here.size() != _prefix.size())
            return false;
        for (std::size_t i = 0; i < here.size(); ++i) {
            const char c = here[i] >= 'A' && here[i] <= 'Z' ? static_cast<char>(here[i] - 'A' + 'a') : here[i];
            if (c != _prefix[i])
                return false;
        }
        return true;
    }
    void skipPast(std::string_view _end)
    {
        const std::size_t found = m_text.find(_end, m_at);
        m_at = found == std::string_view::npos ? m_text.size() : found + _end.size();
    }
    // Moves past the tag's ">", skipping quoted values; true when the tag
    // closed itself with "/>" and had no unquoted value.
    bool skipTag()
    {
        bool unquoted = false;
        char last = '\0';
        while (m_at < m_text.size() && m_text[m_at] != '>') {
            if (m_text[m_at] != '=') {
                last = m_text[m_at++];
                continue;
            }
            ++m_at;
            while (m_at < m_text.size() && isBlank(m_text[m_at]))
                ++m_at;
            if (m_at < m_text.size() && (m_text[m_at] == '"' || m_text[m_at] == '\'')) {
                const std::size_t close = m_text.find(m_text[m_at], m_at + 1);
                m_at = close == std::string_view::npos ? m_text.size() : close + 1;
                last = '"';
            } else {
                unquoted = true;
            }
        }
        if (m_at < m_text.size())
            ++m_at;
        return last == '/' && !unquoted;
    }

    std::string_view m_text;
    std::size_t m_at;
};

} // namespace

int xmlNestingDepth(std::string_view _text, int _stopAbove)
{
    return MarkupScanner(_text).deepest(_stopAbove);
}

bool loadXmlFile(TiXmlDocument& _document, const std::string& _path)
{
    // Only a plain file: a device or a pipe may never end.
    if (!platform::isFile(_path))
        return false;
    std::ifstream in(_path, std::ios::binary);
    if (!in.is_open())
        return false;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad() || xmlNestingDepth(text) > kMaxXmlDepth)
        return false;
    if (text.empty()) {
        _document.Parse("");
        return false;
    }
    // The parser's own file reading, over the bytes already read.
    FILE* memory = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
    if (!memory)
        return false;
    const bool loaded = _document.LoadFile(memory);
    std::fclose(memory);
    return loaded;
}

} // namespace velko
