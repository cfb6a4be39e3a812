#ifndef GAME_HORIZONTAL_SPARESTACK_H
#define GAME_HORIZONTAL_SPARESTACK_H

#include "horizontal/sparerecords.h"

#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <type_traits>
#include <vector>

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

    // A zero-filled record, a kept one when there is one.
    Record* take()
    {
        if (m_kept.empty())
            return new Record{};
        Record* record = m_kept.back();
        m_kept.pop_back();
        return spareRecordCleared(record);
    }

    void give(Record* _record)
    {
        if (m_kept.size() >= Kept) {
            delete _record;
            return;
        }
        m_kept.push_back(_record);
        ASAN_POISON_MEMORY_REGION(_record, sizeof(Record));
    }

    void clear()
    {
        for (Record* record : m_kept) {
            ASAN_UNPOISON_MEMORY_REGION(record, sizeof(Record));
            delete record;
        }
        m_kept.clear();
    }

private:
    std::vector<Record*> m_kept;
};

#endif
