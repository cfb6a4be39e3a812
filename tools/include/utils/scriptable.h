#ifndef TOOLS_UTILS_SCRIPTABLE_H
#define TOOLS_UTILS_SCRIPTABLE_H

#include <istream>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace tools {

// Clone interface of every object created by type name.
class Prototype {
public:
    virtual ~Prototype() = default;
    virtual Prototype* clone() const = 0;
};

// Base of every object read from and written to script files. Keeps what the
// script said about the object itself and every key and nested block that no
// class handled, so that they are written back on saving.
class Scriptable : public Prototype {
public:
    Scriptable() = default;
    Scriptable(const Scriptable& _other) = default;
    Scriptable& operator=(const Scriptable& _other) = default;
    ~Scriptable() override = default;

    Scriptable* clone() const override = 0;

    // Called after creation and naming, before the body is read.
    virtual void beginLoad();
    // Called after the body has been read.
    virtual void endLoad();
    // The type name, a line end, "{" and a line end.
    virtual std::ostream& writeHeader(std::ostream& _out) const;
    // "}" and a line end.
    virtual std::ostream& writeFooter(std::ostream& _out) const;
    // Writes the body; nothing here.
    virtual std::ostream& write(std::ostream& _out) const;
    // Reads the body; nothing here.
    virtual std::istream& read(std::istream& _in);
    // Receives a nested object read from the body. The base neither keeps nor
    // deletes it: the caller still owns a child that reached the base (see
    // takeRejectedChild) and deletes it.
    virtual void addChild(const std::string& _name, Scriptable* _child);
    // Receives a body line split into key and value. The base takes
    // "objectName" and keeps every other key for writing back.
    virtual void setParameter(const std::string& _key, const std::string& _value);

    // True, once, when _child was the last child that the base addChild
    // received on this thread, that is when no class kept it.
    static bool takeRejectedChild(const Scriptable* _child);

    void setTypeName(const std::string& _name) { m_typeName = _name; }
    std::string getTypeName() const { return m_typeName; }
    void setObjectName(const std::string& _name) { m_objectName = _name; }
    std::string getObjectName() const { return m_objectName; }
    void setHeaderName(std::string _name) { m_headerName = std::move(_name); }
    std::string getHeaderName() const { return m_headerName; }
    void setTemplate(bool _template) { m_isTemplate = _template; }
    bool isTemplate() const { return m_isTemplate; }

    void addDependency(const std::string& _file) { m_dependencies.insert(_file); }
    std::set<std::string> getDependencies() const { return m_dependencies; }

    const std::map<std::string, std::string>& getUnknownParameters() const { return m_unknownParameters; }
    const std::vector<std::string>& getUnknownBlockLines() const { return m_unknownBlockLines; }

    // Keeps a nested block of unknown type, whose header was _name and _value
    // and whose "{" line has just been read, until its braces balance.
    void captureUnknownBlock(std::istream& _in, const std::string& _name, const std::string& _value);
    void writeUnknownParameters(std::ostream& _out, int _indent) const;
    void writeUnknownBlocks(std::ostream& _out) const;
    void writeDependencies(std::ostream& _out, int _indent) const;

    // Re-indents a script text (one tab per brace depth) and writes it to
    // _path; false, with one message, when the file cannot be written.
    bool saveIndented(const std::string& _text, const std::string& _path) const;
    // Re-indents a script file in place; false, with one message, when it
    // cannot be read or written.
    bool reindentScriptFile(const std::string& _path) const;

private:
    bool m_isTemplate = false;
    std::set<std::string> m_dependencies;
    std::map<std::string, std::string> m_unknownParameters;
    std::vector<std::string> m_unknownBlockLines;
    std::string m_typeName;
    std::string m_objectName;
    std::string m_headerName;
};

// Reports, once per stream, that the input ended inside an open block (what
// was read is kept). Every block reader calls it when it meets the end early.
void warnTruncatedScript(std::istream& _in);

// "Error while loading <type> : unexpected end of file": a block reader of
// the world classes met the end of its input (what it read is kept).
void reportUnexpectedEnd(const std::string& _type);

} // namespace tools

#endif
