// The physics world against Box2D (and Chipmunk when it is installed) on the
// same scenes: single thread, steps of 1/60 s, 60 warm-up steps then the
// measured ones. Prints median and p99 ms per step, ns per body-step, the
// ratios ours/theirs and what each engine did. ZMARA_BENCH_STEPS shortens
// the measured part (600 by default).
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
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kWarmUp = 60;
constexpr float kGravity = 1000.0f;
constexpr float kScale = 32.0f;
constexpr float kRadius = 8.0f;
constexpr float kMaxSpeed = 1500.0f;

int measuredSteps()
{
    const char* steps = std::getenv("ZMARA_BENCH_STEPS");
    return steps ? std::max(1, std::atoi(steps)) : 600;
}

struct Result {
    std::vector<double> stepMs;
    int bodies = 0;
    std::string did;
    double median() const
    {
        std::vector<double> sorted = stepMs;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0.0 : sorted[sorted.size() / 2];
    }
    double p99() const
    {
        std::vector<double> sorted = stepMs;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0.0 : sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    }
};

// Runs warm-up and measured steps of _step, timing each measured one.
Result timeSteps(int _bodies, const std::function<void()>& _step)
{
    Result result;
    result.bodies = _bodies;
    for (int i = 0; i < kWarmUp; ++i)
        _step();
    const int steps = measuredSteps();
    for (int i = 0; i < steps; ++i) {
        const auto start = std::chrono::steady_clock::now();
        _step();
        result.stepMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return result;
}

// Positions of _count balls in rows above a floor of width _width.
std::vector<std::pair<float, float>> ballGrid(int _count, float _width)
{
    std::vector<std::pair<float, float>> positions;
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
    const float height = 20.0f * static_cast<float>(_count / (static_cast<int>(_width / 20.0f) - 2) + 2) + 200.0f;
    world->setGrid(velkp::Vector2<float>(48.0f, 48.0f),
                   velkp::Vector2<int>(static_cast<int>(_width / 48.0f) + 4, static_cast<int>(2.0f * height / 48.0f) + 4));
    velkp::PhysicGroup* scenery = world->makeGroup(2);
    velkp::PhysicGroup* balls = world->makeGroup(1);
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
    wall(0.0f, 20.0f, _width + 40.0f, 40.0f);
    wall(-_width / 2.0f - 10.0f, -height / 2.0f, 20.0f, height + 40.0f);
    wall(_width / 2.0f + 10.0f, -height / 2.0f, 20.0f, height + 40.0f);
    std::vector<velkp::DynamicObject*> bodies;
    for (const auto& position : ballGrid(_count, _width)) {
        velkp::DynamicObject* body = new velkp::DynamicObject();
        body->setBoundingShape(new velkp::BoundingCircle(kRadius));
        body->setPosition(velkp::Vector2<float>(position.first, position.second - kRadius - 2.0f), false);
        body->setMaxSpeed(kMaxSpeed);
        balls->addObject(body);
        bodies.push_back(body);
    }
    Result result = timeSteps(_count, [&] {
        for (velkp::DynamicObject* body : bodies)
            body->applyForce(velkp::Vector2<float>(0.0f, kGravity));
        world->update(kStep);
    });
    int inside = 0;
    for (velkp::DynamicObject* body : bodies) {
        const velkp::Vector2<float> p = body->getPosition();
        inside += (std::fabs(p.getX()) <= _width / 2.0f && p.getY() <= 0.5f) ? 1 : 0;
    }
    result.did = std::to_string(inside) + " of " + std::to_string(_count) + " in the container";
    velkp::PhysicManager::destroyInstance();
    return result;
}

Result box2dFalling(int _count, float _width)
{
    b2World world(b2Vec2(0.0f, kGravity / kScale));
    b2BodyDef groundDef;
    b2Body* ground = world.CreateBody(&groundDef);
    const float height = 20.0f * static_cast<float>(_count / (static_cast<int>(_width / 20.0f) - 2) + 2) + 200.0f;
    auto box = [ground](float _x, float _y, float _w, float _h) {
        b2PolygonShape shape;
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
        def.fixedRotation = true;
        def.position.Set(position.first / kScale, (position.second - kRadius - 2.0f) / kScale);
        b2Body* body = world.CreateBody(&def);
        b2CircleShape shape;
        shape.m_radius = kRadius / kScale;
        body->CreateFixture(&shape, 1.0f);
        bodies.push_back(body);
    }
    Result result = timeSteps(_count, [&] { world.Step(kStep, 8, 3); });
    int inside = 0;
    for (b2Body* body : bodies) {
        const b2Vec2 p = body->GetPosition();
        inside += (std::fabs(p.x * kScale) <= _width / 2.0f && p.y * kScale <= 0.5f) ? 1 : 0;
    }
    result.did = std::to_string(inside) + " of " + std::to_string(_count) + " in the container";
    return result;
}

#ifdef ZMARA_HAVE_CHIPMUNK
Result chipmunkFalling(int _count, float _width)
{
    cpSpace* space = cpSpaceNew();
    cpSpaceSetIterations(space, 10);
    cpSpaceSetGravity(space, cpv(0, kGravity));
    const float height = 20.0f * static_cast<float>(_count / (static_cast<int>(_width / 20.0f) - 2) + 2) + 200.0f;
    cpBody* ground = cpSpaceGetStaticBody(space);
    std::vector<cpShape*> shapes;
    auto box = [&](float _x, float _y, float _w, float _h) {
        cpBB bb = cpBBNew(_x - _w / 2, _y - _h / 2, _x + _w / 2, _y + _h / 2);
        shapes.push_back(cpSpaceAddShape(space, cpBoxShapeNew2(ground, bb, 0.0)));
    };
    box(0.0f, 20.0f, _width + 40.0f, 40.0f);
    box(-_width / 2.0f - 10.0f, -height / 2.0f, 20.0f, height + 40.0f);
    box(_width / 2.0f + 10.0f, -height / 2.0f, 20.0f, height + 40.0f);
    std::vector<cpBody*> bodies;
    for (const auto& position : ballGrid(_count, _width)) {
        cpBody* body = cpSpaceAddBody(space, cpBodyNew(1.0, INFINITY));
        cpBodySetPosition(body, cpv(position.first, position.second - kRadius - 2.0f));
        shapes.push_back(cpSpaceAddShape(space, cpCircleShapeNew(body, kRadius, cpvzero)));
        bodies.push_back(body);
    }
    Result result = timeSteps(_count, [&] { cpSpaceStep(space, kStep); });
    int inside = 0;
    for (cpBody* body : bodies) {
        const cpVect p = cpBodyGetPosition(body);
        inside += (std::fabs(p.x) <= _width / 2.0f && p.y <= 0.5f) ? 1 : 0;
    }
    result.did = std::to_string(inside) + " of " + std::to_string(_count) + " in the container";
    for (cpShape* shape : shapes) {
        cpSpaceRemoveShape(space, shape);
        cpShapeFree(shape);
    }
    for (cpBody* body : bodies) {
        cpSpaceRemoveBody(space, body);
        cpBodyFree(body);
    }
    cpSpaceFree(space);
    return result;
}
#endif

// Pyramid: 20 rows of 16 px boxes on the ground, run for 10 s of steps.
Result oursPyramid()
{
    velkp::PhysicManager* world = velkp::PhysicManager::getInstance();
    world->update(0.0f);
    velkp::PhysicGroup* group = world->makeGroup(1);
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
            box->setPosition(velkp::Vector2<float>(-160.0f + 8.0f * static_cast<float>(row) + 16.0f * static_cast<float>(i),
                                                   -8.0f - 16.0f * static_cast<float>(row)),
                             false);
            box->setMaxSpeed(kMaxSpeed);
            group->addObject(box);
            boxes.push_back(box);
        }
    }
    Result result = timeSteps(static_cast<int>(boxes.size()), [&] {
        for (velkp::DynamicObject* box : boxes)
            box->applyForce(velkp::Vector2<float>(0.0f, kGravity));
        world->update(kStep);
    });
    float top = 0.0f;
    for (velkp::DynamicObject* box : boxes)
        top = std::min(top, box->getPosition().getY() - 8.0f);
    result.did = "height " + std::to_string(static_cast<int>(-top)) + " px (320 built)";
    velkp::PhysicManager::destroyInstance();
    return result;
}

Result box2dPyramid()
{
    b2World world(b2Vec2(0.0f, kGravity / kScale));
    b2BodyDef groundDef;
    b2Body* ground = world.CreateBody(&groundDef);
    b2PolygonShape groundShape;
    groundShape.SetAsBox(1000.0f / kScale, 20.0f / kScale, b2Vec2(0.0f, 20.0f / kScale), 0.0f);
    ground->CreateFixture(&groundShape, 0.0f);
    std::vector<b2Body*> boxes;
    for (int row = 0; row < 20; ++row) {
        for (int i = 0; i < 20 - row; ++i) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.fixedRotation = true;
            def.position.Set((-160.0f + 8.0f * static_cast<float>(row) + 16.0f * static_cast<float>(i)) / kScale,
                             (-8.0f - 16.0f * static_cast<float>(row)) / kScale);
            b2Body* body = world.CreateBody(&def);
            b2PolygonShape shape;
            shape.SetAsBox(8.0f / kScale, 8.0f / kScale);
            body->CreateFixture(&shape, 1.0f);
            boxes.push_back(body);
        }
    }
    Result result = timeSteps(static_cast<int>(boxes.size()), [&] { world.Step(kStep, 8, 3); });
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
    std::vector<velkp::DynamicObject*> probes;
    for (int i = 0; i < 10000; ++i) {
        velkp::DynamicObject* probe = new velkp::DynamicObject();
        probe->setBoundingShape(new velkp::BoundingCircle(6.0f));
        probe->setGroupId(2);
        probes.push_back(probe);
    }
    int touching = 0;
    Result result = timeSteps(10000, [&] {
        touching = 0;
        for (velkp::DynamicObject* probe : probes) {
            probe->setPosition(velkp::Vector2<float>(place(random), place(random)), true);
            if (_grid)
                world->refreshGridCell(probe);
            touching += world->touchesGroup(probe, group) ? 1 : 0;
        }
    });
    result.did = std::to_string(touching) + " of 10000 touching";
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
        world.CreateBody(&def)->CreateFixture(&box, 0.0f);
    }
    b2CircleShape probe;
    probe.m_radius = 6.0f / kScale;
    struct Query : b2QueryCallback {
        bool ReportFixture(b2Fixture* _fixture) override
        {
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
    Result result = timeSteps(10000, [&] {
        touching = 0;
        for (int i = 0; i < 10000; ++i) {
            const b2Vec2 at(place(random) / kScale, place(random) / kScale);
            query.transform.Set(at, 0.0f);
            query.found = false;
            b2AABB area;
            area.lowerBound = at - b2Vec2(probe.m_radius, probe.m_radius);
            area.upperBound = at + b2Vec2(probe.m_radius, probe.m_radius);
            world.QueryAABB(&query, area);
            touching += query.found ? 1 : 0;
        }
    });
    result.did = std::to_string(touching) + " of 10000 touching";
    return result;
}

// Narrow phase: 10^6 random pairs of boxes, ours against b2TimeOfImpact.
Result oursNarrow(int _pairs)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<float> place(-20.0f, 20.0f);
    velkp::BoundingConvex a(16.0f, 16.0f);
    velkp::BoundingConvex b(16.0f, 16.0f);
    Result result;
    result.bodies = _pairs;
    int hits = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < _pairs; ++i) {
        b.setCenter(velkp::Point<float>(place(random), place(random)));
        velkp::IntersectionConvexConvex test(&a, &b, velkp::Vector2<float>(), velkp::Vector2<float>(-60.0f, 0.0f), kStep);
        hits += test.test() ? 1 : 0;
    }
    result.stepMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    result.did = std::to_string(hits) + " hits";
    return result;
}

Result box2dNarrow(int _pairs)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<float> place(-20.0f, 20.0f);
    b2PolygonShape box;
    box.SetAsBox(8.0f / kScale, 8.0f / kScale);
    Result result;
    result.bodies = _pairs;
    int hits = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < _pairs; ++i) {
        b2TOIInput input;
        input.proxyA.Set(&box, 0);
        input.proxyB.Set(&box, 0);
        input.sweepA.c0.SetZero();
        input.sweepA.c.SetZero();
        input.sweepA.localCenter.SetZero();
        input.sweepA.a0 = input.sweepA.a = 0.0f;
        input.sweepA.alpha0 = 0.0f;
        const b2Vec2 start2(place(random) / kScale, place(random) / kScale);
        input.sweepB.c0 = start2;
        input.sweepB.c = start2 + b2Vec2(-60.0f * kStep / kScale, 0.0f);
        input.sweepB.localCenter.SetZero();
        input.sweepB.a0 = input.sweepB.a = 0.0f;
        input.sweepB.alpha0 = 0.0f;
        input.tMax = 1.0f;
        b2TOIOutput output;
        b2TimeOfImpact(&output, &input);
        hits += (output.state == b2TOIOutput::e_touching || output.state == b2TOIOutput::e_overlapped) ? 1 : 0;
    }
    result.stepMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    result.did = std::to_string(hits) + " hits";
    return result;
}

void report(const char* _scene, const Result& _ours, const Result& _box2d, const Result* _chipmunk)
{
    auto line = [](const char* _engine, const Result& _result) {
        std::printf("  %-9s median %9.3f ms  p99 %9.3f ms  %9.1f ns/body-step  %s\n", _engine, _result.median(),
                    _result.p99(), _result.median() * 1e6 / std::max(1, _result.bodies), _result.did.c_str());
    };
    std::printf("%s\n", _scene);
    line("ours", _ours);
    line("Box2D", _box2d);
    std::printf("  ours/Box2D %.2f", _ours.median() / _box2d.median());
    if (_chipmunk) {
        line("Chipmunk", *_chipmunk);
        std::printf("  ours/Chipmunk %.2f", _ours.median() / _chipmunk->median());
    } else {
        std::printf("  ours/Chipmunk n/a (not installed)");
    }
    std::printf("\n");
}

int silent(FILE*, const char*, ...)
{
    return 0;
}

} // namespace

int main()
{
    tools::getLogHook().setPrintFunction(&silent);
    std::vector<double> oursTimes;
    std::vector<double> counts;
    for (int count : {1000, 4000, 10000}) {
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
        oursTimes.push_back(std::log(ours.median()));
        counts.push_back(std::log(static_cast<double>(count)));
    }
    std::printf("  ours log-log slope 1,000 to 10,000 bodies: %.2f\n",
                (oursTimes.back() - oursTimes.front()) / (counts.back() - counts.front()));
    report("pyramid: 210 boxes of 16 px", oursPyramid(), box2dPyramid(), nullptr);
    const Result box2dQuery = box2dQueries();
    report("broad-phase queries with the grid: 10,000 per step", oursQueries(true), box2dQuery, nullptr);
    report("broad-phase queries by scan: 10,000 per step", oursQueries(false), box2dQuery, nullptr);
    const Result oursPairs = oursNarrow(1000000);
    const Result box2dPairs = box2dNarrow(1000000);
    report("narrow phase: 10^6 convex pairs (ms for all)", oursPairs, box2dPairs, nullptr);
    ScriptManager::destroyInstance();
    return 0;
}
