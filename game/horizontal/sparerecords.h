#ifndef GAME_HORIZONTAL_SPARERECORDS_H
#define GAME_HORIZONTAL_SPARERECORDS_H

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <type_traits>
#include <vector>

// A free record made ready for use: no longer poisoned, and zero-filled by
// a copy of a zero record, which the compiler writes with vector stores
// where a clear becomes a string store, slow to start.
template <typename Record>
Record* spareRecordCleared(Record* _record)
{
    ASAN_UNPOISON_MEMORY_REGION(_record, sizeof(Record));
    static const Record kZero{};
    std::memcpy(static_cast<void*>(_record), &kZero, sizeof(Record));
    return _record;
}

// Records of one type, made in blocks and handed out lowest address first:
// records made one after another lie one after another, so that walking
// their lists streams through memory however often the records were freed
// and taken again. Free records are kept for the next ones, at most about
// Kept of them (a bomb frees thousands in one update). Poisoned while free,
// so a use after the record was given back is still caught. Successive
// blocks start their records a cache line further on, in turn: with records
// of a power-of-two size, the same field of every record would otherwise
// fall in the same few sets of the processor's caches, and a walk that reads
// one line per record would miss long before the cache is full.
template <typename Record, std::size_t Kept>
class SpareRecords {
    static_assert(std::is_trivially_copyable_v<Record> && std::is_trivially_destructible_v<Record>);

public:
    SpareRecords() = default;
    SpareRecords(const SpareRecords&) = delete;
    SpareRecords& operator=(const SpareRecords&) = delete;

    // A zero-filled record.
    Record* take()
    {
        while (m_firstFree < m_blocks.size() && m_blocks[m_firstFree]->free == 0)
            ++m_firstFree;
        if (m_firstFree == m_blocks.size())
            m_firstFree = addBlock();
        Block* block = m_blocks[m_firstFree];
        const int slot = std::countr_zero(block->free);
        block->free &= block->free - 1;
        --m_freeCount;
        return spareRecordCleared(block->slot(slot));
    }

    void give(Record* _record)
    {
        Block* block = Block::of(_record);
        ASAN_POISON_MEMORY_REGION(_record, sizeof(Record));
        block->free |= std::uint64_t{1} << block->indexOf(_record);
        ++m_freeCount;
        m_firstFree = std::min(m_firstFree, block->index);
        if (block->free == Block::kAllFree && m_freeCount > Kept + Block::kSlots)
            dropBlock(block->index);
    }

    // Frees the blocks with no record in use.
    void clear()
    {
        for (std::size_t i = m_blocks.size(); i-- > 0;)
            if (m_blocks[i]->free == Block::kAllFree)
                dropBlock(i);
        m_firstFree = 0;
    }

private:
    // A block's header sits at the start of its memory, which is aligned to
    // its size: a record finds it by rounding its address down.
    struct Block {
        static constexpr std::size_t kHeader = (sizeof(std::uint64_t) + 2 * sizeof(std::size_t) + alignof(Record) - 1) /
                                               alignof(Record) * alignof(Record);
        static constexpr std::size_t kSize = std::bit_ceil(sizeof(Record) * 64);
        static constexpr std::size_t kSlots = std::min<std::size_t>(64, (kSize - kHeader) / sizeof(Record));
        static_assert(kSlots > 0);
        static constexpr std::uint64_t kAllFree = kSlots == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << kSlots) - 1;
        // The records' start moves by whole cache lines within what the
        // slots leave over.
        static constexpr std::size_t kShift = std::max<std::size_t>(64, alignof(Record));
        static constexpr std::size_t kShifts = (kSize - kHeader - kSlots * sizeof(Record)) / kShift + 1;

        // Bit n set: slot n is free.
        std::uint64_t free;
        // Its place in the blocks, which are in address order.
        std::size_t index;
        // Bytes from the header's end to the first record.
        std::size_t shift;

        Record* slot(int _n)
        {
            return reinterpret_cast<Record*>(reinterpret_cast<char*>(this) + kHeader + shift) + _n;
        }
        int indexOf(const Record* _record) { return static_cast<int>(_record - slot(0)); }
        static Block* of(const Record* _record)
        {
            return reinterpret_cast<Block*>(reinterpret_cast<std::uintptr_t>(_record) & ~(kSize - 1));
        }
    };

    // Inserted in address order; answers its index.
    std::size_t addBlock()
    {
        Block* block = static_cast<Block*>(::operator new(Block::kSize, std::align_val_t{Block::kSize}));
        block->free = Block::kAllFree;
        block->shift = m_blocksMade++ % Block::kShifts * Block::kShift;
        ASAN_POISON_MEMORY_REGION(block->slot(0), sizeof(Record) * Block::kSlots);
        const auto at = std::lower_bound(m_blocks.begin(), m_blocks.end(), block, std::less<Block*>());
        const std::size_t index = static_cast<std::size_t>(at - m_blocks.begin());
        m_blocks.insert(at, block);
        renumberFrom(index);
        m_freeCount += Block::kSlots;
        return index;
    }

    void dropBlock(std::size_t _index)
    {
        Block* block = m_blocks[_index];
        ASAN_UNPOISON_MEMORY_REGION(block->slot(0), sizeof(Record) * Block::kSlots);
        ::operator delete(block, std::align_val_t{Block::kSize});
        m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(_index));
        renumberFrom(_index);
        m_freeCount -= Block::kSlots;
        if (m_firstFree > _index)
            --m_firstFree;
    }

    void renumberFrom(std::size_t _index)
    {
        for (std::size_t i = _index; i < m_blocks.size(); ++i)
            m_blocks[i]->index = i;
    }

    std::vector<Block*> m_blocks;
    // No block before this one has a free slot.
    std::size_t m_firstFree = 0;
    std::size_t m_freeCount = 0;
    std::size_t m_blocksMade = 0;
};

#endif
