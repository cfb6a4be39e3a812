#include "velkp/physics/physicmanager.h"

#include "utils/scriptmanager.h"
#include "velkp/maths/circle.h"
#include "velkp/maths/convex.h"
#include "velkp/maths/rectangle.h"
#include "velkp/maths/segment.h"
#include "velkp/physics/boundingcircle.h"
#include "velkp/physics/boundingconvex.h"
#include "velkp/physics/colliderobject.h"
#include "velkp/physics/dynamicobject.h"
#include "velkp/physics/intersectioncirclecircle.h"
#include "velkp/physics/intersectionconvexcircle.h"
#include "velkp/physics/intersectionconvexconvex.h"
#include "velkp/physics/physicgroup.h"
#include "velkp/physics/sensor.h"

#include "utils/loghook.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <iostream>
#include <memory>

namespace velkp {

PhysicManager* PhysicManager::s_instance = nullptr;

PhysicManager* PhysicManager::getInstance()
{
    if (!s_instance)
        s_instance = new PhysicManager();
    return s_instance;
}

// The pointer is cleared so that a later getInstance makes a new world
// rather than using the deleted one.
void PhysicManager::destroyInstance()
{
    // Not from a callback: the step still uses the world.
    if (s_instance && s_instance->isStepping()) {
        refuseInStep("destroyInstance");
        return;
    }
    // From a call queued after the step: the world goes once its queue has
    // run, the calls after this one included.
    if (s_instance && s_instance->m_queueRuns > 0) {
        s_instance->m_destroyAfterQueue = true;
        return;
    }
    // What waits in the queue (a call threw after the last step) is carried
    // out first: the objects it adds are the world's to delete. The world
    // goes whatever a call throws: the calls after it are carried out too
    // (pairs they find are not told), and the first exception reaches the
    // caller once the world has gone.
    PhysicManager* world = s_instance;
    if (!world)
        return;
    world->m_destroyAfterQueue = true;
    std::exception_ptr thrown;
    while (s_instance == world) {
        try {
            world->runAfterStep();
        } catch (...) {
            if (!thrown)
                thrown = std::current_exception();
            // What the failed run left for a next run (a pair its callbacks
            // found again) has none: the world ends, and a callback that
            // finds and throws at every tell cannot keep it alive.
            world->m_afterStep.erase(std::remove_if(world->m_afterStep.begin(), world->m_afterStep.end(),
                                                    [](const AfterStep& _entry) { return _entry.waits; }),
                                     world->m_afterStep.end());
        }
    }
    if (thrown)
        std::rethrow_exception(thrown);
}

PhysicManager::PhysicManager()
    : m_gravityScale(9.81f), m_useGrid(false), m_cellSize(-1.0f, -1.0f), m_cellCount(-1, -1), m_rootCell(-1, -1),
      m_paused(true),
      m_resumeOnNextUpdate(true)
{
    ScriptManager* scripts = ScriptManager::getInstance();
    scripts->registerType<DynamicObject>("DynamicObject");
    scripts->registerType<Sensor>("Sensor");
    scripts->registerType<ColliderObject>("ColliderObject");
    scripts->registerType<BoundingConvex>("BoundingConvex");
    scripts->registerType<BoundingCircle>("BoundingCircle");
    scripts->registerType<Rectangle<float>>("RectangleFloat");
    scripts->registerType<Circle<float>>("CircleFloat");
    scripts->registerType<Convex<float>>("ConvexFloat");
    scripts->registerType<Segment<float>>("SegmentFloat");
    scripts->registerType<Rectangle<int>>("RectangleInt");
    scripts->registerType<Circle<int>>("CircleInt");
    scripts->registerType<Convex<int>>("ConvexInt");
    scripts->registerType<Segment<int>>("SegmentInt");
}

PhysicManager::~PhysicManager()
{
    m_intersections.clear();
    for (GroupMap::value_type& entry : m_groups)
        releaseOutsideOwned(entry.second);
    // The grid goes first: the deleted objects need not leave it one by one.
    destroyGrid();
    GroupMap groups;
    groups.swap(m_groups);
    for (GroupMap::value_type& entry : groups) {
        entry.second->setInWorld(false);
        delete entry.second;
    }
    // The deleted groups took their registered members out of the registry;
    // an object that carries a group's id (a map layer's group holds it) or
    // that an outside owner keeps is theirs to delete.
    std::map<int, PhysicObject*> registry;
    registry.swap(m_registry);
    for (std::map<int, PhysicObject*>::value_type& entry : registry) {
        entry.second->setRegistered(false);
        if (entry.second->getGroupId() == -1 && !entry.second->hasOutsideOwner())
            delete entry.second;
    }
}

void PhysicManager::skipNextUpdate()
{
    m_paused = true;
    m_resumeOnNextUpdate = true;
}

PhysicGroup* PhysicManager::makeGroup(int _id)
{
    // The group it answers would not be the world's until the step ends.
    if (isStepping()) {
        refuseInStep("makeGroup");
        return nullptr;
    }
    if (m_groups.count(_id) != 0)
        return nullptr;
    PhysicGroup* group = new PhysicGroup(_id);
    m_groups[_id] = group;
    group->setInWorld(true);
    return group;
}

bool PhysicManager::addGroup(PhysicGroup* _group)
{
    if (!_group)
        return false;
    if (isStepping()) {
        // A group the world holds, or has queued already, is left as it is:
        // the world takes a group only once.
        if (isRegistered(_group) || isQueued(_group))
            return true;
        // A taken id is refused now, as between steps: the caller keeps it.
        if (m_groups.count(_group->getId()) != 0)
            return false;
        queueAfterStep(
            [this, _group] {
                // A group the world holds already stays as it is.
                if (isRegistered(_group) || addGroupNow(_group))
                    return;
                tools::logWarning(
                    "Warning : a physics group added during a step found its id %d taken; it is deleted.\n",
                    _group->getId());
                delete _group;
            },
            {_group});
        return true;
    }
    return addGroupNow(_group);
}

bool PhysicManager::addGroupNow(PhysicGroup* _group)
{
    if (m_groups.count(_group->getId()) != 0)
        return false;
    m_groups[_group->getId()] = _group;
    _group->setInWorld(true);
    if (m_useGrid)
        for (const PhysicGroup::ObjectMap::value_type& entry : _group->getObjects())
            insertInGrid(entry.second);
    return true;
}

bool PhysicManager::isRegistered(const PhysicGroup* _group) const
{
    for (const GroupMap::value_type& entry : m_groups)
        if (entry.second == _group)
            return true;
    return false;
}

PhysicGroup* PhysicManager::getGroup(int _id) const
{
    GroupMap::const_iterator found = m_groups.find(_id);
    return found == m_groups.end() ? nullptr : found->second;
}

void PhysicManager::removeGroup(int _id)
{
    if (isStepping()) {
        queueAfterStep([this, _id] { removeGroup(_id); });
        return;
    }
    GroupMap::iterator found = m_groups.find(_id);
    if (found == m_groups.end())
        return;
    for (const PhysicGroup::ObjectMap::value_type& entry : found->second->getObjects())
        removeFromGrid(entry.second);
    found->second->setInWorld(false);
    cancelNamed(found->second);
    m_groups.erase(found);
}

void PhysicManager::releaseOutsideOwned(PhysicGroup* _group)
{
    std::vector<PhysicObject*> owned;
    for (const PhysicGroup::ObjectMap::value_type& entry : _group->getObjects())
        if (entry.second->hasOutsideOwner())
            owned.push_back(entry.second);
    for (PhysicObject* object : owned) {
        _group->releaseMember(object);
        removeFromGrid(object);
    }
}

void PhysicManager::deleteGroup(PhysicGroup* _group)
{
    if (!_group)
        return;
    if (isStepping()) {
        // By id: the caller's group may go before the step ends.
        const int id = _group->getId();
        queueAfterStep([this, id] {
            if (PhysicGroup* registered = getGroup(id))
                deleteGroup(registered);
        });
        return;
    }
    GroupMap::iterator found = m_groups.find(_group->getId());
    if (found == m_groups.end())
        return;
    PhysicGroup* registered = found->second;
    m_groups.erase(found);
    releaseOutsideOwned(registered);
    registered->setInWorld(false);
    cancelNamed(registered);
    delete registered;
}

bool PhysicManager::deleteAllGroups()
{
    if (m_groups.empty())
        return false;
    if (isStepping()) {
        queueAfterStep([this] { deleteAllGroups(); });
        return true;
    }
    GroupMap groups;
    groups.swap(m_groups);
    for (GroupMap::value_type& entry : groups) {
        releaseOutsideOwned(entry.second);
        entry.second->setInWorld(false);
        cancelNamed(entry.second);
        delete entry.second;
    }
    return true;
}

void PhysicManager::mergeGroups(const GroupMap& _groups)
{
    if (isStepping()) {
        // Copies taken now: the caller's groups may change or go before the
        // step ends.
        auto copies = std::make_shared<GroupMap>();
        for (const GroupMap::value_type& entry : _groups)
            if (entry.second)
                (*copies)[entry.first] = new PhysicGroup(*entry.second);
        queueAfterStep([this, copies] {
            mergeGroups(*copies);
            for (GroupMap::value_type& entry : *copies)
                delete entry.second;
        });
        return;
    }
    for (const GroupMap::value_type& entry : _groups) {
        if (!entry.second)
            continue;
        PhysicGroup* registered = getGroup(entry.first);
        if (!registered) {
            // Listed in the grid as addGroup lists a group's members.
            PhysicGroup* copy = new PhysicGroup(*entry.second);
            m_groups[entry.first] = copy;
            copy->setInWorld(true);
            if (m_useGrid)
                for (const PhysicGroup::ObjectMap::value_type& member : copy->getObjects())
                    insertInGrid(member.second);
            continue;
        }
        for (const PhysicGroup::ObjectMap::value_type& member : entry.second->getObjects()) {
            PhysicObject* copy = member.second->clone();
            registered->addObject(copy);
            if (m_useGrid)
                insertInGrid(copy);
        }
    }
}

void PhysicManager::removeGroupObjects(const GroupMap& _groups)
{
    // The ids are read now, the members taken out by id (after the step
    // when one runs).
    std::vector<std::pair<int, std::vector<int>>> members;
    for (const GroupMap::value_type& entry : _groups) {
        if (!entry.second)
            continue;
        std::vector<int> ids;
        for (const PhysicGroup::ObjectMap::value_type& member : entry.second->getObjects())
            ids.push_back(member.second->getId());
        members.emplace_back(entry.first, std::move(ids));
    }
    if (isStepping())
        queueAfterStep([this, members] { removeGroupMembers(members); });
    else
        removeGroupMembers(members);
}

void PhysicManager::removeGroupMembers(const std::vector<std::pair<int, std::vector<int>>>& _members)
{
    for (const std::pair<int, std::vector<int>>& entry : _members) {
        PhysicGroup* registered = getGroup(entry.first);
        if (!registered)
            continue;
        // Out of the grid too, as removeObject takes them: a member left
        // listed there would still be met by grid detection.
        for (int id : entry.second) {
            if (PhysicObject* held = registered->getObject(id)) {
                removeFromGrid(held);
                registered->removeObject(held, false);
            }
        }
    }
}

bool PhysicManager::addInteraction(int _groupId, int _otherGroupId, bool _collide)
{
    PhysicGroup* group = getGroup(_groupId);
    return group && group->addInteractingGroup(_otherGroupId, _collide);
}

bool PhysicManager::removeInteraction(int _groupId, int _otherGroupId)
{
    PhysicGroup* group = getGroup(_groupId);
    return group && group->removeInteractingGroup(_otherGroupId);
}

bool PhysicManager::addObject(PhysicObject* _object, int _groupId, bool _makeGroup)
{
    if (!_object)
        return false;
    if (isStepping()) {
        // A missing group is refused now, as between steps: the caller keeps
        // the object.
        if (!_makeGroup && !getGroup(_groupId))
            return false;
        queueAfterStep(
            [this, _object, _groupId, _makeGroup] {
                if (_makeGroup || getGroup(_groupId)) {
                    addObject(_object, _groupId, _makeGroup);
                    return;
                }
                // Its group went earlier in the queue; the caller was told
                // the world took it, so the world keeps it.
                tools::logWarning("Warning : physics group %d went before a body added to it during a step could "
                                  "join it; the world keeps the body outside its groups.\n",
                                  _groupId);
                registerObject(_object);
            },
            {_object});
        return true;
    }
    PhysicGroup* group = getGroup(_groupId);
    if (!group) {
        if (!_makeGroup)
            return false;
        group = makeGroup(_groupId);
    }
    return group->addObject(_object);
}

bool PhysicManager::removeObject(PhysicObject* _object, int _groupId, bool _delete)
{
    if (_object && isStepping()) {
        // The object lives on until the step has ended.
        queueAfterStep([this, _object, _groupId, _delete] { removeObject(_object, _groupId, _delete); }, {_object});
        return true;
    }
    PhysicGroup* group = getGroup(_groupId);
    if (!group || !_object)
        return false;
    removeFromGrid(_object);
    return group->removeObject(_object, _delete);
}

void PhysicManager::detachObject(PhysicObject* _object)
{
    removeFromGrid(_object);
    PhysicGroup* group = getGroup(_object->getGroupId());
    if (!group || !group->releaseMember(_object)) {
        for (GroupMap::value_type& entry : m_groups)
            if (entry.second->releaseMember(_object))
                break;
    }
    // forgetObject, called first, has taken it out of the queues.
}

bool PhysicManager::queueAddObject(PhysicObject* _object)
{
    if (!_object)
        return false;
    ScopedMutexLock lock(&m_additionsMutex);
    return m_pendingAdditions.emplace(_object->getId(), _object).second;
}

bool PhysicManager::queueRemoveObject(PhysicObject* _object, bool _delete)
{
    if (!_object)
        return false;
    PhysicObject* cancelled = nullptr;
    {
        ScopedMutexLock lock(&m_removalsMutex);
        // Nothing of the object but its id is read here: the stepping thread
        // may be adding it to a group.
        const int id = _object->getId();
        {
            // A copy made of it and queued since (a map started again): the
            // two cancel out, and a removal queued before the copy stays.
            ScopedMutexLock additions(&m_additionsMutex);
            std::map<int, PhysicObject*>::iterator queued = m_pendingAdditions.find(id);
            if (queued != m_pendingAdditions.end() && queued->second != _object &&
                queued->second->getSourceObject() == _object) {
                cancelled = queued->second;
                m_pendingAdditions.erase(queued);
            }
        }
        RemovalMap::iterator pending = m_pendingRemovals.find(std::make_pair(false, id));
        if (pending != m_pendingRemovals.end()) {
            if (_delete)
                pending->second.erase = true;
        } else if (!cancelled) {
            m_pendingRemovals.emplace(std::make_pair(false, id), Removal{_object, _delete, -1, nullptr});
        }
    }
    if (cancelled && _delete)
        delete cancelled;
    return true;
}

void PhysicManager::applyPendingChanges()
{
    if (isStepping()) {
        queueAfterStep([this] { applyPendingChanges(); });
        return;
    }
    applyPendingRemovals();
    applyPendingAdditions();
}

void PhysicManager::applyPendingRemovals()
{
    if (isStepping()) {
        queueAfterStep([this] { applyPendingRemovals(); });
        return;
    }
    // One entry at a time, the mutex released while it is carried out: a
    // deleted object takes itself out of both queues under their mutexes.
    for (;;) {
        Removal removal;
        bool byId = false;
        bool withdrawn = false;
        int id = 0;
        {
            ScopedMutexLock removals(&m_removalsMutex);
            if (m_pendingRemovals.empty())
                break;
            RemovalMap::iterator entry = m_pendingRemovals.begin();
            byId = entry->first.first;
            id = entry->first.second;
            removal = entry->second;
            m_pendingRemovals.erase(entry);
            // The addition is withdrawn first: the removal may delete the
            // object. Another object queued under its id came after the
            // removal (a copy queued before it went with the removal's
            // queueing): it joins once the removal has run.
            ScopedMutexLock additions(&m_additionsMutex);
            std::map<int, PhysicObject*>::iterator queued = m_pendingAdditions.find(id);
            if (!byId && queued != m_pendingAdditions.end() && queued->second == removal.object) {
                withdrawn = true;
                m_pendingAdditions.erase(queued);
            }
            // An object the world does not hold and will not delete stays
            // its own thread's, which may delete it once the mutex is
            // released: the removal names the member of its id, as when
            // it is deleted first.
            PhysicObject* object = removal.object;
            if (!byId && !object->isInWorld() && !(removal.erase && (withdrawn || object->getGroupId() == -1))) {
                Removal& member = m_pendingRemovals[std::make_pair(true, id)];
                member.groupId = object->getGroupId();
                member.erase = member.erase || removal.erase;
                member.source = object;
                continue;
            }
        }
        if (byId) {
            // Its queued object was deleted before it ran: the member it
            // named goes as it would have.
            PhysicGroup* group = getGroup(removal.groupId);
            PhysicObject* member = group ? group->getObject(id) : nullptr;
            // A copy of another object under the id (a map read from another's
            // file shares its ids; the group gave the later copy a free id): the
            // removed object's own copy goes.
            if (member && member->getSourceObject() && member->getSourceObject() != removal.source) {
                member = nullptr;
                for (const PhysicGroup::ObjectMap::value_type& entry : group->getObjects())
                    if (entry.second->getSourceObject() == removal.source) {
                        member = entry.second;
                        break;
                    }
            }
            if (!member)
                continue;
            removeFromGrid(member);
            group->releaseMember(member);
            if (removal.erase) {
                member->setGroupId(-1);
                delete member;
            }
            continue;
        }
        PhysicObject* object = removal.object;
        if (removeObject(object, object->getGroupId(), removal.erase))
            continue;
        // Nobody else will delete an object that no group holds: one the
        // queue held, or one without a group id. One that a group still holds
        // (a world group, or a group of its own owner such as a map layer's,
        // whose id it carries) is never deleted here.
        if (removal.erase && !object->isInWorld() && (withdrawn || object->getGroupId() == -1))
            delete object;
    }
}

void PhysicManager::applyPendingAdditions()
{
    if (isStepping()) {
        queueAfterStep([this] { applyPendingAdditions(); });
        return;
    }
    std::map<int, PhysicObject*> pending;
    {
        ScopedMutexLock additions(&m_additionsMutex);
        pending.swap(m_pendingAdditions);
    }
    for (std::map<int, PhysicObject*>::value_type& entry : pending)
        addObject(entry.second, entry.second->getGroupId(), true);
}

bool PhysicManager::isInWorld(const PhysicObject* _object) const
{
    const PhysicGroup* group = _object ? getGroup(_object->getGroupId()) : nullptr;
    return group && group->holds(_object);
}

void PhysicManager::clear()
{
    if (isStepping()) {
        queueAfterStep([this] { clear(); });
        return;
    }
    applyPendingRemovals();
    deleteAllGroups();
    ScopedMutexLock removals(&m_removalsMutex);
    ScopedMutexLock additions(&m_additionsMutex);
    m_pendingAdditions.clear();
    m_pendingRemovals.clear();
}

PhysicObject* PhysicManager::getObjectAt(const Vector2<float>& _point, int _groupId) const
{
    PhysicGroup* group = getGroup(_groupId);
    if (!group)
        return nullptr;
    PhysicObject* nearest = nullptr;
    float best = 1e9f;
    for (const PhysicGroup::ObjectMap::value_type& entry : group->getObjects()) {
        PhysicObject* object = entry.second;
        const BoundingShape* shape = object->getBoundingShape();
        if (object->getBoundingKind() != BoundingShape::KindCircle || !shape)
            continue;
        const float distance = (object->getPosition() - _point).squaredLength();
        const float radius = shape->getRadius();
        if (radius * radius >= distance && distance < best) {
            best = distance;
            nearest = object;
        }
    }
    return nearest;
}

int PhysicManager::getObjectCount() const
{
    int count = 0;
    for (const GroupMap::value_type& entry : m_groups)
        count += entry.second->getObjectCount();
    return count;
}

void PhysicManager::printContents() const
{
    const char* const stars = "****************************************";
    std::cout << stars << '\n' << "Physic groups contents : " << '\n';
    if (m_groups.empty()) {
        std::cout << "No Groups in Physic Manager." << '\n';
    } else {
        int total = 0;
        int empty = 0;
        for (const GroupMap::value_type& entry : m_groups) {
            const int count = entry.second->getObjectCount();
            if (count == 0) {
                ++empty;
                continue;
            }
            std::cout << "Group " << entry.first << " : " << count << " Objects " << '\n';
            total += count;
        }
        if (total > 0)
            std::cout << '\n' << "Total : " << total << " Objects in all groups" << '\n';
        if (empty > 0)
            std::cout << empty << " empty groups" << '\n';
    }
    std::cout << stars << '\n' << '\n';
    std::cout.flush();
}

bool PhysicManager::shapesOverlap(const BoundingShape* _shapeA, const BoundingShape* _shapeB)
{
    if (!_shapeA || !_shapeB)
        return false;
    const int kindA = _shapeA->getKind();
    const int kindB = _shapeB->getKind();
    if (kindA == BoundingShape::KindNone || kindB == BoundingShape::KindNone)
        return false;
    const Vector2<float> between = Vector2<float>(_shapeB->getCenter()) - Vector2<float>(_shapeA->getCenter());
    const float reach = _shapeA->getRadius() + _shapeB->getRadius();
    if (!std::isfinite(between.squaredLength()) || !std::isfinite(reach) || between.squaredLength() > reach * reach)
        return false;
    const Vector2<float> still;
    if (kindA == kindB) {
        if (kindA == BoundingShape::KindConvex) {
            IntersectionConvexConvex test(static_cast<const BoundingConvex*>(_shapeA),
                                          static_cast<const BoundingConvex*>(_shapeB), still, still, 0.0f);
            return test.test();
        }
        return between.squaredLength() < reach * reach;
    }
    const bool convexFirst = kindA == BoundingShape::KindConvex;
    IntersectionConvexCircle test(static_cast<const BoundingConvex*>(convexFirst ? _shapeA : _shapeB),
                                  static_cast<const BoundingCircle*>(convexFirst ? _shapeB : _shapeA), still, still,
                                  0.0f);
    return test.test();
}

} // namespace velkp
