#ifndef GAME_HORIZONTAL_SPARESTACK_H
#define GAME_HORIZONTAL_SPARESTACK_H

#include "horizontal/sparerecords.h"

#include <sanitizer/asan_interface.h>

#include <array>
#include <cstddef>
#include <type_traits>

// Freed records of one type kept for the next ones, at most Kept of them,
// the last given back taken first. For records that go in the order their
// list walks them, newest first: the next ones are then taken in the order
// the last ones were made, and their list keeps the memory order it had
// without the blocks of SpareRecords. Poisoned while kept, so a use after
// the record was given back is still caught.
template <typename Record, std::size_t Kept>
class SpareStack {
    static_assert(std::is_trivially_copyable_v<Record> && std::is_trivially_destructible_v<Record>);

public:
    SpareStack() = default;
    SpareStack(const SpareStack&) = delete;
    SpareStack& operator=(const SpareStack&) = delete;
    ~SpareStack() { clear(); }

    // A zero-filled record, a kept one when there is one.
    Record* take()
    {
        if (m_count == 0)
            return new Record{};
        Record* record = m_kept[--m_count];
        // Records come in bursts (a bomb's explosions): fetch one a few takes ahead.
        if (m_count >= kAhead)
            __builtin_prefetch(m_kept[m_count - kAhead], 1);
        return spareRecordCleared(record);
    }

    void give(Record* _record)
    {
        if (m_count == Kept) {
            delete _record;
            return;
        }
        m_kept[m_count++] = _record;
        ASAN_POISON_MEMORY_REGION(_record, sizeof(Record));
    }

    void clear()
    {
        for (; m_count > 0; --m_count) {
            Record* record = m_kept[m_count - 1];
            ASAN_UNPOISON_MEMORY_REGION(record, sizeof(Record));
            delete record;
        }
    }

private:
    static constexpr std::size_t kAhead = 4;

    // A fixed array: giving back never allocates.
    std::array<Record*, Kept> m_kept;
    std::size_t m_count = 0;
};

#endif
