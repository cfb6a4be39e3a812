#ifndef VELKO_TESTS_STREAMINGTESTHELPERS_H
#define VELKO_TESTS_STREAMINGTESTHELPERS_H

#include "velko/core/mapmanager.h"
#include "velko/environment/map.h"
#include "velko/environment/maplayer.h"

#include <atomic>
#include <cstdint>
#include <set>
#include <thread>
#include <vector>

namespace streamingtest {

// A map without content that records its initialisations (where they ran
// and in which order among the maps sharing the order list) and its deletion.
struct StubMap : velko::Map {
    explicit StubMap(std::int32_t _id, std::vector<std::int32_t>* _order = nullptr, bool* _deleted = nullptr)
        : velko::Map(_id), order(_order), deleted(_deleted)
    {
    }
    ~StubMap() override
    {
        if (deleted)
            *deleted = true;
    }
    void onInit() override
    {
        ++inits;
        initThread = std::this_thread::get_id();
        if (order)
            order->push_back(getId());
    }

    std::vector<std::int32_t>* order;
    bool* deleted;
    int inits = 0;
    std::thread::id initThread;
};

constexpr float kMapSide = 100.0f;

// Offsets (column, row) of the eight directions.
struct Step {
    std::int32_t direction, dx, dy;
};
constexpr Step kSteps[] = {{1, 0, -1}, {2, 1, 0},  {4, 0, 1},  {8, -1, 0},
                           {3, 1, -1}, {6, 1, 1}, {12, -1, 1}, {9, -1, -1}};

// Nine registered 100x100 maps of one empty layer in three rows, ids 1 to 9
// row by row, each linked to its neighbours in every direction. The manager
// owns them.
inline std::vector<StubMap*> makeGrid(velko::MapManager* _manager, std::vector<std::int32_t>* _order = nullptr)
{
    std::vector<StubMap*> grid;
    for (std::int32_t row = 0; row < 3; ++row) {
        for (std::int32_t column = 0; column < 3; ++column) {
            StubMap* map = new StubMap(row * 3 + column + 1, _order);
            map->setName("grid" + std::to_string(map->getId()));
            map->setSize(kMapSide, kMapSide);
            map->setPosition(column * kMapSide, row * kMapSide);
            map->getLayer(0, true);
            for (const Step& step : kSteps) {
                const std::int32_t x = column + step.dx, y = row + step.dy;
                if (x >= 0 && x < 3 && y >= 0 && y < 3)
                    map->setNeighbourId(step.direction, y * 3 + x + 1);
            }
            _manager->registerMap(map);
            grid.push_back(map);
        }
    }
    return grid;
}

inline std::set<std::int32_t> initialisedIds(const std::vector<StubMap*>& _grid)
{
    std::set<std::int32_t> ids;
    for (const StubMap* map : _grid)
        if (map->isInitialised())
            ids.insert(map->getId());
    return ids;
}

// A walk over the grid: the map entered and the maps initialised once
// streaming has followed.
struct WalkStep {
    std::int32_t enter;
    std::set<std::int32_t> initialised;
};
struct Walk {
    std::int32_t depth, flags;
    std::vector<WalkStep> steps;
};
inline const std::vector<Walk>& walks()
{
    static const std::vector<Walk> list = {
        // Along the middle row: the map left behind goes.
        {1, 1, {{4, {4, 5}}, {5, {4, 5, 6}}, {6, {5, 6}}, {5, {4, 5, 6}}}},
        // Across and up: the previous map's neighbours out of reach go.
        {1, 3, {{5, {2, 4, 5, 6, 8}}, {2, {1, 2, 3, 5}}, {3, {2, 3, 6}}}},
        // Corners only.
        {1, 4, {{5, {1, 3, 5, 7, 9}}, {9, {5, 9}}}},
        // Everything around: from a corner to the centre to the far corner.
        {1, 7, {{1, {1, 2, 4, 5}}, {5, {1, 2, 3, 4, 5, 6, 7, 8, 9}}, {9, {5, 6, 8, 9}}}},
        // Two levels: a map two steps away stays, though the previous map
        // finds it one level before the current map does.
        {2, 1, {{4, {4, 5, 6}}, {5, {4, 5, 6}}, {6, {4, 5, 6}}}},
    };
    return list;
}

} // namespace streamingtest

#endif
