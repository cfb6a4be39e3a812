#ifndef VELKO_CORE_IDENTIFIABLE_H
#define VELKO_CORE_IDENTIFIABLE_H

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

#include "utils/scriptable.h"

namespace velko {

// The process-wide id allocator, safe from any thread. Ids handed out are
// not reserved; reserved ids (set from scripts) are skipped from then on.
std::uint64_t nextFreeId();
void setNextId(std::uint64_t _value);
void reserveIdInSet(std::uint64_t _id);

// A script object with a process-wide numeric identity (script key "id").
class Identifiable : public tools::Scriptable {
public:
    static constexpr std::uint64_t kNoId = ~std::uint64_t(0);

    Identifiable();
    // A copy takes a fresh id.
    Identifiable(const Identifiable& _other);
    Identifiable& operator=(const Identifiable& _other) = default;
    ~Identifiable() override;

    void setId(std::uint64_t _id, bool _reserve);
    std::uint64_t getId() const { return m_id; }
    void reserveId(std::uint64_t _id) { reserveIdInSet(_id); }
    std::uint64_t newId() const { return nextFreeId(); }
    std::uint64_t assignNewId();

    void setParameter(const std::string& _key, const std::string& _value) override;

private:
    std::uint64_t m_id;
};

// "id <id>" and a line end.
std::ostream& operator<<(std::ostream& _out, const Identifiable& _object);
// Reads one word; when it is "id", the next word is the id (not reserved).
std::istream& operator>>(std::istream& _in, Identifiable& _object);

} // namespace velko

#endif
