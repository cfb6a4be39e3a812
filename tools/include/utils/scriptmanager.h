#ifndef TOOLS_UTILS_SCRIPTMANAGER_H
#define TOOLS_UTILS_SCRIPTMANAGER_H

#include "utils/prototypefactory.h"
#include "utils/scriptable.h"

#include <cstddef>
#include <cstdint>
#include <istream>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <string>

// Reads script files and creates their objects by type word: first from the
// user types (templates declared in script files), then from the engine types
// registered at start-up, then through creation callbacks. Files may be read
// on several threads at once: each thread keeps its own reading state, and
// the type tables (templates and aliases included) are guarded by one lock.
// Engine types are registered before any other thread reads.
//
// Ownership: objects returned to a caller belong to it, except registered
// templates, which stay with the manager (see ownsObject). A reader that
// receives a nested object through readScriptStatement owns it likewise.
//
// A class's own read loop works one statement behind: it reads the next
// statement with the current one as previous; an object means the current
// statement was its header, a "{" statement that the current one heads a
// block of unknown type (keep it with captureUnknownBlock). It stops at the
// "}" statement or at the end of the input, calling tools::warnTruncatedScript
// in the latter case.
class ScriptManager {
public:
    typedef tools::PrototypeFactory<tools::Scriptable, std::string> Factory;
    // Deletes a dropped object of one type, with what it holds without owning
    // it, as the object's owner would.
    typedef void (*ReleaseFunction)(tools::Scriptable* _object);
    // Creates an outside object for a block; returns 0 when nothing was made.
    typedef std::uintptr_t (*CreationCallback)(const char* _name);
    // Receives the key and value lines of a block made by a creation callback.
    typedef void (*ParameterCallback)(std::uintptr_t _handle, const char* _key, const char* _value);

    static ScriptManager* getInstance();
    static void destroyInstance();

    void init();

    // Registers a default-constructed T under the type word: as a user type
    // (never replacing) or as an engine type (replacing an earlier one).
    template <typename T>
    void registerType(const std::string& _typeName, bool _userType = false)
    {
        std::unique_lock lock(m_tableMutex);
        if (_userType)
            m_userFactory.registerPrototype(_typeName, new T(), false);
        else
            m_engineFactory.registerPrototype(_typeName, new T(), true);
    }

    // The object of the last object header at the file's top level, or null,
    // for one naming of the file. In one load (from the outermost file read
    // on this thread until it ends) each file is read once, whichever route
    // names it, and every naming gets an object of its own: the file's own
    // object while no naming holds it (one a naming gave back), else one
    // made again from what was read. A file that gave no object gives none
    // again; a file naming itself, or one included more than
    // tools::IncludeGuard::kMaxDepth files deep, gives null with one line,
    // and so does a naming of a file read already from within such a copy
    // (a tree naming each file twice stays one read per file). _said, when
    // given, tells whether a null was said in a line here.
    tools::Scriptable* loadScriptFile(const std::string& _path, bool* _said = nullptr);
    // A naming that does not take the object loadScriptFile gave it gives it
    // back: the next naming of the file in this load gets it, else it is
    // dropped when the load ends (at once outside a load).
    void giveBack(const std::string& _path, tools::Scriptable* _object);
    // What a naming made of a file's object (a route's own words, such as
    // the name an animation was registered under), for later namings of the
    // file in this load; empty when none was noted.
    void noteMade(const std::string& _path, const std::string& _made);
    std::string getMadeInLoad(const std::string& _path) const;
    // Same as loadScriptFile on an opened stream; _path names it in records.
    // The stream is a file of the load: begun by it, or one more under way.
    tools::Scriptable* loadScriptStream(std::istream& _in, const std::string& _path);

    // Reads one statement. When the line read begins with "{" and _previous is
    // not empty, _previous was an object header: the object is created, its
    // body read, and it is stored in *_object (null when none was made); the
    // returned statement is then empty when an object (or a callback handle)
    // resulted or the block was skipped. Otherwise the trimmed line is returned.
    std::string readScriptStatement(std::istream& _in, tools::Scriptable** _object, const std::string& _previous,
                                    bool* _handled = nullptr);
    // Creates the object of a header whose "{" line has just been read and
    // reads its body.
    tools::Scriptable* parseScriptObject(std::istream& _in, const std::string& _header, bool* _handled = nullptr);

    // Reads the body of an object whose "{" line has just been read, the
    // plain way: key and value lines to setParameter, nested objects to
    // addChild, up to the closing "}" (true) or the end of the input (false).
    bool readObjectBody(std::istream& _in, tools::Scriptable* _object);
    // How many blocks this thread's reading has skipped for nesting deeper
    // than MaxDepth: a reader that sees it grow over a statement knows that
    // the block was cut (and said so).
    static int getDepthCutCount();

    // How a dropped object whose type name is _typeName is deleted (plain
    // delete for a type without one).
    void registerReleaseFunction(const std::string& _typeName, ReleaseFunction _release);
    // Deletes an object nobody takes, through its type's release function;
    // a template held by the manager stays.
    void dropObject(tools::Scriptable* _object);

    // Takes _object; a name already registered keeps its template and
    // _object is released (false).
    bool registerTemplate(const std::string& _name, tools::Scriptable* _object);
    std::size_t unregisterTemplate(const std::string& _name);
    tools::Scriptable* createUserObject(const std::string& _name) const;
    // True when the object is a registered template held by the manager:
    // the caller must not delete it.
    bool ownsObject(const tools::Scriptable* _object) const;

    std::string getDefinitionFile(const std::string& _name) const;
    std::map<std::string, std::string> getAliases() const;
    std::size_t getUserTypeCount() const;
    std::size_t getEngineTypeCount() const;

    // Releases every user type and forgets definition files and aliases.
    void clear();

    void registerCreationCallback(const char* _typeName, CreationCallback _callback);
    void registerParameterCallback(const char* _typeName, ParameterCallback _callback);
    void unregisterCallbacks(const char* _typeName);
    std::uintptr_t invokeCreationCallback(const char* _typeName, const char* _name);
    bool invokeParameterCallback(const char* _typeName, std::uintptr_t _handle, const char* _key,
                                 const char* _value);

    void dump() const;

    // Blocks nested deeper than this are skipped.
    static constexpr int MaxDepth = 256;

private:
    ScriptManager() = default;
    ScriptManager(const ScriptManager&) = delete;
    ScriptManager& operator=(const ScriptManager&) = delete;
    // Templates go through their types' release functions.
    ~ScriptManager();

    // Deletes _object through its type's release function (plain delete for a
    // type without one). Callers hold no lock.
    void release(tools::Scriptable* _object);
    // Takes _object as the template _name, or releases it when the name is
    // taken (false).
    bool keepTemplate(const std::string& _name, tools::Scriptable* _object, const std::string& _alias);

    // loadScriptFile; a naming that wants no object (a dependency line) gets
    // none from a file read already.
    tools::Scriptable* loadFile(const std::string& _path, bool _wantObject, bool* _said);
    // A naming of a file the load read already (_identity).
    tools::Scriptable* objectReadAlready(const std::string& _path, const std::string& _identity, bool* _said);
    // Drops the objects no naming took when the outermost file of the load
    // ends (_outermost).
    void endLoad(bool _outermost);
    // The statements of a file's text: its last top-level object.
    tools::Scriptable* readScriptFile(std::istream& _in, const std::string& _path);
    // A file that ends on a header of a known type, before its "{", says so.
    void reportUnopenedHeader(const std::string& _statement) const;
    bool isTypeWord(const std::string& _word) const;

    // False when the input ended before the closing "}".
    bool readGenericBody(std::istream& _in, tools::Scriptable* _object, std::uintptr_t _handle,
                         const std::string& _typeWord);
    void skipBlock(std::istream& _in);

    Factory m_userFactory;
    Factory m_engineFactory;
    std::map<std::string, std::string> m_definitionFiles;
    std::map<std::string, std::string> m_aliases;
    std::map<std::string, CreationCallback> m_creationCallbacks;
    std::map<std::string, ParameterCallback> m_parameterCallbacks;
    std::map<std::string, ReleaseFunction> m_releaseFunctions;
    // Guards the factories, definition files, aliases, callbacks and release
    // functions.
    mutable std::shared_mutex m_tableMutex;

    static ScriptManager* s_instance;
};

#endif
