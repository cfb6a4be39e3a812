/*
 * Reads and writes the text form of a group, and sets the same fields from single key and value
 * pairs. The reader takes one word at a time and hands the two braced blocks to helpers, each of
 * which uses up its block's closing brace, so the main loop only meets the group's own. Errors are
 * told on stderr and end the reading, and what was read before them stays in the group. Members
 * imported from a drawing are not written out: the drawing's file and filter are written instead,
 * and reading them imports the members again.
 */
#include "velkp/physics/physicgroup.h"

#include "velkp/physics/colliderobject.h"
#include "velkp/physics/dynamicobject.h"
#include "velkp/physics/sensor.h"

#include "platform/filesystem.h"
#include "utils/loghook.h"
#include "utils/utils.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>

namespace velkp {

namespace {

// A whole decimal integer that fits an int.
bool readDecimal(const std::string& _word, int& _value)
{
    if (_word.empty())
        return false;
    // A sign alone is refused: for "-" start is 1, which is also the size.
    std::size_t start = (_word[0] == '-' || _word[0] == '+') ? 1 : 0;
    if (start == _word.size())
        return false;
    // strtol alone would be more lenient: it would take "12a" as 12, so each character is checked
    // first.
    for (std::size_t i = start; i < _word.size(); ++i)
        if (_word[i] < '0' || _word[i] > '9')
            return false;
    // strtol tells an overflow through errno and does not clear it on success, so an older error
    // would be taken for its own. Where long is wider than int, the range test below catches a
    // value such as 3000000000.
    errno = 0;
    const long value = std::strtol(_word.c_str(), nullptr, 10);
    if (errno != 0 || value < INT_MIN || value > INT_MAX)
        return false;
    _value = static_cast<int>(value);
    return true;
}

// Only "0" and "1" pass; for another word the flag keeps the value it had.
bool readFlag(const std::string& _word, bool& _flag)
{
    if (_word != "0" && _word != "1")
        return false;
    _flag = _word == "1";
    return true;
}

// The caller owns the new object. The names are matched exactly, and null stands for an unknown
// one.
PhysicObject* makeListedObject(const std::string& _type)
{
    if (_type == "Sensor")
        return new Sensor();
    if (_type == "ColliderObject")
        return new ColliderObject();
    if (_type == "DynamicObject")
        return new DynamicObject();
    return nullptr;
}

} // namespace

void PhysicGroup::reportEnd() const
{
    std::fprintf(stderr, "Error while loading PhysicGroup %d : unexpected end of file\n", m_id);
}

void PhysicGroup::reportSyntax(const std::string& _word) const
{
    std::fprintf(stderr, "Error while loading PhysicGroup %d : invalid syntax near %s\n", m_id, _word.c_str());
}

// A word that matches no key is passed over. A syntax error shows only on stderr: the stream
// itself stays good, so a caller that tests it learns of the end of the input but not of a bad
// word.
std::istream& PhysicGroup::read(std::istream& _in)
{
    std::string key;
    // Reads one word; false, with the end-of-file line, at the end of the input.
    auto next = [this, &_in](std::string& _word) {
        if (_in >> _word)
            return true;
        reportEnd();
        return false;
    };
    while (key != "}") {
        if (!next(key))
            return _in;
        if (key == "physicGroupId") {
            std::string word;
            int id = 0;
            if (!next(word))
                return _in;
            if (!readDecimal(word, id)) {
                reportSyntax(word);
                return _in;
            }
            // Through setId rather than the field, since members read before this key must get the
            // new group id too.
            setId(id);
        } else if (key == "selfTesting" || key == "selfColliding") {
            std::string word;
            bool flag = false;
            if (!next(word))
                return _in;
            if (!readFlag(word, flag)) {
                reportSyntax(word);
                return _in;
            }
            if (key == "selfTesting")
                m_selfTesting = flag;
            else
                m_selfColliding = flag;
        } else if (key == "svg") {
            std::string file;
            std::string filter;
            if (!next(file) || !next(filter))
                return _in;
            // A missing file is only warned about: the source is still recorded below, so that
            // writing the group keeps its svg line.
            if (!platform::isFile(file))
                tools::logWarning("PhysicGroup %d : SVG file \"%s\" not found\n", m_id, file.c_str());
            loadSvg(file, filter);
            // One blank joins the two, as write prints them after the key and as saveSvg splits
            // them. Words read from the stream hold no blank, so the first one is the border.
            m_svgSources.push_back(file + " " + filter);
        } else if (key == "interactingGroups" || key == "listPhysicObject") {
            std::string opening;
            if (!next(opening))
                return _in;
            if (opening != "{") {
                std::fprintf(stderr, "Error while loading PhysicGroup %d : invalid syntax near %s, '{' missing\n", m_id,
                             key.c_str());
                continue;
            }
            const bool complete = key == "interactingGroups" ? readInteractions(_in) : readObjects(_in);
            if (!complete)
                return _in;
        }
    }
    return _in;
}

// Starts after the opening brace and answers true only once the closing one is read. Words other
// than "group" are skipped.
bool PhysicGroup::readInteractions(std::istream& _in)
{
    std::string word;
    while (true) {
        if (!(_in >> word)) {
            reportEnd();
            return false;
        }
        if (word == "}")
            return true;
        if (word != "group")
            continue;
        std::string idWord;
        std::string flagWord;
        int id = 0;
        bool collide = false;
        if (!(_in >> idWord) || !(_in >> flagWord)) {
            reportEnd();
            return false;
        }
        if (!readDecimal(idWord, id)) {
            reportSyntax(idWord);
            return false;
        }
        if (!readFlag(flagWord, collide)) {
            reportSyntax(flagWord);
            return false;
        }
        // An id listed twice keeps its first flag: after "group 3 1", a later "group 3 0" changes
        // nothing.
        addInteractingGroup(id, collide);
    }
}

// Each entry is a type name, an optional id and the object's own text, which the object reads
// itself.
bool PhysicGroup::readObjects(std::istream& _in)
{
    std::string type;
    while (true) {
        if (!(_in >> type)) {
            reportEnd();
            return false;
        }
        if (type == "}")
            return true;
        // Held here until it joins the group, so that the early returns below free it.
        std::unique_ptr<PhysicObject> object(makeListedObject(type));
        if (!object) {
            std::fprintf(stderr, "Error object PhysicObject NULL ( line %d, file %s ) \n", __LINE__, __FILE__);
            continue;
        }
        std::string word;
        if (!(_in >> word)) {
            reportEnd();
            return false;
        }
        tools::trim(word);
        // A word that starts with a brace opens the object's text, and the object keeps the id it
        // was made with. Otherwise the word must be the id.
        if (word.empty() || word[0] != '{') {
            int id = 0;
            if (!readDecimal(word, id)) {
                reportSyntax(word);
                return false;
            }
            object->setId(id);
        }
        object->read(_in);
        // An id already taken in the group is replaced: if 5 is the largest key, a second object 5
        // becomes 6. The object joins before the stream is tested, so one cut short by the end of
        // the file is still a member.
        addObject(object.release());
        if (!_in) {
            reportEnd();
            return false;
        }
    }
}

std::ostream& PhysicGroup::write(std::ostream& _out) const
{
    _out << "\t\t\tPhysicGroup" << '\n';
    _out << "\t\t\t{" << '\n';
    _out << "physicGroupId " << m_id << '\n';
    _out << "\t\t\t\tselfTesting " << (m_selfTesting ? 1 : 0) << '\n';
    _out << "\t\t\t\tselfColliding " << (m_selfColliding ? 1 : 0) << '\n';
    _out << '\n';
    for (const std::string& source : m_svgSources)
        _out << "\t\t\t\tsvg " << source << '\n';
    if (!m_interactingGroups.empty()) {
        _out << "\t\t\t\tinteractingGroups" << '\n';
        _out << "\t\t\t\t{" << '\n';
        for (const std::pair<int, bool>& entry : m_interactingGroups)
            _out << "\t\t\t\t\tgroup " << entry.first << ' ' << (entry.second ? 1 : 0) << '\n';
        _out << "\t\t\t\t}" << '\n';
    }
    // When all members come from a drawing, the block is written with nothing between its braces,
    // which readObjects accepts.
    if (!m_objects.empty()) {
        _out << "\t\t\t\tlistPhysicObject" << '\n';
        _out << "\t\t\t\t{" << '\n';
        for (const ObjectMap::value_type& entry : m_objects)
            if (!entry.second->isFromSvg())
                entry.second->write(_out);
        _out << "\t\t\t\t}" << '\n';
    }
    return _out << "\t\t\t}" << '\n';
}

void PhysicGroup::setParameter(const std::string& _key, const std::string& _value)
{
    if (_key == "svg") {
        std::istringstream in(_value);
        std::string file;
        std::string filter;
        in >> file >> filter;
        // Here the filter may be left out, while read needs both words.
        loadSvg(file, filter.empty() ? std::string("collider") : filter);
    } else if (_key == "selfTesting") {
        // Any value but "1" turns the flag off, where read would refuse a word that is neither 0
        // nor 1.
        m_selfTesting = _value == "1";
    } else if (_key == "selfColliding") {
        m_selfColliding = _value == "1";
    } else if (_key == "interactingGroups") {
        // Interactions given this way always collide. "2|5|x" adds groups 2 and 5 and skips the
        // last piece, which is no number.
        for (const std::string& piece : tools::splitString(_value, "|")) {
            int id = 0;
            std::string word = piece;
            if (readDecimal(tools::trim(word), id))
                addInteractingGroup(id, true);
        }
    } else if (_key == "listPhysicObject") {
    } else {
        tools::Scriptable::setParameter(_key, _value);
    }
}

// The child is taken over and destroyed at once, so the caller must not use it afterwards.
void PhysicGroup::addChild(const std::string& /*_name*/, tools::Scriptable* _child)
{
    // Nested objects are not members: the group reads its own list.
    delete _child;
}

} // namespace velkp
