/*
 * Hands out 64-bit ids and keeps them in the objects that derive from Identifiable. Construction,
 * copying and assignNewId draw from one counter, which steps over the ids put into a shared set;
 * setId can put an id into that set as it stores it. Text comes in through setParameter, which
 * reserves the id, or through operator>>, which does not. One mutex covers both the counter and
 * the set.
 */
#include "velko/core/identifiable.h"

#include <mutex>
#include <set>

#include "utils/utils.h"

namespace velko {

namespace {

// Any thread may take ids (the map worker makes sprites): one lock guards
// the set and the counter.
struct IdAllocator {
    std::mutex lock;
    std::set<std::uint64_t> used;
    std::uint64_t next = 0;

    void skipUsed()
    {
        while (used.count(next))
            ++next;
    }
};

// Built on first use: ids may be taken during static initialisation.
IdAllocator& allocator()
{
    static IdAllocator instance;
    return instance;
}

[[maybe_unused]] IdAllocator& kEarly = allocator();

std::uint64_t parseId(const std::string& _text)
{
    std::uint64_t id = Identifiable::kNoId;
    std::string text = _text;
    tools::trim(text);
    // Blank text, a minus sign after trimming and text that does not convert all give kNoId.
    if (text.empty() || text[0] == '-' || !tools::fromString(id, text))
        return Identifiable::kNoId;
    return id;
}

} // namespace

// With next at 5 and the ids 5 and 6 reserved, skipUsed stops at 7; 7 is returned and next becomes
// 8. Issued ids are not added to the set, so their uniqueness rests on the counter moving forward.
std::uint64_t nextFreeId()
{
    IdAllocator& ids = allocator();
    std::lock_guard<std::mutex> hold(ids.lock);
    ids.skipUsed();
    return ids.next++;
}

void setNextId(std::uint64_t _value)
{
    IdAllocator& ids = allocator();
    std::lock_guard<std::mutex> hold(ids.lock);
    ids.next = _value;
    ids.skipUsed();
}

void reserveIdInSet(std::uint64_t _id)
{
    IdAllocator& ids = allocator();
    std::lock_guard<std::mutex> hold(ids.lock);
    ids.used.insert(_id);
}

Identifiable::Identifiable() : m_id(nextFreeId()) {}

// A copy draws a fresh id instead of taking over the one of its source.
Identifiable::Identifiable(const Identifiable& _other) : tools::Scriptable(_other), m_id(nextFreeId()) {}

Identifiable::~Identifiable() = default;

void Identifiable::setId(std::uint64_t _id, bool _reserve)
{
    if (_reserve)
        reserveIdInSet(_id);
    m_id = _id;
}

std::uint64_t Identifiable::assignNewId()
{
    m_id = nextFreeId();
    return m_id;
}

void Identifiable::setParameter(const std::string& _key, const std::string& _value)
{
    if (_key == "id")
        setId(parseId(_value), true);
    else
        tools::Scriptable::setParameter(_key, _value);
}

std::ostream& operator<<(std::ostream& _out, const Identifiable& _object)
{
    _out << "id " << _object.getId() << std::endl;
    return _out;
}

std::istream& operator>>(std::istream& _in, Identifiable& _object)
{
    std::string word;
    if (_in >> word && word == "id") {
        std::string value;
        if (_in >> value)
            _object.setId(parseId(value), false);
    }
    return _in;
}

} // namespace velko
