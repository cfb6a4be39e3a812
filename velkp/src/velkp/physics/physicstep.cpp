#include "velkp/physics/physicmanager.h"

#include "velkp/physics/boundingcircle.h"
#include "velkp/physics/boundingconvex.h"
#include "velkp/physics/intersectioncirclecircle.h"
#include "velkp/physics/intersectionconvexcircle.h"
#include "velkp/physics/intersectionconvexconvex.h"
#include "velkp/physics/nearzero.h"
#include "velkp/physics/physicgroup.h"
#include "velkp/physics/physicobject.h"

#include "utils/loghook.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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
    if (isStepping() || isTelling()) {
        refuseInStep("update");
        return;
    }
    m_stepThread.store(std::this_thread::get_id());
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
    try {
        StepLock lock(*this);
        stepLocked(_dt);
    } catch (...) {
        // What a callback throws ends the step: its records go, the bodies
        // stay where it left them, the queue waits for the next step.
        dropIntersections();
        throw;
    }
    runAfterStep();
}

void PhysicManager::stepLocked(float _dt)
{
    applyGravity();
    integrate(_dt);
    resetContacts();
    // The records made before the step (queued by the last one) wait in the
    // list with the detection's, those of objects still in the world (by
    // pointer: one that left may have been deleted on another thread).
    m_intersections.erase(std::remove_if(m_intersections.begin(), m_intersections.end(),
                                         [this](const std::unique_ptr<SIntersection>& _record) {
                                             return !holdsObject(_record->objectA) || !holdsObject(_record->objectB);
                                         }),
                          m_intersections.end());
    const std::size_t carried = m_intersections.size();
    if (m_useGrid)
        scanGrid(_dt);
    else
        scanGroups(_dt);
    // A pair the detection found again is answered once, by its own record.
    if (carried > 0) {
        auto foundAgain = [this, carried](const std::unique_ptr<SIntersection>& _record) {
            for (std::size_t i = carried; i < m_intersections.size(); ++i) {
                const SIntersection& own = *m_intersections[i];
                if ((own.objectA == _record->objectA && own.objectB == _record->objectB) ||
                    (own.objectA == _record->objectB && own.objectB == _record->objectA))
                    return true;
            }
            return false;
        };
        std::vector<std::unique_ptr<SIntersection>> kept;
        for (std::size_t i = 0; i < m_intersections.size(); ++i)
            if (i >= carried || !foundAgain(m_intersections[i]))
                kept.push_back(std::move(m_intersections[i]));
        m_intersections.swap(kept);
    }
    if (m_intersections.empty()) {
        m_nearStatics.clear();
        m_nearStaticsSorted = true;
        moveAll(_dt);
    } else {
        answerRecords(_dt);
        endStep();
    }
}

void PhysicManager::callAfterStep(std::function<void()> _call)
{
    if (!_call)
        return;
    if (isStepping())
        queueAfterStep(std::move(_call));
    else
        _call();
}

void PhysicManager::queueAfterStep(std::function<void()> _call, std::vector<const void*> _names)
{
    m_afterStep.push_back(AfterStep{std::move(_call), std::move(_names)});
}

void PhysicManager::queueTell(PhysicObject* _objectA, PhysicObject* _objectB, int _info)
{
    // Told once, if both are still in the world; one found by a pair the
    // queue tells waits for the next run, so that callbacks that detect
    // cannot tell each other without end.
    queueAfterStep(
        [this, _objectA, _objectB, _info] {
            if (holdsObject(_objectA) && holdsObject(_objectB))
                tellPair(_objectA, _objectB, _info, 0);
        },
        {_objectA, _objectB});
    m_afterStep.back().waits = m_queueRuns > 0;
}

bool PhysicManager::holdsObject(const PhysicObject* _object) const
{
    for (const GroupMap::value_type& group : m_groups)
        if (group.second->holds(_object))
            return true;
    return false;
}

bool PhysicManager::isQueued(const void* _name) const
{
    for (const AfterStep& entry : m_afterStep)
        if (std::find(entry.names.begin(), entry.names.end(), _name) != entry.names.end())
            return true;
    return false;
}

void PhysicManager::runAfterStep()
{
    // A call may queue more (a deletion's observers); each is carried out
    // once, in order, the world unlocked. A step or detection started by a
    // call leaves what it queues to this loop. A call that throws ends the
    // run; the calls after it wait for the next one.
    if (isStepping() || m_queueRuns > 0)
        return;
    ++m_queueRuns;
    try {
        runQueue();
    } catch (...) {
        --m_queueRuns;
        throw;
    }
    --m_queueRuns;
    // Asked by a call of the queue: nothing of the world is used after this.
    if (m_destroyAfterQueue && s_instance == this) {
        delete this;
        s_instance = nullptr;
    }
}

void PhysicManager::runQueue()
{
    // What waited for this run is due now.
    for (AfterStep& entry : m_afterStep)
        entry.waits = false;
    for (;;) {
        auto next = std::find_if(m_afterStep.begin(), m_afterStep.end(),
                                 [](const AfterStep& _entry) { return !_entry.waits; });
        if (next == m_afterStep.end())
            break;
        std::function<void()> call = std::move(next->call);
        m_afterStep.erase(next);
        call();
    }
}

void PhysicManager::cancelNamed(const void* _name)
{
    for (auto it = m_afterStep.begin(); it != m_afterStep.end();) {
        if (std::find(it->names.begin(), it->names.end(), _name) != it->names.end())
            it = m_afterStep.erase(it);
        else
            ++it;
    }
}

void PhysicManager::stopOnDeletion(const char* _what, bool _otherThread)
{
    // The step holds pointers to it in its walks, records and contacts:
    // going on would read freed memory.
    if (_otherThread)
        std::fprintf(stderr,
                     "Fatal : %s on a thread other than the one that steps the physics world; use "
                     "PhysicManager::queueRemoveObject with deletion, which the stepping thread carries out.\n",
                     _what);
    else
        std::fprintf(stderr,
                     "Fatal : %s while the physics world steps (from a collision callback); use "
                     "PhysicManager::removeObject with deletion or deleteGroup, which wait for the step to end.\n",
                     _what);
    std::fflush(stderr);
    std::abort();
}

void PhysicManager::refuseInStep(const char* _call)
{
    tools::logWarning("Warning : %s is refused while the physics world steps; the world is left as it was.\n", _call);
}

void PhysicManager::forgetObject(const PhysicObject* _object)
{
    if (!_object)
        return;
    forgetQueued(_object);
    if (!onSteppingThread())
        return;
    auto names = [_object](const std::unique_ptr<SIntersection>& _record) {
        return _record->objectA == _object || _record->objectB == _object;
    };
    // Records of a running step are answered without it; between steps
    // (queued by the last one) they go.
    if (isStepping()) {
        for (std::unique_ptr<SIntersection>& record : m_intersections) {
            if (names(record)) {
                record->objectA = nullptr;
                record->objectB = nullptr;
            }
        }
    } else {
        m_intersections.erase(std::remove_if(m_intersections.begin(), m_intersections.end(), names),
                              m_intersections.end());
    }
    if (m_answering && (m_answering->objectA == _object || m_answering->objectB == _object)) {
        m_answering->objectA = nullptr;
        m_answering->objectB = nullptr;
    }
    for (std::array<PhysicObject*, 2>& pair : m_told)
        for (PhysicObject*& told : pair)
            if (told == _object)
                told = nullptr;
    cancelNamed(_object);
    m_nearStatics.erase(std::remove_if(m_nearStatics.begin(), m_nearStatics.end(),
                                       [_object](const std::pair<const PhysicObject*, const PhysicObject*>& _entry) {
                                           return _entry.first == _object || _entry.second == _object;
                                       }),
                        m_nearStatics.end());
    m_recordsOf.erase(std::remove_if(m_recordsOf.begin(), m_recordsOf.end(),
                                     [_object](const std::pair<const PhysicObject*, const SIntersection*>& _entry) {
                                         return _entry.first == _object;
                                     }),
                      m_recordsOf.end());
    auto forgetIn = [_object](std::map<int, PhysicObject*>& _objects) {
        for (auto it = _objects.begin(); it != _objects.end();)
            it = it->second == _object ? _objects.erase(it) : std::next(it);
    };
    forgetIn(m_gridObjects);
    forgetIn(m_gridExtraObjects);
    m_gridEntries.remove(const_cast<PhysicObject*>(_object));
    removeFromGrid(const_cast<PhysicObject*>(_object));
    // No body's contact names it any more (looked up between steps).
    forEachObject([_object](PhysicObject* _other) {
        if (_other != _object && _other->getContactCount() > 0)
            _other->removeContact(_object);
    });
}

void PhysicManager::forgetOutsideWorld()
{
    if (isStepping())
        return;
    auto outside = [](const PhysicObject* _object) { return _object && !_object->isInWorld(); };
    m_nearStatics.erase(std::remove_if(m_nearStatics.begin(), m_nearStatics.end(),
                                       [&outside](const std::pair<const PhysicObject*, const PhysicObject*>& _entry) {
                                           return outside(_entry.first) || outside(_entry.second);
                                       }),
                        m_nearStatics.end());
    forEachObject([&outside](PhysicObject* _object) {
        for (int i = _object->getContactCount() - 1; i >= 0; --i) {
            const PhysicObject* other = _object->getContact(i).other;
            if (outside(other))
                _object->removeContact(other);
        }
    });
}

void PhysicManager::forgetGroup(const PhysicGroup* _group)
{
    for (GroupMap::iterator it = m_groups.begin(); it != m_groups.end(); ++it) {
        if (it->second == _group) {
            releaseOutsideOwned(it->second);
            m_groups.erase(it);
            break;
        }
    }
    cancelNamed(_group);
}

void PhysicManager::forgetQueued(const PhysicObject* _object)
{
    // Out of both queues, by pointer, under their mutexes; nothing of the
    // world but the queues is read (any thread may delete an object the
    // world does not hold).
    {
        ScopedMutexLock removals(&m_removalsMutex);
        for (auto it = m_pendingRemovals.begin(); it != m_pendingRemovals.end();) {
            if (it->first.first || it->second.object != _object) {
                ++it;
                continue;
            }
            // Queued for a world member it names by id (a map's object for
            // the world's copy): the removal stays, for that member, found
            // when the removals run. A group deleting its members leaves
            // them their group id.
            if (!_object->isInWorld())
                m_pendingRemovals[std::make_pair(true, it->first.second)] =
                    Removal{nullptr, it->second.erase, _object->getGroupId(), _object};
            it = m_pendingRemovals.erase(it);
        }
    }
    ScopedMutexLock additions(&m_additionsMutex);
    for (auto it = m_pendingAdditions.begin(); it != m_pendingAdditions.end();)
        it = it->second == _object ? m_pendingAdditions.erase(it) : std::next(it);
}

void PhysicManager::tellPair(PhysicObject* _objectA, PhysicObject* _objectB, int _contactInfo, int _notifyInfo)
{
    // A pair told inside another's call (a callback that detects) goes on
    // top of it; a deletion clears the pair wherever it stands. Popped
    // however the call ends.
    const std::size_t at = m_told.size();
    m_told.push_back({_objectA, _objectB});
    struct Pop {
        std::vector<std::array<PhysicObject*, 2>>& told;
        ~Pop() { told.pop_back(); }
    } pop{m_told};
    auto both = [this, at] { return m_told[at][0] && m_told[at][1]; };
    if (both())
        m_told[at][0]->onContact(m_told[at][1], _contactInfo);
    if (both())
        m_told[at][0]->notifyCollision(m_told[at][1], _notifyInfo);
    if (both())
        m_told[at][1]->onContact(m_told[at][0], _contactInfo);
    if (both())
        m_told[at][1]->notifyCollision(m_told[at][0], _notifyInfo);
}

void PhysicManager::applyGravity()
{
    if (isTelling()) {
        refuseInStep("applyGravity");
        return;
    }
    forEachObject([this](PhysicObject* _object) {
        if (_object->isActive() && _object->appliesGravity() && !_object->isGravityApplied())
            _object->applyGravity(m_gravity, m_gravityScale);
    });
}

void PhysicManager::integrate(float _dt)
{
    if (isTelling()) {
        refuseInStep("integrate");
        return;
    }
    forEachObject([_dt](PhysicObject* _object) {
        if (_object->isActive())
            _object->integrate(_dt);
    });
}

void PhysicManager::resetContacts()
{
    if (isTelling()) {
        refuseInStep("resetContacts");
        return;
    }
    forEachObject([](PhysicObject* _object) {
        _object->clearContacts();
        _object->setSupportNormal(Vector2<float>());
        _object->setFriction(0.0f);
    });
}

void PhysicManager::endStep()
{
    if (isTelling()) {
        refuseInStep("endStep");
        return;
    }
    forEachObject([](PhysicObject* _object) { _object->endStep(); });
}

void PhysicManager::moveAll(float _dt)
{
    if (isTelling()) {
        refuseInStep("moveAll");
        return;
    }
    const bool recordsQueued = hasQueuedRecords();
    forEachObject([this, _dt, recordsQueued](PhysicObject* _object) {
        if (_object->isActive() && !(recordsQueued && waitsForRecord(_object, _dt)))
            _object->move(_dt);
        _object->endStep();
    });
    if (recordsQueued)
        passQueuedRecords(_dt);
}

void PhysicManager::advanceAll(float _time)
{
    if (isTelling()) {
        refuseInStep("advanceAll");
        return;
    }
    // Never back in time.
    if (!(_time > 0.0f))
        return;
    if (!hasQueuedRecords()) {
        for (GroupMap::value_type& group : m_groups)
            group.second->move(_time);
        return;
    }
    forEachObject([this, _time](PhysicObject* _object) {
        if (_object->isActive() && !waitsForRecord(_object, _time))
            _object->move(_time);
    });
    passQueuedRecords(_time);
}

bool PhysicManager::hasQueuedRecords() const
{
    return std::any_of(m_afterStep.begin(), m_afterStep.end(),
                       [](const AfterStep& _entry) { return _entry.record != nullptr; });
}

namespace {

// Whether a queued record comes within a move of _time.
bool comesWithin(const SIntersection& _record, float _time)
{
    return _record.timeOfImpact - 0.0001f < _time;
}

} // namespace

void PhysicManager::passQueuedRecords(float _time)
{
    // A record its bodies moved on with comes that much sooner; one they
    // waited for keeps its time.
    for (const AfterStep& entry : m_afterStep)
        if (SIntersection* record = entry.record)
            if (!comesWithin(*record, _time))
                record->timeOfImpact -= _time;
}

bool PhysicManager::waitsForRecord(const PhysicObject* _object, float _time) const
{
    // The step answers records of the body: it moves on with them.
    const auto own = std::equal_range(m_recordsOf.begin(), m_recordsOf.end(),
                                      std::make_pair(_object, static_cast<const SIntersection*>(nullptr)),
                                      [](const std::pair<const PhysicObject*, const SIntersection*>& _a,
                                         const std::pair<const PhysicObject*, const SIntersection*>& _b) {
                                          return std::less<const PhysicObject*>()(_a.first, _b.first);
                                      });
    if (own.first != own.second)
        return false;
    // Otherwise a record a callback found for it (a body it woke) that comes
    // within the move waits for the next step: moved on, the body would pass
    // the touch it found. One that comes later lets it move on.
    for (const AfterStep& entry : m_afterStep) {
        const SIntersection* record = entry.record;
        if (record && (record->objectA == _object || record->objectB == _object) && comesWithin(*record, _time))
            return true;
    }
    return false;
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
    if (isTelling()) {
        refuseInStep("detectPairs");
        return true;
    }
    // On its own it locks the world like a step.
    {
        StepLock lock(*this);
        scanGroups(_dt);
    }
    runAfterStep();
    return true;
}

void PhysicManager::scanGroups(float _dt)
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
            // Asked by a callback (a detection of its own): told once the
            // step has ended, as its records join the list then, so that
            // callbacks that detect cannot tell each other without end.
            if (isTelling())
                queueTell(_objectA, _objectB, info);
            else
                tellPair(_objectA, _objectB, info, 0);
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
    if (!isTelling()) {
        m_intersections.push_back(std::move(record));
        return;
    }
    // Made by a callback: it joins the list when the step has ended, for
    // the next step; a deletion of either object drops it. The entry points
    // to it: its bodies wait for it when it comes within a move of the step
    // (waitsForRecord), its time follows their moves.
    std::shared_ptr<SIntersection> later(std::move(record));
    queueAfterStep([this, later] { m_intersections.push_back(std::make_unique<SIntersection>(*later)); },
                   {_objectA, _objectB});
    m_afterStep.back().record = later.get();
}

std::unique_ptr<SIntersection> PhysicManager::takeEarliestIntersection()
{
    if (isStepping()) {
        refuseInStep("takeEarliestIntersection");
        return nullptr;
    }
    return takeEarliest();
}

std::unique_ptr<SIntersection> PhysicManager::takeEarliest()
{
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
    if (isStepping()) {
        queueAfterStep([this, _time] { shiftIntersectionTimes(_time); });
        return;
    }
    for (std::unique_ptr<SIntersection>& record : m_intersections)
        record->timeOfImpact -= _time;
}

void PhysicManager::deleteIntersections()
{
    if (isStepping()) {
        queueAfterStep([this] { deleteIntersections(); });
        return;
    }
    dropIntersections();
}

void PhysicManager::dropIntersections()
{
    while (!m_intersections.empty())
        m_intersections.pop_back();
    m_answered.clear();
    m_madeAt.clear();
    m_recordsOf.clear();
    m_answering = nullptr;
    // The objects met in detection may go before the next step.
    m_nearStatics.clear();
    m_nearStaticsSorted = true;
}

void PhysicManager::removeIntersection(const SIntersection* _record)
{
    // The records of a running step are answered or dropped by the step
    // itself (those queued in it are not in the list yet).
    if (isStepping()) {
        refuseInStep("removeIntersection");
        return;
    }
    for (std::vector<std::unique_ptr<SIntersection>>::iterator it = m_intersections.begin();
         it != m_intersections.end(); ++it) {
        if (it->get() == _record) {
            m_intersections.erase(it);
            return;
        }
    }
}

void PhysicManager::resolveIntersections(float _dt)
{
    // From a callback it would answer the running step's records.
    if (isTelling()) {
        refuseInStep("resolveIntersections");
        return;
    }
    try {
        StepLock lock(*this);
        answerRecords(_dt);
    } catch (...) {
        dropIntersections();
        throw;
    }
    runAfterStep();
}

void PhysicManager::answerRecords(float _dt)
{
    // Nothing adds records while they are answered (what callbacks record
    // waits for the next step), so the loop ends; no body goes back in time.
    float remaining = std::isfinite(_dt) ? std::max(_dt, 0.0f) : 0.0f;
    orderForAnswers();
    while (std::unique_ptr<SIntersection> record = takeNextAnswer()) {
        if (record->timeOfImpact > 0.0001f) {
            const float advance = std::min(record->timeOfImpact - 0.0001f, remaining);
            if (advance > 0.0f) {
                advanceAll(advance);
                shiftWaitingTimes(advance);
                remaining -= advance;
            }
        }
        m_answering = record.get();
        respond(record.get());
        m_answering = nullptr;
        // Kept (as answered) for the look-ups by object until the step ends.
        record->kind = 0;
        m_answered.push_back(std::move(record));
    }
    advanceAll(remaining);
    dropIntersections();
}

namespace {

// Answered before: earlier, then made earlier.
bool answersBefore(float _timeA, std::size_t _madeA, float _timeB, std::size_t _madeB)
{
    return _timeA != _timeB ? _timeA < _timeB : _madeA < _madeB;
}

} // namespace

void PhysicManager::orderForAnswers()
{
    // Taking the earliest record, the first made among equal times, again
    // and again walks them in this order: kept last first, so that each
    // answer takes the last.
    const std::size_t count = m_intersections.size();
    std::vector<std::size_t> order(count);
    for (std::size_t i = 0; i < count; ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [this](std::size_t _a, std::size_t _b) {
        return answersBefore(m_intersections[_b]->timeOfImpact, _b, m_intersections[_a]->timeOfImpact, _a);
    });
    std::vector<std::unique_ptr<SIntersection>> records(count);
    for (std::size_t i = 0; i < count; ++i)
        records[i] = std::move(m_intersections[order[i]]);
    m_intersections.swap(records);
    m_madeAt.swap(order);
    m_recordsOf.clear();
    for (const std::unique_ptr<SIntersection>& record : m_intersections) {
        m_recordsOf.emplace_back(record->objectA, record.get());
        m_recordsOf.emplace_back(record->objectB, record.get());
    }
    std::sort(m_recordsOf.begin(), m_recordsOf.end(),
              [](const std::pair<const PhysicObject*, const SIntersection*>& _a,
                 const std::pair<const PhysicObject*, const SIntersection*>& _b) {
                  if (_a.first != _b.first)
                      return std::less<const PhysicObject*>()(_a.first, _b.first);
                  return std::less<const SIntersection*>()(_a.second, _b.second);
              });
    m_answering = nullptr;
}

std::unique_ptr<SIntersection> PhysicManager::takeNextAnswer()
{
    // Only times below 1e9 are taken.
    if (m_intersections.empty() || !(m_intersections.back()->timeOfImpact < 1e9f))
        return nullptr;
    std::unique_ptr<SIntersection> record = std::move(m_intersections.back());
    m_intersections.pop_back();
    m_madeAt.pop_back();
    return record;
}

void PhysicManager::shiftWaitingTimes(float _advance)
{
    // One time off every record keeps their order, but two times may round
    // to one value: those go back to the order they were made in.
    bool reorder = false;
    for (std::size_t i = 0; i < m_intersections.size(); ++i) {
        m_intersections[i]->timeOfImpact -= _advance;
        if (i > 0 && m_intersections[i]->timeOfImpact == m_intersections[i - 1]->timeOfImpact &&
            m_madeAt[i] > m_madeAt[i - 1])
            reorder = true;
    }
    if (!reorder)
        return;
    std::vector<std::size_t> order(m_intersections.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [this](std::size_t _a, std::size_t _b) {
        return answersBefore(m_intersections[_b]->timeOfImpact, m_madeAt[_b], m_intersections[_a]->timeOfImpact,
                             m_madeAt[_a]);
    });
    std::vector<std::unique_ptr<SIntersection>> records(order.size());
    std::vector<std::size_t> madeAt(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        records[i] = std::move(m_intersections[order[i]]);
        madeAt[i] = m_madeAt[order[i]];
    }
    m_intersections.swap(records);
    m_madeAt.swap(madeAt);
}

} // namespace velkp
