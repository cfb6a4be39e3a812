// Seeded random sequences over three maps at different offsets (the left
// one with static walls, and a member falling onto them): group members,
// entities of layers' lists and plain entities, with and without bodies,
// moved at once or deferred (twice in a frame too), teleported (by a
// cutscene's action too), pushed, sent seeking, deleted, their bodies
// replaced, their maps started, released and moved, groups copied and made
// from a template and filed into maps, frames run through the map manager
// with and without drawing the groups. In the threaded mode (in the
// ThreadSanitizer list) a second thread queues entities of its own into
// layers and out of them while each frame runs.
// After every frame each entity is on exactly one layer, the one it was last
// moved to; the world holds one body for it while its map is started and
// none otherwise, and none of a body it replaced; its position is its
// body's and finite; a teleported one stands where it was sent, and a seek
// left alone reaches its target; a map moved moves its bodies and the
// world's copies of its walls; the falling member rests on a wall; a
// template's member stands at its place in its map; the second thread's
// entities end on the layer they were queued into last, once. Every
// map is deleted at the end, the leak checker on.
//
// ZMARA_WORLD_SEQUENCES=N runs N sequences (300 by default), from seed 0 or
// ZMARA_WORLD_FIRST_SEED.
#include <gtest/gtest.h>

#include "drawtesthelpers.h"
#include "entitybodyhelpers.h"
#include "particletesthelpers.h"
#include "worldtesthelpers.h"
#include "velko/ai/actionchangeentityposition.h"
#include "velko/ai/seek.h"
#include "velko/core/sfmlmanager.h"
#include "velko/resources/datamanager.h"
#include "velkp/physics/colliderobject.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using bodytest::near;
using bodytest::ThreeMaps;
using bodytest::Vec;

int sequenceCount()
{
    const char* asked = std::getenv("ZMARA_WORLD_SEQUENCES");
    const int count = asked ? std::atoi(asked) : 0;
    return count > 0 ? count : 300;
}

// ZMARA_WORLD_FIRST_SEED=S starts at seed S (to run a failing seed again).
int firstSeed()
{
    const char* asked = std::getenv("ZMARA_WORLD_FIRST_SEED");
    const int seed = asked ? std::atoi(asked) : 0;
    return seed > 0 ? seed : 0;
}

// A seek sent and left alone: it must be reached within its frames.
struct SeekRun {
    velko::Seek* seek = nullptr;
    Vec target;
    int framesLeft = 0;
};

// The entity group template the sequences file into maps, and its
// members' places (in its map's coordinates).
const char* const kTemplate = "squad";
const std::vector<Vec> kTemplatePlaces = {Vec(150, 200), Vec(700, 450)};

class Sequence;

// The sequence whose collision callback is armed, and the callback's body.
Sequence* g_sequence = nullptr;
const velkp::PhysicObject* g_armed = nullptr;
void onCollision(velkp::PhysicObject* _self, velkp::PhysicObject* _other);

// One change the second thread queues: _entity into (or out of) _layer.
struct QueueStep {
    velko::MapLayer* layer;
    velko::Entity* entity;
    bool add;
};

// The second thread: queues each batch it is handed while the main thread
// runs a frame; the main thread waits for the batch's end after the frame.
class Queuer {
public:
    Queuer() : m_thread(&Queuer::work, this) {}
    ~Queuer()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    Queuer(const Queuer&) = delete;
    Queuer& operator=(const Queuer&) = delete;

    void start(std::vector<QueueStep> _steps)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_steps = std::move(_steps);
            m_busy = true;
        }
        m_wake.notify_all();
    }
    void wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait(lock, [this] { return !m_busy; });
    }

private:
    void work()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (true) {
            m_wake.wait(lock, [this] { return m_stop || m_busy; });
            if (m_stop)
                return;
            const std::vector<QueueStep> steps = std::move(m_steps);
            lock.unlock();
            for (std::size_t i = 0; i < steps.size(); ++i) {
                if (steps[i].add)
                    steps[i].layer->queueAddSprite(steps[i].entity);
                else
                    steps[i].layer->queueRemoveSprite(steps[i].entity);
                if (i % 2 == 0)
                    std::this_thread::yield();
            }
            lock.lock();
            m_busy = false;
            m_wake.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<QueueStep> m_steps;
    bool m_busy = false;
    bool m_stop = false;
    std::thread m_thread;
};

class Sequence {
public:
    // _threaded: a second thread queues its own entities into layers and
    // out of them while each frame runs.
    Sequence(unsigned _seed, sf::RenderTarget& _target, bool _threaded)
        : m_random(_seed), m_target(_target), m_threaded(_threaded)
    {
    }
    ~Sequence()
    {
        g_sequence = nullptr;
        g_armed = nullptr;
        // The second thread's last changes land: one taken out of its layer
        // is handed back.
        for (velko::Map* map : m_world.maps)
            for (velko::MapLayer* layer : map->getLayers())
                layer->applyPendingChanges();
        m_loose.applyPendingChanges();
        // What no layer owns: entities of lists alone, replaced bodies, the
        // second thread's entities it took out of their layers.
        for (velko::Entity* entity : m_entities)
            if (!entity->getLayer() && !entity->getEntityGroup())
                delete entity;
        for (const Queued& queued : m_queued)
            if (!queued.entity->getLayer())
                delete queued.entity;
        for (velkp::DynamicObject* body : m_oldBodies)
            delete body;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;

    // False, with a message, at the first rule broken. _queuer: the second
    // thread of a threaded sequence.
    bool run(std::string& _failure, Queuer* _queuer)
    {
        populate();
        const int frames = 24 + pick(16);
        for (int frame = 0; frame < frames; ++frame) {
            const int ops = pick(4);
            for (int op = 0; op < ops; ++op)
                act();
            m_log << "frame" << (frame % 2 ? " drawn\n" : "\n");
            // The falling member's group meets the walls (the world makes
            // its group when it takes the body).
            if (m_faller)
                m_world.world->addInteraction(m_faller->getPhysicObject()->getGroupId(), 1000000, true);
            m_frame = frame;
            if (_queuer)
                _queuer->start(queueBatch());
            m_world.frame(frame % 2 ? &m_target : nullptr);
            if (_queuer)
                _queuer->wait();
            if (!check(_failure)) {
                _failure += "\n" + m_log.str();
                return false;
            }
        }
        return true;
    }

private:
    int pick(int _count) { return std::uniform_int_distribution<int>(0, _count - 1)(m_random); }
    float within(float _low, float _high) { return std::uniform_real_distribution<float>(_low, _high)(m_random); }
    velko::Map* anyMap() { return m_world.maps[static_cast<std::size_t>(pick(3))]; }
    velko::Entity* anyEntity()
    {
        return m_entities[static_cast<std::size_t>(pick(static_cast<int>(m_entities.size())))];
    }
    std::size_t indexOf(const velko::Entity* _entity) const
    {
        return static_cast<std::size_t>(std::find(m_entities.begin(), m_entities.end(), _entity) - m_entities.begin());
    }
    // A point well inside _map.
    Vec pointIn(const velko::Map* _map)
    {
        return Vec(_map->getPosition().x + within(100, 900), _map->getPosition().y + within(100, 600));
    }

    void populate()
    {
        // Static walls along the left map's bottom, in a group of the layer.
        auto* walls = new velkp::PhysicGroup(1000000);
        for (int i = 0; i < 3; ++i) {
            auto* wall = new velkp::ColliderObject(new velkp::BoundingConvex(200.0f, 20.0f));
            wall->setPosition(Vec(200.0f + 300.0f * static_cast<float>(i), 950), false);
            walls->addObject(wall);
        }
        m_world.layerOf(m_world.left())->addPhysicGroup(walls);
        for (const auto& [id, wall] : walls->getObjects())
            m_walls.push_back(wall);
        // Falling at 150 px/s onto the middle wall (top at y 940).
        m_faller = m_world.member(m_world.left(), Vec(500, 880));
        m_faller->getPhysicObject()->setLinearVelocity(Vec(0, 150));
        for (velko::Map* map : m_world.maps) {
            const int members = 1 + pick(2);
            for (int i = 0; i < members; ++i)
                m_entities.push_back(m_world.member(map, pointIn(map)));
            m_entities.push_back(m_world.plain(map, pointIn(map), pick(2) == 0));
            if (pick(2) == 0) {
                auto* listed = new velko::Entity();
                listed->setPhysicObject(ThreeMaps::boxBody(200.0f));
                m_world.layerOf(map)->addEntity(listed);
                listed->setPosition(pointIn(map), velko::PositionWorld);
                m_entities.push_back(listed);
            }
        }
        if (m_threaded)
            for (int i = 0; i < 6; ++i) {
                velko::Map* map = anyMap();
                velko::MapLayer* layer = map->getLayer(pick(2), true);
                auto* entity = new velko::Entity();
                if (pick(3) != 0)
                    entity->setPhysicObject(ThreeMaps::boxBody(200.0f));
                layer->addSprite(entity, true);
                entity->setPosition(pointIn(map), velko::PositionWorld);
                m_queued.push_back(Queued{entity, layer, -10, Vec(), false});
            }
        for (velko::Map* map : m_world.maps)
            if (pick(4) != 0)
                start(map);
    }

    // Layers 0 and 1 of the three maps.
    velko::MapLayer* anyLayer() { return anyMap()->getLayer(pick(2), true); }

    // The changes the second thread queues in this frame, each for one of
    // its entities whose last change was checked: out of its layer and
    // into another (or the same one: out and back in), into another without
    // leaving its own, into a first layer (perhaps of no map) then another
    // (the last addition files it alone), or out of its layer alone.
    std::vector<QueueStep> queueBatch()
    {
        std::vector<QueueStep> steps;
        const int count = pick(4);
        // Its entities may all have gone with deleted maps.
        for (int n = 0; n < count && !m_queued.empty(); ++n) {
            Queued& queued = m_queued[static_cast<std::size_t>(pick(static_cast<int>(m_queued.size())))];
            if (queued.frame >= m_frame - 1)
                continue;
            const std::size_t index = static_cast<std::size_t>(&queued - m_queued.data());
            velko::MapLayer* to = anyLayer();
            queued.frame = m_frame;
            queued.before = queued.entity->getBodyPosition(velko::PositionWorld);
            queued.placeKnown = true;
            const int kind = pick(4);
            if (kind == 0 && queued.target) {
                steps.push_back({queued.target, queued.entity, false});
                steps.push_back({to, queued.entity, true});
            } else if (kind == 2) {
                steps.push_back({pick(2) == 0 ? &m_loose : anyLayer(), queued.entity, true});
                steps.push_back({to, queued.entity, true});
            } else if (kind == 3 && queued.target) {
                steps.push_back({queued.target, queued.entity, false});
                to = nullptr;
            } else {
                steps.push_back({to, queued.entity, true});
            }
            m_log << "thread: queued " << index << " (" << kind << ") into "
                  << (to ? std::to_string(to->getMap()->getId()) + "/" + std::to_string(to->getIndex()) : "none")
                  << "\n";
            queued.target = to;
        }
        return steps;
    }

    void start(velko::Map* _map) { _map->init(); }

    // An entity sent somewhere stands there at the next frame.
    void expectAt(velko::Entity* _entity, const Vec& _to)
    {
        if (velkp::DynamicObject* body = _entity->getPhysicObject())
            body->setLinearVelocity(Vec(0, 0));
        m_expectAt[_entity] = _to;
    }

    // The map whose layer, layer's list or group holds _entity, and how many
    // hold it (a member also in its layer's list counts once).
    velko::Map* homeOf(const velko::Entity* _entity, int& _holders) const
    {
        velko::Map* home = nullptr;
        _holders = 0;
        for (velko::Map* map : m_world.maps)
            for (const velko::MapLayer* layer : map->getLayers()) {
                for (const auto& [id, sprite] : layer->getSprites())
                    if (sprite == _entity) {
                        ++_holders;
                        home = map;
                    }
                for (const auto& [id, listed] : layer->getEntities())
                    if (listed == _entity && !_entity->getEntityGroup()) {
                        ++_holders;
                        home = map;
                    }
                for (const auto& [groupId, group] : layer->getEntityGroups())
                    for (const auto& [id, member] : group->getEntities())
                        if (member == _entity) {
                            ++_holders;
                            home = map;
                        }
            }
        return home;
    }

    // What the sequence did to an entity ends the seek it was on.
    void disturb(velko::Entity* _entity)
    {
        m_expectAt.erase(_entity);
        const auto found = m_seeks.find(_entity);
        if (found == m_seeks.end())
            return;
        _entity->clearBehaviors();
        m_seeks.erase(found);
    }

    void act()
    {
        // Every entity may have gone with a deleted map.
        if (m_entities.empty())
            return;
        velko::Entity* entity = anyEntity();
        const std::size_t index = indexOf(entity);
        switch (pick(14)) {
        case 11:
        case 12:
            arm(entity);
            break;
        case 13:
            switch (pick(4)) {
            case 0:
                copyGroup(entity);
                break;
            case 1:
                fileTemplate();
                break;
            case 2:
                writeAndRead();
                break;
            default:
                deleteMap();
                break;
            }
            break;
        case 0:
        case 1: {
            velko::Map* target = anyMap();
            const bool deferred = pick(2) == 0;
            m_log << "move " << index << " to " << target->getId() << (deferred ? " deferred\n" : "\n");
            disturb(entity);
            m_world.manager->moveToMap(target, entity, 0, deferred, nullptr);
            m_expectHome[entity] = target;
            break;
        }
        case 2: {
            velko::Map* first = anyMap();
            velko::Map* second = anyMap();
            m_log << "move " << index << " to " << first->getId() << " then " << second->getId() << " deferred\n";
            disturb(entity);
            m_world.manager->moveToMap(first, entity, 0, true, nullptr);
            m_world.manager->moveToMap(second, entity, 0, true, nullptr);
            m_expectHome[entity] = second;
            break;
        }
        case 3: {
            velko::Map* target = anyMap();
            const Vec to = pointIn(target);
            m_log << "action move " << index << " to " << target->getId() << "\n";
            disturb(entity);
            velko::ActionChangeEntityPosition move(entity, to, velko::ActionChangeEntityPosition::World, target, 0);
            move.begin();
            move.update(0.02f);
            m_expectHome[entity] = target;
            expectAt(entity, to);
            break;
        }
        case 4: {
            velko::Map* map = anyMap();
            const bool start = pick(2) == 0;
            m_log << (start ? "init " : "deinit ") << map->getId() << "\n";
            for (velko::Entity* other : m_entities) {
                int holders = 0;
                if (homeOf(other, holders) == map)
                    disturb(other);
            }
            if (start)
                this->start(map);
            else
                map->deinit();
            break;
        }
        case 5: {
            int holders = 0;
            velko::Map* home = homeOf(entity, holders);
            const Vec to = home ? pointIn(home) : Vec(within(0, 1000), within(0, 1000));
            m_log << "teleport " << index << "\n";
            disturb(entity);
            entity->setPosition(to, velko::PositionWorld);
            expectAt(entity, to);
            break;
        }
        case 7: {
            // A map moved while its entities may be in the world.
            velko::Map* map = anyMap();
            const Vec change(within(-300, 300), within(-300, 300));
            m_log << "shift " << map->getId() << " by (" << change.getX() << ", " << change.getY() << ")\n";
            std::map<velko::Entity*, Vec> placed;
            for (velko::Entity* other : m_entities) {
                int holders = 0;
                if (homeOf(other, holders) != map)
                    continue;
                disturb(other);
                m_expectAt.erase(other);
                if (other->getPhysicObject())
                    placed[other] = other->getBodyPosition(velko::PositionWorld);
            }
            std::vector<std::pair<const velkp::PhysicObject*, Vec>> copies;
            if (map == m_world.left() && map->isInitialised())
                for (const velkp::PhysicObject* wall : m_walls)
                    for (const velkp::PhysicObject* copy : m_world.held(wall))
                        copies.emplace_back(copy, copy->getPosition());
            const Vec to(map->getPosition().x + change.getX(), map->getPosition().y + change.getY());
            for (Queued& queued : m_queued)
                queued.placeKnown = false;
            map->setPosition(to.getX(), to.getY());
            if (map == m_world.left())
                m_fallerLeft = true;
            for (const auto& [copy, before] : copies)
                if (m_actFailure.empty() && !near(copy->getPosition(), before + to, 0.05f))
                    m_actFailure = "a wall's world copy did not move with its map (" + std::to_string(copies.size()) +
                                   " copies of " + std::to_string(m_walls.size()) + " walls)";
            // Each entity with a body moves with the layers' contents, from
            // where it stood (its sprite's place when its body does not hold
            // it yet): by the new position, and stays there.
            for (const auto& [other, before] : placed) {
                if (m_actFailure.empty() && !near(other->getPhysicObject()->getPosition(), before + to, 0.05f))
                    m_actFailure = "entity " + std::to_string(indexOf(other)) + ": its body did not move with its map";
                expectAt(other, before + to);
            }
            break;
        }
        case 8:
            if (m_entities.size() > 1 && pick(2) == 0) {
                m_log << "delete " << index << "\n";
                forget(entity);
                if (velko::EntityGroup* group = entity->getEntityGroup())
                    group->removeEntity(entity);
                else
                    delete entity;
            } else if (velkp::DynamicObject* old = entity->getPhysicObject()) {
                m_log << "replace the body of " << index << "\n";
                disturb(entity);
                const Vec at = entity->getBodyPosition(velko::PositionWorld);
                entity->setPhysicObject(ThreeMaps::boxBody(200.0f));
                entity->setPosition(at, velko::PositionWorld);
                m_oldBodies.push_back(old);
            }
            break;
        case 6:
            if (velkp::DynamicObject* body = entity->getPhysicObject()) {
                m_log << "push " << index << "\n";
                disturb(entity);
                body->setLinearVelocity(Vec(within(-100, 100), within(-100, 100)));
            }
            break;
        default: {
            if (m_seeks.count(entity) != 0)
                break;
            // 60 pixels away: 30 frames at 2 pixels a frame without a body.
            const float angle = within(0.0f, 6.2831f);
            const Vec from = entity->getPosition(velko::PositionWorld);
            const Vec to = from + Vec(60.0f * std::cos(angle), 60.0f * std::sin(angle));
            m_log << "seek " << index << "\n";
            m_expectAt.erase(entity);
            if (velkp::DynamicObject* body = entity->getPhysicObject())
                body->setLinearVelocity(Vec(0, 0));
            auto* seek = new velko::Seek(to, 8.0f, 0.0f);
            entity->addBehavior(seek, 1.0f);
            m_seeks[entity] = SeekRun{seek, to, entity->getPhysicObject() ? 40 : 45};
            break;
        }
        }
    }

public:
    // Inside the world's step: what the armed callback does to its entity.
    void collided(velkp::PhysicObject* _self)
    {
        velko::Entity* entity = nullptr;
        for (velko::Entity* candidate : m_entities)
            if (candidate->getPhysicObject() == _self)
                entity = candidate;
        g_armed = nullptr;
        _self->setCallback(nullptr);
        if (!entity)
            return;
        const std::size_t index = indexOf(entity);
        disturb(entity);
        switch (m_callbackAction) {
        case 0: {
            velko::Map* target = anyMap();
            const bool deferred = pick(2) == 0;
            m_log << "  callback: move " << index << " to " << target->getId() << (deferred ? " deferred\n" : "\n");
            m_world.manager->moveToMap(target, entity, 0, deferred, nullptr);
            m_expectHome[entity] = target;
            break;
        }
        case 1: {
            int holders = 0;
            velko::Map* home = homeOf(entity, holders);
            const Vec to = home ? pointIn(home) : Vec(within(0, 1000), within(0, 1000));
            m_log << "  callback: teleport " << index << "\n";
            entity->setPosition(to, velko::PositionWorld);
            entity->getPhysicObject()->setLinearVelocity(Vec(0, 0));
            m_expectNear[entity] = to;
            break;
        }
        case 2: {
            m_log << "  callback: replace the body of " << index << "\n";
            velkp::DynamicObject* old = entity->getPhysicObject();
            entity->setPhysicObject(ThreeMaps::boxBody(200.0f));
            entity->setPosition(old->getPosition(), velko::PositionWorld);
            m_oldBodies.push_back(old);
            break;
        }
        case 3: {
            velko::Map* map = anyMap();
            m_log << "  callback: start and end " << map->getId() << "\n";
            const bool started = map->isInitialised();
            for (velko::Entity* other : m_entities) {
                int holders = 0;
                if (homeOf(other, holders) == map)
                    disturb(other);
            }
            if (started) {
                map->deinit();
                map->init();
            } else {
                map->init();
                map->deinit();
            }
            break;
        }
        default:
            if (m_entities.size() > 1) {
                m_log << "  callback: delete " << index << "\n";
                forget(entity);
                if (velko::EntityGroup* group = entity->getEntityGroup())
                    group->removeEntity(entity);
                else
                    delete entity;
            }
            break;
        }
    }

private:
    void forget(velko::Entity* _entity)
    {
        disturb(_entity);
        m_expectHome.erase(_entity);
        m_expectNear.erase(_entity);
        m_entities.erase(m_entities.begin() + static_cast<std::ptrdiff_t>(indexOf(_entity)));
    }

    // A wall in the world right in front of _entity's body, which heads into
    // it; its callback acts at the next step.
    void arm(velko::Entity* _entity)
    {
        velkp::DynamicObject* body = _entity->getPhysicObject();
        if (g_armed || !body || !_entity->isBodyPlaced())
            return;
        m_callbackAction = pick(5);
        m_log << "arm " << indexOf(_entity) << " (" << m_callbackAction << ")\n";
        disturb(_entity);
        auto* wall = new velkp::ColliderObject(new velkp::BoundingConvex(20.0f, 200.0f));
        wall->setPosition(body->getPosition() + Vec(19, 0), false);
        m_world.world->addObject(wall, 900, true);
        m_world.world->addInteraction(body->getGroupId(), 900, true);
        m_armWall = wall;
        body->setLinearVelocity(Vec(200, 0));
        body->setCallback(&onCollision);
        g_sequence = this;
        g_armed = body;
    }

    // A copy of _entity's group (made from a started map's group, or used as
    // a template) filed into a map: each copied member at its map-local
    // place in that map.
    void copyGroup(velko::Entity* _entity)
    {
        velko::EntityGroup* group = _entity->getEntityGroup();
        if (!group || !group->getLayer() || !group->getLayer()->getMap())
            return;
        velko::Map* target = anyMap();
        m_log << "copy the group of " << indexOf(_entity) << " into " << target->getId() << "\n";
        const velko::Map* source = group->getLayer()->getMap();
        std::map<std::int32_t, Vec> places;
        for (const auto& [id, member] : group->getEntities())
            places[id] = member->getBodyPosition(velko::PositionWorld) -
                         Vec(source->getPosition().x, source->getPosition().y);
        auto* made = new velko::EntityGroup(*group);
        const std::int32_t id = made->getId();
        // Refused (its physic group's id taken there), it is deleted.
        m_world.layerOf(target)->addChild("EntityGroup", made);
        const auto filed = m_world.layerOf(target)->getEntityGroups().find(id);
        if (filed == m_world.layerOf(target)->getEntityGroups().end())
            return;
        const velko::EntityGroup* copy = filed->second;
        auto place = places.begin();
        for (const auto& [id, member] : copy->getEntities()) {
            m_entities.push_back(member);
            if (place != places.end())
                expectAt(member, place->second + Vec(target->getPosition().x, target->getPosition().y));
            ++place;
        }
    }

    // A group made from the entity group template filed into a map, started
    // or not: each member at its place in the template, in that map. A
    // second one into the same layer is refused (its physic group's id is
    // taken there) and deleted.
    void fileTemplate()
    {
        velko::Map* target = anyMap();
        velko::MapLayer* layer = m_world.layerOf(target);
        m_log << "file the template into " << target->getId() << "\n";
        velko::EntityGroup* made = bodytest::groupFromTemplate(kTemplate);
        if (!made) {
            m_actFailure = "no group made from the template";
            return;
        }
        std::vector<Vec> places;
        for (const auto& [id, member] : made->getEntities()) {
            const Vec place = kTemplatePlaces[places.size() % kTemplatePlaces.size()];
            if (m_actFailure.empty() && !near(member->getPosition(velko::PositionWorld), place, 0.01f))
                m_actFailure = "a member made from the template is not at its place";
            places.push_back(place);
        }
        const std::int32_t id = made->getId();
        layer->addChild("EntityGroup", made);
        const auto filed = layer->getEntityGroups().find(id);
        if (filed == layer->getEntityGroups().end())
            return;
        const Vec offset(target->getPosition().x, target->getPosition().y);
        std::size_t i = 0;
        for (const auto& [key, member] : filed->second->getEntities()) {
            m_entities.push_back(member);
            expectAt(member, places[i++] + offset);
        }
    }

    // The left or the right map ended, unregistered and deleted with what
    // it owns, and an empty one put in its place. The entities of its
    // lists outlive it, out of the world.
    void deleteMap()
    {
        const std::size_t slot = pick(2) == 0 ? 0 : 2;
        velko::Map* map = m_world.maps[slot];
        m_log << "delete map " << map->getId() << "\n";
        for (velko::Map* each : m_world.maps)
            for (velko::MapLayer* layer : each->getLayers())
                layer->applyPendingChanges();
        std::vector<velko::Entity*> listed;
        const std::vector<velko::Entity*> entities = m_entities;
        for (velko::Entity* entity : entities) {
            int holders = 0;
            if (homeOf(entity, holders) != map)
                continue;
            forget(entity);
            if (!entity->getLayer() && !entity->getEntityGroup())
                listed.push_back(entity);
        }
        // The second thread's entities there go with the map.
        std::erase_if(m_queued, [map](const Queued& _queued) {
            return _queued.entity->getLayer() && _queued.entity->getLayer()->getMap() == map;
        });
        if (slot == 0) {
            m_faller = nullptr;
            m_walls.clear();
        }
        const std::int32_t id = map->getId();
        const sf::Vector2f at = map->getPosition();
        map->deinit();
        m_world.manager->unregisterMap(map);
        delete map;
        auto* fresh = new velko::Map(id);
        fresh->setName("m" + std::to_string(id));
        fresh->setSize(1000, 1000);
        fresh->setPosition(at.x, at.y);
        fresh->getLayer(0, true);
        m_world.manager->registerMap(fresh);
        m_world.maps[slot] = fresh;
        // A frame without a current map: the next one takes the new map
        // among the frame's maps.
        m_world.manager->setCurrentMap(nullptr);
        m_world.frame(nullptr);
        m_world.manager->setCurrentMap(m_world.middle());
        for (velko::Entity* entity : listed) {
            if (entity->getPhysicObject() && !m_world.held(entity->getPhysicObject()).empty() && m_actFailure.empty())
                m_actFailure = "an entity of a deleted map's list keeps its body in the world";
            delete entity;
        }
    }

    // A map written and read back into a map of its own, started and ended:
    // the live entities keep their bodies. (Not the left one: the read
    // copy's walls would share the world's group and ids with its own.)
    void writeAndRead()
    {
        velko::Map* map = pick(2) == 0 ? m_world.middle() : m_world.right();
        m_log << "write and read " << map->getId() << "\n";
        std::ostringstream out;
        map->writeMap(out);
        std::istringstream in(out.str() + "}\n");
        velko::Map again(90);
        again.readMap(in);
        again.init();
        again.deinit();
    }

public:
    bool check(std::string& _failure)
    {
        if (m_armWall) {
            // A body sent into the armed wall (20 by 200, bodies 16 by 16)
            // is pushed out of it by the step: where it stands is the
            // collision's to say.
            const Vec wall = m_armWall->getPosition();
            const auto inWall = [&wall](const Vec& _to) {
                return std::fabs(_to.getX() - wall.getX()) < 20.0f && std::fabs(_to.getY() - wall.getY()) < 110.0f;
            };
            std::erase_if(m_expectAt, [&inWall](const auto& _entry) { return inWall(_entry.second); });
            std::erase_if(m_expectNear, [&inWall](const auto& _entry) { return inWall(_entry.second); });
            m_world.world->removeObject(m_armWall, 900, true);
            m_armWall = nullptr;
        }
        if (g_armed) {
            for (velko::Entity* entity : m_entities)
                if (entity->getPhysicObject() == g_armed)
                    entity->getPhysicObject()->setCallback(nullptr);
            g_armed = nullptr;
        }
        for (const auto& [entity, to] : m_expectNear) {
            const Vec at = entity->getBodyPosition(velko::PositionWorld);
            if (!near(at, to, 6.0f)) {
                std::ostringstream where;
                where << "entity " << indexOf(entity) << ": sent from its callback to (" << to.getX() << ", "
                      << to.getY() << "), at (" << at.getX() << ", " << at.getY() << ")";
                _failure = where.str();
                return false;
            }
        }
        m_expectNear.clear();
        if (!m_actFailure.empty()) {
            _failure = m_actFailure;
            return false;
        }
        for (velkp::DynamicObject* old : m_oldBodies)
            if (!m_world.held(old).empty()) {
                _failure = "a replaced body is still in the world";
                return false;
            }
        for (velkp::DynamicObject* old : m_oldBodies)
            delete old;
        m_oldBodies.clear();
        // Untouched by the sequence, its map unmoved, the falling member
        // stays above the middle of the wall below it (the wall's copy in
        // the world stops it).
        if (m_faller && m_world.left()->isInitialised() && !m_fallerLeft) {
            const float y = m_faller->getPhysicObject()->getPosition().getY();
            if (y >= 950.0f) {
                _failure = "the falling member went through the wall: at y " + std::to_string(y);
                return false;
            }
        }
        for (const auto& [entity, to] : m_expectAt) {
            int holders = 0;
            const velko::Map* home = homeOf(entity, holders);
            const Vec at = entity->getBodyPosition(velko::PositionWorld);
            const float tolerance = home && home->isInitialised() ? 1.0f : 0.01f;
            if (!near(at, to, tolerance)) {
                std::ostringstream where;
                where << "entity " << indexOf(entity) << ": sent to (" << to.getX() << ", " << to.getY() << "), at ("
                      << at.getX() << ", " << at.getY() << ")";
                _failure = where.str();
                return false;
            }
        }
        m_expectAt.clear();
        for (const auto& [entity, target] : m_expectHome) {
            int holders = 0;
            const velko::Map* home = homeOf(entity, holders);
            if (home != target) {
                _failure = "entity " + std::to_string(indexOf(entity)) + ": not on the map it was moved to, " +
                           std::to_string(target->getId()) + ", but on " + (home ? std::to_string(home->getId()) : "none") +
                           " (" + std::to_string(holders) + " layers)";
                return false;
            }
        }
        for (std::size_t i = 0; i < m_entities.size(); ++i) {
            velko::Entity* entity = m_entities[i];
            std::ostringstream where;
            where << "entity " << i << ": ";
            int holders = 0;
            const velko::Map* home = homeOf(entity, holders);
            if (holders != 1) {
                _failure = where.str() + "on " + std::to_string(holders) + " layers";
                return false;
            }
            const bool started = home->isInitialised();
            const Vec position = entity->getPosition(velko::PositionWorld);
            if (!std::isfinite(position.getX()) || !std::isfinite(position.getY())) {
                _failure = where.str() + "position not finite";
                return false;
            }
            if (const velkp::DynamicObject* body = entity->getPhysicObject()) {
                const auto held = m_world.held(body);
                if (held.size() != (started ? 1u : 0u)) {
                    _failure = where.str() + "the world holds " + std::to_string(held.size()) + " bodies, its map " +
                               (started ? "started" : "not started");
                    return false;
                }
                if (started && (!near(position, body->getPosition(), 0.01f) ||
                                !near(held[0]->getPosition(), body->getPosition(), 0.01f))) {
                    where << "at (" << position.getX() << ", " << position.getY() << "), the world's body at ("
                          << held[0]->getPosition().getX() << ", " << held[0]->getPosition().getY() << ")";
                    _failure = where.str();
                    return false;
                }
            }
            const auto seek = m_seeks.find(entity);
            if (seek == m_seeks.end() || !started)
                continue;
            if (seek->second.seek->isReached()) {
                disturb(entity);
            } else if (--seek->second.framesLeft < 0) {
                where << "its seek of (" << seek->second.target.getX() << ", " << seek->second.target.getY()
                      << ") not reached, at (" << position.getX() << ", " << position.getY() << ")";
                _failure = where.str();
                return false;
            }
        }
        return checkQueued(_failure);
    }

    // The second thread's entities: never on two layers; one whose last
    // change was queued before this frame is on the layer it was queued
    // into last, once (or on none), its body in the world while that layer
    // is started, where the entity stood.
    std::string layerName(const velko::MapLayer* _layer) const
    {
        if (!_layer)
            return "none";
        if (_layer == &m_loose)
            return "the loose layer";
        return std::to_string(_layer->getMap() ? _layer->getMap()->getId() : -1) + "/" +
               std::to_string(_layer->getIndex());
    }

    bool checkQueued(std::string& _failure)
    {
        for (std::size_t i = 0; i < m_queued.size(); ++i) {
            Queued& queued = m_queued[i];
            velko::Entity* entity = queued.entity;
            std::ostringstream where;
            where << "queued entity " << i << ": ";
            int holders = 0;
            for (const velko::Map* map : m_world.maps)
                for (const velko::MapLayer* layer : map->getLayers())
                    for (const auto& [id, sprite] : layer->getSprites())
                        holders += sprite == entity ? 1 : 0;
            for (const auto& [id, sprite] : m_loose.getSprites())
                holders += sprite == entity ? 1 : 0;
            if (holders > 1) {
                _failure = where.str() + "on " + std::to_string(holders) + " layers";
                return false;
            }
            if (queued.frame >= m_frame)
                continue;
            if (entity->getLayer() != queued.target || holders != (queued.target ? 1 : 0)) {
                _failure = where.str() + "not on the layer it was queued into last (" + std::to_string(holders) +
                           " layers; on " + layerName(entity->getLayer()) + ", queued into " +
                           layerName(entity->getQueuedLayer()) + ")";
                return false;
            }
            if (entity->getQueuedLayer() || !entity->getQueuedRemovals().empty()) {
                _failure = where.str() + "still queued";
                return false;
            }
            const Vec position = entity->getBodyPosition(velko::PositionWorld);
            if (!std::isfinite(position.getX()) || !std::isfinite(position.getY())) {
                _failure = where.str() + "position not finite";
                return false;
            }
            if (queued.placeKnown && !near(position, queued.before, 40.0f)) {
                where << "moved from (" << queued.before.getX() << ", " << queued.before.getY() << ") to ("
                      << position.getX() << ", " << position.getY() << ")";
                _failure = where.str();
                return false;
            }
            queued.placeKnown = false;
            if (const velkp::DynamicObject* body = entity->getPhysicObject()) {
                const bool started = queued.target && queued.target->isInitialised();
                const auto held = m_world.held(body);
                if (held.size() != (started ? 1u : 0u)) {
                    _failure = where.str() + "the world holds " + std::to_string(held.size()) + " bodies, its layer " +
                               (started ? "started" : "not started");
                    return false;
                }
                if (started && !near(entity->getPosition(velko::PositionWorld), body->getPosition(), 0.01f)) {
                    _failure = where.str() + "not where its body is";
                    return false;
                }
            }
        }
        return true;
    }

    // An entity of the second thread: the layer its last queued change
    // files it in (null: none), the frame that queued it, where it stood
    // then (unless a map moved since).
    struct Queued {
        velko::Entity* entity;
        velko::MapLayer* target;
        int frame;
        Vec before;
        bool placeKnown;
    };

    std::mt19937 m_random;
    sf::RenderTarget& m_target;
    ThreeMaps m_world;
    bool m_threaded;
    int m_frame = 0;
    std::vector<Queued> m_queued;
    // A layer of no map, queued into before the layer that files the entity.
    velko::MapLayer m_loose;
    std::vector<velko::Entity*> m_entities;
    std::map<velko::Entity*, SeekRun> m_seeks;
    std::ostringstream m_log;
    std::string m_actFailure;
    std::vector<const velkp::PhysicObject*> m_walls;
    velko::Entity* m_faller = nullptr;
    // The falling member's map was moved: its fall is not followed further.
    bool m_fallerLeft = false;
    std::map<velko::Entity*, Vec> m_expectAt;
    std::map<velko::Entity*, velko::Map*> m_expectHome;
    std::vector<velkp::DynamicObject*> m_oldBodies;
    std::map<velko::Entity*, Vec> m_expectNear;
    int m_callbackAction = 0;
    velkp::PhysicObject* m_armWall = nullptr;
};

void onCollision(velkp::PhysicObject* _self, velkp::PhysicObject*)
{
    if (g_sequence && _self == g_armed)
        g_sequence->collided(_self);
}

class EntityWorldTest : public bodytest::EntityFixture {
protected:
    void runSequences(bool _threaded)
    {
        const int count = sequenceCount();
        bodytest::registerGroupTemplate(kTemplate, kTemplatePlaces);
        std::unique_ptr<Queuer> queuer(_threaded ? new Queuer() : nullptr);
        for (int seed = firstSeed(); seed < firstSeed() + count; ++seed) {
            std::string failure;
            bool held = false;
            {
                Sequence sequence(static_cast<unsigned>(seed), *m_target, _threaded);
                held = sequence.run(failure, queuer.get());
            }
            ASSERT_TRUE(held) << "seed " << seed << ": " << failure;
        }
    }
};

TEST_F(EntityWorldTest, RandomSequencesKeepOneBodyPerEntity)
{
    runSequences(false);
}

TEST_F(EntityWorldTest, AnotherThreadQueueingSpritesWhileFramesRun)
{
    runSequences(true);
}

} // namespace
