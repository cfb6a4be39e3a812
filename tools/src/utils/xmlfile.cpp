#include "utils/xmlfile.h"

#include <algorithm>
#include <cctype>

#include <tinyxml.h>

#include "platform/filesystem.h"
#include "utils/fileutils.h"
#include "utils/loghook.h"

namespace tools {

namespace {

// NUL bytes after a text given to the parser.
constexpr std::size_t kNulPadding = 8;

// Walks an XML text the way the parser reads it, node by node, without
// building anything: comments, character data and other "<!" or "<?" nodes
// to their ends, a declaration and a start tag through their attributes,
// texts and quoted values a character at a time (a UTF-8 lead byte takes its
// whole sequence once the document reads as UTF-8). Where the parser would
// stop with an error the walk goes on, which can only raise the depth found.
class MarkupScanner {
public:
    // _utf8AfterDeclaration: the text reads as UTF-8 after its first
    // top-level declaration (the parser decides from its encoding).
    MarkupScanner(std::string_view _text, bool _utf8AfterDeclaration)
        : m_text(_text), m_at(0), m_switchToUtf8(_utf8AfterDeclaration)
    {
        m_utf8 = startsWith("\xEF\xBB\xBF");
    }

    int deepest(int _stopAbove)
    {
        int depth = 0;
        int deepest = 0;
        for (;;) {
            if (depth > 0)
                skipText();
            else
                m_at = std::min(m_text.find('<', m_at), m_text.size());
            if (atEnd())
                break;
            if (startsWith("<?xml", true)) {
                m_at += 5;
                skipDeclaration();
                if (depth == 0 && m_switchToUtf8) {
                    m_utf8 = true;
                    m_switchToUtf8 = false;
                }
            } else if (startsWith("<!--")) {
                skipPast("-->");
            } else if (startsWith("<![CDATA[")) {
                skipPast("]]>");
            } else if (startsWith("</")) {
                skipPast(">");
                if (depth > 0)
                    --depth;
            } else if (isNameStart(at(m_at + 1))) {
                ++m_at;
                skipName();
                const bool closed = skipAttributes();
                deepest = std::max(deepest, depth + 1);
                if (deepest > _stopAbove)
                    break;
                if (!closed)
                    ++depth;
            } else {
                skipPast(">");
            }
        }
        return deepest;
    }

private:
    // The byte at _index, or 0 past the end.
    unsigned char at(std::size_t _index) const
    {
        return _index < m_text.size() ? static_cast<unsigned char>(m_text[_index]) : 0;
    }
    bool atEnd() const { return m_at >= m_text.size(); }
    // The parser's own blank test.
    static bool isBlank(unsigned char _c) { return std::isspace(_c) || _c == '\n' || _c == '\r'; }
    // Letters, "_" and every byte from 127 up.
    static bool isNameStart(unsigned char _c)
    {
        return _c >= 127 || _c == '_' || (_c >= 'a' && _c <= 'z') || (_c >= 'A' && _c <= 'Z');
    }
    static bool isNameByte(unsigned char _c)
    {
        return isNameStart(_c) || (_c >= '0' && _c <= '9') || _c == '-' || _c == '.' || _c == ':';
    }
    // The bytes the parser takes as one character of a text or a value.
    std::size_t characterLength() const
    {
        if (!m_utf8)
            return 1;
        const int length = TiXmlBase::utf8ByteTable[at(m_at)];
        return length > 0 ? static_cast<std::size_t>(length) : 1;
    }
    bool startsWith(std::string_view _prefix, bool _anyCase = false) const
    {
        if (m_text.size() - m_at < _prefix.size())
            return false;
        for (std::size_t i = 0; i < _prefix.size(); ++i) {
            unsigned char c = at(m_at + i);
            if (_anyCase && c >= 'A' && c <= 'Z')
                c = static_cast<unsigned char>(c - 'A' + 'a');
            if (c != static_cast<unsigned char>(_prefix[i]))
                return false;
        }
        return true;
    }
    void skipPast(std::string_view _end)
    {
        const std::size_t found = m_text.find(_end, m_at);
        m_at = found == std::string_view::npos ? m_text.size() : found + _end.size();
    }
    // Blanks, and in UTF-8 the three byte-order marks the parser takes as blanks.
    void skipBlanks()
    {
        for (;;) {
            if (isBlank(at(m_at)))
                ++m_at;
            else if (m_utf8 && (startsWith("\xEF\xBB\xBF") || startsWith("\xEF\xBF\xBE") || startsWith("\xEF\xBF\xBF")))
                m_at += 3;
            else
                return;
        }
    }
    // An element's text, up to the next "<" that starts a character.
    void skipText()
    {
        while (!atEnd() && at(m_at) != '<')
            m_at += isBlank(at(m_at)) ? 1 : characterLength();
    }
    void skipName()
    {
        while (!atEnd() && isNameByte(at(m_at)))
            ++m_at;
    }
    // From an attribute's name: a quoted value to its closing quote, an
    // unquoted one to a blank, "/" or ">"; true for an unquoted value.
    bool skipAttribute()
    {
        skipName();
        skipBlanks();
        if (at(m_at) != '=')
            return false;
        ++m_at;
        skipBlanks();
        const unsigned char quote = at(m_at);
        if (quote == '"' || quote == '\'') {
            ++m_at;
            while (!atEnd() && at(m_at) != quote)
                m_at += characterLength();
            m_at = std::min(m_at + 1, m_text.size());
            return false;
        }
        while (!atEnd() && !isBlank(at(m_at)) && at(m_at) != '/' && at(m_at) != '>')
            ++m_at;
        return true;
    }
    // The rest of a start tag after its name, past its ">"; true for "/>".
    // A "/" right after an unquoted value may belong to the value: the tag
    // then counts as open.
    bool skipAttributes()
    {
        bool unquotedBefore = false;
        while (!atEnd()) {
            skipBlanks();
            const unsigned char c = at(m_at);
            if (c == '>') {
                ++m_at;
                return false;
            }
            if (c == '/' && at(m_at + 1) == '>') {
                m_at += 2;
                return !unquotedBefore;
            }
            const std::size_t before = m_at;
            if (isNameStart(c))
                unquotedBefore = skipAttribute() && m_at > before;
            else
                ++m_at;
            if (m_at < m_text.size() && isBlank(at(m_at)))
                unquotedBefore = false;
        }
        return false;
    }
    // A declaration after "<?xml": its version, encoding and standalone
    // attributes, other words to a blank or ">", up to its ">".
    void skipDeclaration()
    {
        while (!atEnd()) {
            if (at(m_at) == '>') {
                ++m_at;
                return;
            }
            skipBlanks();
            if (startsWith("version", true) || startsWith("encoding", true) || startsWith("standalone", true)) {
                skipAttribute();
            } else {
                while (!atEnd() && at(m_at) != '>' && !isBlank(at(m_at)))
                    ++m_at;
            }
        }
    }

    std::string_view m_text;
    std::size_t m_at;
    bool m_utf8;
    bool m_switchToUtf8;
};

} // namespace

int xmlNestingDepth(std::string_view _text, int _stopAbove)
{
    // Whether the parser reads the text as UTF-8 depends on its declaration's
    // encoding: both readings are walked.
    return std::max(MarkupScanner(_text, false).deepest(_stopAbove), MarkupScanner(_text, true).deepest(_stopAbove));
}

namespace {

// A refusal in one line: here, or in the caller's when it takes the reason.
bool refuse(const std::string& _path, const std::string& _reason, std::string* _refusal)
{
    if (_refusal)
        *_refusal = _reason;
    else
        logError("Error while loading XML file %s : %s, file refused\n", _path.c_str(), _reason.c_str());
    return false;
}

} // namespace

bool loadXmlFile(TiXmlDocument& _document, const std::string& _path, std::string* _refusal)
{
    if (_refusal)
        _refusal->clear();
    // Only a plain file read to its end: a device, a pipe or a kernel file
    // may never end; a read error is said and the caller goes on.
    std::string text;
    std::string reason;
    const platform::FileRead read = tools::readTextFile(_path, text, &reason);
    if (read == platform::FileRead::Missing)
        return false;
    if (read != platform::FileRead::Read)
        return refuse(_path, reason, _refusal);
    if (xmlNestingDepth(text) > kMaxXmlDepth)
        return refuse(_path, "elements nested deeper than " + std::to_string(kMaxXmlDepth), _refusal);
    if (text.empty()) {
        _document.Parse("");
        return false;
    }
    // What the parser's own file reading gives it: the text up to its first
    // NUL byte, each CR or CR LF made LF.
    std::string normalized;
    normalized.reserve(text.size() + kNulPadding);
    for (std::size_t i = 0; i < text.size() && text[i] != '\0'; ++i) {
        if (text[i] == '\r') {
            normalized += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            normalized += text[i];
        }
    }
    _document.Clear();
    if (normalized.empty()) {
        _document.Parse("");
        return false;
    }
    // A UTF-8 lead byte makes the parser step over up to three bytes without
    // looking at them, past the end of the text when its sequence is cut
    // short: enough NULs follow that it still stops there.
    normalized.append(kNulPadding, '\0');
    _document.Parse(normalized.c_str());
    return !_document.Error();
}

} // namespace tools
