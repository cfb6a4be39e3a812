#include "velkp/physics/physicmanager.h"

#include "velkp/physics/boundingcircle.h"
#include "velkp/physics/boundingconvex.h"
#include "velkp/physics/intersectioncirclecircle.h"
#include "velkp/physics/intersectionconvexcircle.h"
#include "velkp/physics/intersectionconvexconvex.h"
#include "velkp/physics/nearzero.h"
#include "velkp/physics/physicgroup.h"
#include "velkp/physics/physicobject.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

namespace velkp {

namespace {

// The convex test's workspace, one per thread: its point and axis lists
// keep their room from one pair to the next.
thread_local IntersectionConvexConvex t_convexTest;

// Moves a shape by an offset for the length of one narrow test.
class ShapeShift {
public:
    ShapeShift(BoundingShape* _shape, const Vector2<float>& _offset) : m_shape(_shape), m_offset(_offset)
    {
        m_shape->move(m_offset);
    }
    ~ShapeShift() { m_shape->move(-m_offset); }
    ShapeShift(const ShapeShift&) = delete;
    ShapeShift& operator=(const ShapeShift&) = delete;

private:
    BoundingShape* m_shape;
    Vector2<float> m_offset;
};

} // namespace

template <typename Action>
void PhysicManager::forEachObject(Action _action)
{
    for (GroupMap::value_type& group : m_groups)
        for (const PhysicGroup::ObjectMap::value_type& entry : group.second->getObjects())
            _action(entry.second);
}

void PhysicManager::update(float _dt)
{
    if (_dt > MaxStep)
        _dt = MaxStep;
    if (m_paused) {
        if (m_resumeOnNextUpdate) {
            m_paused = false;
            m_resumeOnNextUpdate = false;
        }
        return;
    }
    applyPendingChanges();
    if (!(_dt > 0.0001f))
        return;
    applyGravity();
    integrate(_dt);
    resetContacts();
    if (m_useGrid)
        detectWithGrid(_dt);
    else
        detectPairs(_dt);
    if (m_intersections.empty()) {
        m_nearStatics.clear();
        m_nearStaticsSorted = true;
        moveAll(_dt);
    } else {
        resolveIntersections(_dt);
        endStep();
    }
}

void PhysicManager::applyGravity()
{
    forEachObject([this](PhysicObject* _object) {
        if (_object->isActive() && _object->appliesGravity() && !_object->isGravityApplied())
            _object->applyGravity(m_gravity, m_gravityScale);
    });
}

void PhysicManager::integrate(float _dt)
{
    forEachObject([_dt](PhysicObject* _object) {
        if (_object->isActive())
            _object->integrate(_dt);
    });
}

void PhysicManager::resetContacts()
{
    forEachObject([](PhysicObject* _object) {
        _object->clearContacts();
        _object->setSupportNormal(Vector2<float>());
        _object->setFriction(0.0f);
    });
}

void PhysicManager::endStep()
{
    forEachObject([](PhysicObject* _object) { _object->endStep(); });
}

void PhysicManager::moveAll(float _dt)
{
    forEachObject([_dt](PhysicObject* _object) {
        if (_object->isActive())
            _object->move(_dt);
        _object->endStep();
    });
}

void PhysicManager::advanceAll(float _time)
{
    for (GroupMap::value_type& group : m_groups)
        group.second->move(_time);
}

namespace {

// A pair that did not touch forgets the contacts it had.
void forgetContacts(PhysicObject* _first, PhysicObject* _second)
{
    if (_first->hasContact(_second))
        _first->removeContact(_second);
    if (_second->hasContact(_first))
        _second->removeContact(_first);
}

} // namespace

bool PhysicManager::testsMembers(const PhysicGroup* _group)
{
    return _group->isSelfTesting() || _group->isInteractingWith(_group->getId());
}

bool PhysicManager::membersCollide(const PhysicGroup* _group)
{
    return (_group->isSelfTesting() && _group->isSelfColliding()) ||
           (_group->isInteractingWith(_group->getId()) && _group->isCollidingWith(_group->getId()));
}

void PhysicManager::noteNear(PhysicObject* _objectA, PhysicObject* _objectB, bool _collide)
{
    if (!_collide || _objectA->isStatic() == _objectB->isStatic())
        return;
    if (_objectA->isStatic())
        m_nearStatics.emplace_back(_objectB, _objectA);
    else
        m_nearStatics.emplace_back(_objectA, _objectB);
    m_nearStaticsSorted = false;
}

bool PhysicManager::detectPairs(float _dt)
{
    m_nearStatics.clear();
    m_nearStaticsSorted = true;
    // Two static objects never meet: each static member is paired with the
    // moving ones only, so a large static group costs what its movers need.
    std::map<int, std::vector<std::pair<int, PhysicObject*>>> moving;
    auto movingOf = [&moving](int _id, const PhysicGroup::ObjectMap& _objects)
        -> const std::vector<std::pair<int, PhysicObject*>>& {
        auto found = moving.find(_id);
        if (found == moving.end()) {
            found = moving.emplace(_id, std::vector<std::pair<int, PhysicObject*>>()).first;
            for (const PhysicGroup::ObjectMap::value_type& entry : _objects)
                if (!entry.second->isStatic())
                    found->second.emplace_back(entry.first, entry.second);
        }
        return found->second;
    };
    std::vector<std::pair<int, int>> tested;
    for (GroupMap::value_type& first : m_groups) {
        PhysicGroup* group = first.second;
        const PhysicGroup::ObjectMap& objects = group->getObjects();
        // Members meet once a step, whether the group tests itself, lists
        // itself or both; either way may make their hits collide.
        if (testsMembers(group)) {
            const bool collideMembers = membersCollide(group);
            const std::vector<std::pair<int, PhysicObject*>>& movers = movingOf(first.first, objects);
            std::size_t nextMover = 0;
            for (PhysicGroup::ObjectMap::const_iterator a = objects.begin(); a != objects.end(); ++a) {
                auto test = [&](PhysicObject* _other) {
                    bool hit = false;
                    if (a->second->isActive() && _other->isActive() && isSweptNear(a->second, _other, _dt)) {
                        noteNear(a->second, _other, collideMembers);
                        hit = testPair(a->second, _other, _dt, collideMembers, true);
                    }
                    if (!hit)
                        forgetContacts(a->second, _other);
                };
                while (nextMover < movers.size() && movers[nextMover].first <= a->first)
                    ++nextMover;
                if (a->second->isStatic()) {
                    for (std::size_t k = nextMover; k < movers.size(); ++k)
                        test(movers[k].second);
                } else {
                    for (PhysicGroup::ObjectMap::const_iterator b = std::next(a); b != objects.end(); ++b)
                        test(b->second);
                }
            }
        }
        for (GroupMap::value_type& second : m_groups) {
            const int firstId = first.first;
            const int secondId = second.first;
            if (secondId == firstId || !group->isInteractingWith(secondId))
                continue;
            if (std::find(tested.begin(), tested.end(), std::make_pair(firstId, secondId)) != tested.end() ||
                std::find(tested.begin(), tested.end(), std::make_pair(secondId, firstId)) != tested.end())
                continue;
            const bool collide = group->isCollidingWith(secondId);
            const PhysicGroup::ObjectMap& others = second.second->getObjects();
            const std::vector<std::pair<int, PhysicObject*>>& movers = movingOf(secondId, others);
            for (const PhysicGroup::ObjectMap::value_type& a : objects) {
                auto test = [&](PhysicObject* _other) {
                    if (a.second == _other || !a.second->isActive() || !_other->isActive())
                        return;
                    bool hit = false;
                    if (isSweptNear(a.second, _other, _dt)) {
                        noteNear(a.second, _other, collide);
                        hit = testPair(a.second, _other, _dt, collide, true);
                    }
                    if (!hit)
                        forgetContacts(a.second, _other);
                };
                if (a.second->isStatic()) {
                    for (const std::pair<int, PhysicObject*>& b : movers)
                        test(b.second);
                } else {
                    for (const PhysicGroup::ObjectMap::value_type& b : others)
                        test(b.second);
                }
            }
            tested.emplace_back(firstId, secondId);
        }
    }
    return true;
}

bool PhysicManager::isSweptNear(PhysicObject* _objectA, PhysicObject* _objectB, float _dt) const
{
    const float reach = (_objectA->getMaxSpeed() + _objectB->getMaxSpeed()) * _dt + _objectA->getBoundingRadius() +
                        _objectB->getBoundingRadius();
    return (_objectA->getPosition() - _objectB->getPosition()).squaredLength() < reach * reach;
}

bool PhysicManager::testPair(PhysicObject* _objectA, PhysicObject* _objectB, float _dt, bool _collide, bool _act)
{
    _objectA->refresh();
    _objectB->refresh();
    const int kindA = _objectA->getBoundingKind();
    const int kindB = _objectB->getBoundingKind();
    BoundingShape* shapeA = _objectA->getBoundingShape();
    BoundingShape* shapeB = _objectB->getBoundingShape();
    // Shapes that cannot collide are never tested.
    if (kindA == BoundingShape::KindNone || kindB == BoundingShape::KindNone || !shapeA || !shapeB ||
        !std::isfinite(_dt))
        return false;
    float time = _dt;
    int kind = 0;
    Vector2<float> normal;
    Vector2<float> oppositeNormal;
    Vector2<float> separation;
    Vector2<float> contactPoint;
    int info = 0;
    float interval = _dt;
    if (_objectA->usesIntervalTest()) {
        if (!_objectA->testIntervalOverlap(*_objectB, interval))
            return false;
        info = 1;
    } else if (_objectB->usesIntervalTest()) {
        if (!_objectB->testIntervalOverlap(*_objectA, interval))
            return false;
        info = 1;
    }
    const Vector2<float> velocityA = _objectA->getLinearVelocity();
    const Vector2<float> velocityB = _objectB->getLinearVelocity();
    {
        ShapeShift shiftA(shapeA, _objectA->getRotatedOffset());
        ShapeShift shiftB(shapeB, _objectB->getRotatedOffset());
        if (kindA == kindB && kindA == BoundingShape::KindConvex) {
            IntersectionConvexConvex& test = t_convexTest;
            test.init(static_cast<BoundingConvex*>(shapeA), static_cast<BoundingConvex*>(shapeB), velocityA, velocityB,
                      _dt);
            if (test.test() && test.m_timeOfImpact <= time) {
                time = test.m_timeOfImpact;
                normal = test.m_normal;
                oppositeNormal = test.m_oppositeNormal;
                separation = test.m_separation;
                contactPoint = test.m_contactPoint;
                kind = SIntersection::KindCollision;
            }
        } else if (kindA == kindB) {
            const Vector2<float> centerA(shapeA->getCenter());
            const Vector2<float> centerB(shapeB->getCenter());
            const Vector2<float> between = centerB - centerA;
            if (nearZero(velocityA.squaredLength()) && nearZero(velocityB.squaredLength())) {
                const float sum = shapeA->getRadius() + shapeB->getRadius();
                if (sum * sum > between.squaredLength()) {
                    time = 0.0f;
                    kind = SIntersection::KindCollision;
                    const Vector2<float> unit = IntersectionCircleCircle::directionBetween(between);
                    const float length = between.length();
                    normal = between;
                    separation = unit * (sum - length);
                    // On one centre the difference is zero: the first one is
                    // pushed out along the fixed direction, as when moving.
                    if (!(length > 0.0f)) {
                        normal = -unit;
                        separation = -separation;
                    }
                    oppositeNormal = -normal;
                    contactPoint = centerA + unit * shapeA->getRadius();
                }
            } else {
                const float reach = shapeB->getRadius() + shapeA->getRadius() + _objectA->getMaxSpeed() * _dt +
                                    _objectB->getMaxSpeed() * _dt;
                if (between.squaredLength() < reach * reach) {
                    IntersectionCircleCircle test(shapeA, shapeB, velocityA, velocityB, _dt);
                    if (test.test() && test.m_timeOfImpact <= time) {
                        time = test.m_timeOfImpact;
                        normal = -test.m_normal;
                        oppositeNormal = test.m_normal;
                        separation = test.m_separation;
                        contactPoint = test.m_contactPoint;
                        kind = SIntersection::KindCollision;
                    }
                }
            }
        } else if (kindB == BoundingShape::KindConvex) {
            IntersectionConvexCircle test(static_cast<BoundingConvex*>(shapeB), static_cast<BoundingCircle*>(shapeA),
                                          velocityB, velocityA, _dt);
            if (test.test() && test.m_timeOfImpact <= time) {
                time = test.m_timeOfImpact;
                normal = test.m_normal;
                oppositeNormal = -test.m_normal;
                separation = _objectA->isStatic() ? -test.m_penetration : test.m_penetration;
                contactPoint = test.m_contactPoint;
                kind = SIntersection::KindCollision;
            }
        } else {
            IntersectionConvexCircle test(static_cast<BoundingConvex*>(shapeA), static_cast<BoundingCircle*>(shapeB),
                                          velocityA, velocityB, _dt);
            if (test.test() && test.m_timeOfImpact <= time) {
                time = test.m_timeOfImpact;
                normal = -test.m_normal;
                oppositeNormal = test.m_normal;
                separation = _objectB->isStatic() ? -test.m_penetration : test.m_penetration;
                contactPoint = test.m_contactPoint;
                kind = SIntersection::KindCollision;
            }
        }
    }
    if (kind == 0)
        return false;
    if ((_objectA->hasNoCollisionNormal() || _objectB->hasNoCollisionNormal()) &&
        (isOneWayFiltered(_objectA, oppositeNormal, velocityB) || isOneWayFiltered(_objectB, normal, velocityA)))
        return false;
    if (info == 1 && (nearZero(interval) || (interval < time && interval < _dt)))
        info = 0;
    if (_act) {
        if (_collide) {
            recordIntersection(_objectA, _objectB, time, normal, oppositeNormal, separation, contactPoint, info);
        } else if (nearZero(time)) {
            _objectA->onContact(_objectB, info);
            _objectA->notifyCollision(_objectB, 0);
            _objectB->onContact(_objectA, info);
            _objectB->notifyCollision(_objectA, 0);
        }
    }
    return true;
}

bool PhysicManager::isOneWayFiltered(const PhysicObject* _object, const Vector2<float>& _normal,
                                     const Vector2<float>& _otherVelocity)
{
    const Vector2<float> open = _object->getNoCollisionNormal();
    if (open.squaredLength() <= 0.0001f)
        return false;
    return (open.dot(_normal) > 0.0f && std::fabs(open.cross(_normal)) < 0.0001f) || _otherVelocity.dot(open) < 0.0f;
}

void PhysicManager::recordIntersection(PhysicObject* _objectA, PhysicObject* _objectB, float _time,
                                       const Vector2<float>& _normal, const Vector2<float>& _oppositeNormal,
                                       const Vector2<float>& _separation, const Vector2<float>& _contactPoint,
                                       int _info)
{
    // A time that is not a number could never be taken in order.
    if (!std::isfinite(_time))
        return;
    std::unique_ptr<SIntersection> record(new SIntersection());
    record->objectA = _objectA;
    record->objectB = _objectB;
    record->timeOfImpact = _time;
    record->normal = _normal;
    record->oppositeNormal = _oppositeNormal;
    record->separation = _separation;
    record->contactPoint = _contactPoint;
    record->info = _info;
    m_intersections.push_back(std::move(record));
    // Made while the step answers its records (by a collision callback):
    // answered in its time order like the others.
    if (m_resolving)
        indexLateIntersection(m_intersections.size() - 1);
}

std::unique_ptr<SIntersection> PhysicManager::takeEarliestIntersection()
{
    if (m_resolving)
        return takeEarliestWaiting();
    std::vector<std::unique_ptr<SIntersection>>::iterator earliest = m_intersections.end();
    float best = 1e9f;
    for (std::vector<std::unique_ptr<SIntersection>>::iterator it = m_intersections.begin();
         it != m_intersections.end(); ++it) {
        if ((*it)->timeOfImpact < best) {
            best = (*it)->timeOfImpact;
            earliest = it;
        }
    }
    if (earliest == m_intersections.end())
        return nullptr;
    std::unique_ptr<SIntersection> record = std::move(*earliest);
    m_intersections.erase(earliest);
    return record;
}

void PhysicManager::shiftIntersectionTimes(float _time)
{
    // While resolving, the answered records keep their times.
    for (std::size_t i = 0; i < m_intersections.size(); ++i)
        if (!m_resolving || !m_answered[i])
            m_intersections[i]->timeOfImpact -= _time;
}

namespace {

// The list position of a record no longer in the list.
constexpr std::size_t kGone = static_cast<std::size_t>(-1);

} // namespace

const std::vector<std::unique_ptr<SIntersection>>& PhysicManager::getIntersections() const
{
    if (m_resolving)
        const_cast<PhysicManager*>(this)->dropAnsweredIntersections();
    return m_intersections;
}

void PhysicManager::dropAnsweredIntersections()
{
    std::vector<std::size_t> moved(m_intersections.size());
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_intersections.size(); ++i) {
        if (m_answered[i]) {
            m_answeredRecords.push_back(std::move(m_intersections[i]));
            moved[i] = kGone;
        } else {
            moved[i] = kept;
            m_intersections[kept++] = std::move(m_intersections[i]);
        }
    }
    if (kept == m_intersections.size())
        return;
    m_intersections.resize(kept);
    m_answered.assign(kept, 0);
    for (std::size_t k = m_nextWaiting; k < m_waiting.size(); ++k)
        if (m_waiting[k].position != kGone)
            m_waiting[k].position = moved[m_waiting[k].position];
    std::size_t out = 0;
    for (const std::pair<const PhysicObject*, std::size_t>& entry : m_recordsOf)
        if (moved[entry.second] != kGone)
            m_recordsOf[out++] = std::make_pair(entry.first, moved[entry.second]);
    m_recordsOf.resize(out);
}

void PhysicManager::deleteIntersections()
{
    if (m_resolving) {
        // From a callback: the records still waiting are not answered; all
        // of them, the one being answered too, live until the step ends.
        std::fill(m_answered.begin(), m_answered.end(), 1);
        dropAnsweredIntersections();
        return;
    }
    while (!m_intersections.empty())
        m_intersections.pop_back();
    m_answeredRecords.clear();
    m_resolving = false;
    m_waiting.clear();
    m_nextWaiting = 0;
    m_answered.clear();
    m_recordsOf.clear();
    // The objects met in detection may go before the next step.
    m_nearStatics.clear();
    m_nearStaticsSorted = true;
}

void PhysicManager::removeIntersection(const SIntersection* _record)
{
    for (std::vector<std::unique_ptr<SIntersection>>::iterator it = m_intersections.begin();
         it != m_intersections.end(); ++it) {
        if (it->get() == _record) {
            // A resolution passes over the record, which goes with the
            // answered ones.
            if (m_resolving) {
                m_answered[static_cast<std::size_t>(it - m_intersections.begin())] = 1;
                dropAnsweredIntersections();
            } else {
                m_intersections.erase(it);
            }
            return;
        }
    }
}

namespace {

bool answeredBefore(const SIntersection* _a, std::size_t _positionA, const SIntersection* _b, std::size_t _positionB)
{
    if (_a->timeOfImpact != _b->timeOfImpact)
        return _a->timeOfImpact < _b->timeOfImpact;
    return _positionA < _positionB;
}

// The order of the records of each object: by object, then list position.
bool byObject(const std::pair<const PhysicObject*, std::size_t>& _a,
              const std::pair<const PhysicObject*, std::size_t>& _b)
{
    if (_a.first != _b.first)
        return std::less<const PhysicObject*>()(_a.first, _b.first);
    return _a.second < _b.second;
}

} // namespace

bool PhysicManager::Waiting::operator<(const Waiting& _other) const
{
    return answeredBefore(record, position, _other.record, _other.position);
}

void PhysicManager::indexIntersections()
{
    // Taking the earliest record, the first in the list among equal times,
    // again and again is walking them sorted by time, then position.
    m_waiting.clear();
    m_recordsOf.clear();
    for (std::size_t i = 0; i < m_intersections.size(); ++i) {
        SIntersection* record = m_intersections[i].get();
        if (record->timeOfImpact < 1e9f)
            m_waiting.push_back(Waiting{record, i});
        m_recordsOf.emplace_back(record->objectA, i);
        m_recordsOf.emplace_back(record->objectB, i);
    }
    std::sort(m_waiting.begin(), m_waiting.end());
    std::sort(m_recordsOf.begin(), m_recordsOf.end(), byObject);
    m_answered.assign(m_intersections.size(), 0);
    m_nextWaiting = 0;
    m_resolving = true;
}

void PhysicManager::indexLateIntersection(std::size_t _position)
{
    SIntersection* record = m_intersections[_position].get();
    m_answered.resize(m_intersections.size(), 0);
    for (const PhysicObject* object : {record->objectA, record->objectB}) {
        const std::pair<const PhysicObject*, std::size_t> entry(object, _position);
        m_recordsOf.insert(std::upper_bound(m_recordsOf.begin(), m_recordsOf.end(), entry, byObject), entry);
    }
    if (!(record->timeOfImpact < 1e9f))
        return;
    // Among the records not answered yet; the last made goes last among
    // equal times.
    const Waiting waiting{record, _position};
    m_waiting.insert(
        std::upper_bound(m_waiting.begin() + static_cast<std::ptrdiff_t>(m_nextWaiting), m_waiting.end(), waiting),
        waiting);
}

std::unique_ptr<SIntersection> PhysicManager::takeEarliestWaiting()
{
    // The earliest record not answered yet; the resolution passes over it.
    std::size_t earliest = kGone;
    float best = 1e9f;
    for (std::size_t i = 0; i < m_intersections.size(); ++i) {
        if (!m_answered[i] && m_intersections[i]->timeOfImpact < best) {
            best = m_intersections[i]->timeOfImpact;
            earliest = i;
        }
    }
    if (earliest == kGone)
        return nullptr;
    const SIntersection* record = m_intersections[earliest].get();
    m_answered[earliest] = 1;
    dropAnsweredIntersections();
    for (auto it = m_answeredRecords.rbegin(); it != m_answeredRecords.rend(); ++it) {
        if (it->get() == record) {
            std::unique_ptr<SIntersection> taken = std::move(*it);
            m_answeredRecords.erase(std::next(it).base());
            return taken;
        }
    }
    return nullptr;
}

void PhysicManager::reorderEqualTimes()
{
    // Subtracting one time from every record keeps their order, but two
    // times may round to one value: those go back to list order.
    std::vector<Waiting>::iterator begin = m_waiting.begin() + static_cast<std::ptrdiff_t>(m_nextWaiting);
    for (std::vector<Waiting>::iterator run = begin; run != m_waiting.end();) {
        std::vector<Waiting>::iterator end = std::next(run);
        while (end != m_waiting.end() && end->record->timeOfImpact == run->record->timeOfImpact)
            ++end;
        if (end != m_waiting.end() && end->record->timeOfImpact < run->record->timeOfImpact) {
            std::sort(begin, m_waiting.end());
            return;
        }
        if (std::distance(run, end) > 1)
            std::sort(run, end);
        run = end;
    }
}

void PhysicManager::resolveIntersections(float _dt)
{
    float remaining = _dt;
    indexIntersections();
    while (m_nextWaiting < m_waiting.size()) {
        const Waiting next = m_waiting[m_nextWaiting++];
        if (next.position == kGone || m_answered[next.position])
            continue;
        SIntersection* record = next.record;
        m_answered[next.position] = 1;
        if (record->timeOfImpact > 0.0001f) {
            const float advance = record->timeOfImpact - 0.0001f;
            advanceAll(advance);
            shiftIntersectionTimes(advance);
            reorderEqualTimes();
            remaining -= advance;
        }
        respond(record);
    }
    advanceAll(remaining);
    m_resolving = false;
    deleteIntersections();
}

} // namespace velkp
