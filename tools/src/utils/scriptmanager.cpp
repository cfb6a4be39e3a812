#include "utils/scriptmanager.h"

#include "platform/filesystem.h"
#include "utils/fileutils.h"
#include "utils/includeguard.h"
#include "utils/loghook.h"
#include "utils/scopeexit.h"
#include "utils/utils.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

using tools::Scriptable;

ScriptManager* ScriptManager::s_instance = nullptr;

namespace {

bool beginsWith(const std::string& _text, char _c)
{
    return !_text.empty() && _text[0] == _c;
}

// File name of a dependency statement: between the first and the last double
// quote, or else the word after the first blank.
std::string dependencyName(const std::string& _statement)
{
    std::string name;
    std::string::size_type quote = _statement.find('"');
    if (quote != std::string::npos) {
        std::string::size_type last = _statement.rfind('"');
        name = _statement.substr(quote + 1, last > quote ? last - quote - 1 : 0);
    } else {
        std::string::size_type blank = _statement.find(' ');
        if (blank != std::string::npos) {
            std::string::size_type end = _statement.find(' ', blank + 1);
            name = _statement.substr(blank + 1, end == std::string::npos ? std::string::npos : end - blank - 1);
        }
    }
    return tools::trim(name);
}

// The first _count words of a header, split at blanks with empty words
// dropped; missing words stay empty.
void headerWords(const std::string& _header, std::string* _words, int _count)
{
    std::string::size_type pos = 0;
    for (int i = 0; i < _count; ++i) {
        pos = _header.find_first_not_of(' ', pos);
        if (pos == std::string::npos)
            return;
        std::string::size_type end = _header.find(' ', pos);
        _words[i].assign(_header, pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end;
    }
}

// What one load keeps of a file it read: what was read, so that a later
// naming gets an object of its own, its object while no naming holds it,
// and what a naming made of it.
struct FileRecord {
    std::string text;
    bool gaveObject = false;
    Scriptable* waiting = nullptr;
    std::string made;
};

// What one thread's reading has under way: the files of its load (each read
// once, none including itself, the chain bounded) with their records, the
// nesting depth, the line buffer, and whether parseScriptObject consumed a
// block without making an object.
struct ReadState {
    tools::IncludeGuard files;
    // By file identity, the files read in this load.
    std::map<std::string, FileRecord> records;
    // A later naming's object is being made from a file's text.
    bool copying = false;
    int depth = 0;
    std::string line;
    bool blockSkipped = false;
    // The last statement read was the "{" of a block skipped whole.
    bool statementSkipped = false;
    // Blocks skipped for their depth.
    int depthCuts = 0;
};

ReadState& readState()
{
    thread_local ReadState state;
    return state;
}

} // namespace

ScriptManager* ScriptManager::getInstance()
{
    if (!s_instance)
        s_instance = new ScriptManager();
    return s_instance;
}

ScriptManager::~ScriptManager()
{
    // Before the release functions' table goes.
    for (Scriptable* prototype : m_userFactory.takeAll())
        release(prototype);
}

void ScriptManager::destroyInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

void ScriptManager::init() {}

Scriptable* ScriptManager::loadScriptFile(const std::string& _path, bool* _said)
{
    return loadFile(_path, true, _said);
}

Scriptable* ScriptManager::loadFile(const std::string& _path, bool _wantObject, bool* _said)
{
    if (_said)
        *_said = true;
    ReadState& state = readState();
    std::string identity;
    const tools::IncludeGuard::Turn turn =
        state.files.admit(_path, identity, stderr,
                          "Error while loading script file %s : it depends on itself, skipped\n",
                          "Error while loading script file %s : included more than %zu files deep, skipped\n");
    if (turn == tools::IncludeGuard::Turn::ReadAlready) {
        if (_said)
            *_said = false;
        return _wantObject ? objectReadAlready(_path, identity, _said) : nullptr;
    }
    if (turn != tools::IncludeGuard::Turn::Read)
        return nullptr;
    // Only a regular file read to its end: a device, a folder or a kernel
    // file named as a script would never end.
    std::string text;
    std::string reason;
    const platform::FileRead read = tools::readTextFile(_path, text, &reason);
    if (read == platform::FileRead::Missing) {
        tools::logError("Error while loading script file %s\n", _path.c_str());
        return nullptr;
    }
    if (read != platform::FileRead::Read) {
        tools::logError("Error while loading script file %s : %s\n", _path.c_str(), reason.c_str());
        return nullptr;
    }
    if (_said)
        *_said = false;
    const tools::ScopeExit end([this, outermost = state.files.getDepth() == 0] { endLoad(outermost); });
    const tools::IncludeGuard::Reading reading(state.files, _path, identity);
    std::istringstream in(std::move(text));
    Scriptable* result = readScriptFile(in, _path);
    FileRecord& record = state.records[identity];
    record.text = std::move(in).str();
    record.gaveObject = result && !ownsObject(result);
    return result;
}

Scriptable* ScriptManager::objectReadAlready(const std::string& _path, const std::string& _identity, bool* _said)
{
    ReadState& state = readState();
    const auto found = state.records.find(_identity);
    // Its templates are registered; a file that gave no object gives none.
    if (found == state.records.end() || !found->second.gaveObject)
        return nullptr;
    FileRecord& record = found->second;
    if (record.waiting)
        return std::exchange(record.waiting, nullptr);
    // Made again from what was read, once per naming: a copy's own namings
    // of files read already are not made again, so that a tree naming each
    // file twice is not read twice per level.
    if (state.copying) {
        tools::logError("Error while loading script file %s : named again while a copy of a file read already "
                        "is made, skipped\n",
                        _path.c_str());
        if (_said)
            *_said = true;
        return nullptr;
    }
    state.copying = true;
    const tools::ScopeExit copied([&state] { state.copying = false; });
    const tools::IncludeGuard::Reading reading(state.files, _path, _identity);
    std::istringstream in(record.text);
    return readScriptFile(in, _path);
}

void ScriptManager::giveBack(const std::string& _path, Scriptable* _object)
{
    if (!_object || ownsObject(_object))
        return;
    ReadState& state = readState();
    const auto found = state.records.find(platform::fileIdentity(_path));
    if (found != state.records.end() && !found->second.waiting)
        found->second.waiting = _object;
    else
        dropObject(_object);
}

void ScriptManager::noteMade(const std::string& _path, const std::string& _made)
{
    ReadState& state = readState();
    const auto found = state.records.find(platform::fileIdentity(_path));
    if (found != state.records.end())
        found->second.made = _made;
}

std::string ScriptManager::getMadeInLoad(const std::string& _path) const
{
    const ReadState& state = readState();
    const auto found = state.records.find(platform::fileIdentity(_path));
    return found == state.records.end() ? std::string() : found->second.made;
}

bool ScriptManager::isTypeWord(const std::string& _word) const
{
    std::shared_lock lock(m_tableMutex);
    return m_userFactory.find(_word) || m_engineFactory.find(_word) || m_creationCallbacks.count(_word) != 0;
}

Scriptable* ScriptManager::loadScriptStream(std::istream& _in, const std::string& _path)
{
    // The stream is one more file of the load: what it names is read once.
    const tools::ScopeExit end([this, outermost = readState().files.getDepth() == 0] { endLoad(outermost); });
    const tools::IncludeGuard::Reading reading(readState().files, _path, std::string());
    return readScriptFile(_in, _path);
}

void ScriptManager::endLoad(bool _outermost)
{
    if (!_outermost)
        return;
    std::map<std::string, FileRecord> records;
    records.swap(readState().records);
    for (auto& entry : records)
        dropObject(entry.second.waiting);
}

Scriptable* ScriptManager::readScriptFile(std::istream& _in, const std::string& _path)
{
    Scriptable* result = nullptr;
    std::string previous;
    // The last statement that may head an object whose "{" has not come.
    std::string unopened;
    std::vector<std::string> dependencies;

    while (_in.good()) {
        Scriptable* produced = result;
        bool handled = false;
        std::string statement = readScriptStatement(_in, &produced, previous, &handled);
        const bool made = produced != result;
        if (made) {
            // Only the last top-level object is handed out.
            dropObject(result);
            result = produced;
        }
        // A blank line leaves the header before it waiting.
        if (made || handled || !statement.empty() || readState().statementSkipped)
            unopened = statement;

        std::string::size_type word = statement.find("dependency");
        if (word == std::string::npos)
            word = statement.find("Dependency");
        if (word != std::string::npos) {
            unopened.clear();
            std::string named = statement.substr(word);
            tools::trim(named);
            std::string file = dependencyName(named);
            // A file read already has registered its templates: it gives
            // the dependency nothing more.
            Scriptable* loaded = loadFile(file, false, nullptr);
            dependencies.push_back(file);
            if (loaded) {
                std::string name = loaded->isTemplate() ? loaded->getHeaderName() : loaded->getTypeName();
                {
                    std::unique_lock lock(m_tableMutex);
                    m_definitionFiles.emplace(name, file);
                }
                // Kept for a later naming of the file that takes its object.
                giveBack(file, loaded);
            }
        }

        if (result && result->isTemplate()) {
            std::unique_lock lock(m_tableMutex);
            m_definitionFiles.emplace(result->getHeaderName(), _path);
        }
        previous = std::move(statement);
    }
    reportUnopenedHeader(unopened);

    if (result)
        for (const std::string& file : dependencies)
            result->addDependency(file);
    return result;
}

void ScriptManager::reportUnopenedHeader(const std::string& _statement) const
{
    // Only a header: the type word, a name, and "template" before them.
    const bool isTemplate = _statement.find("template") != std::string::npos;
    std::string words[4];
    headerWords(_statement, words, 4);
    const std::string& type = words[isTemplate ? 1 : 0];
    if (!type.empty() && words[isTemplate ? 3 : 2].empty() && isTypeWord(type))
        tools::reportUnexpectedEnd(type);
}

std::string ScriptManager::readScriptStatement(std::istream& _in, Scriptable** _object, const std::string& _previous,
                                               bool* _handled)
{
    // The line buffer is reused from call to call (readLine's returned copy is
    // avoided here); the statement is its trimmed text before any "//".
    ReadState& state = readState();
    std::string& buffer = state.line;
    buffer.clear();
    std::getline(_in, buffer);
    std::string::size_type end = std::min(buffer.find("//"), buffer.size());
    while (end > 0 && tools::isBlank(buffer[end - 1]))
        --end;
    std::string::size_type begin = 0;
    while (begin < end && tools::isBlank(buffer[begin]))
        ++begin;
    std::string line(buffer, begin, end - begin);
    state.statementSkipped = false;
    if (beginsWith(line, '{') && !_previous.empty()) {
        bool handled = false;
        state.blockSkipped = false;
        Scriptable* object = parseScriptObject(_in, _previous, &handled);
        // A block skipped whole leaves no "{" line for its reader.
        const bool skipped = state.blockSkipped;
        state.blockSkipped = false;
        state.statementSkipped = skipped && !object && !handled;
        if (handled && _handled)
            *_handled = true;
        if (_object)
            *_object = object;
        else
            dropObject(object);
        if (object || handled || skipped)
            return std::string();
    }
    return line;
}

Scriptable* ScriptManager::parseScriptObject(std::istream& _in, const std::string& _header, bool* _handled)
{
    const bool isTemplate = _header.find("template") != std::string::npos;
    std::string words[3];
    headerWords(_header, words, isTemplate ? 3 : 2);
    std::string first = std::move(words[isTemplate ? 1 : 0]);
    std::string second = std::move(words[isTemplate ? 2 : 1]);
    tools::trim(first);
    tools::trim(second);

    ReadState& state = readState();
    bool known = false;
    bool fromUser = false;
    Scriptable* object = nullptr;
    std::string typeName;
    {
        std::shared_lock lock(m_tableMutex);
        known = m_userFactory.find(first) || m_engineFactory.find(first) || m_creationCallbacks.count(first) != 0;
        const bool refused = (isTemplate && (first.empty() || second.empty() || !known)) ||
                             (state.depth >= MaxDepth && known);
        if (!refused) {
            object = m_userFactory.create(first);
            if (object)
                fromUser = true;
            else
                object = m_engineFactory.create(first);
            // A template declared in a script keeps the type it was made as:
            // a later template named like a word of its alias chain (an
            // engine type's word) does not change what its copies are.
            if (fromUser && m_aliases.count(first) != 0)
                typeName = m_userFactory.find(first)->getTypeName();
            else if (object)
                typeName = first;
        }
    }
    if (isTemplate && (first.empty() || second.empty() || !known)) {
        if (first.empty())
            tools::logError("Error while loading script : template without a type, skipped\n");
        else if (!known)
            tools::logError("Error while loading script : template \"%s\" of unknown type \"%s\", skipped\n",
                            second.c_str(), first.c_str());
        else
            tools::logError("Error while loading script : template of type \"%s\" has no name, skipped\n",
                            first.c_str());
        skipBlock(_in);
        return nullptr;
    }
    if (state.depth >= MaxDepth && known) {
        ++state.depthCuts;
        tools::logError("Error while loading script : blocks nested deeper than %d, block \"%s\" skipped\n",
                        MaxDepth, first.c_str());
        skipBlock(_in);
        return nullptr;
    }

    std::uintptr_t handle = 0;
    if (!object) {
        if (isTemplate) {
            tools::logError("Error while loading script : template of callback type \"%s\" cannot be registered\n",
                            first.c_str());
            skipBlock(_in);
            return nullptr;
        }
        handle = invokeCreationCallback(first.c_str(), second.c_str());
        if (!handle)
            return nullptr;
        if (_handled)
            *_handled = true;
        ++state.depth;
        const tools::ScopeExit leave([&state] { --state.depth; });
        readGenericBody(_in, nullptr, handle, first);
        return nullptr;
    }

    object->setTypeName(typeName);
    if (fromUser)
        object->setHeaderName(second.empty() ? first : second);
    if (!second.empty())
        object->setParameter(first, second);

    {
        // Left as deep as it was entered, even by an exception out of a read.
        ++state.depth;
        const tools::ScopeExit leave([&state] { --state.depth; });
        object->beginLoad();
        if (fromUser)
            readGenericBody(_in, object, 0, first);
        else
            object->read(_in);
        object->endLoad();
    }

    if (isTemplate) {
        // A template declared from an engine type has no header name yet;
        // it is recorded under its template name. It is complete before
        // another thread can clone it.
        if (object->getHeaderName().empty())
            object->setHeaderName(second);
        object->setTemplate(true);
        if (!keepTemplate(second, object, first))
            return nullptr;
    }
    return object;
}

int ScriptManager::getDepthCutCount()
{
    return readState().depthCuts;
}

bool ScriptManager::readObjectBody(std::istream& _in, Scriptable* _object)
{
    return readGenericBody(_in, _object, 0, _object ? _object->getTypeName() : std::string());
}

bool ScriptManager::readGenericBody(std::istream& _in, Scriptable* _object, std::uintptr_t _handle,
                                    const std::string& _typeWord)
{
    std::string current;
    while (true) {
        if (!_in && current.empty()) {
            tools::warnTruncatedScript(_in);
            return false;
        }
        std::streampos position = _in.good() ? _in.tellg() : std::streampos(-1);
        Scriptable* child = nullptr;
        std::string next = readScriptStatement(_in, &child, current);
        // A header whose block was skipped (and said so) is no key line.
        if (readState().statementSkipped)
            current.clear();

        if (beginsWith(current, '}')) {
            dropObject(child);
            if (position != std::streampos(-1))
                _in.seekg(position);
            return true;
        }
        if (child) {
            std::string words[2];
            headerWords(current, words, 2);
            const std::string& name = words[1].empty() ? words[0] : words[1];
            if (_object && !ownsObject(child)) {
                _object->addChild(name, child);
                if (Scriptable::takeRejectedChild(child))
                    dropObject(child);
            } else {
                dropObject(child);
            }
        } else if (!current.empty()) {
            std::string::size_type space = current.find(' ');
            if (space == std::string::npos) {
                tools::logError("Error while loading script : unable to extract key value pair\n");
            } else {
                std::string key = current.substr(0, space);
                std::string value = current.substr(space + 1);
                tools::trim(key);
                tools::trim(value);
                if (_object)
                    _object->setParameter(key, value);
                else
                    invokeParameterCallback(_typeWord.c_str(), _handle, key.c_str(), value.c_str());
            }
        }
        current = next;
    }
}

void ScriptManager::skipBlock(std::istream& _in)
{
    readState().blockSkipped = true;
    int depth = 1;
    std::string line;
    while (depth > 0 && _in) {
        tools::readLine(_in, line);
        if (!_in)
            break;
        tools::trim(line);
        if (line == "}")
            --depth;
        else if (line == "{")
            ++depth;
    }
    if (depth > 0)
        tools::warnTruncatedScript(_in);
}

void ScriptManager::dropObject(Scriptable* _object)
{
    if (!_object || ownsObject(_object))
        return;
    release(_object);
}

void ScriptManager::release(Scriptable* _object)
{
    ReleaseFunction releaseFunction = nullptr;
    {
        std::shared_lock lock(m_tableMutex);
        auto found = m_releaseFunctions.find(_object->getTypeName());
        if (found != m_releaseFunctions.end())
            releaseFunction = found->second;
    }
    if (releaseFunction)
        releaseFunction(_object);
    else
        delete _object;
}

bool ScriptManager::keepTemplate(const std::string& _name, Scriptable* _object, const std::string& _alias)
{
    {
        std::unique_lock lock(m_tableMutex);
        const Scriptable* kept = m_userFactory.find(_name);
        if (!kept) {
            m_userFactory.registerPrototype(_name, _object, false);
            if (!_alias.empty())
                m_aliases[_name] = _alias;
            return true;
        }
        if (kept == _object)
            return false;
    }
    release(_object);
    return false;
}

void ScriptManager::registerReleaseFunction(const std::string& _typeName, ReleaseFunction _release)
{
    std::unique_lock lock(m_tableMutex);
    if (_release)
        m_releaseFunctions[_typeName] = _release;
    else
        m_releaseFunctions.erase(_typeName);
}

bool ScriptManager::registerTemplate(const std::string& _name, Scriptable* _object)
{
    return keepTemplate(_name, _object, std::string());
}

std::size_t ScriptManager::unregisterTemplate(const std::string& _name)
{
    std::unique_lock lock(m_tableMutex);
    return m_userFactory.unregisterPrototype(_name);
}

Scriptable* ScriptManager::createUserObject(const std::string& _name) const
{
    std::shared_lock lock(m_tableMutex);
    return m_userFactory.create(_name);
}

bool ScriptManager::ownsObject(const Scriptable* _object) const
{
    std::shared_lock lock(m_tableMutex);
    return _object && m_userFactory.find(_object->getHeaderName()) == _object;
}

std::string ScriptManager::getDefinitionFile(const std::string& _name) const
{
    std::shared_lock lock(m_tableMutex);
    auto found = m_definitionFiles.find(_name);
    return found == m_definitionFiles.end() ? std::string() : found->second;
}

std::map<std::string, std::string> ScriptManager::getAliases() const
{
    std::shared_lock lock(m_tableMutex);
    return m_aliases;
}

std::size_t ScriptManager::getUserTypeCount() const
{
    std::shared_lock lock(m_tableMutex);
    return m_userFactory.size();
}

std::size_t ScriptManager::getEngineTypeCount() const
{
    std::shared_lock lock(m_tableMutex);
    return m_engineFactory.size();
}

void ScriptManager::clear()
{
    std::vector<Scriptable*> prototypes;
    {
        std::unique_lock lock(m_tableMutex);
        prototypes = m_userFactory.takeAll();
        m_definitionFiles.clear();
        m_aliases.clear();
    }
    for (Scriptable* prototype : prototypes)
        release(prototype);
}

void ScriptManager::registerCreationCallback(const char* _typeName, CreationCallback _callback)
{
    std::unique_lock lock(m_tableMutex);
    if (!m_creationCallbacks.emplace(_typeName, _callback).second)
        tools::logWarning("A Creation Callback for object type \"%s\" Already exists.\n", _typeName);
}

void ScriptManager::registerParameterCallback(const char* _typeName, ParameterCallback _callback)
{
    std::unique_lock lock(m_tableMutex);
    if (!m_parameterCallbacks.emplace(_typeName, _callback).second)
        tools::logWarning("A Parameter Callback for object type \"%s\" Already exists.\n", _typeName);
}

void ScriptManager::unregisterCallbacks(const char* _typeName)
{
    std::unique_lock lock(m_tableMutex);
    m_creationCallbacks.erase(_typeName);
    m_parameterCallbacks.erase(_typeName);
}

std::uintptr_t ScriptManager::invokeCreationCallback(const char* _typeName, const char* _name)
{
    CreationCallback callback = nullptr;
    {
        std::shared_lock lock(m_tableMutex);
        auto found = m_creationCallbacks.find(_typeName);
        if (found != m_creationCallbacks.end())
            callback = found->second;
    }
    return callback ? callback(_name) : 0;
}

bool ScriptManager::invokeParameterCallback(const char* _typeName, std::uintptr_t _handle, const char* _key,
                                            const char* _value)
{
    ParameterCallback callback = nullptr;
    {
        std::shared_lock lock(m_tableMutex);
        auto found = m_parameterCallbacks.find(_typeName);
        if (found != m_parameterCallbacks.end())
            callback = found->second;
    }
    if (!callback)
        return false;
    callback(_handle, _key, _value);
    return true;
}

void ScriptManager::dump() const
{
    const char* stars = "**********************************************";
    tools::logWarning("%s\n", stars);
    tools::logWarning("ScriptManager Content : \n");
    tools::logWarning("User Types : %zu\n", getUserTypeCount());
    tools::logWarning("VelkO Types : %zu\n", getEngineTypeCount());
    tools::logWarning("%s\n", stars);
    tools::logWarning("\n");
}
