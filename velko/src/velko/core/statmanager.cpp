/*
 * Keeps named statistics in named groups and turns them into text and back. The text form is a
 * heading, then for each group its name and a braced list of lines holding a name, a type tag and
 * a value. Reading works word by word, so line breaks and tabs carry no meaning, and it empties
 * the manager before it rebuilds the groups through setStat. The manager owns the stat objects and
 * deletes them in clear.
 */
#include "velko/core/statmanager.h"

#include "utils/utils.h"

namespace velko {

namespace {

template <typename T>
std::ostream& writeVector(std::ostream& _out, const velkp::Vector2<T>& _vector)
{
    return _out << "{ x " << _vector.getX() << " y " << _vector.getY() << " }";
}

// Reads the brace form up to "}": the word after "x" is x, after "y" is y,
// other words are skipped. False at the end of the input or on a word that
// is no number.
template <typename T>
bool readVector(std::istream& _in, velkp::Vector2<T>& _vector)
{
    std::string word;
    while (_in >> word) {
        if (word == "}")
            return true;
        // The opening "{" is skipped here too, so "{ x 3 y 4 }" sets x to 3 and y to 4.
        if (word != "x" && word != "y")
            continue;
        std::string number;
        T value{};
        // The number is taken as a word first and then converted, so a word that does not convert
        // ends the read with false.
        if (!(_in >> number) || !tools::fromString(value, number))
            return false;
        if (word == "x")
            _vector.setX(value);
        else
            _vector.setY(value);
    }
    return false;
}

} // namespace

StatManager* StatManager::s_instance = nullptr;

StatManager* StatManager::getInstance()
{
    if (!s_instance)
        s_instance = new StatManager();
    return s_instance;
}

void StatManager::destroyInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

StatManager::~StatManager()
{
    clear();
}

void StatManager::clear()
{
    // The maps hold plain pointers, so each stat must be deleted before its group is dropped.
    for (auto& [name, group] : m_groups) {
        for (auto& [statName, stat] : group)
            delete stat;
        group.clear();
    }
    m_groups.clear();
}

std::ostream& StatManager::print(std::ostream& _out) const
{
    _out << "StatManager" << std::endl << "{" << std::endl;
    for (const auto& [groupName, group] : m_groups) {
        _out << groupName << std::endl << "{" << std::endl;
        for (const auto& [name, stat] : group) {
            _out << '\t' << name << ' ';
            const std::type_info& type = stat->getType();
            const void* value = stat->getValue();
            // The value comes as an untyped pointer, so the cast is valid only after the stored
            // type has been matched exactly. An int named "lives" with value 3 gives "lives i 3".
            if (type == typeid(int))
                _out << "i " << *static_cast<const int*>(value);
            else if (type == typeid(float))
                _out << "d " << *static_cast<const float*>(value);
            else if (type == typeid(std::string))
                _out << "s " << *static_cast<const std::string*>(value);
            else if (type == typeid(velkp::Vector2<float>))
                writeVector(_out << "v2d ", *static_cast<const velkp::Vector2<float>*>(value));
            else if (type == typeid(velkp::Vector2<int>))
                writeVector(_out << "v2i ", *static_cast<const velkp::Vector2<int>*>(value));
            _out << std::endl;
        }
        _out << "}" << std::endl;
    }
    _out << "}" << std::endl;
    return _out;
}

void StatManager::read(std::istream& _in)
{
    // The old stats are gone even if the input turns out empty or broken; groups and entries read
    // before a failure stay.
    clear();
    std::string word;
    bool first = true;
    do {
        if (!(_in >> word))
            return;
        // The dump's own heading, as print writes it.
        if (first && word == "StatManager") {
            // Only the very first word can be the heading, so a later group named "StatManager" is
            // read as a group.
            first = false;
            word.clear();
            continue;
        }
        first = false;
        // In a do-while loop, continue goes to the condition: "{" reads on, while "}" ends the
        // loop.
        if (word.empty() || word == "{" || word == "}")
            continue;
        std::string open;
        if (!(_in >> open))
            return;
        // A word not followed by "{" is no group; both words are dropped.
        if (open != "{")
            continue;
        // readGroup consumes the group's own "}", so word still holds the group name here and the
        // loop goes on to the next group.
        if (!readGroup(_in, word))
            return;
    } while (word != "}");
}

// Reads the entries of one group up to its "}"; false when the input ended
// or a value could not be read.
bool StatManager::readGroup(std::istream& _in, const std::string& _group)
{
    std::string name;
    for (;;) {
        // A failed read means the input ended before the closing brace.
        if (!(_in >> name))
            return false;
        if (name.empty() || name == "{")
            continue;
        if (name == "}")
            return true;
        std::string tag;
        if (!(_in >> tag))
            return false;
        if (tag == "i") {
            int value;
            if (!(_in >> value))
                return false;
            setStat(_group, name, value);
        } else if (tag == "d") {
            float value;
            if (!(_in >> value))
                return false;
            setStat(_group, name, value);
        } else if (tag == "s") {
            std::string value;
            if (!(_in >> value))
                return false;
            setStat(_group, name, value);
        } else if (tag == "v2d") {
            velkp::Vector2<float> value;
            if (!readVector(_in, value))
                return false;
            setStat(_group, name, value);
        } else if (tag == "v2i") {
            velkp::Vector2<int> value;
            if (!readVector(_in, value))
                return false;
            setStat(_group, name, value);
        }
        // Any other tag consumes no value: the next word is a further name.
    }
}

} // namespace velko
