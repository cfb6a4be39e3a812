// Generated worlds of static walls, moving bodies, zones and sensors whose
// collision callbacks make random calls that change the world while it
// steps: calls of the world and straight edits of its groups, step passes
// (refused), exceptions thrown by callbacks and by queued calls. After every
// step: no static object moved, every position is finite, the step answered
// at most the records it began with and only pairs that could touch, the
// queued calls took effect after the step and in order (those after a call
// that threw, after the next step), no contact names a deleted object, a
// ball thrown at a wall is sent back and a ball dropped on a floor rests on
// it, the pairs told without collision (zones, sensors) are exactly those
// that overlap where the step began, each told once (with the grid on, a
// pair off the grid may go untold), and the same seed gives the same
// state. Between steps the grid comes and goes and zones move;
// sensors follow movers and meet each other, the zones and the movers. In
// the threaded mode a second thread queues additions and removals and
// deletes objects the world does not hold while the main thread steps:
// after every step what was queued before it has taken effect (an addition
// is in its group, a removal out, with deletion deleted) and no object is
// held twice.
//
// ZMARA_PHYSICS_SEQUENCES asks for more sequences than the default 300 (150
// in the threaded mode), ZMARA_PHYSICS_SEED for another first seed (each
// sequence i uses seed + i).
#include "physicstesthelpers.h"

#include "velkp/physics/boundingcircle.h"
#include "velkp/physics/boundingconvex.h"
#include "velkp/physics/colliderobject.h"
#include "velkp/physics/dynamicobject.h"
#include "velkp/physics/physicgroup.h"
#include "velkp/physics/sensor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace velkp;

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kSteps = 12;
constexpr int kWalls = 1;     // static walls, self-testing off
constexpr int kMovers = 2;    // moving bodies, self-colliding, against the walls
constexpr int kLateMovers = 3;  // moving bodies against both; deleted and added again by callbacks
constexpr int kZones = 4;     // static zones told of the movers they overlap, without collision
constexpr int kSensors = 5;   // sensors that follow movers, told of the movers, zones and sensors they meet
constexpr int kThreadBodies = 6;  // queued in and out by the second thread, against the walls
constexpr int kProbeBalls = 11;  // a ball thrown at a wall and a ball dropped on a floor, apart from the rest
constexpr int kProbeWalls = 12;
constexpr const char* kRefused = "refused while the physics world steps";

int fromEnvironment(const char* _name, int _default)
{
    const char* text = std::getenv(_name);
    if (!text || !*text)
        return _default;
    return std::atoi(text);
}

// Draws from the generator's raw words only: the same on every library.
class Draw {
public:
    explicit Draw(std::uint32_t _seed) : m_engine(_seed) {}
    float uniform(float _from, float _to)
    {
        return _from + (_to - _from) * static_cast<float>(static_cast<double>(m_engine()) / 4294967296.0);
    }
    int below(int _count) { return static_cast<int>(m_engine() % static_cast<std::uint32_t>(_count)); }
    bool chance(float _p) { return uniform(0.0f, 1.0f) < _p; }

private:
    std::mt19937 m_engine;
};

// A call a callback made while the world stepped, for the model to carry out
// after the step in the same order.
struct Asked {
    enum Kind { Record, Detect, DeleteRecords, Add, AddDirect, Remove, DeleteGroup, AddGroup, Clear, Destroy, Throw } kind;
    PhysicObject* a = nullptr;
    PhysicObject* b = nullptr;
    int group = 0;
    bool erase = false;
    std::vector<PhysicObject*> members = {};  // of an added group
    PhysicGroup* added = nullptr;             // the group added
    bool makeGroup = true;                    // of an added object
    bool deleteAfter = false;                 // a removed object the test deletes right after the step
    PhysicGroup* edited = nullptr;            // the group edited straight (AddDirect)
};

// What a callback or a queued call of the generator throws.
struct Thrown : std::runtime_error {
    Thrown() : std::runtime_error("thrown by the test") {}
};

// A body of the second thread: its deletion is noted by id, from either
// thread.
struct Loose : DynamicObject {
    Loose()
    {
        setBoundingShape(new BoundingCircle(5.0f));
        setMaxSpeed(400.0f);
    }
    ~Loose() override
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        s_deleted.insert(getId());
    }
    static bool wasDeleted(int _id)
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        return s_deleted.count(_id) != 0;
    }
    static inline std::mutex s_mutex;
    static inline std::set<int> s_deleted;
};

// A second thread that queues additions of bodies it makes, removals (with
// deletion or without) of bodies it queued, queues an addition again for a
// body that has it, and deletes bodies the world does not hold: some it
// never handed over, some the world let go (handed back by the test once
// they are out), and a group of its own with its members. A few calls a
// step. Each queueing call and the log entry that tells of it are made
// under one lock, which the stepping thread takes to see what was queued
// before a step began.
class SecondThread {
public:
    struct Queued {
        enum Kind { Add, Remove, RemoveDeleting } kind;
        PhysicObject* object;
        int id;
    };

    SecondThread(PhysicManager* _world, std::uint32_t _seed) : m_world(_world), m_draw(_seed)
    {
        m_thread = std::thread([this] { work(); });
    }
    ~SecondThread() { stop(); }
    SecondThread(const SecondThread&) = delete;
    SecondThread& operator=(const SecondThread&) = delete;

    void stop()
    {
        {
            std::lock_guard<std::mutex> lock(m_stepMutex);
            m_stop = true;
        }
        m_stepped.notify_one();
        if (m_thread.joinable())
            m_thread.join();
    }
    // A step begins: a few more calls are allowed.
    void nextStep()
    {
        {
            std::lock_guard<std::mutex> lock(m_stepMutex);
            ++m_step;
        }
        m_stepped.notify_one();
    }
    std::size_t logSize()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_log.size();
    }
    std::vector<Queued> logFrom(std::size_t _from, std::size_t _to)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::vector<Queued>(m_log.begin() + static_cast<std::ptrdiff_t>(_from),
                                   m_log.begin() + static_cast<std::ptrdiff_t>(_to));
    }
    // A body the world let go: the thread's again.
    void handBack(PhysicObject* _object)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_handedBack.push_back(_object);
    }
    // Once stopped: the bodies handed back too late for the thread.
    std::vector<PhysicObject*> takeHandedBack()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<PhysicObject*> back;
        back.swap(m_handedBack);
        return back;
    }

private:
    Loose* make()
    {
        Loose* body = new Loose();
        body->setPosition(Vector2<float>(m_draw.uniform(-100.0f, 100.0f), m_draw.uniform(-100.0f, 100.0f)), false);
        body->setLinearVelocity(Vector2<float>(m_draw.uniform(-200.0f, 200.0f), m_draw.uniform(-200.0f, 200.0f)));
        return body;
    }
    void queueAdd(PhysicObject* _body)
    {
        const int id = _body->getId();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_world->queueAddObject(_body);
        m_log.push_back(Queued{Queued::Add, _body, id});
    }
    void work()
    {
        int step = 0;
        for (;;) {
            {
                // A few calls, then wait for the next step.
                std::unique_lock<std::mutex> lock(m_stepMutex);
                m_stepped.wait(lock, [&] { return m_stop || m_step != step; });
                if (m_stop)
                    break;
                step = m_step;
            }
            for (int calls = 1 + m_draw.below(4); calls > 0; --calls)
                act();
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        for (PhysicObject* body : m_handedBack)
            delete body;
        m_handedBack.clear();
    }

    void act()
    {
        switch (m_draw.below(6)) {
        case 0:
        case 1: {
            Loose* body = make();
            body->setGroupId(kThreadBodies);
            queueAdd(body);
            m_in.push_back(body);
            break;
        }
        case 2: {
            if (m_in.empty())
                break;
            const std::size_t at = static_cast<std::size_t>(m_draw.below(static_cast<int>(m_in.size())));
            PhysicObject* body = m_in[at];
            m_in.erase(m_in.begin() + static_cast<std::ptrdiff_t>(at));
            const bool erase = m_draw.chance(0.5f);
            // The world may delete it as soon as the removal is queued.
            const int id = body->getId();
            std::lock_guard<std::mutex> lock(m_mutex);
            m_world->queueRemoveObject(body, erase);
            m_log.push_back(Queued{erase ? Queued::RemoveDeleting : Queued::Remove, body, id});
            break;
        }
        case 3: {
            // Bodies handed back: deleted here, or queued again.
            std::vector<PhysicObject*> back;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                back.swap(m_handedBack);
            }
            for (PhysicObject* body : back) {
                if (m_draw.chance(0.5f)) {
                    delete body;
                    continue;
                }
                body->setGroupId(kThreadBodies);
                queueAdd(body);
                m_in.push_back(body);
            }
            break;
        }
        case 4:
            // Made and deleted here, the world never told: a body, or a
            // group of its own with two.
            if (m_draw.chance(0.5f)) {
                delete make();
            } else {
                PhysicGroup* group = new PhysicGroup(kThreadBodies);
                group->addObject(make());
                group->addObject(make());
                delete group;
            }
            break;
        default:
            // An addition queued again for a body that has one.
            if (!m_in.empty())
                queueAdd(m_in[static_cast<std::size_t>(m_draw.below(static_cast<int>(m_in.size())))]);
            break;
        }
    }

    PhysicManager* m_world;
    Draw m_draw;
    std::mutex m_mutex;
    std::vector<Queued> m_log;
    std::vector<PhysicObject*> m_handedBack;
    // Queued for addition and not for removal since: the world's.
    std::vector<PhysicObject*> m_in;
    // The steps begun, and whether to stop, under their own lock.
    std::mutex m_stepMutex;
    std::condition_variable m_stepped;
    int m_step = 0;
    bool m_stop = false;
    std::thread m_thread;
};

class Sequence {
public:
    explicit Sequence(std::uint32_t _seed, bool _threaded = false)
        : m_seed(_seed), m_draw(_seed), m_threaded(_threaded)
    {
    }

    // Runs the sequence; the first broken rule, or empty. _print gets the
    // state after every step.
    std::string run(std::uint64_t& _print)
    {
        s_current = this;
        PhysicManager::destroyInstance();
        m_world = PhysicManager::getInstance();
        m_world->update(0.0f);
        build();
        if (m_threaded) {
            m_world->makeGroup(kThreadBodies)->addInteractingGroup(kWalls, true);
            m_second = std::make_unique<SecondThread>(m_world, m_seed * 2654435761u);
            m_seen = 0;
            m_queued.clear();
        }
        std::uint64_t print = 1469598103934665603ull;
        for (m_stepIndex = 0; m_stepIndex < kSteps && m_failure.empty() && !m_destroyed; ++m_stepIndex) {
            step();
            if (!m_destroyed)
                print = fingerprint(print);
        }
        _print = print;
        s_current = nullptr;
        if (m_second)
            endSecondThread();
        // Calls still waiting (a call threw) are carried out by the world's
        // end, all of them; one that throws reaches its caller, and the
        // world goes.
        const bool waitingThrows = std::any_of(m_carried.begin(), m_carried.end(),
                                               [](const Asked& _asked) { return _asked.kind == Asked::Throw; });
        if (!m_destroyed) {
            m_asked.swap(m_carried);
            carryOut();
            m_deleteNow.clear();
        }
        bool threw = false;
        try {
            PhysicManager::destroyInstance();
        } catch (const Thrown&) {
            threw = true;
        }
        if (m_failure.empty() && !m_destroyed && threw != waitingThrows)
            fail("the world's end did not tell its caller of a waiting call that threw, or told it of none");
        if (PhysicManager::findInstance())
            fail("the world did not go");
        for (PhysicObject* orphan : m_orphans)
            delete orphan;
        m_orphans.clear();
        m_destroyed = false;
        return m_failure;
    }

private:
    void fail(const std::string& _what)
    {
        if (!m_failure.empty())
            return;
        std::ostringstream out;
        out << "seed " << m_seed << ", step " << m_stepIndex << ": " << _what;
        m_failure = out.str();
    }

    static Vector2<float> turned(const Vector2<float>& _v, float _radians)
    {
        const float c = std::cos(_radians);
        const float s = std::sin(_radians);
        return Vector2<float>(c * _v.getX() - s * _v.getY(), s * _v.getX() + c * _v.getY());
    }

    // A box of the given size at a random angle.
    BoundingConvex* box(float _width, float _height)
    {
        const float angle = m_draw.uniform(0.0f, 3.14159265f);
        Vector2<float> points[4] = {{-_width / 2, -_height / 2},
                                    {_width / 2, -_height / 2},
                                    {_width / 2, _height / 2},
                                    {-_width / 2, _height / 2}};
        for (Vector2<float>& point : points)
            point = turned(point, angle);
        return new BoundingConvex(points, 4);
    }

    PhysicObject* makeWall(const Vector2<float>& _at)
    {
        ColliderObject* wall = nullptr;
        if (m_draw.chance(0.5f)) {
            wall = new ColliderObject();
            wall->setBoundingShape(new BoundingCircle(m_draw.uniform(5.0f, 25.0f)));
        } else {
            wall = new ColliderObject(box(m_draw.uniform(10.0f, 60.0f), m_draw.uniform(4.0f, 60.0f)));
        }
        wall->setPosition(_at, false);
        wall->setBouncingCoef(m_draw.uniform(0.0f, 1.0f));
        wall->setCallback(&heard);
        return wall;
    }

    PhysicObject* makeMover()
    {
        DynamicObject* body = nullptr;
        if (m_draw.chance(0.5f)) {
            body = new DynamicObject();
            body->setBoundingShape(new BoundingCircle(m_draw.uniform(4.0f, 12.0f)));
        } else {
            body = new DynamicObject(box(m_draw.uniform(6.0f, 20.0f), m_draw.uniform(6.0f, 20.0f)));
        }
        body->setMaxSpeed(600.0f);
        body->setPosition(Vector2<float>(m_draw.uniform(-100.0f, 100.0f), m_draw.uniform(-100.0f, 100.0f)), false);
        body->setLinearVelocity(turned(Vector2<float>(m_draw.uniform(0.0f, 400.0f), 0.0f), m_draw.uniform(0.0f, 6.3f)));
        body->setBouncingCoef(m_draw.uniform(0.0f, 1.0f));
        body->setCallback(&heard);
        return body;
    }

    PhysicGroup* makeLateGroup()
    {
        PhysicGroup* group = new PhysicGroup(kLateMovers);
        group->addInteractingGroup(kWalls, true);
        group->addInteractingGroup(kMovers, true);
        return group;
    }

    void build()
    {
        if (m_draw.chance(0.5f))
            m_world->setGrid(Vector2<float>(64.0f, 64.0f), Vector2<int>(6, 6));
        PhysicGroup* walls = m_world->makeGroup(kWalls);
        PhysicGroup* movers = m_world->makeGroup(kMovers);
        movers->setSelfTesting(true);
        movers->setSelfColliding(true);
        movers->addInteractingGroup(kWalls, true);
        PhysicGroup* late = makeLateGroup();
        m_world->addGroup(late);
        // Zones tell their callbacks while the step detects, not while it
        // answers.
        PhysicGroup* zones = m_world->makeGroup(kZones);
        zones->addInteractingGroup(kMovers, false);
        zones->addInteractingGroup(kLateMovers, false);
        for (int i = m_draw.below(3); i > 0; --i) {
            ColliderObject* zone = new ColliderObject(box(m_draw.uniform(20.0f, 80.0f), m_draw.uniform(20.0f, 80.0f)));
            zone->setPosition(Vector2<float>(m_draw.uniform(-100.0f, 100.0f), m_draw.uniform(-100.0f, 100.0f)), false);
            zone->setCallback(&heard);
            zones->addObject(zone);
        }
        // Walls and bodies in the same 200 px square: the bodies meet the
        // walls and each other within the sequence's steps.
        for (int i = 3 + m_draw.below(4); i > 0; --i)
            walls->addObject(
                makeWall(Vector2<float>(m_draw.uniform(-100.0f, 100.0f), m_draw.uniform(-100.0f, 100.0f))));
        for (int i = 3 + m_draw.below(6); i > 0; --i)
            movers->addObject(makeMover());
        for (int i = m_draw.below(4); i > 0; --i)
            late->addObject(makeMover());
        // Sensors that follow movers and meet the movers, the zones and
        // each other, told without collision.
        PhysicGroup* sensors = m_world->makeGroup(kSensors);
        sensors->addInteractingGroup(kMovers, false);
        sensors->addInteractingGroup(kZones, false);
        sensors->addInteractingGroup(kSensors, false);
        for (int i = m_draw.below(5); i > 0; --i) {
            const auto& members = movers->getObjects();
            auto parent = std::next(members.begin(), m_draw.below(static_cast<int>(members.size())));
            velkp::BoundingShape* shape = nullptr;
            if (m_draw.chance(0.5f))
                shape = new BoundingCircle(m_draw.uniform(8.0f, 30.0f));
            else
                shape = box(m_draw.uniform(10.0f, 50.0f), m_draw.uniform(10.0f, 50.0f));
            Sensor* sensor = new Sensor(shape, parent->second,
                                        Vector2<float>(m_draw.uniform(-10.0f, 10.0f), m_draw.uniform(-10.0f, 10.0f)));
            sensor->setCallback(&heard);
            sensors->addObject(sensor);
        }
        buildProbes();
        m_model.clear();
        m_groupObjects.clear();
        for (const auto& group : m_world->getGroups())
            for (const auto& member : group.second->getObjects())
                m_model[group.first].insert(member.second);
        for (const int id : {kWalls, kMovers, kLateMovers, kZones, kSensors}) {
            m_model[id];
            m_groupObjects[id] = m_world->getGroup(id);
        }
    }

    // A ball thrown at a thick wall (both bouncing fully) and a ball pushed
    // down onto a floor, in groups of their own that meet nothing else.
    void buildProbes()
    {
        PhysicGroup* balls = m_world->makeGroup(kProbeBalls);
        PhysicGroup* walls = m_world->makeGroup(kProbeWalls);
        balls->addInteractingGroup(kProbeWalls, true);
        m_thrown = new DynamicObject();
        m_thrown->setBoundingShape(new BoundingCircle(5.0f));
        m_thrown->setMaxSpeed(600.0f);
        m_thrown->setPosition(Vector2<float>(-150.0f, -150.0f), false);
        m_thrown->setLinearVelocity(Vector2<float>(300.0f, 0.0f));
        m_thrown->setBouncingCoef(1.0f);
        balls->addObject(m_thrown);
        ColliderObject* wall = new ColliderObject(new BoundingConvex(20.0f, 100.0f));
        wall->setPosition(Vector2<float>(kWallFace + 10.0f, -150.0f), false);
        wall->setBouncingCoef(1.0f);
        walls->addObject(wall);
        m_dropped = new DynamicObject();
        m_dropped->setBoundingShape(new BoundingCircle(5.0f));
        m_dropped->setMaxSpeed(600.0f);
        m_dropped->setPosition(Vector2<float>(150.0f, kFloorTop - 20.0f), false);
        m_dropped->setLinearVelocity(Vector2<float>(0.0f, 200.0f));
        balls->addObject(m_dropped);
        ColliderObject* floor = new ColliderObject(new BoundingConvex(100.0f, 20.0f));
        floor->setPosition(Vector2<float>(150.0f, kFloorTop + 10.0f), false);
        walls->addObject(floor);
        // A 20 px box 3 px into a ledge whose top is at y = 100, with a
        // round post over its top right corner, 4.34 px into the box: the
        // first step pushes it out of both.
        m_ledge = new ColliderObject(new BoundingConvex(200.0f, 40.0f));
        m_ledge->setPosition(Vector2<float>(150.0f, 120.0f), false);
        walls->addObject(m_ledge);
        m_post = new ColliderObject();
        m_post->setBoundingShape(new BoundingCircle(10.0f));
        m_post->setPosition(Vector2<float>(164.0f, 79.0f), false);
        walls->addObject(m_post);
        m_wedged = new DynamicObject(new BoundingConvex(20.0f, 20.0f));
        m_wedged->setMaxSpeed(100.0f);
        m_wedged->setPosition(Vector2<float>(150.0f, 93.0f), false);
        m_wedged->setBouncingCoef(0.0f);
        balls->addObject(m_wedged);
        m_probesGone = false;
    }

    // Whether the body is more than half a pixel inside the wall: still
    // overlapping once moved half a pixel straight away from it.
    static bool deepIn(PhysicObject* _body, PhysicObject* _wall, const Vector2<float>& _away)
    {
        velkp::BoundingShape* shape = _body->getBoundingShape();
        shape->move(_away * 0.5f);
        const bool inside = PhysicManager::shapesOverlap(shape, _wall->getBoundingShape());
        shape->move(_away * -0.5f);
        return inside;
    }

    // The thrown ball never passes the wall's face and is sent back; the
    // dropped ball never goes through the floor and ends at rest on it.
    void checkProbes()
    {
        if (m_probesGone)
            return;
        const Vector2<float> thrown = m_thrown->getPosition();
        const Vector2<float> dropped = m_dropped->getPosition();
        if (thrown.getX() > kWallFace - 5.0f + 0.5f)
            fail("a ball thrown at a wall went into it, to x = " + std::to_string(thrown.getX()));
        if (dropped.getY() > kFloorTop - 5.0f + 0.5f)
            fail("a ball dropped on a floor went into it, to y = " + std::to_string(dropped.getY()));
        // A step ended by a callback's throw drops its records, answered or
        // not (a zone's throw comes before any answer): until a step runs to
        // its end the box may still be inside. That step pushes it out of
        // both, and it stays out.
        m_wedgeAnswered = m_wedgeAnswered || !m_callbackThrew;
        if (m_wedgeAnswered) {
            Vector2<float> fromPost = m_wedged->getPosition() - m_post->getPosition();
            fromPost.normalize();
            if (deepIn(m_wedged, m_post, fromPost) || deepIn(m_wedged, m_ledge, Vector2<float>(0.0f, -1.0f)))
                fail("a box between a ledge and a round post stays inside them");
        }
        if (m_stepIndex + 1 < kSteps)
            return;
        if (!(m_thrown->getLinearVelocity().getX() < -100.0f))
            fail("a ball thrown at a wall was not sent back by it");
        if (std::fabs(dropped.getY() - (kFloorTop - 5.0f)) > 0.5f)
            fail("a ball dropped on a floor does not rest on it: y = " + std::to_string(dropped.getY()));
    }

    // Between steps, now and then: the grid goes (group-by-group detection
    // takes over), or comes with every body of the world listed in it.
    void switchGrid()
    {
        if (!m_draw.chance(0.1f))
            return;
        if (m_world->isUsingGrid()) {
            m_world->destroyGrid();
            m_world->setUseGrid(false);
            return;
        }
        m_world->setGrid(Vector2<float>(48.0f, 48.0f), Vector2<int>(8, 8));
        for (const auto& group : m_world->getGroups())
            for (const auto& member : group.second->getObjects())
                m_world->insertInGrid(member.second);
    }

    // Every object the model has in the world, groups and ids ascending.
    std::vector<PhysicObject*> inWorld() const
    {
        std::vector<PhysicObject*> objects;
        for (const auto& group : m_world->getGroups())
            if (group.first != kProbeBalls && group.first != kProbeWalls && group.first != kThreadBodies)
                for (const auto& member : group.second->getObjects())
                    objects.push_back(member.second);
        return objects;
    }

    // Between steps, now and then: a zone is moved by its owner.
    void moveZones()
    {
        PhysicGroup* zones = m_world->getGroup(kZones);
        if (!zones)
            return;
        for (const auto& member : zones->getObjects())
            if (m_draw.chance(0.3f))
                member.second->setPosition(member.second->getPosition() +
                                               Vector2<float>(m_draw.uniform(-30.0f, 30.0f), m_draw.uniform(-30.0f, 30.0f)),
                                           true);
    }

    // How the step meets members of the two groups: -1 not at all, 0 told
    // without collision, 1 a collision. A pair of groups is tested once,
    // with the flag of the lower id that lists the other.
    static int meeting(const PhysicGroup* _a, const PhysicGroup* _b)
    {
        if (!_a || !_b)
            return -1;
        if (_a == _b)
            return PhysicManager::testsMembers(_a) ? PhysicManager::membersCollide(_a) : -1;
        const PhysicGroup* low = _a->getId() < _b->getId() ? _a : _b;
        const PhysicGroup* high = low == _a ? _b : _a;
        if (low->isInteractingWith(high->getId()))
            return low->isCollidingWith(high->getId());
        if (high->isInteractingWith(low->getId()))
            return high->isCollidingWith(low->getId());
        return -1;
    }

    int meeting(const PhysicObject* _a, const PhysicObject* _b) const
    {
        return meeting(m_world->getGroup(_a->getGroupId()), m_world->getGroup(_b->getGroupId()));
    }

    // Whether the two shapes, placed as the step tests them (a sensor's
    // offset added), overlap once the first is moved _shift px toward the
    // second (away when negative). Copies are moved: the objects stay put.
    static bool overlapsShifted(const PhysicObject* _a, const PhysicObject* _b, float _shift)
    {
        std::unique_ptr<velkp::BoundingShape> a(_a->getBoundingShape()->clone());
        std::unique_ptr<velkp::BoundingShape> b(_b->getBoundingShape()->clone());
        Vector2<float> toward = _b->getPosition() - _a->getPosition();
        toward.normalize();
        a->move(_a->getRotatedOffset() + toward * _shift);
        b->move(_b->getRotatedOffset());
        return PhysicManager::shapesOverlap(a.get(), b.get());
    }

    // The pairs the step will tell without collision: those that overlap
    // where it begins, both active, not both static. Deep: still overlapping
    // half a pixel apart (must be told); near: overlapping half a pixel
    // closer (may be told).
    void notePairsToTell()
    {
        m_zonePairs.clear();
        m_zoneNotices.clear();
        const std::vector<PhysicObject*> objects = inWorld();
        for (std::size_t i = 0; i < objects.size(); ++i) {
            for (std::size_t j = i + 1; j < objects.size(); ++j) {
                PhysicObject* a = objects[i];
                PhysicObject* b = objects[j];
                if ((a->isStatic() && b->isStatic()) || !a->isActive() || !b->isActive() || meeting(a, b) != 0)
                    continue;
                if (!a->getBoundingShape() || !b->getBoundingShape())
                    continue;
                const float apart = (a->getPosition() - b->getPosition()).length();
                if (apart > a->getBoundingRadius() + b->getBoundingRadius() + 1.0f)
                    continue;
                // The grid lists only what lies on it, and finds no pair
                // with an object off it (a body a push sent away): such a
                // pair may go untold.
                if (overlapsShifted(a, b, 0.5f))
                    m_zonePairs[ordered(a, b)] = overlapsShifted(a, b, -0.5f) && onGrid(a) && onGrid(b);
            }
        }
    }

    // Without the grid, true; with it, whether the object's shape, wherever
    // the step or the grid places it (a sensor's offset added or not), lies
    // wholly within the grid's cells.
    bool onGrid(const PhysicObject* _object) const
    {
        if (!m_world->isUsingGrid())
            return true;
        const Vector2<float> half(m_world->getGridCellSize().getX() * m_world->getGridCellCount().getX() / 2.0f,
                                  m_world->getGridCellSize().getY() * m_world->getGridCellCount().getY() / 2.0f);
        const Vector2<float> center(_object->getBoundingShape()->getCenter());
        const float reach = _object->getBoundingShape()->getRadius() + _object->getRotatedOffset().length();
        return std::fabs(center.getX()) + reach < half.getX() && std::fabs(center.getY()) + reach < half.getY();
    }

    static std::pair<PhysicObject*, PhysicObject*> ordered(PhysicObject* _a, PhysicObject* _b)
    {
        return std::less<PhysicObject*>()(_a, _b) ? std::make_pair(_a, _b) : std::make_pair(_b, _a);
    }

    // Each overlapping pair was told once (both sides), no other pair at
    // all; after a callback threw, only the pairs told so far.
    void checkPairsTold()
    {
        auto madeByCallback = [this](const std::pair<PhysicObject*, PhysicObject*>& _pair) {
            for (const auto& asked : m_waitingAsked)
                if (ordered(asked.first, asked.second) == _pair)
                    return true;
            return false;
        };
        for (const auto& [pair, count] : m_zoneNotices) {
            if (madeByCallback(pair))
                continue;
            if (!m_zonePairs.count(pair)) {
                std::ostringstream out;
                out << "a pair that does not overlap was told without collision: groups " << pair.first->getGroupId()
                    << ' ' << pair.second->getGroupId() << ", "
                    << (pair.first->getPosition() - pair.second->getPosition()).length() << " apart";
                fail(out.str());
            } else if (count > 2) {
                fail("a pair was told more than once in a step");
            }
        }
        if (m_callbackThrew)
            return;
        for (const auto& [pair, deep] : m_zonePairs) {
            if (!deep || madeByCallback(pair))
                continue;
            auto told = m_zoneNotices.find(pair);
            if (told == m_zoneNotices.end() || told->second != 2) {
                std::ostringstream out;
                out << "an overlapping pair was not told once: groups " << pair.first->getGroupId() << ' '
                    << pair.second->getGroupId() << ", kinds " << pair.first->getBoundingKind()
                    << pair.second->getBoundingKind() << ", static " << pair.first->isStatic()
                    << pair.second->isStatic() << ", told " << (told == m_zoneNotices.end() ? 0 : told->second)
                    << ", grid " << m_world->isUsingGrid();
                fail(out.str());
            }
        }
    }

    void step()
    {
        switchGrid();
        moveZones();
        notePairsToTell();
        if (!m_probesGone) {
            m_dropped->applyForce(Vector2<float>(0.0f, 600.0f));
        }
        // Some bodies are pushed down, as by their weight.
        if (PhysicGroup* movers = m_world->getGroup(kMovers))
            for (const auto& member : movers->getObjects())
                if (m_draw.chance(0.3f))
                    member.second->applyForce(Vector2<float>(0.0f, 600.0f));
        m_statics.clear();
        m_startPositions.clear();
        for (PhysicObject* object : inWorld()) {
            m_startPositions[object] = object->getPosition();
            if (object->isStatic() && object->getType() != 4)
                m_statics.emplace_back(object, object->getPosition());
        }
        // What the last step's queue did not carry out (a call threw) comes
        // first.
        m_asked.swap(m_carried);
        m_carried.clear();
        m_waitingAsked = m_expected;
        m_waitingUnknown = m_unknownRecords;
        m_notices.clear();
        m_calls = 0;
        m_refusals = 0;
        m_callbackThrew = false;
        const int warnings = physicstest::LogCapture::count(kRefused);
        // What the second thread queued before the step takes effect in it.
        std::size_t queuedBefore = 0;
        if (m_second) {
            m_second->nextStep();
            queuedBefore = m_second->logSize();
        }
        m_stepping = true;
        bool threw = false;
        try {
            m_world->update(kStep);
        } catch (const Thrown&) {
            threw = true;
        }
        m_stepping = false;
        m_inCall = false;
        if (m_second)
            checkQueued(queuedBefore, m_second->logSize());
        if (physicstest::LogCapture::count(kRefused) - warnings != m_refusals)
            fail("a refused call did not warn once");
        checkAnswers();
        checkPairsTold();
        if (threw && m_callbackThrew) {
            // The step ended there: its records went, the queue waits for
            // the next step, and the world goes on.
            m_carried = m_asked;
            m_asked.clear();
            m_expected.clear();
            m_unknownRecords = false;
            checkStatics({});
            checkMembers();
            if (!m_world->getIntersections().empty())
                fail("records stayed after a callback threw");
            checkProbes();
            return;
        }
        if (threw != std::any_of(m_asked.begin(), m_asked.end(),
                                 [](const Asked& _asked) { return _asked.kind == Asked::Throw; }))
            fail("a call queued after the step threw, and update's caller was not told, or the other way round");
        if (threw) {
            // The queue stopped at the call that threw: the calls after it
            // wait for the next step.
            auto thrower = std::find_if(m_asked.begin(), m_asked.end(),
                                        [](const Asked& _asked) { return _asked.kind == Asked::Throw; });
            m_carried.assign(std::next(thrower), m_asked.end());
            m_asked.erase(thrower, m_asked.end());
        }
        const std::set<PhysicObject*> deleted = carryOut();
        // A record asked after the call that threw waits with the other
        // calls, but the world drops it when the calls carried out before
        // the throw deleted either of its objects.
        m_carried.erase(std::remove_if(m_carried.begin(), m_carried.end(),
                                       [&deleted](const Asked& _asked) {
                                           return _asked.kind == Asked::Record &&
                                                  (deleted.count(_asked.a) || deleted.count(_asked.b));
                                       }),
                        m_carried.end());
        if (m_destroyed) {
            // Its queue ran first: the world went once it was done.
            if (PhysicManager::findInstance())
                fail("a world destroyed by a call after the step is still there");
            m_world = nullptr;
            return;
        }
        // Taken out (and queued for removal) by callbacks, then deleted by
        // their owner before the next step, as a map deleted after it was
        // unloaded.
        for (PhysicObject* object : m_deleteNow) {
            m_orphans.erase(std::find(m_orphans.begin(), m_orphans.end(), object));
            delete object;
        }
        m_deleteNow.clear();
        checkStatics(deleted);
        checkMembers();
        checkRecords();
        checkProbes();
        // No body's contact names an object deleted in the step.
        for (PhysicObject* object : inWorld())
            for (PhysicObject* gone : deleted)
                if (object->hasContact(gone))
                    fail("a contact names an object deleted in the step");
    }

    // What the second thread queued before the step began has taken
    // effect: an addition is in its group, a removal out (deleted when
    // asked), and nothing else of its bodies was deleted; calls made while
    // the step ran may have taken effect or not, so their bodies wait for
    // the next step. No object is held twice. Bodies out of the world go
    // back to the thread.
    void checkQueued(std::size_t _before, std::size_t _after)
    {
        for (const SecondThread::Queued& queued : m_second->logFrom(m_seen, _before)) {
            Expected& expected = m_queued[queued.id];
            expected.object = queued.object;
            expected.kind = queued.kind;
        }
        m_seen = _before;
        std::set<int> undecided;
        for (const SecondThread::Queued& queued : m_second->logFrom(_before, _after))
            undecided.insert(queued.id);
        std::map<const PhysicObject*, int> held;
        for (const auto& group : m_world->getGroups())
            for (const auto& member : group.second->getObjects())
                if (++held[member.second] == 2)
                    fail("an object is held twice");
        const PhysicGroup* loose = m_world->getGroup(kThreadBodies);
        for (auto it = m_queued.begin(); it != m_queued.end();) {
            const int id = it->first;
            const Expected expected = it->second;
            if (undecided.count(id)) {
                ++it;
                continue;
            }
            const bool deleted = Loose::wasDeleted(id);
            if (expected.kind == SecondThread::Queued::RemoveDeleting) {
                if (!deleted)
                    fail("a removal with deletion queued by another thread did not delete the body");
                else if (loose && loose->getObject(id))
                    fail("a body deleted by a queued removal is still in its group");
                it = m_queued.erase(it);
                continue;
            }
            if (deleted) {
                fail("a body the other thread queued was deleted without being asked");
                it = m_queued.erase(it);
                continue;
            }
            if (expected.kind == SecondThread::Queued::Add) {
                if (!loose || loose->getObject(id) != expected.object)
                    fail("an addition queued by another thread did not take effect");
                ++it;
                continue;
            }
            if (held.count(expected.object))
                fail("a removal queued by another thread left the body in the world");
            else
                m_second->handBack(expected.object);
            it = m_queued.erase(it);
        }
    }

    // The thread stops; the world applies what it queued last, and the
    // bodies it let go are deleted here.
    void endSecondThread()
    {
        m_second->stop();
        if (PhysicManager* world = PhysicManager::findInstance()) {
            world->applyPendingChanges();
            checkQueued(m_second->logSize(), m_second->logSize());
        }
        for (PhysicObject* body : m_second->takeHandedBack())
            delete body;
        m_second.reset();
        m_queued.clear();
    }

    static void heard(PhysicObject* _self, PhysicObject* _other)
    {
        if (s_current)
            s_current->onHeard(_self, _other);
    }

    void onHeard(PhysicObject* _self, PhysicObject* _other)
    {
        // Told by a call of another callback (a detection's overlaps that do
        // not collide), or once the step has ended (what such a call found
        // while the world stepped): not an answer of the step.
        if (!m_stepping || m_inCall || !m_world->isStepping())
            return;
        const std::size_t waiting = m_world->getIntersections().size();
        // A zone's or a sensor's notices come while the step detects.
        auto detected = [](const PhysicObject* _object) {
            return _object->getGroupId() == kZones || _object->getGroupId() == kSensors;
        };
        const bool zone = detected(_self) || detected(_other);
        if (meeting(_self, _other) == 0)
            ++m_zoneNotices[ordered(_self, _other)];
        if (!zone) {
            m_notices.push_back({waiting, ordered(_self, _other)});
            checkTouching(_self, _other);
        }
        if (m_calls >= 6 || !m_draw.chance(0.5f))
            return;
        ++m_calls;
        ++s_totalCalls;
        m_inCall = true;
        act(_self, _other, waiting);
        m_inCall = false;
    }

    // A record the step answers is a pair that touches within the step:
    // where the step began, its bounding circles were within what the two
    // can cover in a step. Not so for a record a callback made in the last
    // step (any pair).
    void checkTouching(PhysicObject* _a, PhysicObject* _b)
    {
        // Where the second thread's bodies began is not known here.
        if (m_waitingUnknown || _a->getGroupId() == kThreadBodies || _b->getGroupId() == kThreadBodies)
            return;
        for (const auto& asked : m_waitingAsked)
            if ((asked.first == _a && asked.second == _b) || (asked.first == _b && asked.second == _a))
                return;
        const velkp::BoundingShape* shapeA = _a->getBoundingShape();
        const velkp::BoundingShape* shapeB = _b->getBoundingShape();
        if (!shapeA || !shapeB)
            return;
        auto start = [this](PhysicObject* _object) {
            auto found = m_startPositions.find(_object);
            return found == m_startPositions.end() ? _object->getPosition() : found->second;
        };
        const float reach = shapeA->getRadius() + shapeB->getRadius() +
                            (_a->getMaxSpeed() + _b->getMaxSpeed()) * kStep + 1.0f;
        const float apart = (start(_a) - start(_b)).length();
        if (apart > reach) {
            std::ostringstream out;
            out << "the step answered a record of a pair that does not touch: " << apart << " apart, reach " << reach
                << ", kinds " << _a->getBoundingKind() << _b->getBoundingKind() << ", groups " << _a->getGroupId()
                << ' ' << _b->getGroupId() << ", static " << _a->isStatic() << _b->isStatic();
            fail(out.str());
        }
    }

    void act(PhysicObject* _self, PhysicObject* _other, std::size_t _waiting)
    {
        const std::vector<PhysicObject*> objects = inWorld();
        if (objects.empty())
            return;
        auto any = [&] { return objects[static_cast<std::size_t>(m_draw.below(static_cast<int>(objects.size())))]; };
        auto unchanged = [&](const char* _call) {
            if (m_world->getIntersections().size() != _waiting)
                fail(std::string(_call) + " changed the running step's records");
        };
        switch (m_draw.below(22)) {
        case 0: {
            PhysicObject* a = any();
            PhysicObject* b = any();
            if (a == b)
                break;
            const Vector2<float> normal = turned(Vector2<float>(1.0f, 0.0f), m_draw.uniform(0.0f, 6.3f));
            m_world->recordIntersection(a, b, m_draw.uniform(0.0f, 0.3f), normal, -normal,
                                        normal * m_draw.uniform(0.0f, 20.0f), a->getPosition(), 0);
            unchanged("recordIntersection");
            m_asked.push_back(Asked{Asked::Record, a, b});
            break;
        }
        case 1:
            m_world->detectPairsExcept({{_self, _other}}, kStep);
            unchanged("detectPairsExcept");
            m_asked.push_back(Asked{Asked::Detect});
            break;
        case 2: {
            std::unique_ptr<SIntersection> taken = m_world->takeEarliestIntersection();
            if (taken)
                fail("takeEarliestIntersection took a record of the running step");
            taken.reset();
            ++m_refusals;
            unchanged("takeEarliestIntersection");
            break;
        }
        case 3: {
            const auto& records = m_world->getIntersections();
            m_world->removeIntersection(records.empty() ? nullptr : records.back().get());
            ++m_refusals;
            unchanged("removeIntersection");
            break;
        }
        case 4:
            m_world->deleteIntersections();
            unchanged("deleteIntersections");
            m_asked.push_back(Asked{Asked::DeleteRecords});
            break;
        case 5: {
            const int group = m_draw.chance(0.5f) ? kMovers : kLateMovers;
            PhysicObject* body = makeMover();
            m_world->addObject(body, group, true);
            if (PhysicGroup* now = m_world->getGroup(group); now && now->holds(body))
                fail("addObject took effect during the step");
            m_asked.push_back(Asked{Asked::Add, body, nullptr, group});
            break;
        }
        case 10: {
            // Without the make-group flag: refused at once for a group that
            // does not exist (the caller keeps the object); queued otherwise,
            // and kept by the world when the group has gone by then.
            const int group = m_draw.chance(0.3f) ? 7 : kLateMovers;
            PhysicObject* body = makeMover();
            const bool exists = m_world->getGroup(group) != nullptr;
            const bool answer = m_world->addObject(body, group, false);
            if (answer != exists)
                fail("addObject without the make-group flag answered as if its group existed or not");
            if (!answer) {
                delete body;
                break;
            }
            Asked asked{Asked::Add, body, nullptr, group};
            asked.makeGroup = false;
            m_asked.push_back(asked);
            break;
        }
        case 6: {
            PhysicObject* object = any();
            const bool erase = m_draw.chance(0.6f);
            const int group = object->getGroupId();
            m_world->removeObject(object, group, erase);
            if (!m_world->getGroup(group) || !m_world->getGroup(group)->holds(object))
                fail("removeObject took effect during the step");
            m_asked.push_back(Asked{Asked::Remove, object, nullptr, group, erase});
            break;
        }
        case 11: {
            // Queued for removal by pointer and taken out, then deleted by
            // the test right after the step: the next step must not meet it.
            // Its queued removal runs before the next step whatever this
            // step's queue does: not in a step whose queue may wait.
            if (std::any_of(m_asked.begin(), m_asked.end(), [](const Asked& _asked) {
                    return _asked.kind == Asked::Clear || _asked.kind == Asked::Destroy || _asked.kind == Asked::Throw;
                }))
                break;
            PhysicObject* object = any();
            const int group = object->getGroupId();
            m_world->queueRemoveObject(object, false);
            m_world->removeObject(object, group, false);
            Asked asked{Asked::Remove, object, nullptr, group, false};
            asked.deleteAfter = true;
            m_asked.push_back(asked);
            break;
        }
        case 7:
            if (PhysicGroup* late = m_world->getGroup(kLateMovers)) {
                m_world->deleteGroup(late);
                if (m_world->getGroup(kLateMovers) != late)
                    fail("deleteGroup took effect during the step");
                m_asked.push_back(Asked{Asked::DeleteGroup, nullptr, nullptr, kLateMovers});
            }
            break;
        case 8: {
            PhysicGroup* late = makeLateGroup();
            Asked asked{Asked::AddGroup, nullptr, nullptr, kLateMovers};
            for (int i = 1 + m_draw.below(2); i > 0; --i) {
                PhysicObject* body = makeMover();
                late->addObject(body);
                asked.members.push_back(body);
            }
            const PhysicGroup* before = m_world->getGroup(kLateMovers);
            // An id taken now is refused now, as between steps: the caller
            // keeps the group.
            if (m_world->addGroup(late) != (before == nullptr))
                fail("addGroup during the step did not answer whether its id was free");
            if (m_world->getGroup(kLateMovers) != before)
                fail("addGroup took effect during the step");
            if (before) {
                delete late;
                break;
            }
            asked.added = late;
            m_asked.push_back(asked);
            // The same group again (two callbacks that each add it): the
            // world takes it once.
            if (m_draw.chance(0.5f) && !m_world->addGroup(late))
                fail("addGroup refused during the step");
            break;
        }
        case 12:
            // A group the world holds already: it stays as it is.
            if (PhysicGroup* late = m_world->getGroup(kLateMovers)) {
                if (!m_world->addGroup(late))
                    fail("addGroup refused during the step");
                if (m_world->getGroup(kLateMovers) != late)
                    fail("addGroup took effect during the step");
            }
            break;
        case 13:
            // Rarely, a call after the step that clears or ends the world
            // (not while a second thread queues).
            if (m_draw.chance(0.2f) && !asked(Asked::Throw) && !m_threaded) {
                const bool end = m_draw.chance(0.3f);
                m_world->callAfterStep([end] {
                    if (end)
                        PhysicManager::destroyInstance();
                    else
                        PhysicManager::getInstance()->clear();
                });
                m_asked.push_back(Asked{end ? Asked::Destroy : Asked::Clear});
            }
            break;
        case 14:
        case 15: {
            // A group of the world edited straight: the change waits for the
            // step to end, as the world's own calls do.
            const int id = m_draw.chance(0.5f) ? kMovers : kLateMovers;
            PhysicGroup* group = m_world->getGroup(id);
            if (!group || group->getObjectCount() == 0)
                break;
            const auto& members = group->getObjects();
            PhysicObject* object =
                std::next(members.begin(), m_draw.below(static_cast<int>(members.size())))->second;
            const int how = m_draw.below(3);
            if (how == 0) {
                PhysicObject* body = makeMover();
                if (!group->addObject(body))
                    fail("a world group refused a new body during the step");
                if (group->holds(body))
                    fail("a world group edited during the step took a body at once");
                Asked added{Asked::AddDirect, body, nullptr, id};
                added.edited = group;
                m_asked.push_back(added);
                break;
            }
            const bool erase = how == 1;
            const bool answer = erase ? group->removeObject(object, true) : group->releaseMember(object);
            if (!answer || !group->holds(object))
                fail("a world group edited during the step let a member go at once");
            m_asked.push_back(Asked{Asked::Remove, object, nullptr, id, erase});
            break;
        }
        case 16: {
            // The step's own passes, from a callback: refused.
            switch (m_draw.below(8)) {
            case 0:
                m_world->update(kStep);
                break;
            case 1:
                m_world->detectPairs(kStep);
                break;
            case 2:
                m_world->detectWithGrid(kStep);
                break;
            case 3:
                m_world->resolveIntersections(kStep);
                break;
            case 4:
                m_world->moveAll(kStep);
                break;
            case 5:
                m_world->advanceAll(kStep);
                break;
            case 6:
                m_world->resetContacts();
                break;
            default:
                m_world->integrate(kStep);
                break;
            }
            ++m_refusals;
            unchanged("a step pass");
            break;
        }
        case 17:
            // A callback throws: the exception reaches update's caller.
            if (m_draw.chance(0.3f) && !std::any_of(m_asked.begin(), m_asked.end(), [](const Asked& _asked) {
                    return _asked.deleteAfter;
                })) {
                m_inCall = false;
                m_callbackThrew = true;
                throw Thrown();
            }
            break;
        case 18:
            // A call queued after the step throws.
            if (m_draw.chance(0.3f) && !asked(Asked::Destroy) && !asked(Asked::Throw)) {
                m_world->callAfterStep([] { throw Thrown(); });
                m_asked.push_back(Asked{Asked::Throw});
            }
            break;
        default:
            if (m_world->makeGroup(7))
                fail("makeGroup made a group during the step");
            ++m_refusals;
            break;
        }
    }

    bool asked(Asked::Kind _kind) const
    {
        return std::any_of(m_asked.begin(), m_asked.end(), [_kind](const Asked& _asked) { return _asked.kind == _kind; });
    }

    // Each answer takes its record out of the list and nothing adds one: the
    // list never grows while the step answers; an answer tells its pair once
    // on each side (notices with one count of waiting records), and the step
    // answers at most the records it had when it began (the first answer's
    // own and those still waiting then).
    void checkAnswers()
    {
        std::size_t answers = 0;
        for (std::size_t i = 0; i < m_notices.size(); ++answers) {
            std::size_t end = i + 1;
            while (end < m_notices.size() && m_notices[end].waiting == m_notices[i].waiting)
                ++end;
            if (i > 0 && m_notices[i].waiting > m_notices[i - 1].waiting) {
                fail("the records waiting grew while the step answered them");
                return;
            }
            for (std::size_t k = i + 1; k < end; ++k)
                if (end - i > 2 || m_notices[k].pair != m_notices[i].pair) {
                    fail("one answer told more than its pair's two sides");
                    return;
                }
            i = end;
        }
        if (!m_notices.empty() && answers > m_notices.front().waiting + 1) {
            std::ostringstream out;
            out << "the step answered more records than it began with:";
            for (const Notice& notice : m_notices)
                out << ' ' << notice.waiting;
            fail(out.str());
        }
    }

    // The model carries out the calls asked in the step, in order; answers
    // the objects deleted on the way.
    std::set<PhysicObject*> carryOut()
    {
        m_lastAsked = m_asked;
        std::set<PhysicObject*> deleted;
        auto drop = [&](int _group) {
            for (PhysicObject* member : m_model[_group])
                deleted.insert(member);
            m_model.erase(_group);
            m_groupObjects.erase(_group);
        };
        m_expected.clear();
        m_unknownRecords = false;
        for (const Asked& asked : m_asked) {
            switch (asked.kind) {
            case Asked::Record:
                m_expected.emplace_back(asked.a, asked.b);
                break;
            case Asked::Detect:
                m_unknownRecords = true;
                break;
            case Asked::DeleteRecords:
                m_expected.clear();
                m_unknownRecords = false;
                break;
            case Asked::Add:
                if (asked.makeGroup || m_model.count(asked.group))
                    m_model[asked.group].insert(asked.a);
                else
                    m_kept.push_back(asked.a);
                break;
            case Asked::AddDirect:
                // The edited group takes it when the world still holds that
                // group; otherwise the body is the caller's again.
                if (m_groupObjects.count(asked.group) && m_groupObjects[asked.group] == asked.edited)
                    m_model[asked.group].insert(asked.a);
                else
                    m_orphans.push_back(asked.a);
                break;
            case Asked::Throw:
                break;
            case Asked::Remove:
                if (deleted.count(asked.a) || !m_model.count(asked.group) || !m_model[asked.group].erase(asked.a))
                    break;
                if (asked.erase) {
                    deleted.insert(asked.a);
                } else {
                    m_orphans.push_back(asked.a);
                    if (asked.deleteAfter) {
                        m_deleteNow.push_back(asked.a);
                        deleted.insert(asked.a);
                    }
                }
                break;
            case Asked::DeleteGroup:
                if (m_model.count(asked.group))
                    drop(asked.group);
                break;
            case Asked::AddGroup:
                if (m_model.count(asked.group)) {
                    // The id is taken: the world deletes the group.
                    for (PhysicObject* member : asked.members)
                        deleted.insert(member);
                } else {
                    m_model[asked.group].insert(asked.members.begin(), asked.members.end());
                    m_groupObjects[asked.group] = asked.added;
                }
                break;
            case Asked::Clear: {
                std::vector<int> ids;
                for (const auto& group : m_model)
                    ids.push_back(group.first);
                for (int id : ids)
                    drop(id);
                m_expected.clear();
                m_unknownRecords = false;
                m_probesGone = true;
                break;
            }
            case Asked::Destroy:
                m_destroyed = true;
                break;
            }
        }
        m_expected.erase(std::remove_if(m_expected.begin(), m_expected.end(),
                                        [&](const std::pair<PhysicObject*, PhysicObject*>& _record) {
                                            return deleted.count(_record.first) || deleted.count(_record.second);
                                        }),
                         m_expected.end());
        return deleted;
    }

    void checkStatics(const std::set<PhysicObject*>& _deleted)
    {
        for (const auto& entry : m_statics) {
            if (_deleted.count(entry.first))
                continue;
            const Vector2<float> now = entry.first->getPosition();
            if (now.getX() != entry.second.getX() || now.getY() != entry.second.getY()) {
                std::ostringstream out;
                out << "a static object moved from (" << entry.second.getX() << ", " << entry.second.getY() << ") to ("
                    << now.getX() << ", " << now.getY() << ")";
                fail(out.str());
            }
        }
    }

    void checkMembers()
    {
        // Added for a group that went before they could join it: the world
        // keeps them outside its groups.
        for (PhysicObject* object : m_kept)
            if (m_world->getRegisteredObject(object->getId()) != object)
                fail("an object whose group went before it joined is not kept by the world");
        m_kept.clear();
        for (PhysicObject* object : inWorld()) {
            const Vector2<float> at = object->getPosition();
            if (!std::isfinite(at.getX()) || !std::isfinite(at.getY()))
                fail("a position is not finite");
        }
        for (const int id : {kWalls, kMovers, kLateMovers, kZones, kSensors}) {
            PhysicGroup* group = m_world->getGroup(id);
            if (!m_model.count(id)) {
                if (group)
                    fail("a group deleted by a callback is still there");
                continue;
            }
            if (!group) {
                fail("a group is missing");
                continue;
            }
            // The group the world made for an addition is the model's now.
            m_groupObjects[id] = group;
            std::set<PhysicObject*> held;
            for (const auto& member : group->getObjects())
                held.insert(member.second);
            if (held != m_model[id]) {
                std::ostringstream out;
                out << "group " << id << " does not hold what the calls asked, in their order (asked";
                for (const Asked& asked : m_lastAsked)
                    out << ' ' << asked.kind << (asked.erase ? "e" : "") << '@' << asked.group;
                out << "; held " << held.size() << ", expected " << m_model[id].size() << ")";
                fail(out.str());
            }
        }
    }

    // The records made in the step wait for the next one, in the order made.
    void checkRecords()
    {
        std::vector<std::pair<PhysicObject*, PhysicObject*>> found;
        for (const auto& record : m_world->getIntersections())
            found.emplace_back(record->objectA, record->objectB);
        if (!m_unknownRecords) {
            if (found != m_expected)
                fail("the records queued in the step are not the ones asked, in order");
            return;
        }
        // A detection's own records stand among them.
        std::size_t next = 0;
        for (const auto& record : found)
            if (next < m_expected.size() && record == m_expected[next])
                ++next;
        if (next != m_expected.size())
            fail("the records queued in the step are not the ones asked, in order");
    }

    std::uint64_t fingerprint(std::uint64_t _print) const
    {
        auto mix = [&_print](float _value) {
            std::uint32_t bits = 0;
            std::memcpy(&bits, &_value, sizeof bits);
            _print = (_print ^ bits) * 1099511628211ull;
        };
        for (PhysicObject* object : inWorld()) {
            mix(object->getPosition().getX());
            mix(object->getPosition().getY());
            mix(object->getLinearVelocity().getX());
            mix(object->getLinearVelocity().getY());
        }
        mix(static_cast<float>(m_world->getIntersections().size()));
        return _print;
    }

    static inline Sequence* s_current = nullptr;

public:
    // Calls made by the callbacks of every sequence run so far.
    static inline long s_totalCalls = 0;

private:
    std::uint32_t m_seed;
    Draw m_draw;
    PhysicManager* m_world = nullptr;
    int m_stepIndex = 0;
    bool m_stepping = false;
    bool m_inCall = false;
    int m_calls = 0;
    int m_refusals = 0;
    std::string m_failure;
    std::map<int, std::set<PhysicObject*>> m_model;
    std::vector<Asked> m_asked;
    // The step's answers as told: records still waiting, and the pair.
    struct Notice {
        std::size_t waiting;
        std::pair<PhysicObject*, PhysicObject*> pair;
    };
    std::vector<Notice> m_notices;
    std::vector<std::pair<PhysicObject*, Vector2<float>>> m_statics;
    std::vector<std::pair<PhysicObject*, PhysicObject*>> m_expected;
    bool m_unknownRecords = false;
    std::vector<PhysicObject*> m_orphans;
    std::vector<PhysicObject*> m_deleteNow;
    std::vector<PhysicObject*> m_kept;
    bool m_destroyed = false;
    // The world group each id names in the model.
    std::map<int, PhysicGroup*> m_groupObjects;
    // Asked in a step whose queue stopped at a call that threw (or whose
    // callback threw): carried out after the next step.
    std::vector<Asked> m_carried;
    bool m_callbackThrew = false;
    // The records callbacks made in the last step, waiting at this one's start.
    std::vector<std::pair<PhysicObject*, PhysicObject*>> m_waitingAsked;
    bool m_waitingUnknown = false;
    std::map<PhysicObject*, Vector2<float>> m_startPositions;
    // The pairs to tell without collision where the step began (whether
    // deep), and the notices of such pairs in the step.
    std::map<std::pair<PhysicObject*, PhysicObject*>, bool> m_zonePairs;
    // The threaded mode: the second thread, how much of its log was read,
    // and what its calls read so far left each of its bodies (by id).
    bool m_threaded = false;
    std::unique_ptr<SecondThread> m_second;
    std::size_t m_seen = 0;
    struct Expected {
        PhysicObject* object = nullptr;
        SecondThread::Queued::Kind kind = SecondThread::Queued::Add;
    };
    std::map<int, Expected> m_queued;
    std::map<std::pair<PhysicObject*, PhysicObject*>, int> m_zoneNotices;
    std::vector<Asked> m_lastAsked;
    DynamicObject* m_thrown = nullptr;
    DynamicObject* m_wedged = nullptr;
    ColliderObject* m_post = nullptr;
    ColliderObject* m_ledge = nullptr;
    bool m_wedgeAnswered = false;  // a step ran to its end since the box was wedged
    DynamicObject* m_dropped = nullptr;
    bool m_probesGone = true;
    static constexpr float kWallFace = -120.0f;
    static constexpr float kFloorTop = -160.0f;
};

class WorldLockTest : public physicstest::PhysicsTest {};

TEST_F(WorldLockTest, GeneratedCallbacksWaitForTheStepToEnd)
{
    const int count = std::max(1, fromEnvironment("ZMARA_PHYSICS_SEQUENCES", 300));
    const std::uint32_t first = static_cast<std::uint32_t>(fromEnvironment("ZMARA_PHYSICS_SEED", 94));
    int failed = 0;
    Sequence::s_totalCalls = 0;
    for (int i = 0; i < count && failed < 5; ++i) {
        // The warnings of one sequence at a time: each step counts them.
        physicstest::LogCapture log;
        const std::uint32_t seed = first + static_cast<std::uint32_t>(i);
        std::uint64_t print = 0;
        std::uint64_t again = 0;
        const std::string failure = Sequence(seed).run(print);
        if (!failure.empty()) {
            ADD_FAILURE() << failure;
            ++failed;
            continue;
        }
        // Every third sequence runs twice: the same seed, the same states.
        if (i % 3 != 0)
            continue;
        Sequence(seed).run(again);
        if (print != again) {
            ADD_FAILURE() << "seed " << seed << ": the same seed gave another state";
            ++failed;
        }
    }
    // The callbacks did call: about ten calls a sequence.
    EXPECT_GT(Sequence::s_totalCalls, count);
}

// The same sequences while a second thread queues additions and removals
// and deletes bodies the world does not hold (also run under
// ThreadSanitizer). The threads interleave as they will: no state is
// compared between two runs.
TEST_F(WorldLockTest, GeneratedQueuesFromASecondThreadTakeEffectAtTheNextStep)
{
    const int count = std::max(1, fromEnvironment("ZMARA_PHYSICS_SEQUENCES", 150));
    const std::uint32_t first = static_cast<std::uint32_t>(fromEnvironment("ZMARA_PHYSICS_SEED", 94));
    int failed = 0;
    for (int i = 0; i < count && failed < 5; ++i) {
        physicstest::LogCapture log;
        std::uint64_t print = 0;
        const std::string failure = Sequence(first + static_cast<std::uint32_t>(i), true).run(print);
        if (!failure.empty()) {
            ADD_FAILURE() << failure;
            ++failed;
        }
    }
}

} // namespace

namespace {

// What the one callback of a case does, once, from the step.
std::function<void(PhysicObject*, PhysicObject*)> g_act;
int g_told = 0;
std::vector<PhysicObject*> g_selves;

void actOnce(PhysicObject* _self, PhysicObject* _other)
{
    ++g_told;
    if (g_act) {
        auto act = std::move(g_act);
        g_act = nullptr;
        act(_self, _other);
    }
}

void count(PhysicObject* _self, PhysicObject*)
{
    ++g_told;
    g_selves.push_back(_self);
}

bool wasTold(const PhysicObject* _object)
{
    for (PhysicObject* self : g_selves)
        if (self == _object)
            return true;
    return false;
}

class WorldLockCaseTest : public physicstest::WorldTest {
protected:
    // No group, no queued work; with or without a 16 x 16 grid of 64 px cells.
    void emptyWorld(bool _grid)
    {
        world->clear();
        world->destroyGrid();
        if (_grid)
            world->setGrid(Vector2<float>(64, 64), Vector2<int>(16, 16));
    }
    void SetUp() override
    {
        physicstest::WorldTest::SetUp();
        g_act = nullptr;
        g_told = 0;
        g_selves.clear();
    }
    void TearDown() override
    {
        g_act = nullptr;
        physicstest::WorldTest::TearDown();
    }
    static DynamicObject* ball(float _x, float _y, float _radius, const Vector2<float>& _velocity)
    {
        DynamicObject* body = new DynamicObject();
        body->setBoundingShape(new BoundingCircle(_radius));
        body->setPosition(Vector2<float>(_x, _y), false);
        body->setMaxSpeed(400);
        body->setLinearVelocity(_velocity);
        return body;
    }
    static ColliderObject* wall(float _x, float _y, float _w, float _h)
    {
        ColliderObject* object = new ColliderObject(new BoundingConvex(_w, _h));
        object->setPosition(Vector2<float>(_x, _y), false);
        return object;
    }
    // A ball in group 1 moving right onto a wall of group 2 (collide); the
    // ball's callback acts once.
    DynamicObject* ballOntoWall()
    {
        PhysicGroup* balls = world->makeGroup(1);
        world->makeGroup(2);
        balls->addInteractingGroup(2, true);
        DynamicObject* mover = ball(0, 0, 5, Vector2<float>(100, 0));
        mover->setCallback(&actOnce);
        balls->addObject(mover);
        world->addObject(wall(13, 0, 6, 100), 2, false);
        return mover;
    }
};

// Calls queued after the step that clear or end the world (a collision that
// ends the level): the world runs its queue to the end, then goes.
TEST_F(WorldLockCaseTest, ACallAfterTheStepClearsOrDestroysTheWorld)
{
    for (const bool destroy : {true, false}) {
        SCOPED_TRACE(destroy ? "destroyed" : "cleared");
        world = PhysicManager::getInstance();
        world->update(0.0f);
        ballOntoWall();
        g_told = 0;
        bool ranAfter = false;
        bool worldDuringNext = false;
        g_act = [&](PhysicObject*, PhysicObject*) {
            world->callAfterStep([destroy] {
                if (destroy)
                    PhysicManager::destroyInstance();
                else
                    PhysicManager::getInstance()->clear();
            });
            world->callAfterStep([&] {
                ranAfter = true;
                worldDuringNext = PhysicManager::findInstance() != nullptr;
            });
        };
        world->update(0.1f);
        EXPECT_EQ(g_told, 1);
        EXPECT_TRUE(ranAfter);
        EXPECT_TRUE(worldDuringNext);
        if (destroy) {
            EXPECT_EQ(PhysicManager::findInstance(), nullptr);
        } else {
            ASSERT_EQ(PhysicManager::findInstance(), world);
            EXPECT_TRUE(world->getGroups().empty());
            world->update(0.02f);
        }
        PhysicManager::destroyInstance();
    }
    world = nullptr;
}

// addObject without the make-group flag from a callback: refused at once
// when the group does not exist (the caller keeps the object, as between
// steps); when the group was there but is gone by the time the queue runs,
// the world keeps the object outside its groups, says so once, and deletes
// it with the world, exactly once.
TEST_F(WorldLockCaseTest, AnObjectQueuedForAGroupThatIsGoneByThenIsNotLost)
{
    struct Case {
        const char* name;
        std::function<void()> before;  // from the ball's callback, before addObject
        int group;
        bool answer;          // addObject's
        bool handsGroupBack;  // group 3 is the test's after the step
    };
    const Case cases[] = {
        {"group deleted earlier in the same queue", [this] { world->deleteGroup(world->getGroup(3)); }, 3, true,
         false},
        {"group removed earlier in the same queue", [this] { world->removeGroup(3); }, 3, true, true},
        {"no such group and none made", [] {}, 77, false, false},
        {"group there all along", [] {}, 3, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world = PhysicManager::getInstance();
        world->update(0.0f);
        ballOntoWall();
        PhysicGroup* spare = world->makeGroup(3);
        const int before = physicstest::Counted::deleted;
        auto* newcomer = new physicstest::Counted(50);
        bool answer = !c.answer;
        g_told = 0;
        g_act = [&](PhysicObject*, PhysicObject*) {
            c.before();
            answer = world->addObject(newcomer, c.group, false);
        };
        physicstest::LogCapture log;
        world->update(0.1f);
        ASSERT_EQ(g_told, 1);
        EXPECT_EQ(answer, c.answer);
        const bool inGroup = world->getGroup(c.group) && world->getGroup(c.group)->holds(newcomer);
        const bool kept = world->getRegisteredObject(newcomer->getId()) == newcomer;
        EXPECT_EQ(physicstest::LogCapture::count("the world keeps the body"), c.answer && !inGroup ? 1 : 0);
        if (c.answer) {
            EXPECT_NE(inGroup, kept);
        } else {
            EXPECT_FALSE(inGroup || kept);
        }
        // The world's end deletes what it took, once; the caller keeps the
        // rest.
        PhysicManager::destroyInstance();
        if (c.handsGroupBack)
            delete spare;
        EXPECT_EQ(physicstest::Counted::deleted - before, c.answer ? 1 : 0);
        if (!c.answer)
            delete newcomer;
    }
    world = nullptr;
}

// Objects added and removed by callbacks, with the grid and without: the
// next step meets the added one and no longer meets the removed one.
TEST_F(WorldLockCaseTest, ObjectsAddedAndRemovedFromCallbacksMeetOrLeaveTheNextStep)
{
    for (const bool grid : {false, true}) {
        SCOPED_TRACE(grid ? "grid" : "no grid");
        emptyWorld(grid);
        PhysicGroup* balls = world->makeGroup(1);
        world->makeGroup(2);
        PhysicGroup* zones = world->makeGroup(3);
        balls->addInteractingGroup(2, true);
        balls->addInteractingGroup(3, false);
        DynamicObject* mover = ball(0, 0, 5, Vector2<float>(100, 0));
        mover->setCallback(&actOnce);
        balls->addObject(mover);
        world->addObject(wall(13, 0, 6, 100), 2, false);
        // A zone on the ball's path far away and one that is added later.
        ColliderObject* zone = wall(-200, 300, 40, 40);
        zone->setCallback(&count);
        zones->addObject(zone);
        ColliderObject* lateZone = wall(0, 0, 80, 80);
        lateZone->setCallback(&count);
        DynamicObject* second = ball(-200, 300, 5, Vector2<float>());
        second->setCallback(&count);
        world->addObject(second, 1, false);
        g_act = [&](PhysicObject*, PhysicObject*) {
            EXPECT_TRUE(world->addObject(lateZone, 3, false));
            EXPECT_TRUE(world->removeObject(second, 1, false));
        };
        world->update(0.1f);
        // The zone met the second ball in this step (both told).
        ASSERT_FALSE(g_act);
        EXPECT_TRUE(zones->holds(lateZone));
        EXPECT_FALSE(balls->holds(second));
        g_selves.clear();
        world->update(0.02f);
        // The late zone holds the ball; the second ball is out of the world
        // and meets nothing.
        EXPECT_TRUE(wasTold(lateZone));
        EXPECT_FALSE(wasTold(second));
        EXPECT_FALSE(wasTold(zone));
        EXPECT_TRUE(world->touchesGroup(mover, 3));
        delete second;
    }
}

// A zone that takes itself out of the world with deletion from its own
// callback, and a zone whose body takes it out: no one is told of a deleted
// object, and the next step tells nothing about it.
TEST_F(WorldLockCaseTest, AZoneRemovedFromItsOwnCallbackIsGoneNextStep)
{
    for (const bool grid : {false, true}) {
        SCOPED_TRACE(grid ? "grid" : "no grid");
        emptyWorld(grid);
        PhysicGroup* balls = world->makeGroup(1);
        PhysicGroup* zones = world->makeGroup(3);
        balls->addInteractingGroup(3, false);
        DynamicObject* mover = ball(0, 0, 5, Vector2<float>(10, 0));
        mover->setCallback(&count);
        balls->addObject(mover);
        auto* zone = new physicstest::Counted(9);
        zone->setBoundingShape(new BoundingConvex(40, 40));
        zone->setCallback(&actOnce);
        zones->addObject(zone);
        const int before = physicstest::Counted::deleted;
        g_act = [&](PhysicObject* _self, PhysicObject*) { world->removeObject(_self, 3, true); };
        world->update(0.02f);
        EXPECT_EQ(physicstest::Counted::deleted - before, 1);
        EXPECT_EQ(zones->getObjectCount(), 0);
        g_told = 0;
        world->update(0.02f);
        EXPECT_EQ(g_told, 0);
    }
}

// mergeGroups then removeGroupObjects from one callback do what they do
// between steps, with the grid and without. Merged into a group the world
// holds, the members are clones with ids of their own; the removal goes by
// the given members' ids, so it leaves the clones in.
TEST_F(WorldLockCaseTest, MergedThenTakenOutFromACallbackAsBetweenSteps)
{
    for (const bool grid : {false, true}) {
        SCOPED_TRACE(grid ? "grid" : "no grid");
        int counts[2] = {0, 0};
        int told[2] = {0, 0};
        for (const bool inStep : {true, false}) {
            SCOPED_TRACE(inStep ? "from a callback" : "between steps");
            emptyWorld(grid);
            DynamicObject* mover = ballOntoWall();
            PhysicGroup outside(2);
            outside.addObject(wall(40, 0, 6, 100));
            PhysicManager::GroupMap merged{{2, &outside}};
            auto mergeAndTakeOut = [&](PhysicObject*, PhysicObject*) {
                world->mergeGroups(merged);
                world->removeGroupObjects(merged);
            };
            if (inStep)
                g_act = mergeAndTakeOut;
            world->update(0.1f);
            if (!inStep)
                mergeAndTakeOut(nullptr, nullptr);
            ASSERT_FALSE(g_act);
            counts[inStep] = world->getGroup(2)->getObjectCount();
            // The ball runs on toward where the merged wall stands.
            mover->setPosition(Vector2<float>(25, 0), false);
            mover->setLinearVelocity(Vector2<float>(100, 0));
            g_told = 0;
            for (int i = 0; i < 20; ++i)
                world->update(0.02f);
            told[inStep] = g_told;
        }
        EXPECT_EQ(counts[0], 2);
        EXPECT_EQ(counts[1], counts[0]);
        EXPECT_EQ(told[1], told[0]);
    }
}

// A record queued by a callback whose object is deleted before the next
// step, and the next step paused, made tiny or not a number.
TEST_F(WorldLockCaseTest, QueuedRecordsSurviveDeletionsPausesAndOddSteps)
{
    struct Case {
        const char* name;
        std::function<void(PhysicObject* _marker)> between;  // after the first step
    };
    const Case cases[] = {
        {"marker deleted", [this](PhysicObject* _marker) { world->removeObject(_marker, 4, true); }},
        {"marker taken out", [this](PhysicObject* _marker) {
             world->removeObject(_marker, 4, false);
             delete _marker;
         }},
        {"paused once", [this](PhysicObject*) { world->skipNextUpdate(); }},
        {"tiny, then not a number", [this](PhysicObject*) {
             world->update(1e-6f);
             world->update(NAN);
         }},
        {"world cleared", [this](PhysicObject*) { world->clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world->clear();
        ballOntoWall();
        PhysicGroup* markers = world->makeGroup(4);
        ColliderObject* first = wall(500, 500, 4, 4);
        ColliderObject* second = wall(600, 500, 4, 4);
        first->setCallback(&count);
        markers->addObject(first);
        markers->addObject(second);
        g_act = [&](PhysicObject*, PhysicObject*) {
            world->recordIntersection(first, second, 0.01f, {}, {}, {}, {}, 0);
        };
        world->update(0.1f);
        ASSERT_EQ(world->getIntersections().size(), 1u);
        c.between(first);
        g_told = 0;
        for (int i = 0; i < 3; ++i)
            world->update(0.02f);
        EXPECT_TRUE(world->getIntersections().empty());
        for (const auto& [id, group] : world->getGroups())
            for (const auto& [key, object] : group->getObjects())
                EXPECT_TRUE(std::isfinite(object->getPosition().getX()));
    }
}

// A group deleted from its own member's callback, with queued work on it
// after the deletion in the same queue, and interactions changed there.
TEST_F(WorldLockCaseTest, AGroupDeletedFromItsOwnMembersCallback)
{
    for (const bool grid : {false, true}) {
        SCOPED_TRACE(grid ? "grid" : "no grid");
        emptyWorld(grid);
        DynamicObject* mover = ballOntoWall();
        DynamicObject* sibling = ball(0, 40, 5, Vector2<float>(100, 0));
        world->addObject(sibling, 1, false);
        g_act = [&](PhysicObject*, PhysicObject*) {
            world->deleteGroup(world->getGroup(1));
            world->removeObject(sibling, 1, true);
            world->recordIntersection(mover, sibling, 0.0f, {}, {}, {}, {}, 0);
            world->removeInteraction(1, 2);
            world->addObject(ball(0, 80, 5, Vector2<float>()), 1, true);
        };
        world->update(0.1f);
        ASSERT_FALSE(g_act);
        ASSERT_TRUE(world->getGroup(1));
        EXPECT_EQ(world->getGroup(1)->getObjectCount(), 1);
        EXPECT_TRUE(world->getIntersections().empty());
        world->update(0.02f);
    }
}

} // namespace

namespace {

// Two callbacks of one step (both sides of a pair, say) that each add the
// same group when the world lacks it, and a callback that adds a group the
// world holds already: after the step the world holds the group it
// registered, with its member, and deletes nothing.
TEST_F(WorldLockCaseTest, TheSameGroupAddedTwiceInOneStep)
{
    for (const bool registered : {false, true}) {
        SCOPED_TRACE(registered ? "held already" : "added twice");
        world = PhysicManager::getInstance();
        world->update(0.0f);
        ballOntoWall();
        auto* member = new physicstest::Counted(70);
        auto* level = new PhysicGroup(7);
        level->addObject(member);
        if (registered) {
            ASSERT_TRUE(world->addGroup(level));
        }
        const int before = physicstest::Counted::deleted;
        g_act = [&](PhysicObject*, PhysicObject*) {
            for (int side = 0; side < 2; ++side) {
                if (registered || !world->getGroup(7)) {
                    EXPECT_TRUE(world->addGroup(level));
                }
            }
            // Deleted by id later in the same queue when held already.
            if (registered)
                world->deleteGroup(level);
        };
        world->update(0.1f);
        ASSERT_FALSE(g_act);
        if (registered) {
            EXPECT_EQ(world->getGroup(7), nullptr);
            EXPECT_EQ(physicstest::Counted::deleted - before, 1);
        } else {
            ASSERT_EQ(world->getGroup(7), level);
            EXPECT_EQ(physicstest::Counted::deleted - before, 0);
            EXPECT_TRUE(level->holds(member));
        }
        world->update(0.02f);
        PhysicManager::destroyInstance();
    }
    world = nullptr;
}

// Taking a member straight out of a world group from a callback is not
// queued (known); it must not tear the step's walk over the group.
TEST_F(WorldLockCaseTest, AMemberTakenStraightOutOfItsWorldGroup)
{
    PhysicGroup* balls = world->makeGroup(1);
    balls->setSelfTesting(true);
    balls->setSelfColliding(true);
    DynamicObject* first = ball(0, 0, 5, Vector2<float>(100, 0));
    DynamicObject* second = ball(12, 0, 5, Vector2<float>(-100, 0));
    DynamicObject* third = ball(24, 0, 5, Vector2<float>(-100, 0));
    for (DynamicObject* body : {first, second, third}) {
        body->setCallback(&actOnce);
        balls->addObject(body);
    }
    g_act = [&](PhysicObject* _self, PhysicObject*) { balls->removeObject(_self, false); };
    world->update(0.1f);
    ASSERT_FALSE(g_act);
    EXPECT_EQ(balls->getObjectCount(), 2);
    for (DynamicObject* body : {first, second, third})
        if (!balls->holds(body))
            delete body;
}

} // namespace

namespace {

// Zones told without collision call detectPairsExcept from their callbacks
// for the ball they hold, leaving their own pair out: two zones on one ball
// would tell each other's pair back and forth. What such a detection would
// tell waits for the step to end, so the step ends (the test stops the
// chain itself at depth 100), and each zone is still told of the ball.
int g_depth = 0;
int g_deepest = 0;
PhysicObject* g_ball = nullptr;

void detectAgain(PhysicObject* _self, PhysicObject* _other)
{
    if (_other != g_ball)
        return;
    g_selves.push_back(_self);
    if (g_depth >= 100)
        return;
    ++g_depth;
    g_deepest = std::max(g_deepest, g_depth);
    PhysicManager::getInstance()->detectPairsExcept({{g_ball, _self}}, 0.02f);
    --g_depth;
}

TEST_F(WorldLockCaseTest, ZonesThatDetectFromTheirCallbacksEndTheStep)
{
    for (const bool grid : {false, true}) {
        SCOPED_TRACE(grid ? "grid" : "no grid");
        emptyWorld(grid);
        PhysicGroup* balls = world->makeGroup(1);
        PhysicGroup* zones = world->makeGroup(3);
        balls->addInteractingGroup(3, false);
        g_ball = ball(0, 0, 5, Vector2<float>(10, 0));
        balls->addObject(g_ball);
        std::vector<PhysicObject*> both;
        for (float x : {-10.0f, 10.0f}) {
            ColliderObject* zone = wall(x, 0, 40, 40);
            zone->setCallback(&detectAgain);
            zones->addObject(zone);
            both.push_back(zone);
        }
        for (int step = 0; step < 3; ++step) {
            g_depth = 0;
            g_deepest = 0;
            g_selves.clear();
            world->update(0.02f);
            EXPECT_LT(g_deepest, 100);
            for (PhysicObject* zone : both)
                EXPECT_TRUE(wasTold(zone));
        }
        g_ball = nullptr;
    }
}

} // namespace

namespace {

// An object queued for removal or addition (a map that unloads or loads),
// then deleted with its group before the next step, whatever group holds it
// (a map's own, or the world's): it leaves both queues, so the next step
// reads nothing of it and nobody deletes it twice. A map's object queued for
// removal with deletion names the world's copy of it by id: that copy still
// goes at the next step.
TEST_F(WorldLockCaseTest, AnObjectQueuedThenDeletedWithItsGroupLeavesTheQueues)
{
    enum Holder { Own, World, OwnWithWorldCopy };
    struct Case {
        const char* name;
        Holder holder;
        bool add;    // queued for addition, else for removal
        bool erase;  // a removal with deletion
        int deleted;  // objects deleted by the next steps
    };
    const Case cases[] = {
        {"removal queued, its own group deleted", Own, false, false, 0},
        {"removal with deletion queued, its own group deleted", Own, false, true, 0},
        {"addition queued, its own group deleted", Own, true, false, 0},
        {"removal queued, its world group deleted", World, false, false, 0},
        {"removal with deletion queued, its world group deleted", World, false, true, 0},
        {"removal with deletion queued, its own group deleted, the world's copy goes", OwnWithWorldCopy, false,
         true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world->clear();
        auto* group = new PhysicGroup(21);
        auto* object = new physicstest::Counted(80);
        object->setBoundingShape(new BoundingConvex(10, 10));
        group->addObject(object);
        if (c.holder == World) {
            ASSERT_TRUE(world->addGroup(group));
        }
        if (c.holder == OwnWithWorldCopy) {
            world->mergeGroups({{21, group}});
            ASSERT_EQ(world->getGroup(21)->getObjectCount(), 1);
        }
        const int before = physicstest::Counted::deleted;
        if (c.add) {
            ASSERT_TRUE(world->queueAddObject(object));
        } else {
            ASSERT_TRUE(world->queueRemoveObject(object, c.erase));
        }
        if (c.holder == World)
            world->deleteGroup(group);
        else
            delete group;
        EXPECT_EQ(physicstest::Counted::deleted - before, 1);
        world->update(0.02f);
        world->update(0.02f);
        EXPECT_EQ(physicstest::Counted::deleted - before, 1 + c.deleted);
        const PhysicGroup* left = world->getGroup(21);
        EXPECT_EQ(left ? left->getObjectCount() : 0, 0);
    }
}

} // namespace
