/*
 * Records log output, counts live script objects and gives the tests a script class that can be
 * parsed, copied and written back. LogCapture points the global log hook at its own function for
 * as long as it lives and gathers the lines in one static list. Node reads a body one statement
 * ahead, sorting what it finds into children, unknown blocks and parameters, and writes those
 * groups out again in a fixed order. Counted keeps a static tally that its constructors raise and
 * its destructor lowers, so a test can compare the tally before and after a deletion.
 */
#ifndef TOOLS_TESTS_SCRIPTTESTTYPES_H
#define TOOLS_TESTS_SCRIPTTESTTYPES_H

// Small script classes for the script tests, the fuzz target and the benchmark.

#include "utils/loghook.h"
#include "utils/scriptable.h"
#include "utils/scriptmanager.h"
#include "utils/utils.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace scripttest {

// Collects every diagnostic while it lives, with the stream it was meant for.
class LogCapture {
public:
    LogCapture()
    {
        // The list is static and outlives the capture, so texts can still be read after
        // destruction; the next capture starts by emptying it.
        lines().clear();
        tools::getLogHook().setPrintFunction(&capture);
    }
    // This installs null instead of the previous function, so captures must not be nested: the
    // inner one would end the outer one's recording.
    ~LogCapture() { tools::getLogHook().setPrintFunction(nullptr); }

    static std::vector<std::pair<FILE*, std::string>>& lines()
    {
        static std::vector<std::pair<FILE*, std::string>> collected;
        return collected;
    }
    // The texts meant for one stream, in order.
    static std::vector<std::string> on(FILE* _stream)
    {
        std::vector<std::string> texts;
        for (const auto& line : lines())
            if (line.first == _stream)
                texts.push_back(line.second);
        return texts;
    }

private:
    // Formats into a fixed buffer, so a stored text holds at most 1023 characters. The return
    // value is the full formatted length, which can be larger than what was stored.
    static int capture(FILE* _stream, const char* _format, ...)
    {
        char buffer[1024];
        va_list args;
        va_start(args, _format);
        int length = std::vsnprintf(buffer, sizeof buffer, _format, args);
        va_end(args);
        lines().emplace_back(_stream, buffer);
        return length;
    }
};

// Counts live instances, so that tests see what was deleted.
class Counted : public tools::Scriptable {
public:
    explicit Counted(int _tag = 0) : m_tag(_tag) { ++s_live; }
    // Copies must raise the tally too, because the destructor lowers it for copies and originals
    // alike; clone() comes through here.
    Counted(const Counted& _other) : tools::Scriptable(_other), m_tag(_other.m_tag) { ++s_live; }
    ~Counted() override { --s_live; }
    Counted* clone() const override { return new Counted(*this); }

    int getTag() const { return m_tag; }
    void setTag(int _tag) { m_tag = _tag; }

    static inline int s_live = 0;

private:
    int m_tag;
};

// An engine-style class: reads its own body with the statement reader, knows
// the key "speed", owns its children and keeps unknown nested blocks.
class Node : public tools::Scriptable {
public:
    Node() = default;
    // Children are held by unique_ptr, so a copy clones them one by one and shares none with the
    // original.
    Node(const Node& _other) : tools::Scriptable(_other), m_speed(_other.m_speed)
    {
        for (const auto& [name, child] : _other.m_children)
            m_children.emplace_back(name, std::unique_ptr<tools::Scriptable>(child->clone()));
    }
    Node* clone() const override { return new Node(*this); }

    void setParameter(const std::string& _key, const std::string& _value) override
    {
        if (_key == "speed")
            m_speed = static_cast<int>(std::strtol(_value.c_str(), nullptr, 10));
        else
            tools::Scriptable::setParameter(_key, _value);
    }

    void addChild(const std::string& _name, tools::Scriptable* _child) override
    {
        // An object the manager owns is not wrapped here, as two owners would delete it twice.
        // Null is ignored.
        if (_child && !ScriptManager::getInstance()->ownsObject(_child))
            m_children.emplace_back(_name, std::unique_ptr<tools::Scriptable>(_child));
    }

    std::istream& read(std::istream& _in) override
    {
        ScriptManager* manager = ScriptManager::getInstance();
        std::string current;
        // A statement is handled one round after it was read, since what follows it decides what
        // it means. The first round starts with an empty current and merely fetches.
        while (_in && (current.empty() || current[0] != '}')) {
            tools::Scriptable* child = nullptr;
            std::string next = manager->readScriptStatement(_in, &child, current);
            if (child) {
                // The child's name is the second word of its header: for "Node left big", space is
                // 4 and end is 9, giving "left". Without a second space the count becomes huge and
                // substr stops at the end of the text; a header of one word is itself the name.
                std::string::size_type space = current.find(' ');
                std::string::size_type end = space == std::string::npos ? space : current.find(' ', space + 1);
                addChild(space == std::string::npos ? current : current.substr(space + 1, end - space - 1), child);
            } else if (!current.empty() && !next.empty() && next[0] == '{') {
                std::string::size_type space = current.find(' ');
                std::string name = current.substr(0, space);
                std::string value = space == std::string::npos ? std::string() : current.substr(space + 1);
                captureUnknownBlock(_in, name, tools::trim(value));
                // The brace belongs to the block just captured. Left in place, it would become
                // current and be taken for a parameter.
                next.clear();
            } else if (!current.empty()) {
                std::string::size_type space = current.find(' ');
                std::string key = current.substr(0, space);
                std::string value = space == std::string::npos ? std::string() : current.substr(space + 1);
                setParameter(key, tools::trim(value));
            }
            current = std::move(next);
        }
        // Leaving the loop without a closing brace means the input ran out inside the body.
        if (current.empty() || current[0] != '}')
            tools::warnTruncatedScript(_in);
        return _in;
    }

    std::ostream& write(std::ostream& _out) const override
    {
        writeHeader(_out);
        _out << "speed " << m_speed << '\n';
        writeUnknownParameters(_out, 0);
        for (const auto& child : m_children)
            child.second->write(_out);
        writeUnknownBlocks(_out);
        return writeFooter(_out);
    }

    int getSpeed() const { return m_speed; }
    const std::vector<std::pair<std::string, std::unique_ptr<tools::Scriptable>>>& getChildren() const
    {
        return m_children;
    }

private:
    int m_speed = 0;
    std::vector<std::pair<std::string, std::unique_ptr<tools::Scriptable>>> m_children;
};

} // namespace scripttest

#endif
