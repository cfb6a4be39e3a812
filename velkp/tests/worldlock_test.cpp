// Issue 94: generated worlds of static walls and moving bodies whose collision
// callbacks make random calls that change the world while it steps. After
// every step: no static object moved, every position is finite, the step
// answered at most the records it began with, the queued calls took effect
// after the step and in order, and the same seed gives the same state.
//
// ZMARA_PHYSICS_SEQUENCES asks for more sequences than the default 300,
// ZMARA_PHYSICS_SEED for another first seed (each sequence i uses seed + i).
#include "physicstesthelpers.h"

#include "velkp/physics/boundingcircle.h"
#include "velkp/physics/boundingconvex.h"
#include "velkp/physics/colliderobject.h"
#include "velkp/physics/dynamicobject.h"
#include "velkp/physics/physicgroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using velkp::BoundingCircle;
using velkp::BoundingConvex;
using velkp::ColliderObject;
using velkp::DynamicObject;
using velkp::PhysicGroup;
using velkp::PhysicManager;
using velkp::PhysicObject;
using velkp::SIntersection;
using velkp::Vector2;

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kSteps = 12;
constexpr int kWalls = 1;     // static walls, self-testing off
constexpr int kMovers = 2;    // moving bodies, self-colliding, against the walls
constexpr int kLateMovers = 3;  // moving bodies against both; deleted and added again by callbacks
constexpr int kZones = 4;     // static zones told of the movers they overlap, without collision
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
    enum Kind { Record, Detect, DeleteRecords, Add, Remove, DeleteGroup, AddGroup } kind;
    PhysicObject* a = nullptr;
    PhysicObject* b = nullptr;
    int group = 0;
    bool erase = false;
    std::vector<PhysicObject*> members = {};  // of an added group
};

class Sequence {
public:
    explicit Sequence(std::uint32_t _seed) : m_seed(_seed), m_draw(_seed) {}

    // Runs the sequence; the first broken rule, or empty. _print gets the
    // state after every step.
    std::string run(std::uint64_t& _print)
    {
        s_current = this;
        PhysicManager::destroyInstance();
        m_world = PhysicManager::getInstance();
        m_world->update(0.0f);
        build();
        std::uint64_t print = 1469598103934665603ull;
        for (m_stepIndex = 0; m_stepIndex < kSteps && m_failure.empty(); ++m_stepIndex) {
            step();
            print = fingerprint(print);
        }
        _print = print;
        s_current = nullptr;
        PhysicManager::destroyInstance();
        for (PhysicObject* orphan : m_orphans)
            delete orphan;
        m_orphans.clear();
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
        m_model.clear();
        for (const auto& group : m_world->getGroups())
            for (const auto& member : group.second->getObjects())
                m_model[group.first].insert(member.second);
        for (const int id : {kWalls, kMovers, kLateMovers, kZones})
            m_model[id];
    }

    // Every object the model has in the world, groups and ids ascending.
    std::vector<PhysicObject*> inWorld() const
    {
        std::vector<PhysicObject*> objects;
        for (const auto& group : m_world->getGroups())
            for (const auto& member : group.second->getObjects())
                objects.push_back(member.second);
        return objects;
    }

    void step()
    {
        // Some bodies are pushed down, as by their weight.
        for (const auto& member : m_world->getGroup(kMovers)->getObjects())
            if (m_draw.chance(0.3f))
                member.second->applyForce(Vector2<float>(0.0f, 600.0f));
        m_statics.clear();
        for (PhysicObject* object : inWorld())
            if (object->isStatic())
                m_statics.emplace_back(object, object->getPosition());
        m_asked.clear();
        m_notices.clear();
        m_calls = 0;
        m_refusals = 0;
        const int warnings = physicstest::LogCapture::count(kRefused);
        m_stepping = true;
        m_world->update(kStep);
        m_stepping = false;
        if (physicstest::LogCapture::count(kRefused) - warnings != m_refusals)
            fail("a refused call did not warn once");
        checkAnswers();
        const std::set<PhysicObject*> deleted = carryOut();
        checkStatics(deleted);
        checkMembers();
        checkRecords();
    }

    static void heard(PhysicObject* _self, PhysicObject* _other)
    {
        if (s_current)
            s_current->onHeard(_self, _other);
    }

    void onHeard(PhysicObject* _self, PhysicObject* _other)
    {
        // Told by a call of another callback (a detection's overlaps that do
        // not collide): not an answer of the step.
        if (!m_stepping || m_inCall)
            return;
        const std::size_t waiting = m_world->getIntersections().size();
        // A zone's notices come while the step detects.
        const bool zone = _self->getGroupId() == kZones || _other->getGroupId() == kZones;
        if (!zone)
            m_notices.push_back(waiting);
        if (m_calls >= 6 || !m_draw.chance(0.5f))
            return;
        ++m_calls;
        ++s_totalCalls;
        m_inCall = true;
        act(_self, _other, waiting);
        m_inCall = false;
    }

    void act(PhysicObject* _self, PhysicObject* _other, std::size_t _waiting)
    {
        const std::vector<PhysicObject*> objects = inWorld();
        auto any = [&] { return objects[static_cast<std::size_t>(m_draw.below(static_cast<int>(objects.size())))]; };
        auto unchanged = [&](const char* _call) {
            if (m_world->getIntersections().size() != _waiting)
                fail(std::string(_call) + " changed the running step's records");
        };
        switch (m_draw.below(10)) {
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
            if (!m_world->addGroup(late))
                fail("addGroup refused during the step");
            if (m_world->getGroup(kLateMovers) != before)
                fail("addGroup took effect during the step");
            m_asked.push_back(asked);
            break;
        }
        default:
            if (m_world->makeGroup(7))
                fail("makeGroup made a group during the step");
            ++m_refusals;
            break;
        }
    }

    // Each answer takes its record out of the list and nothing adds one: the
    // list never grows while the step answers, and the step answers at most
    // the records it had when it began.
    void checkAnswers()
    {
        for (std::size_t i = 1; i < m_notices.size(); ++i) {
            if (m_notices[i] > m_notices[i - 1]) {
                fail("the records waiting grew while the step answered them");
                return;
            }
        }
        if (!m_notices.empty() && m_notices.size() > 2 * (m_notices.front() + 1)) {
            std::ostringstream out;
            out << "the step answered more records than it began with:";
            for (std::size_t waiting : m_notices)
                out << ' ' << waiting;
            fail(out.str());
        }
    }

    // The model carries out the calls asked in the step, in order; answers
    // the objects deleted on the way.
    std::set<PhysicObject*> carryOut()
    {
        std::set<PhysicObject*> deleted;
        auto drop = [&](int _group) {
            for (PhysicObject* member : m_model[_group])
                deleted.insert(member);
            m_model.erase(_group);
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
                m_model[asked.group].insert(asked.a);
                break;
            case Asked::Remove:
                if (deleted.count(asked.a) || !m_model.count(asked.group) || !m_model[asked.group].erase(asked.a))
                    break;
                if (asked.erase)
                    deleted.insert(asked.a);
                else
                    m_orphans.push_back(asked.a);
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
                }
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
        for (PhysicObject* object : inWorld()) {
            const Vector2<float> at = object->getPosition();
            if (!std::isfinite(at.getX()) || !std::isfinite(at.getY()))
                fail("a position is not finite");
        }
        for (const int id : {kWalls, kMovers, kLateMovers, kZones}) {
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
            std::set<PhysicObject*> held;
            for (const auto& member : group->getObjects())
                held.insert(member.second);
            if (held != m_model[id])
                fail("group " + std::to_string(id) + " does not hold what the calls asked, in their order");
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
    std::vector<std::size_t> m_notices;
    std::vector<std::pair<PhysicObject*, Vector2<float>>> m_statics;
    std::vector<std::pair<PhysicObject*, PhysicObject*>> m_expected;
    bool m_unknownRecords = false;
    std::vector<PhysicObject*> m_orphans;
};

class WorldLockTest : public physicstest::PhysicsTest {};

TEST_F(WorldLockTest, GeneratedCallbacksWaitForTheStepToEnd)
{
    const int count = std::max(1, fromEnvironment("ZMARA_PHYSICS_SEQUENCES", 300));
    const std::uint32_t first = static_cast<std::uint32_t>(fromEnvironment("ZMARA_PHYSICS_SEED", 94));
    physicstest::LogCapture log;
    int failed = 0;
    Sequence::s_totalCalls = 0;
    for (int i = 0; i < count && failed < 5; ++i) {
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

} // namespace
