// The physics world against Box2D (and Chipmunk when it is installed) on the
// same scenes: single thread, steps of 1/60 s, warm-up steps then the
// measured ones (each scene's counts below). Prints median and p99 ms per
// step, ns per body-step, the ratios ours/theirs and what each engine did.
// ZMARA_BENCH_STEPS sets every scene's measured steps.
#include "velkp/physics/boundingcircle.h"
#include "velkp/physics/boundingconvex.h"
#include "velkp/physics/colliderobject.h"
#include "velkp/physics/dynamicobject.h"
#include "velkp/physics/intersectionconvexconvex.h"
#include "velkp/physics/physicgroup.h"
#include "velkp/physics/physicmanager.h"
#include "velkp/physics/sensor.h"

#include "utils/loghook.h"
#include "utils/scriptmanager.h"

#include <box2d/b2_time_of_impact.h>
#include <box2d/box2d.h>
#ifdef ZMARA_HAVE_CHIPMUNK
#include <chipmunk/chipmunk.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Builds the same scenes in each engine, runs one engine at a time and prints how long a step
// took. A stepped scene fills a world and hands timeSteps a closure for one step; the narrow-phase
// tests go through timePairs instead. Both return a Result, whose text says what the engine did,
// so that a fast run with a different outcome shows. main picks the scenes from the environment
// and passes the results to report, which prints them and keeps a row for the closing table.
// Lengths are in pixels with y pointing down, and Box2D gets them divided by kScale.
constexpr float kStep = 1.0f / 60.0f;
// In px/s², positive because y points down. Box2D gets 1000 / 32 = 31.25.
constexpr float kGravity = 1000.0f;
// Pixels per Box2D length unit. A ball of radius 8 px becomes 0.25, within the range of sizes
// Box2D is tuned for. Positions read back from Box2D must be multiplied by it before they are
// compared with pixels.
constexpr float kScale = 32.0f;
constexpr float kRadius = 8.0f;
// At this speed a body covers 1500 / 60 = 25 px in one step, more than the 16 px width of a ball
// or a pyramid box.
constexpr float kMaxSpeed = 1500.0f;

// Warm-up and measured steps of a scene.
struct Steps {
    int warmUp;
    int measured;
};
// 1 s of fall, then 200 steps: Box2D's 10,000 bodies take about half a
// second a step once they pile up.
constexpr Steps kFallingSteps{60, 200};
// The stack has to stand for 10 s.
constexpr Steps kPyramidSteps{60, 600};
// By scan a step takes about 85 ms, with the grid 2.
constexpr Steps kSensorSteps{60, 200};
// Rounds of 10,000 queries over a world that does not move: every round is
// the same work, and a round by scan takes about 2 s.
constexpr Steps kQuerySteps{3, 20};

// The variable replaces the measured count only; the warm-up stays as the scene sets it. atoi
// gives 0 for text that is not a number, which is raised to 1, so there is at least one sample.
int measuredSteps(const Steps& _steps)
{
    const char* steps = std::getenv("ZMARA_BENCH_STEPS");
    return steps ? std::max(1, std::atoi(steps)) : _steps.measured;
}

// What one engine did in one scene. stepMs holds one entry per measured step, or a single entry
// for a whole timePairs run; bodies is what the time is divided by in the ns column.
struct Result {
    std::vector<double> stepMs;
    int bodies = 0;
    std::string did;
    double median() const
    {
        // Sorts a copy, so stepMs keeps the order of the run. With an even count the upper of the
        // two middle samples is taken: index 100 of 200.
        std::vector<double> sorted = stepMs;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0.0 : sorted[sorted.size() / 2];
    }
    double p99() const
    {
        std::vector<double> sorted = stepMs;
        std::sort(sorted.begin(), sorted.end());
        // 200 samples give index 198, the second slowest step; 20 samples give index 19, the
        // slowest one.
        return sorted.empty() ? 0.0 : sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    }
};

// Runs warm-up and measured steps of _step, timing each measured one.
Result timeSteps(int _bodies, const Steps& _steps, const std::function<void()>& _step)
{
    Result result;
    result.bodies = _bodies;
    // Untimed, but these steps move the world on like the others, so the final state depends on
    // both counts. Results written in did are only comparable between runs with the same number of
    // steps.
    for (int i = 0; i < _steps.warmUp; ++i)
        _step();
    const int steps = measuredSteps(_steps);
    for (int i = 0; i < steps; ++i) {
        // Every step is timed by itself, since a single time for the whole loop would give no
        // median or p99.
        const auto start = std::chrono::steady_clock::now();
        _step();
        result.stepMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return result;
}

// A fingerprint of the bodies' final positions and velocities (their bits),
// the same whenever the world does the same things.
template <typename Body>
std::string fingerprint(const std::vector<Body*>& _bodies)
{
    // Each value is xored in before the multiplication, so the order of the bodies counts as well
    // as their values. Changing either constant, or the order in which a scene adds its bodies,
    // changes the text even if the physics stays the same.
    std::uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](float _value) {
        // The float's bits are copied, not its value converted, so a difference in the last bit
        // shows; 0.0 and -0.0 also count as different.
        std::uint32_t bits = 0;
        std::memcpy(&bits, &_value, sizeof bits);
        hash = (hash ^ bits) * 1099511628211ull;
    };
    for (const Body* body : _bodies) {
        mix(body->getPosition().getX());
        mix(body->getPosition().getY());
        mix(body->getLinearVelocity().getX());
        mix(body->getLinearVelocity().getY());
    }
    char text[32];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// Positions of _count balls in rows above a floor of width _width.
std::vector<std::pair<float, float>> ballGrid(int _count, float _width)
{
    std::vector<std::pair<float, float>> positions;
    // Balls stand 20 px apart. A width of 800 gives 40 - 2 = 38 columns, from x = -370 to 370,
    // which leaves the walls at -400 and 400 clear; ball 38 starts the second row at y = -20. The
    // width must be at least 60, or there is no column to divide by.
    const int columns = static_cast<int>(_width / 20.0f) - 2;
    for (int i = 0; i < _count; ++i)
        positions.emplace_back(-_width / 2.0f + 30.0f + 20.0f * static_cast<float>(i % columns),
                               -20.0f * static_cast<float>(i / columns));
    return positions;
}

// Our world: the container's floor at y 0 between walls at +-_width/2.
Result oursFalling(int _count, float _width)
{
    velkp::PhysicManager* world = velkp::PhysicManager::getInstance();
    world->update(0.0f);
    // The number of rows from ballGrid plus a margin. 1000 balls in a width of 800 fill 27 rows,
    // and 20 * (26 + 2) + 200 = 760 px puts the top of the walls far above the highest ball. The
    // column formula has to match ballGrid's.
    const float height = 20.0f * static_cast<float>(_count / (static_cast<int>(_width / 20.0f) - 2) + 2) + 200.0f;
    // Cells of 48 px, three ball diameters wide. For a width of 800 and a height of 760 that makes
    // 16 + 4 = 20 columns and 31 + 4 = 35 rows.
    world->setGrid(velkp::Vector2<float>(48.0f, 48.0f),
                   velkp::Vector2<int>(static_cast<int>(_width / 48.0f) + 4, static_cast<int>(2.0f * height / 48.0f) + 4));
    velkp::PhysicGroup* scenery = world->makeGroup(2);
    velkp::PhysicGroup* balls = world->makeGroup(1);
    // The balls are tested against their own group and, through the ids given to makeGroup,
    // against the scenery in group 2. The scenery group asks for no tests of its own.
    balls->setSelfTesting(true);
    balls->setSelfColliding(true);
    balls->addInteractingGroup(1, true);
    balls->addInteractingGroup(2, true);
    auto wall = [scenery](float _x, float _y, float _w, float _h) {
        velkp::ColliderObject* collider = new velkp::ColliderObject(new velkp::BoundingConvex(_w, _h));
        collider->setPosition(velkp::Vector2<float>(_x, _y), false);
        collider->setBouncingCoef(0.0f);
        scenery->addObject(collider);
    };
    // The floor is 40 px thick around y = 20, so its top face lies at y = 0. It is 20 px longer on
    // each side to reach the outer faces of the walls, and the walls go down 20 px into it, which
    // leaves no gap in the corners.
    wall(0.0f, 20.0f, _width + 40.0f, 40.0f);
    wall(-_width / 2.0f - 10.0f, -height / 2.0f, 20.0f, height + 40.0f);
    wall(_width / 2.0f + 10.0f, -height / 2.0f, 20.0f, height + 40.0f);
    std::vector<velkp::DynamicObject*> bodies;
    for (const auto& position : ballGrid(_count, _width)) {
        velkp::DynamicObject* body = new velkp::DynamicObject();
        body->setBoundingShape(new velkp::BoundingCircle(kRadius));
        // The lowest row gets its centre at y = -10, so its balls start 2 px above the floor.
        body->setPosition(velkp::Vector2<float>(position.first, position.second - kRadius - 2.0f), false);
        body->setMaxSpeed(kMaxSpeed);
        balls->addObject(body);
        bodies.push_back(body);
    }
    // Gravity reaches our bodies as a force applied before every update. The loop is part of the
    // timed step because Box2D and Chipmunk also apply gravity within theirs.
    Result result = timeSteps(_count, kFallingSteps, [&] {
        for (velkp::DynamicObject* body : bodies)
            body->applyForce(velkp::Vector2<float>(0.0f, kGravity));
        world->update(kStep);
    });
    int inside = 0;
    for (velkp::DynamicObject* body : bodies) {
        const velkp::Vector2<float> p = body->getPosition();
        // Tests the ball's centre. At rest on the floor it lies near y = -8, so a ball is counted
        // out once its centre is more than half a pixel below the floor's top face or beyond a
        // wall's inner face. There is no upper limit, and a NaN position counts as out.
        inside += (std::fabs(p.getX()) <= _width / 2.0f && p.getY() <= 0.5f) ? 1 : 0;
    }
    // The positions and the fingerprint have to be read before destroyInstance takes down the
    // world these bodies were added to.
    result.did = std::to_string(inside) + " of " + std::to_string(_count) + " in the container, state " +
                 fingerprint(bodies);
    velkp::PhysicManager::destroyInstance();
    return result;
}

Result box2dFalling(int _count, float _width)
{
    // A local world: it owns its bodies and fixtures and frees them when the function returns, so
    // nothing is destroyed by hand.
    b2World world(b2Vec2(0.0f, kGravity / kScale));
    b2BodyDef groundDef;
    b2Body* ground = world.CreateBody(&groundDef);
    const float height = 20.0f * static_cast<float>(_count / (static_cast<int>(_width / 20.0f) - 2) + 2) + 200.0f;
    auto box = [ground](float _x, float _y, float _w, float _h) {
        b2PolygonShape shape;
        // SetAsBox takes half sizes, hence the division by 2: the 40 px thick floor becomes 20 /
        // 32 = 0.625. All three pieces are fixtures of one static body, each placed by its own
        // offset.
        shape.SetAsBox(_w / 2.0f / kScale, _h / 2.0f / kScale, b2Vec2(_x / kScale, _y / kScale), 0.0f);
        ground->CreateFixture(&shape, 0.0f);
    };
    box(0.0f, 20.0f, _width + 40.0f, 40.0f);
    box(-_width / 2.0f - 10.0f, -height / 2.0f, 20.0f, height + 40.0f);
    box(_width / 2.0f + 10.0f, -height / 2.0f, 20.0f, height + 40.0f);
    std::vector<b2Body*> bodies;
    for (const auto& position : ballGrid(_count, _width)) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        // Keeps the balls from spinning, as the infinite moment of inertia does for Chipmunk's
        // bodies.
        def.fixedRotation = true;
        def.position.Set(position.first / kScale, (position.second - kRadius - 2.0f) / kScale);
        b2Body* body = world.CreateBody(&def);
        b2CircleShape shape;
        shape.m_radius = kRadius / kScale;
        body->CreateFixture(&shape, 1.0f);
        bodies.push_back(body);
    }
    // 8 velocity and 3 position iterations, the same in every Box2D scene; changing them in one
    // scene would make its ratio mean something else than the others.
    Result result = timeSteps(_count, kFallingSteps, [&] { world.Step(kStep, 8, 3); });
    int inside = 0;
    for (b2Body* body : bodies) {
        const b2Vec2 p = body->GetPosition();
        inside += (std::fabs(p.x * kScale) <= _width / 2.0f && p.y * kScale <= 0.5f) ? 1 : 0;
    }
    result.did = std::to_string(inside) + " of " + std::to_string(_count) + " in the container";
    return result;
}

#ifdef ZMARA_HAVE_CHIPMUNK
// Frees every shape and body of a space, then the space.
void freeSpace(cpSpace* _space, std::vector<cpShape*>& _shapes, std::vector<cpBody*>& _bodies)
{
    // Shapes go before the bodies they are attached to, and the space goes last because the
    // removals need it. The static body is part of the space, so it must not be listed in _bodies;
    // the shapes on it do belong in _shapes.
    for (cpShape* shape : _shapes) {
        cpSpaceRemoveShape(_space, shape);
        cpShapeFree(shape);
    }
    for (cpBody* body : _bodies) {
        cpSpaceRemoveBody(_space, body);
        cpBodyFree(body);
    }
    cpSpaceFree(_space);
}

Result chipmunkFalling(int _count, float _width)
{
    cpSpace* space = cpSpaceNew();
    cpSpaceSetIterations(space, 10);
    cpSpaceSetGravity(space, cpv(0, kGravity));
    const float height = 20.0f * static_cast<float>(_count / (static_cast<int>(_width / 20.0f) - 2) + 2) + 200.0f;
    cpBody* ground = cpSpaceGetStaticBody(space);
    std::vector<cpShape*> shapes;
    auto box = [&](float _x, float _y, float _w, float _h) {
        // cpBBNew takes left, bottom, right, top, where bottom is the smaller y. With y pointing
        // down that is the upper edge on screen: the floor runs from 0 to 40.
        cpBB bb = cpBBNew(_x - _w / 2, _y - _h / 2, _x + _w / 2, _y + _h / 2);
        shapes.push_back(cpSpaceAddShape(space, cpBoxShapeNew2(ground, bb, 0.0)));
    };
    box(0.0f, 20.0f, _width + 40.0f, 40.0f);
    box(-_width / 2.0f - 10.0f, -height / 2.0f, 20.0f, height + 40.0f);
    box(_width / 2.0f + 10.0f, -height / 2.0f, 20.0f, height + 40.0f);
    std::vector<cpBody*> bodies;
    for (const auto& position : ballGrid(_count, _width)) {
        // The infinite moment of inertia keeps the body from turning.
        cpBody* body = cpSpaceAddBody(space, cpBodyNew(1.0, INFINITY));
        cpBodySetPosition(body, cpv(position.first, position.second - kRadius - 2.0f));
        shapes.push_back(cpSpaceAddShape(space, cpCircleShapeNew(body, kRadius, cpvzero)));
        bodies.push_back(body);
    }
    Result result = timeSteps(_count, kFallingSteps, [&] { cpSpaceStep(space, kStep); });
    int inside = 0;
    for (cpBody* body : bodies) {
        const cpVect p = cpBodyGetPosition(body);
        inside += (std::fabs(p.x) <= _width / 2.0f && p.y <= 0.5f) ? 1 : 0;
    }
    result.did = std::to_string(inside) + " of " + std::to_string(_count) + " in the container";
    freeSpace(space, shapes, bodies);
    return result;
}
#endif

// Pyramid: 20 rows of 16 px boxes on the ground, 1 s then 10 s of steps.
Result oursPyramid()
{
    velkp::PhysicManager* world = velkp::PhysicManager::getInstance();
    world->update(0.0f);
    velkp::PhysicGroup* group = world->makeGroup(1);
    // Ground and boxes share one group, so these two settings cover both box against box and box
    // against ground.
    group->setSelfTesting(true);
    group->setSelfColliding(true);
    velkp::ColliderObject* ground = new velkp::ColliderObject(new velkp::BoundingConvex(2000.0f, 40.0f));
    ground->setPosition(velkp::Vector2<float>(0.0f, 20.0f), false);
    ground->setBouncingCoef(0.0f);
    group->addObject(ground);
    std::vector<velkp::DynamicObject*> boxes;
    for (int row = 0; row < 20; ++row) {
        for (int i = 0; i < 20 - row; ++i) {
            velkp::DynamicObject* box = new velkp::DynamicObject(new velkp::BoundingConvex(16.0f, 16.0f));
            // Row 0 has its centres at x = -160 to 144 and y = -8. Each row above has one box
            // fewer and starts 8 px further right, so a box rests over the joint of two below it.
            // The rows touch without a gap, and 20 + 19 + ... + 1 makes 210 boxes.
            box->setPosition(velkp::Vector2<float>(-160.0f + 8.0f * static_cast<float>(row) + 16.0f * static_cast<float>(i),
                                                   -8.0f - 16.0f * static_cast<float>(row)),
                             false);
            box->setMaxSpeed(kMaxSpeed);
            group->addObject(box);
            boxes.push_back(box);
        }
    }
    Result result = timeSteps(static_cast<int>(boxes.size()), kPyramidSteps, [&] {
        for (velkp::DynamicObject* box : boxes)
            box->applyForce(velkp::Vector2<float>(0.0f, kGravity));
        world->update(kStep);
    });
    // Up is negative, so the smallest y is the highest top edge. The last box has its centre at -8
    // - 16 * 19 = -312 and its top at -320, the 320 px of the text. A pile that gave way reports
    // less, and the cast drops fractions: 319.9 prints as 319.
    float top = 0.0f;
    for (velkp::DynamicObject* box : boxes)
        top = std::min(top, box->getPosition().getY() - 8.0f);
    result.did = "height " + std::to_string(static_cast<int>(-top)) + " px (320 built), state " + fingerprint(boxes);
    velkp::PhysicManager::destroyInstance();
    return result;
}

Result box2dPyramid()
{
    b2World world(b2Vec2(0.0f, kGravity / kScale));
    b2BodyDef groundDef;
    b2Body* ground = world.CreateBody(&groundDef);
    b2PolygonShape groundShape;
    // Half sizes again: the same 2000 by 40 px ground, with its top face at y = 0.
    groundShape.SetAsBox(1000.0f / kScale, 20.0f / kScale, b2Vec2(0.0f, 20.0f / kScale), 0.0f);
    ground->CreateFixture(&groundShape, 0.0f);
    std::vector<b2Body*> boxes;
    for (int row = 0; row < 20; ++row) {
        for (int i = 0; i < 20 - row; ++i) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.fixedRotation = true;
            // The same layout as in oursPyramid. The three copies of this formula have to change
            // together, or the heights and times no longer describe the same stack.
            def.position.Set((-160.0f + 8.0f * static_cast<float>(row) + 16.0f * static_cast<float>(i)) / kScale,
                             (-8.0f - 16.0f * static_cast<float>(row)) / kScale);
            b2Body* body = world.CreateBody(&def);
            b2PolygonShape shape;
            shape.SetAsBox(8.0f / kScale, 8.0f / kScale);
            body->CreateFixture(&shape, 1.0f);
            boxes.push_back(body);
        }
    }
    Result result = timeSteps(static_cast<int>(boxes.size()), kPyramidSteps, [&] { world.Step(kStep, 8, 3); });
    float top = 0.0f;
    for (b2Body* body : boxes)
        top = std::min(top, body->GetPosition().y * kScale - 8.0f);
    result.did = "height " + std::to_string(static_cast<int>(-top)) + " px (320 built)";
    return result;
}

// Broad phase: 10,000 static boxes, 10,000 overlap queries per step.
Result oursQueries(bool _grid)
{
    velkp::PhysicManager* world = velkp::PhysicManager::getInstance();
    world->update(0.0f);
    // 64 cells of 48 px make 3072 px a side, enough for the 2800 px over which the boxes are
    // spread. Without the call the same queries run by scan.
    if (_grid)
        world->setGrid(velkp::Vector2<float>(48.0f, 48.0f), velkp::Vector2<int>(64, 64));
    velkp::PhysicGroup* group = world->makeGroup(1);
    std::mt19937 random(9);
    std::uniform_real_distribution<float> place(-1400.0f, 1400.0f);
    for (int i = 0; i < 10000; ++i) {
        velkp::ColliderObject* box = new velkp::ColliderObject(new velkp::BoundingConvex(12.0f, 12.0f));
        box->setPosition(velkp::Vector2<float>(place(random), place(random)), false);
        group->addObject(box);
    }
    // The probes are never added to a group, so they stay this function's to delete.
    std::vector<velkp::DynamicObject*> probes;
    for (int i = 0; i < 10000; ++i) {
        velkp::DynamicObject* probe = new velkp::DynamicObject();
        probe->setBoundingShape(new velkp::BoundingCircle(6.0f));
        probe->setGroupId(2);
        probes.push_back(probe);
    }
    int touching = 0;
    Result result = timeSteps(10000, kQuerySteps, [&] {
        // The generator runs on from round to round, so each round asks about new places. Only the
        // count is reset, which leaves the last round's number for the text; another number of
        // rounds gives another count.
        touching = 0;
        for (velkp::DynamicObject* probe : probes) {
            probe->setPosition(velkp::Vector2<float>(place(random), place(random)), true);
            // The probe has just moved and this scene's steps never call update, so its grid cell
            // has to be refreshed by hand before the query.
            if (_grid)
                world->refreshGridCell(probe);
            touching += world->touchesGroup(probe, group) ? 1 : 0;
        }
    });
    result.did = std::to_string(touching) + " of 10000 touching";
    // The probes go while the world still exists; destroyInstance follows.
    for (velkp::DynamicObject* probe : probes)
        delete probe;
    velkp::PhysicManager::destroyInstance();
    return result;
}

Result box2dQueries()
{
    b2World world(b2Vec2(0.0f, 0.0f));
    std::mt19937 random(9);
    std::uniform_real_distribution<float> place(-1400.0f, 1400.0f);
    b2PolygonShape box;
    box.SetAsBox(6.0f / kScale, 6.0f / kScale);
    for (int i = 0; i < 10000; ++i) {
        b2BodyDef def;
        def.position.Set(place(random) / kScale, place(random) / kScale);
        // A default body definition is static, so these boxes stay where they are put. The world
        // is never stepped in this scene; only its broad phase is used.
        world.CreateBody(&def)->CreateFixture(&box, 0.0f);
    }
    b2CircleShape probe;
    probe.m_radius = 6.0f / kScale;
    struct Query : b2QueryCallback {
        bool ReportFixture(b2Fixture* _fixture) override
        {
            // QueryAABB reports fixtures by their bounding boxes, which can overlap where a circle
            // only passes a corner, so the shapes themselves are tested here. Returning false ends
            // the query at the first hit, so a probe counts at most once, as with touchesGroup.
            if (b2TestOverlap(_fixture->GetShape(), 0, shape, 0, _fixture->GetBody()->GetTransform(), transform)) {
                found = true;
                return false;
            }
            return true;
        }
        const b2Shape* shape = nullptr;
        b2Transform transform;
        bool found = false;
    } query;
    query.shape = &probe;
    int touching = 0;
    Result result = timeSteps(10000, kQuerySteps, [&] {
        touching = 0;
        for (int i = 0; i < 10000; ++i) {
            const b2Vec2 at(place(random) / kScale, place(random) / kScale);
            query.transform.Set(at, 0.0f);
            // One Query object serves all probes, so the flag has to be cleared each time;
            // otherwise every probe after the first hit would count as touching.
            query.found = false;
            b2AABB area;
            // The box around the circle, 6 px to each side of its centre. A smaller area would
            // miss fixtures that the exact test should see.
            area.lowerBound = at - b2Vec2(probe.m_radius, probe.m_radius);
            area.upperBound = at + b2Vec2(probe.m_radius, probe.m_radius);
            world.QueryAABB(&query, area);
            touching += query.found ? 1 : 0;
        }
    });
    result.did = std::to_string(touching) + " of 10000 touching";
    return result;
}

#ifdef ZMARA_HAVE_CHIPMUNK
Result chipmunkPyramid()
{
    cpSpace* space = cpSpaceNew();
    cpSpaceSetIterations(space, 10);
    cpSpaceSetGravity(space, cpv(0, kGravity));
    std::vector<cpShape*> shapes;
    std::vector<cpBody*> boxes;
    cpShape* ground = cpBoxShapeNew2(cpSpaceGetStaticBody(space), cpBBNew(-1000.0, 0.0, 1000.0, 40.0), 0.0);
    // Chipmunk's shapes start without friction; 0.2 is the coefficient Box2D gives a fixture by
    // default.
    cpShapeSetFriction(ground, 0.2);
    shapes.push_back(cpSpaceAddShape(space, ground));
    for (int row = 0; row < 20; ++row) {
        for (int i = 0; i < 20 - row; ++i) {
            // The infinite moment of inertia stops the boxes from tipping, as fixedRotation does
            // in box2dPyramid.
            cpBody* body = cpSpaceAddBody(space, cpBodyNew(1.0, INFINITY));
            cpBodySetPosition(body, cpv(-160.0 + 8.0 * row + 16.0 * i, -8.0 - 16.0 * row));
            cpShape* shape = cpBoxShapeNew(body, 16.0, 16.0, 0.0);
            cpShapeSetFriction(shape, 0.2);
            shapes.push_back(cpSpaceAddShape(space, shape));
            boxes.push_back(body);
        }
    }
    Result result = timeSteps(static_cast<int>(boxes.size()), kPyramidSteps, [&] { cpSpaceStep(space, kStep); });
    double top = 0.0;
    for (cpBody* body : boxes)
        top = std::min(top, cpBodyGetPosition(body).y - 8.0);
    result.did = "height " + std::to_string(static_cast<int>(-top)) + " px (320 built)";
    freeSpace(space, shapes, boxes);
    return result;
}

Result chipmunkQueries()
{
    cpSpace* space = cpSpaceNew();
    std::mt19937 random(9);
    std::uniform_real_distribution<float> place(-1400.0f, 1400.0f);
    std::vector<cpShape*> shapes;
    std::vector<cpBody*> bodies;
    for (int i = 0; i < 10000; ++i) {
        const double x = place(random);
        const double y = place(random);
        shapes.push_back(cpSpaceAddShape(
            space, cpBoxShapeNew2(cpSpaceGetStaticBody(space), cpBBNew(x - 6.0, y - 6.0, x + 6.0, y + 6.0), 0.0)));
    }
    // The probe's body and shape stay outside the space, so that the query cannot find the probe
    // itself and no step moves it.
    cpBody* probeBody = cpBodyNewKinematic();
    cpShape* probe = cpCircleShapeNew(probeBody, 6.0, cpvzero);
    int touching = 0;
    Result result = timeSteps(10000, kQuerySteps, [&] {
        touching = 0;
        for (int i = 0; i < 10000; ++i) {
            const float x = place(random);
            const float y = place(random);
            cpBodySetPosition(probeBody, cpv(x, y));
            // Shapes cache their place in the world, and a step refreshes only those in the space,
            // so the probe's shape is updated by hand along with its body.
            cpShapeUpdate(probe, cpTransformTranslate(cpv(x, y)));
            // No callback is passed, since only the yes or no of the return value is counted.
            touching += cpSpaceShapeQuery(space, probe, nullptr, nullptr) ? 1 : 0;
        }
    });
    result.did = std::to_string(touching) + " of 10000 touching";
    // The probe is in neither list given to freeSpace, so it is freed here. bodies stays empty in
    // this scene because all the boxes sit on the static body.
    cpShapeFree(probe);
    cpBodyFree(probeBody);
    freeSpace(space, shapes, bodies);
    return result;
}
#endif

// Many sensors: 1,000 bodies crossing 2,000 static zones, bouncing off the
// field's edges; zones only report overlaps, bodies never meet each other.
constexpr int kZones = 2000;
constexpr int kCrossers = 1000;
// Half the side of the field, which runs from -1200 to 1200 on both axes. The 52 cells of 48 px in
// oursSensors cover 2496 px and have to grow with it.
constexpr float kField = 1200.0f;

// One scene in pixels and pixels per second, which each engine converts for itself. starts[i] and
// velocities[i] belong to the same body.
struct Crossing {
    std::vector<std::pair<float, float>> zones;
    std::vector<std::pair<float, float>> starts;
    std::vector<std::pair<float, float>> velocities;
};

Crossing crossing()
{
    Crossing scene;
    // The generator is local and has a fixed seed, so each call returns the same scene, and each
    // engine can ask for its own copy.
    std::mt19937 random(13);
    std::uniform_real_distribution<float> place(-kField + 20.0f, kField - 20.0f);
    // At most 300 px/s per axis, so 5 px a step and about 424 px/s along the diagonal. That stays
    // below the 450 px/s set as the maximum speed in oursSensors.
    std::uniform_real_distribution<float> speed(-300.0f, 300.0f);
    for (int i = 0; i < kZones; ++i)
        scene.zones.emplace_back(place(random), place(random));
    for (int i = 0; i < kCrossers; ++i) {
        scene.starts.emplace_back(place(random), place(random));
        scene.velocities.emplace_back(speed(random), speed(random));
    }
    return scene;
}

// The velocity turned back at the field's edges.
std::pair<float, float> bounced(float _x, float _y, float _vx, float _vy)
{
    // Turns only a velocity that still points outward. At x = 1203 a vx of 120 becomes -120; if
    // the body is still at 1201 a step later, it keeps -120, where a test on position alone would
    // turn it back out. The position is left alone, so bodies overshoot the edge a little.
    if ((_x < -kField && _vx < 0.0f) || (_x > kField && _vx > 0.0f))
        _vx = -_vx;
    if ((_y < -kField && _vy < 0.0f) || (_y > kField && _vy > 0.0f))
        _vy = -_vy;
    return {_vx, _vy};
}

// The bodies' notifications in a step and the distinct (body, zone) pairs
// they name: the grid and the scan count the same things.
int s_notified = 0;
// A pair reported twice in one step adds two to s_notified but one entry here, so the two numbers
// show how often notifications repeat.
std::set<std::pair<const velkp::PhysicObject*, const velkp::PhysicObject*>> s_notifiedPairs;

void countNotification(velkp::PhysicObject* _self, velkp::PhysicObject* _other)
{
    // Runs during update and so inside the timed step: the insertion below is part of our time.
    ++s_notified;
    s_notifiedPairs.emplace(_self, _other);
}

Result oursSensors(bool _grid)
{
    const Crossing scene = crossing();
    velkp::PhysicManager* world = velkp::PhysicManager::getInstance();
    world->update(0.0f);
    if (_grid)
        world->setGrid(velkp::Vector2<float>(48.0f, 48.0f), velkp::Vector2<int>(52, 52));
    velkp::PhysicGroup* zones = world->makeGroup(1);
    velkp::PhysicGroup* crossers = world->makeGroup(2);
    // Only group 1 is listed and self testing is not switched on, so the bodies are tested against
    // the zones and not against each other.
    crossers->addInteractingGroup(1, false);
    for (const auto& zone : scene.zones) {
        velkp::Sensor* sensor = new velkp::Sensor(new velkp::BoundingConvex(32.0f, 32.0f));
        sensor->setStatic(true);
        sensor->setPosition(velkp::Vector2<float>(zone.first, zone.second), false);
        zones->addObject(sensor);
    }
    std::vector<velkp::DynamicObject*> bodies;
    for (int i = 0; i < kCrossers; ++i) {
        velkp::DynamicObject* body = new velkp::DynamicObject();
        body->setBoundingShape(new velkp::BoundingCircle(kRadius));
        body->setPosition(velkp::Vector2<float>(scene.starts[i].first, scene.starts[i].second), false);
        body->setLinearVelocity(velkp::Vector2<float>(scene.velocities[i].first, scene.velocities[i].second));
        body->setMaxSpeed(450.0f);
        body->setCallback(&countNotification);
        crossers->addObject(body);
        bodies.push_back(body);
    }
    Result result = timeSteps(kCrossers, kSensorSteps, [&] {
        // Cleared at the start of every step, so after the run both hold what the last step
        // reported.
        s_notified = 0;
        s_notifiedPairs.clear();
        world->update(kStep);
        // Box2D and Chipmunk turn their bodies in the same place, after the step and within the
        // timed closure, so this cost falls on all three.
        for (velkp::DynamicObject* body : bodies) {
            const velkp::Vector2<float> p = body->getPosition();
            const velkp::Vector2<float> v = body->getLinearVelocity();
            const auto turned = bounced(p.getX(), p.getY(), v.getX(), v.getY());
            body->setLinearVelocity(velkp::Vector2<float>(turned.first, turned.second));
        }
    });
    // The two counts and the fingerprint let the grid run be held against the scan run of the same
    // scene.
    result.did = std::to_string(s_notified) + " notifications, " + std::to_string(s_notifiedPairs.size()) +
                 " distinct pairs in the last step, state " + fingerprint(bodies);
    velkp::PhysicManager::destroyInstance();
    return result;
}

Result box2dSensors()
{
    const Crossing scene = crossing();
    b2World world(b2Vec2(0.0f, 0.0f));
    b2BodyDef groundDef;
    b2Body* ground = world.CreateBody(&groundDef);
    for (const auto& zone : scene.zones) {
        b2PolygonShape shape;
        shape.SetAsBox(16.0f / kScale, 16.0f / kScale, b2Vec2(zone.first / kScale, zone.second / kScale), 0.0f);
        b2FixtureDef fixture;
        fixture.shape = &shape;
        // A sensor reports overlaps without pushing bodies away. All 2,000 zones are fixtures of
        // the one static body, each offset within its shape.
        fixture.isSensor = true;
        // Two fixtures meet only if the category of each is in the mask of the other. Zone 1/2
        // against body 2/1 passes both ways; body against body gives 2 & 1 = 0 and is dropped
        // before any shape test.
        fixture.filter.categoryBits = 1;
        fixture.filter.maskBits = 2;
        ground->CreateFixture(&fixture);
    }
    std::vector<b2Body*> bodies;
    b2CircleShape circle;
    circle.m_radius = kRadius / kScale;
    for (int i = 0; i < kCrossers; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.fixedRotation = true;
        def.position.Set(scene.starts[i].first / kScale, scene.starts[i].second / kScale);
        def.linearVelocity.Set(scene.velocities[i].first / kScale, scene.velocities[i].second / kScale);
        b2Body* body = world.CreateBody(&def);
        b2FixtureDef fixture;
        fixture.shape = &circle;
        fixture.density = 1.0f;
        fixture.filter.categoryBits = 2;
        fixture.filter.maskBits = 1;
        body->CreateFixture(&fixture);
        bodies.push_back(body);
    }
    Result result = timeSteps(kCrossers, kSensorSteps, [&] {
        world.Step(kStep, 8, 3);
        for (b2Body* body : bodies) {
            const b2Vec2 p = body->GetPosition();
            const b2Vec2 v = body->GetLinearVelocity();
            // The position is scaled back to pixels because bounced compares it with kField. The
            // velocity can stay in Box2D's units, since bounced looks only at its sign.
            const auto turned = bounced(p.x * kScale, p.y * kScale, v.x, v.y);
            body->SetLinearVelocity(b2Vec2(turned.first, turned.second));
        }
    });
    int touching = 0;
    // The list also holds pairs whose bounding boxes overlap while the shapes do not; IsTouching
    // leaves those out.
    for (b2Contact* contact = world.GetContactList(); contact; contact = contact->GetNext())
        touching += contact->IsTouching() ? 1 : 0;
    result.did = std::to_string(touching) + " overlaps in the last step";
    return result;
}

#ifdef ZMARA_HAVE_CHIPMUNK
Result chipmunkSensors()
{
    const Crossing scene = crossing();
    cpSpace* space = cpSpaceNew();
    cpSpaceSetIterations(space, 10);
    std::vector<cpShape*> shapes;
    std::vector<cpBody*> bodies;
    for (const auto& zone : scene.zones) {
        cpShape* shape = cpBoxShapeNew2(cpSpaceGetStaticBody(space),
                                        cpBBNew(zone.first - 16.0, zone.second - 16.0, zone.first + 16.0,
                                                zone.second + 16.0),
                                        0.0);
        cpShapeSetSensor(shape, cpTrue);
        // Category and mask as in box2dSensors: zones 1 and 2, bodies 2 and 1, so that only a zone
        // and a body can pair up.
        cpShapeSetFilter(shape, cpShapeFilterNew(CP_NO_GROUP, 1, 2));
        shapes.push_back(cpSpaceAddShape(space, shape));
    }
    for (int i = 0; i < kCrossers; ++i) {
        cpBody* body = cpSpaceAddBody(space, cpBodyNew(1.0, INFINITY));
        cpBodySetPosition(body, cpv(scene.starts[i].first, scene.starts[i].second));
        cpBodySetVelocity(body, cpv(scene.velocities[i].first, scene.velocities[i].second));
        cpShape* shape = cpCircleShapeNew(body, kRadius, cpvzero);
        cpShapeSetFilter(shape, cpShapeFilterNew(CP_NO_GROUP, 2, 1));
        shapes.push_back(cpSpaceAddShape(space, shape));
        bodies.push_back(body);
    }
    // Sensor pairs make no arbiters on the bodies: the handler counts them.
    static int touching = 0;
    cpCollisionHandler* handler = cpSpaceAddDefaultCollisionHandler(space);
    // Chipmunk calls this in every step for each touching pair, sensors included, so with the
    // reset below the counter holds the overlaps of one step.
    handler->preSolveFunc = [](cpArbiter*, cpSpace*, cpDataPointer) -> cpBool {
        ++touching;
        return cpTrue;
    };
    Result result = timeSteps(kCrossers, kSensorSteps, [&] {
        touching = 0;
        cpSpaceStep(space, kStep);
        for (cpBody* body : bodies) {
            const cpVect p = cpBodyGetPosition(body);
            const cpVect v = cpBodyGetVelocity(body);
            const auto turned = bounced(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(v.x),
                                        static_cast<float>(v.y));
            cpBodySetVelocity(body, cpv(turned.first, turned.second));
        }
    });
    result.did = std::to_string(touching) + " overlaps in the last step";
    freeSpace(space, shapes, bodies);
    return result;
}
#endif

// Narrow phase: 10^6 pairs of 16 px boxes, the second one at a random
// offset of up to 20 px; _hit tests one pair and answers whether it touches.
constexpr int kPairs = 1000000;

// Times the whole run at once, since a single pair is too short for the clock. The Result has one
// sample, so median and p99 are equal, and with bodies = kPairs the ns column reads as time per
// pair: 50 ms for all is 50 ns each. The seed is fixed, so every test gets the same offsets, and
// drawing them is part of each engine's time.
template <typename Hit>
Result timePairs(Hit _hit)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<float> place(-20.0f, 20.0f);
    Result result;
    result.bodies = kPairs;
    int hits = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kPairs; ++i) {
        // x and y are drawn in separate statements to fix their order; as two arguments of one
        // call the order would be up to the compiler.
        const float x = place(random);
        const float y = place(random);
        hits += _hit(x, y) ? 1 : 0;
    }
    result.stepMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    result.did = std::to_string(hits) + " hits";
    return result;
}

// Swept: the second box moves at 60 px/s toward -x for one step.
Result oursNarrow()
{
    velkp::BoundingConvex a(16.0f, 16.0f);
    velkp::BoundingConvex b(16.0f, 16.0f);
    return timePairs([&](float _x, float _y) {
        b.setCenter(velkp::Point<float>(_x, _y));
        // The first box stands still and the second covers 60 / 60 = 1 px in the step, so a gap of
        // less than 1 px on its left can close within it.
        velkp::IntersectionConvexConvex test(&a, &b, velkp::Vector2<float>(), velkp::Vector2<float>(-60.0f, 0.0f), kStep);
        return test.test();
    });
}

Result box2dNarrow()
{
    b2PolygonShape box;
    box.SetAsBox(8.0f / kScale, 8.0f / kScale);
    b2TOIInput input;
    // Both proxies use the same box around the origin; the sweeps below place them. c0 is the
    // centre at the start of the step and c at its end, and equal angles a0 and a mean no
    // rotation.
    input.proxyA.Set(&box, 0);
    input.proxyB.Set(&box, 0);
    input.sweepA.c0.SetZero();
    input.sweepA.c.SetZero();
    input.sweepA.localCenter.SetZero();
    input.sweepA.a0 = input.sweepA.a = 0.0f;
    input.sweepA.alpha0 = 0.0f;
    input.sweepB.localCenter.SetZero();
    input.sweepB.a0 = input.sweepB.a = 0.0f;
    input.sweepB.alpha0 = 0.0f;
    // Times are fractions of the sweep, so 1 searches the whole step.
    input.tMax = 1.0f;
    return timePairs([&](float _x, float _y) {
        input.sweepB.c0.Set(_x / kScale, _y / kScale);
        // The same 1 px to the left as in oursNarrow, in Box2D's units. c is derived from c0, so
        // it has to be set again for every pair.
        input.sweepB.c = input.sweepB.c0 + b2Vec2(-60.0f * kStep / kScale, 0.0f);
        b2TOIOutput output;
        b2TimeOfImpact(&output, &input);
        // Overlapped means the boxes already met at the start, touching that they meet during the
        // sweep. Every other state, a failed search included, counts as a miss.
        return output.state == b2TOIOutput::e_touching || output.state == b2TOIOutput::e_overlapped;
    });
}

// Static overlap: the same pairs, no motion.
Result oursOverlap()
{
    // Boxes of 16 px overlap when both offsets are below 16 px, so with offsets up to 20 px about
    // (16 / 20)² = 64 % of the pairs should hit, near 640,000. A count far from that means the
    // test is not set up as intended.
    velkp::BoundingConvex a(16.0f, 16.0f);
    velkp::BoundingConvex b(16.0f, 16.0f);
    return timePairs([&](float _x, float _y) {
        b.setCenter(velkp::Point<float>(_x, _y));
        return velkp::PhysicManager::shapesOverlap(&a, &b);
    });
}

Result box2dOverlap()
{
    b2PolygonShape box;
    box.SetAsBox(8.0f / kScale, 8.0f / kScale);
    b2Transform origin;
    origin.SetIdentity();
    return timePairs([&](float _x, float _y) {
        b2Transform moved;
        moved.Set(b2Vec2(_x / kScale, _y / kScale), 0.0f);
        return b2TestOverlap(&box, 0, &box, 0, origin, moved);
    });
}

#ifdef ZMARA_HAVE_CHIPMUNK
Result chipmunkOverlap()
{
    // These shapes never enter a space, so nothing refreshes their cached place but cpShapeUpdate:
    // once for the still one, before every test for the moved one.
    cpBody* still = cpBodyNewKinematic();
    cpBody* moved = cpBodyNewKinematic();
    cpShape* a = cpBoxShapeNew(still, 16.0, 16.0, 0.0);
    cpShape* b = cpBoxShapeNew(moved, 16.0, 16.0, 0.0);
    cpShapeUpdate(a, cpTransformIdentity);
    Result result = timePairs([&](float _x, float _y) {
        cpShapeUpdate(b, cpTransformTranslate(cpv(_x, _y)));
        // Chipmunk answers with the set of contact points; an empty set means the shapes are
        // apart.
        return cpShapesCollide(a, b).count > 0;
    });
    cpShapeFree(a);
    cpShapeFree(b);
    cpBodyFree(still);
    cpBodyFree(moved);
    return result;
}
#endif

// The closing table: one row per scene with its two ratios.
std::vector<std::string> s_summary;

// _chipmunk is null when Chipmunk is not installed, or when _missing names
// why the scene has no Chipmunk counterpart.
void report(const char* _scene, const Result& _ours, const Result& _box2d, const Result* _chipmunk,
            const char* _missing = "not installed")
{
    auto line = [](const char* _engine, const Result& _result) {
        // Milliseconds times 1e6 are nanoseconds: a median of 1.8 ms over 1,000 bodies prints
        // 1800.0 ns. The max keeps a Result without bodies from dividing by zero.
        std::printf("  %-9s median %9.3f ms  p99 %9.3f ms  %9.1f ns/body-step  %s\n", _engine, _result.median(),
                    _result.p99(), _result.median() * 1e6 / std::max(1, _result.bodies), _result.did.c_str());
    };
    std::printf("%s\n", _scene);
    line("ours", _ours);
    line("Box2D", _box2d);
    if (_chipmunk)
        line("Chipmunk", *_chipmunk);
    char ratios[160];
    // Ratios are taken between medians, so a few slow steps do not move them; below 1 means ours
    // was faster. _missing is read only when there is no Chipmunk result.
    if (_chipmunk)
        std::snprintf(ratios, sizeof ratios, "ours/Box2D %.2f  ours/Chipmunk %.2f", _ours.median() / _box2d.median(),
                      _ours.median() / _chipmunk->median());
    else
        std::snprintf(ratios, sizeof ratios, "ours/Box2D %.2f  ours/Chipmunk n/a (%s)",
                      _ours.median() / _box2d.median(), _missing);
    std::printf("  %s\n", ratios);
    char row[320];
    // Copies the scene's name into the row, so callers may pass text that lives only for the call.
    // snprintf cuts a row that is too long instead of writing past the buffer.
    std::snprintf(row, sizeof row, "  %-62s %9.3f ms  %s", _scene, _ours.median(), ratios);
    s_summary.emplace_back(row);
    // Shows each scene as soon as it is done even when the output goes to a pipe or a file.
    std::fflush(stdout);
}

// ZMARA_BENCH_SCENES (falling, pyramid, sensors, queries, narrow, and scans
// for the sensors' and queries' runs without the grid; comma separated) runs
// only the scenes named; ZMARA_BENCH_BODIES the falling counts given.
bool wanted(const char* _scene)
{
    const char* scenes = std::getenv("ZMARA_BENCH_SCENES");
    // Commas are put around both the list and the name so that only whole entries match. Spaces
    // are not skipped: "falling, pyramid" runs falling but not pyramid. An unset variable runs
    // everything, while one set to nothing runs no scene.
    return !scenes || ("," + std::string(scenes) + ",").find("," + std::string(_scene) + ",") != std::string::npos;
}

std::vector<int> fallingCounts()
{
    std::vector<int> counts;
    if (const char* bodies = std::getenv("ZMARA_BENCH_BODIES")) {
        std::string list(bodies);
        std::size_t at = 0;
        while (at < list.size()) {
            // For the last entry find returns npos, which min turns into the end of the list; at
            // then moves past the end and the loop stops. "500,,x,2000" gives 500 and 2000,
            // because atoi makes 0 of the empty and the non-numeric entry.
            const std::size_t comma = std::min(list.find(',', at), list.size());
            const int count = std::atoi(list.substr(at, comma - at).c_str());
            if (count > 0)
                counts.push_back(count);
            at = comma + 1;
        }
    }
    // Also reached when the variable is set but holds no usable count, so callers can rely on
    // front and back.
    if (counts.empty())
        counts = {1000, 4000, 10000};
    return counts;
}

// Swallows what the log hook would print, so that messages do not mix with the results.
int silent(FILE*, const char*, ...)
{
    return 0;
}

} // namespace

int main()
{
    // Comes before the first world is made, so that logging is already silent while scenes are
    // built and timed.
    tools::getLogHook().setPrintFunction(&silent);
    std::string slope = "n/a (needs two falling counts)";
    if (wanted("falling")) {
        std::vector<double> oursTimes;
        std::vector<double> counts;
        for (int count : fallingCounts()) {
            // The container widens with the count, so the pile does not just grow upward: 1,000
            // balls start in 27 rows, 4,000 in 52 and 10,000 in 85. Counts from ZMARA_BENCH_BODIES
            // take the width of the range they fall in.
            const float width = count <= 1000 ? 800.0f : (count <= 4000 ? 1600.0f : 2400.0f);
            const Result ours = oursFalling(count, width);
            const Result box2d = box2dFalling(count, width);
#ifdef ZMARA_HAVE_CHIPMUNK
            const Result chipmunk = chipmunkFalling(count, width);
            const Result* other = &chipmunk;
#else
            const Result* other = nullptr;
#endif
            report(("falling bodies: " + std::to_string(count)).c_str(), ours, box2d, other);
            // Logarithms, because a time that grows as a power of the count is a straight line in
            // them, with the power as its slope.
            oursTimes.push_back(std::log(ours.median()));
            counts.push_back(std::log(static_cast<double>(count)));
        }
        if (counts.size() > 1) {
            char text[64];
            // Uses the first and last count only. From 1 ms at 1,000 bodies to 10 ms at 10,000 the
            // slope is 1.00, linear growth; 100 ms would give 2.00, quadratic.
            std::snprintf(text, sizeof text, "%.2f",
                          (oursTimes.back() - oursTimes.front()) / (counts.back() - counts.front()));
            slope = text;
            std::printf("  ours log-log slope %d to %d bodies: %s\n", fallingCounts().front(), fallingCounts().back(),
                        slope.c_str());
        }
    }
    if (wanted("pyramid")) {
#ifdef ZMARA_HAVE_CHIPMUNK
        const Result chipmunkRun = chipmunkPyramid();
        const Result* chipmunk = &chipmunkRun;
#else
        const Result* chipmunk = nullptr;
#endif
        // Our run and Box2D's are arguments of the same call: one finishes before the other
        // starts, in an order the compiler chooses, so neither may depend on the other.
        report("pyramid: 210 boxes of 16 px", oursPyramid(), box2dPyramid(), chipmunk);
    }
    if (wanted("sensors")) {
#ifdef ZMARA_HAVE_CHIPMUNK
        const Result chipmunkRun = chipmunkSensors();
        const Result* chipmunk = &chipmunkRun;
#else
        const Result* chipmunk = nullptr;
#endif
        // Run once and used for both rows below, because the grid is a setting of our world only.
        // "scans" counts only together with this scene's own name; alone it runs nothing.
        const Result box2d = box2dSensors();
        report("many sensors with the grid: 1,000 bodies through 2,000 zones", oursSensors(true), box2d, chipmunk);
        if (wanted("scans"))
            report("many sensors by scan: 1,000 bodies through 2,000 zones", oursSensors(false), box2d, chipmunk);
    }
    if (wanted("queries")) {
#ifdef ZMARA_HAVE_CHIPMUNK
        const Result chipmunkRun = chipmunkQueries();
        const Result* chipmunk = &chipmunkRun;
#else
        const Result* chipmunk = nullptr;
#endif
        // As for the sensors, one Box2D result serves the grid row and the scan row.
        const Result box2d = box2dQueries();
        report("broad-phase queries with the grid: 10,000 per step", oursQueries(true), box2d, chipmunk);
        if (wanted("scans"))
            report("broad-phase queries by scan: 10,000 per step", oursQueries(false), box2d, chipmunk);
    }
    if (wanted("narrow")) {
#ifdef ZMARA_HAVE_CHIPMUNK
        const Result chipmunkRun = chipmunkOverlap();
        const Result* chipmunk = &chipmunkRun;
#else
        const Result* chipmunk = nullptr;
#endif
        // Passes null even when Chipmunk is installed, with the reason to print in place of the
        // ratio.
        report("narrow phase, swept: 10^6 convex pairs (ms for all)", oursNarrow(), box2dNarrow(), nullptr,
               "Chipmunk has no time of impact");
        report("narrow phase, static overlap: 10^6 convex pairs (ms for all)", oursOverlap(), box2dOverlap(),
               chipmunk);
    }
    std::printf("\nsummary (ours median per step, ratios)\n");
    for (const std::string& row : s_summary)
        std::printf("%s\n", row.c_str());
    // Still holds the n/a text if the falling scene was left out or ran with a single count.
    std::printf("  ours log-log slope over the falling counts: %s\n", slope.c_str());
    ScriptManager::destroyInstance();
    return 0;
}
