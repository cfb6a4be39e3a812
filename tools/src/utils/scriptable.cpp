#include "utils/scriptable.h"

#include "platform/filesystem.h"
#include "utils/fileutils.h"
#include "utils/loghook.h"
#include "utils/scriptmanager.h"
#include "utils/utils.h"

#include <algorithm>
#include <sstream>

namespace tools {

namespace {

bool beginsWith(const std::string& _text, char _c)
{
    return !_text.empty() && _text[0] == _c;
}

// The readers open a block on a line that starts with "{" and close it on
// one that starts with "}"; braces elsewhere in a line are text.
int braceStep(const std::string& _trimmedLine)
{
    if (beginsWith(_trimmedLine, '{'))
        return 1;
    if (beginsWith(_trimmedLine, '}'))
        return -1;
    return 0;
}

// One tab per brace depth, up to the readers' nesting limit (deeper lines
// keep that indent, so the text grows in step with its lines); every line
// trimmed. An input that ends with a line end gives one extra empty line.
std::string reindent(std::istream& _in)
{
    std::string result;
    std::string line;
    int depth = 0;
    while (!_in.eof()) {
        readLine(_in, line, true);
        if (_in.fail() && !_in.eof())
            break;
        trim(line);
        if (beginsWith(line, '}'))
            --depth;
        if (depth > 0)
            result.append(static_cast<std::string::size_type>(std::min(depth, ScriptManager::MaxDepth)), '\t');
        result += line;
        result += '\n';
        if (beginsWith(line, '{'))
            ++depth;
    }
    return result;
}

} // namespace

void warnTruncatedScript(std::istream& _in)
{
    static const int flag = std::ios_base::xalloc();
    if (_in.iword(flag) != 0)
        return;
    _in.iword(flag) = 1;
    logWarning("Script ended inside a block, the rest of the block is missing.\n");
}

void reportUnexpectedEnd(const std::string& _type)
{
    logError("Error while loading %s : unexpected end of file\n", _type.c_str());
}

void Scriptable::beginLoad() {}

void Scriptable::endLoad() {}

std::ostream& Scriptable::writeHeader(std::ostream& _out) const
{
    return _out << m_typeName << '\n' << "{" << '\n';
}

std::ostream& Scriptable::writeFooter(std::ostream& _out) const
{
    return _out << "}" << '\n';
}

std::ostream& Scriptable::write(std::ostream& _out) const
{
    return _out;
}

std::istream& Scriptable::read(std::istream& _in)
{
    return _in;
}

namespace {
thread_local const Scriptable* t_rejectedChild = nullptr;
}

bool Scriptable::takeRejectedChild(const Scriptable* _child)
{
    if (!_child || _child != t_rejectedChild)
        return false;
    t_rejectedChild = nullptr;
    return true;
}

void Scriptable::addChild(const std::string& _name, Scriptable* _child)
{
    t_rejectedChild = _child;
    if (_name == "{" || _name == "}")
        return;
    logWarning("operator %s unknown, skipped \n\t\t( in %s at line %i )\n", _name.c_str(), __FILE__, __LINE__);
}

void Scriptable::setParameter(const std::string& _key, const std::string& _value)
{
    if (_key == "objectName") {
        m_objectName = _value;
        return;
    }
    if (_key == m_typeName || _key == "{" || _key == "}")
        return;
    // Written back, a line that starts with a brace would be read as one.
    if (braceStep(_key) != 0) {
        logWarning("operator %s unknown, skipped.\n", _key.c_str());
        return;
    }
    if (!m_unknownParameters.emplace(_key, _value).second)
        logWarning("Unknown parameter defined two times.\n");
    logWarning("operator %s unknown, skipped.\n", _key.c_str());
}

void Scriptable::captureUnknownBlock(std::istream& _in, const std::string& _name, const std::string& _value)
{
    std::string first;
    readLine(_in, first);
    // Kept as it is but for its line end: a carriage return left before it
    // would be taken for the line end when the block is read back.
    while (!first.empty() && first.back() == '\r')
        first.pop_back();

    // The indent is the first body line's leading tabs less two; tabs later
    // in the line (inside a value) do not count.
    std::string::size_type tabs = first.find_first_not_of('\t');
    if (tabs == std::string::npos)
        tabs = first.size();
    std::string indent(tabs > 2 ? tabs - 2 : 0, '\t');

    const std::size_t start = m_unknownBlockLines.size();
    m_unknownBlockLines.push_back(indent + _name + (_value.empty() ? std::string() : " " + _value));
    m_unknownBlockLines.push_back(indent + "{");
    m_unknownBlockLines.push_back(first);

    // A block nested deeper than the readers go is read to its end and
    // dropped.
    std::string firstTrimmed = first;
    trim(firstTrimmed);
    int depth = 1 + braceStep(firstTrimmed);
    bool tooDeep = depth > ScriptManager::MaxDepth;
    std::string line;
    while (depth > 0 && _in) {
        readLine(_in, line);
        if (!_in)
            break;
        trim(line);
        depth += braceStep(line);
        tooDeep = tooDeep || depth > ScriptManager::MaxDepth;
        if (!tooDeep)
            m_unknownBlockLines.push_back(line);
    }
    if (depth > 0 && !_in)
        warnTruncatedScript(_in);
    // A block with no name (after a stray brace) would be read back as the
    // block of whatever line is written before it.
    const bool nameless = _name.empty() || braceStep(_name) != 0;
    if (nameless && !tooDeep) {
        m_unknownBlockLines.resize(start);
        logError("Error while loading script : block without a name skipped\n");
        return;
    }
    if (tooDeep) {
        m_unknownBlockLines.resize(start);
        logError("Error while loading script : blocks nested deeper than %d, block \"%s\" skipped\n",
                 ScriptManager::MaxDepth, _name.c_str());
        return;
    }
    // A block cut short by the end of the text is closed, so that what is
    // written reads back as the same block.
    for (; depth > 0; --depth)
        m_unknownBlockLines.push_back("}");
    m_unknownBlockLines.push_back(indent);
}

void Scriptable::writeUnknownParameters(std::ostream& _out, int _indent) const
{
    if (m_unknownParameters.empty())
        return;
    const std::string tabs(_indent > 0 ? static_cast<std::string::size_type>(_indent) : 0, '\t');
    for (const auto& [key, value] : m_unknownParameters)
        _out << tabs << key << ' ' << value << '\n';
    _out << tabs << '\n';
}

void Scriptable::writeUnknownBlocks(std::ostream& _out) const
{
    for (const std::string& line : m_unknownBlockLines)
        _out << line << '\n';
}

void Scriptable::writeDependencies(std::ostream& _out, int _indent) const
{
    if (m_dependencies.empty())
        return;
    const std::string tabs(_indent > 0 ? static_cast<std::string::size_type>(_indent) : 0, '\t');
    for (const std::string& file : m_dependencies)
        _out << tabs << file << '\n';
    _out << tabs << '\n';
}

bool Scriptable::saveIndented(const std::string& _text, const std::string& _path) const
{
    std::istringstream in(_text);
    if (!platform::writeFileAtomically(_path, reindent(in))) {
        logWarning("unable to open file \"%s\"\n", _path.c_str());
        return false;
    }
    return true;
}

bool Scriptable::reindentScriptFile(const std::string& _path) const
{
    std::string text;
    {
        std::string bytes;
        std::string reason;
        const platform::FileRead read = tools::readTextFile(_path, bytes, &reason);
        if (read == platform::FileRead::Missing) {
            logWarning("unable to open file \"%s\"\n", _path.c_str());
            return false;
        }
        if (read != platform::FileRead::Read) {
            logWarning("unable to open file \"%s\" : %s\n", _path.c_str(), reason.c_str());
            return false;
        }
        std::istringstream in(std::move(bytes));
        text = reindent(in);
    }
    if (!platform::writeFileAtomically(_path, text)) {
        logWarning("unable to open file \"%s\"\n", _path.c_str());
        return false;
    }
    return true;
}

} // namespace tools
