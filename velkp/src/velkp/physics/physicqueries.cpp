/*
 * Answers questions about the bodies of a physics world and keeps the books on them. The touch
 * queries run the narrow test with zero time and neither record nor tell a hit, while
 * detectPairsExcept locks the world and lets its hits be recorded or told to the bodies. The
 * registry maps ids to raw pointers, and a newcomer whose id is taken gets another one. A body
 * that joins its group during a step waits in the queue until the step has ended. launchSplit sets
 * two bodies moving from the place and velocity of a third.
 */
#include "velkp/physics/physicmanager.h"

#include "velkp/maths/rotationmatrix.h"
#include "velkp/maths/trigtable.h"
#include "velkp/physics/dynamicobject.h"
#include "velkp/physics/physiccluster.h"
#include "velkp/physics/physicgroup.h"
#include "velkp/physics/physicobject.h"

#include "utils/loghook.h"

#include <algorithm>
#include <cmath>

namespace velkp {

// Asks about this instant: with a time of 0 the swept check compares the distance with the sum of
// the radii. Radii of 1 and 2 at a distance of 3 already fail it, as the comparison is strict, and
// the narrow test is skipped. Only _other has to be active; an inactive _object may still ask.
bool PhysicManager::touches(PhysicObject* _object, PhysicObject* _other)
{
    return _other->isActive() && isSweptNear(_object, _other, 0.0f) && testPair(_object, _other, 0.0f, false, false);
}

bool PhysicManager::touchesGroup(PhysicObject* _object, PhysicGroup* _group)
{
    if (!_object || !_group)
        return false;
    return m_useGrid ? touchesGroupInGrid(_object, _group) : touchesGroupByScan(_object, _group);
}

// An id that getGroup has no group for comes back as null, which the overload above answers with
// false.
bool PhysicManager::touchesGroup(PhysicObject* _object, int _groupId)
{
    return touchesGroup(_object, getGroup(_groupId));
}

bool PhysicManager::touchesGroupInGrid(PhysicObject* _object, PhysicGroup* _group)
{
    Vector2<int> from;
    Vector2<int> to;
    if (!getGridBlock(_object, from, to))
        return false;
    // Both ends of the block count: from (2, 3) to (3, 3) is two cells. The group id is compared
    // before the costlier touch test, and the first hit ends the search.
    for (int i = from.getX(); i <= to.getX(); ++i)
        for (int j = from.getY(); j <= to.getY(); ++j)
            for (const auto& entry : m_grid[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]->objects())
                if (entry.second->getGroupId() == _group->getId() && touches(_object, entry.second))
                    return true;
    return false;
}

bool PhysicManager::touchesGroupByScan(PhysicObject* _object, PhysicGroup* _group)
{
    for (const PhysicGroup::ObjectMap::value_type& entry : _group->getObjects())
        if (touches(_object, entry.second))
            return true;
    return false;
}

// With (A, B) in the list, A against C is tested, A against B is skipped as already listed, and C
// against D is skipped because the list names neither. An empty list therefore tests nothing.
bool PhysicManager::detectPairsExcept(const std::vector<std::pair<PhysicObject*, PhysicObject*>>& _pairs, float _dt)
{
    auto involvesAny = [&_pairs](const PhysicObject* _a, const PhysicObject* _b) {
        for (const auto& pair : _pairs)
            if (pair.first == _a || pair.second == _a || pair.first == _b || pair.second == _b)
                return true;
        return false;
    };
    auto isPairAbsent = [&_pairs](const PhysicObject* _a, const PhysicObject* _b) {
        for (const auto& pair : _pairs)
            if ((pair.first == _a && pair.second == _b) || (pair.first == _b && pair.second == _a))
                return false;
        return true;
    };
    // Two static objects never meet, as in the step's detection.
    auto wanted = [&](PhysicObject* _a, PhysicObject* _b) {
        return _a != _b && _a->isActive() && _b->isActive() && !(_a->isStatic() && _b->isStatic()) &&
               involvesAny(_a, _b) && isPairAbsent(_a, _b) && isSweptNear(_a, _b, _dt);
    };
    // It locks the world like a step; from a callback its records and what
    // it tells wait for the step to end.
    bool result = false;
    {
        StepLock lock(*this);
        // Group pairs already walked, looked up in both orders: when groups 1 and 2 list each
        // other, the walk from the second one is skipped.
        std::vector<std::pair<int, int>> handled;
        for (GroupMap::value_type& first : m_groups) {
            PhysicGroup* group = first.second;
            const PhysicGroup::ObjectMap& objects = group->getObjects();
            if (group->isSelfTesting())
                for (auto a = objects.begin(); a != objects.end(); ++a)
                    for (auto b = std::next(a); b != objects.end(); ++b)
                        if (wanted(a->second, b->second))
                            testPair(a->second, b->second, _dt, group->isSelfColliding(), true);
            for (GroupMap::value_type& second : m_groups) {
                if (!group->isInteractingWith(second.first))
                    continue;
                if (std::find(handled.begin(), handled.end(), std::make_pair(first.first, second.first)) !=
                        handled.end() ||
                    std::find(handled.begin(), handled.end(), std::make_pair(second.first, first.first)) !=
                        handled.end())
                    continue;
                // The group walked first decides for both. Without collision testPair records
                // nothing and tells the two bodies of a hit only when its time is near zero.
                const bool collide = group->isCollidingWith(second.first);
                for (const auto& a : objects)
                    for (const auto& b : second.second->getObjects())
                        if (wanted(a.second, b.second) && testPair(a.second, b.second, _dt, collide, true))
                            result = true;
                handled.emplace_back(first.first, second.first);
            }
        }
    }
    // Must come after the lock's scope, since runAfterStep returns at once while the world is
    // stepping. A queued call may also have asked for the manager's destruction, so nothing but
    // the local result is used afterwards.
    runAfterStep();
    return result;
}

// Renames the newcomer on a clash, never the body that holds the id. The same body registered
// again under its id changes nothing and gives false.
bool PhysicManager::registerObject(PhysicObject* _object)
{
    if (!_object)
        return false;
    int id = _object->getId();
    std::map<int, PhysicObject*>::const_iterator held = m_registry.find(id);
    if (held != m_registry.end() && held->second != _object) {
        if (m_registry.size() < 2) {
            id = m_registry.begin()->first + 1;
        } else if (m_registry.begin()->first > 0) {
            // The smallest key is above 0, so 0 is free.
            id = 0;
        } else {
            // One past the highest key, unless the walk finds a gap first: keys 0, 1, 4 give 2,
            // while 0, 1, 2 leave 3.
            id = m_registry.rbegin()->first + 1;
            for (auto it = m_registry.begin(); std::next(it) != m_registry.end(); ++it) {
                // Widened before the subtraction, as a large negative and a large positive key lie
                // further apart than an int can hold.
                if (static_cast<long long>(std::next(it)->first) - it->first >= 2) {
                    id = it->first + 1;
                    break;
                }
            }
        }
        // Keeps the body's own id equal to its key, which is where unregisterObject looks first.
        _object->setId(id);
    }
    const bool inserted = m_registry.emplace(id, _object).second;
    if (inserted)
        _object->setRegistered(true);
    return inserted;
}

PhysicObject* PhysicManager::getRegisteredObject(int _id) const
{
    std::map<int, PhysicObject*>::const_iterator found = m_registry.find(_id);
    return found == m_registry.end() ? nullptr : found->second;
}

// By pointer: a group may have renamed the object since it was registered.
void PhysicManager::unregisterObject(PhysicObject* _object)
{
    if (!_object)
        return;
    std::map<int, PhysicObject*>::iterator found = m_registry.find(_object->getId());
    // The id may lead to nothing or to another body's entry; erasing that one would unregister the
    // wrong body.
    if (found == m_registry.end() || found->second != _object)
        found = std::find_if(m_registry.begin(), m_registry.end(),
                             [_object](const std::map<int, PhysicObject*>::value_type& _entry) {
                                 return _entry.second == _object;
                             });
    if (found == m_registry.end())
        return;
    _object->setRegistered(false);
    m_registry.erase(found);
}

// Goes by the key alone: the body let go is the one registered under _id, even if its own id has
// changed since.
void PhysicManager::unregisterObject(int _id)
{
    std::map<int, PhysicObject*>::iterator found = m_registry.find(_id);
    if (found == m_registry.end())
        return;
    found->second->setRegistered(false);
    m_registry.erase(found);
}

void PhysicManager::addToOwnGroup(PhysicObject* _object)
{
    if (!_object)
        return;
    // The queued call names the body, so that cancelNamed can drop it if the body is deleted
    // before the queue runs.
    if (isStepping()) {
        queueAfterStep(
            [this, _object] {
                if (getGroup(_object->getGroupId())) {
                    addToOwnGroup(_object);
                    return;
                }
                // Its group went earlier in the queue: the world keeps it.
                tools::logWarning("Warning : physics group %d went before a body queued for it during a step could "
                                  "join it; the world keeps the body outside its groups.\n",
                                  _object->getGroupId());
                _object->setGroupId(-1);
                registerObject(_object);
            },
            {_object});
        return;
    }
    // Between steps, an id without a group leaves the body as it is, with no entry made in the
    // registry.
    if (PhysicGroup* group = getGroup(_object->getGroupId()))
        group->addObject(_object);
}

// Both bodies leave at the source's speed, since each velocity is the source's own, kept or
// rotated. _direction has to be of length 1: the dot product is divided by the speed alone, which
// gives a cosine only then.
void PhysicManager::launchSplit(PhysicObject* _source, const Vector2<float>& _direction, DynamicObject* _first,
                                DynamicObject* _second)
{
    if (!_source || !_first || !_second)
        return;
    const Vector2<float> velocity = _source->getLinearVelocity();
    const float speed = velocity.length();
    // A source at rest has no direction to spread around.
    if (!(speed > 0.0f) || !std::isfinite(speed))
        return;
    const float cosine = _direction.dot(velocity) / speed;
    // Stays 0 for a clearly negative cosine, so a source moving against _direction gets the even
    // split of 45 degrees to each side.
    float angle = 0.0f;
    if (std::fabs(cosine) < 0.0001f)
        angle = 90.0f;
    else if (std::fabs(1.0f - cosine) < 0.0001f)
        angle = 0.0f;
    else if (cosine > 0.0f)
        angle = TrigTable::getInstance().acos(cosine);
    const bool side = !(_direction.cross(velocity) < 0.0f);
    auto turned = [&velocity](float _degrees) { return RotationMatrix<float>(_degrees) * velocity; };
    Vector2<float> first = velocity;
    Vector2<float> second = velocity;
    if (std::fabs(angle) < 0.0001f) {
        first = turned(45.0f);
        second = turned(-45.0f);
    } else if (angle <= 30.0f || angle >= 60.0f) {
        // Here first keeps the source's course and second alone turns away.
        second = turned(side ? -30.0f : 30.0f);
    } else if (angle <= 45.0f) {
        // Half the angle each way: 40 degrees gives 20 and -20.
        first = turned(angle / 2.0f);
        second = turned(-angle / 2.0f);
    } else {
        // Half of what is left to 90 each way: 50 degrees leaves 40, so again 20 and -20.
        first = turned((90.0f - angle) / 2.0f);
        second = turned(-(90.0f - angle) / 2.0f);
    }
    const BoundingShape* shape = _source->getBoundingShape();
    const float radius = shape ? shape->getRadius() : 0.0f;
    // Works as a travel time that puts the two centres just over two source radii apart. At speed
    // 10 and 45 degrees each way the velocities differ by about 14.14; a radius of 1 gives 0.1415,
    // hence centres about 2.001 apart.
    const float distance = 2.0f * radius / (second - first).length() + 0.0001f;
    const Vector2<float> position = _source->getPosition();
    const TrigTable& table = TrigTable::getInstance();
    _first->setPosition(position + first * distance, true);
    _first->setLinearVelocity(first);
    _first->setBoundingAngle(table.getAngle(first));
    _second->setPosition(position + second * distance, true);
    _second->setLinearVelocity(second);
    _second->setBoundingAngle(table.getAngle(second));
}

} // namespace velkp
