// Geometry against reference implementations, in the same run:
// - the trigonometry table's sin and cos against std::sin and std::cos on the
//   same angles in degrees;
// - Convex::contains against Box2D's b2PolygonShape::TestPoint on the same
//   polygons and points.
// Batches of both run alternately; the counter "ratio" is our time over the
// reference time (1.0 = as fast).
#include "velkp/maths/convex.h"
#include "velkp/maths/trigtable.h"

#include <box2d/box2d.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

namespace {

// Each benchmark builds its inputs once from fixed seeds, then lets timeBatch run one batch of
// ours and one of the reference in every iteration. Our batch's time goes to Google Benchmark as
// the iteration's manual time, while both times are also summed. After the loop, report turns the
// two sums into the ratio. The polygon benchmark first checks that both sides counted the same
// hits, because a ratio between different answers means nothing.
constexpr int kAngles = 4096;
constexpr int kPoints = 4096;

template <typename Function>
double timeBatch(Function _function)
{
    auto begin = std::chrono::steady_clock::now();
    _function();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

void report(benchmark::State& _state, double _ours, double _baseline, int _batch)
{
    // The ratio is taken over the summed times, not averaged per iteration: 2 ms of ours against 4
    // ms of the reference gives 0.5. _batch must be the number of items in one iteration, or the
    // items-per-second figure is wrong.
    _state.counters["ratio"] = _ours / _baseline;
    _state.SetItemsProcessed(_state.iterations() * _batch);
}

void trigTableAgainstStd(benchmark::State& _state)
{
    const velkp::TrigTable& table = velkp::TrigTable::getInstance();
    std::mt19937 random(7);
    // Four full turns, negative angles included, so the table is also asked for angles outside 0
    // to 360.
    std::uniform_real_distribution<float> angle(-720.0f, 720.0f);
    std::vector<float> angles(kAngles);
    for (float& a : angles)
        a = angle(random);
    // The table takes degrees and std::sin radians, so this multiplication falls inside the
    // reference's timed batch.
    constexpr float toRadians = 3.14159265f / 180.0f;

    double oursTime = 0.0;
    double baselineTime = 0.0;
    for (auto _ : _state) {
        double time = timeBatch([&] {
            float sum = 0.0f;
            for (float a : angles)
                sum += table.sin(a) + table.cos(a);
            // Keeps the sum observable; without it the compiler could drop the whole loop.
            benchmark::DoNotOptimize(sum);
        });
        baselineTime += timeBatch([&] {
            float sum = 0.0f;
            for (float a : angles)
                sum += std::sin(a * toRadians) + std::cos(a * toRadians);
            benchmark::DoNotOptimize(sum);
        });
        oursTime += time;
        _state.SetIterationTime(time);
    }
    report(_state, oursTime, baselineTime, kAngles);
}

// Convex polygons of 3 to 8 vertices (Box2D's limit) around the origin.
std::vector<std::vector<b2Vec2>> makePolygons()
{
    std::vector<std::vector<b2Vec2>> polygons;
    for (int count = 3; count <= b2_maxPolygonVertices; ++count) {
        std::vector<b2Vec2> vertices;
        for (int i = 0; i < count; ++i) {
            // Equal turns on an ellipse with half axes 10 and 7, its centre moved by (0.5, -0.25)
            // per vertex. For 4 vertices the centre is (2, -1) and the corners are (12, -1), (2,
            // 6), (-8, -1) and (2, -8).
            float turn = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
            vertices.emplace_back(10.0f * std::cos(turn) + 0.5f * static_cast<float>(count),
                                  7.0f * std::sin(turn) - 0.25f * static_cast<float>(count));
        }
        polygons.push_back(vertices);
    }
    return polygons;
}

void convexContainsAgainstBox2D(benchmark::State& _state)
{
    std::vector<std::vector<b2Vec2>> polygons = makePolygons();
    std::vector<velkp::Convex<float>> ours;
    std::vector<b2PolygonShape> theirs(polygons.size());
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        // Set builds the convex hull and may reorder the vertices, so it has to run before they
        // are read back for our polygon.
        theirs[i].Set(polygons[i].data(), static_cast<int32>(polygons[i].size()));
        // The same vertices, in the order Box2D keeps them.
        std::vector<velkp::Point<float>> points;
        for (int v = 0; v < theirs[i].m_count; ++v)
            points.emplace_back(theirs[i].m_vertices[v].x, theirs[i].m_vertices[v].y);
        ours.emplace_back(points);
    }

    std::mt19937 random(11);
    // The square holds every polygon: the one with 8 vertices reaches furthest, to x = 14. Points
    // therefore fall both inside and outside.
    std::uniform_real_distribution<float> coordinate(-14.0f, 14.0f);
    std::vector<velkp::Point<float>> points;
    std::vector<b2Vec2> vectors;
    for (int i = 0; i < kPoints; ++i) {
        float x = coordinate(random);
        float y = coordinate(random);
        points.emplace_back(x, y);
        vectors.emplace_back(x, y);
    }
    b2Transform identity;
    identity.SetIdentity();

    int oursInside = 0;
    int theirsInside = 0;
    double oursTime = 0.0;
    double baselineTime = 0.0;
    for (auto _ : _state) {
        // Reset in each iteration, so that after the loop both counters hold the hits of one
        // batch, however many iterations ran.
        oursInside = 0;
        theirsInside = 0;
        double time = timeBatch([&] {
            for (const velkp::Convex<float>& polygon : ours)
                for (const velkp::Point<float>& point : points)
                    oursInside += polygon.contains(point);
            benchmark::DoNotOptimize(oursInside);
        });
        baselineTime += timeBatch([&] {
            for (const b2PolygonShape& polygon : theirs)
                for (const b2Vec2& vector : vectors)
                    theirsInside += polygon.TestPoint(identity, vector);
            benchmark::DoNotOptimize(theirsInside);
        });
        oursTime += time;
        _state.SetIterationTime(time);
    }
    if (oursInside != theirsInside) {
        _state.SkipWithError("the two inside tests disagree");
        return;
    }
    _state.counters["inside"] = oursInside;
    // One iteration tests every point against all 6 polygons: 4096 * 6 = 24576 items.
    report(_state, oursTime, baselineTime, kPoints * static_cast<int>(polygons.size()));
}

} // namespace

// Manual time is needed because the loop body also runs the reference, which would otherwise count
// as ours.
BENCHMARK(trigTableAgainstStd)->UseManualTime();
BENCHMARK(convexContainsAgainstBox2D)->UseManualTime();
