#include "velkp/physics/physicmanager.h"

#include "velkp/physics/boundingcircle.h"
#include "velkp/physics/boundingconvex.h"
#include "velkp/physics/intersectioncirclecircle.h"
#include "velkp/physics/intersectionconvexcircle.h"
#include "velkp/physics/intersectionconvexconvex.h"
#include "velkp/physics/physicobject.h"
#include "velkp/physics/supportcollision.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace velkp {

namespace {

// The push that moves _mover out of _other: _push or its opposite, whichever
// points from _other's position toward _mover's.
Vector2<float> outward(const Vector2<float>& _push, const PhysicObject* _mover, const PhysicObject* _other)
{
    const float along = (_mover->getPosition() - _other->getPosition()).dot(_push);
    return along < 0.0f ? -_push : _push;
}

// Whether _normal, turned to point from _support toward _object, stands
// against _push: the push would drive _object into _support.
bool standsAgainst(Vector2<float> _normal, const PhysicObject* _object, const PhysicObject* _support,
                   const Vector2<float>& _push)
{
    if (_normal.normalize() <= 0.0f)
        return false;
    if (_normal.dot(_object->getPosition() - _support->getPosition()) < 0.0f)
        _normal = -_normal;
    Vector2<float> push(_push);
    if (push.normalize() <= 0.0f)
        return false;
    return _normal.dot(push) < -0.1f;
}

} // namespace

bool PhysicManager::isBackedAgainst(const PhysicObject* _object, const Vector2<float>& _push) const
{
    // Contacts answered in this step, then touches still waiting.
    for (int i = 0; i < _object->getContactCount(); ++i) {
        const SupportCollision contact = _object->getContact(i);
        if (contact.other && contact.other->isStatic() && standsAgainst(contact.normal, _object, contact.other, _push))
            return true;
    }
    auto waitingAgainst = [&](const SIntersection* _record) {
        if (_record->timeOfImpact > 0.0001f)
            return false;
        const PhysicObject* other = _record->objectA == _object ? _record->objectB
                                    : _record->objectB == _object ? _record->objectA
                                                                  : nullptr;
        return other && other->isStatic() && standsAgainst(_record->normal, _object, other, _push);
    };
    // While the step answers them, the object's own records not answered yet.
    if (!m_recordsOf.empty()) {
        const auto own = std::equal_range(m_recordsOf.begin(), m_recordsOf.end(),
                                          std::make_pair(_object, static_cast<const SIntersection*>(nullptr)),
                                          [](const std::pair<const PhysicObject*, const SIntersection*>& _a,
                                             const std::pair<const PhysicObject*, const SIntersection*>& _b) {
                                              return std::less<const PhysicObject*>()(_a.first, _b.first);
                                          });
        for (auto it = own.first; it != own.second; ++it)
            if (it->second->kind == SIntersection::KindCollision && it->second != m_answering &&
                waitingAgainst(it->second))
                return true;
        return false;
    }
    for (const std::unique_ptr<SIntersection>& record : m_intersections)
        if (waitingAgainst(record.get()))
            return true;
    return false;
}

float PhysicManager::freePath(const PhysicObject* _mover, const PhysicObject* _except, const Vector2<float>& _push) const
{
    return freePath(_mover, _except, _push, nullptr, nullptr);
}

float PhysicManager::freePath(const PhysicObject* _mover, const PhysicObject* _except, const Vector2<float>& _push,
                              const PhysicObject* _alsoExcept, Stop* _stop) const
{
    const BoundingShape* shape = _mover->getBoundingShape();
    if (!shape)
        return 1.0f;
    auto byMover = [](const std::pair<const PhysicObject*, const PhysicObject*>& _a,
                      const std::pair<const PhysicObject*, const PhysicObject*>& _b) {
        return std::less<const PhysicObject*>()(_a.first, _b.first);
    };
    if (!m_nearStaticsSorted) {
        std::stable_sort(m_nearStatics.begin(), m_nearStatics.end(), byMover);
        m_nearStaticsSorted = true;
    }
    const auto near = std::equal_range(m_nearStatics.begin(), m_nearStatics.end(),
                                       std::make_pair(_mover, static_cast<const PhysicObject*>(nullptr)), byMover);
    float path = 1.0f;
    const Vector2<float> still;
    for (auto entry = near.first; entry != near.second; ++entry) {
        const PhysicObject* wall = entry->second;
        const BoundingShape* wallShape = wall->getBoundingShape();
        if (wall == _except || wall == _alsoExcept || !wallShape)
            continue;
        // The push as a motion over one second: when it meets the wall, and
        // whether an overlap it starts in gets deeper.
        float time = 1.0f;
        Vector2<float> outward;
        Vector2<float> overlap;
        bool hit = false;
        const bool moverConvex = shape->getKind() == BoundingShape::KindConvex;
        const bool wallConvex = wallShape->getKind() == BoundingShape::KindConvex;
        if (moverConvex && wallConvex) {
            IntersectionConvexConvex test(static_cast<const BoundingConvex*>(shape),
                                          static_cast<const BoundingConvex*>(wallShape), _push, still, 1.0f);
            hit = test.test();
            time = test.m_timeOfImpact;
            outward = test.m_normal;
            overlap = test.m_separation;
        } else if (!moverConvex && wallConvex) {
            IntersectionConvexCircle test(static_cast<const BoundingConvex*>(wallShape),
                                          static_cast<const BoundingCircle*>(shape), still, _push, 1.0f);
            hit = test.test();
            time = test.m_timeOfImpact;
            outward = test.m_normal;
            overlap = test.m_penetration;
        } else if (moverConvex) {
            IntersectionConvexCircle test(static_cast<const BoundingConvex*>(shape),
                                          static_cast<const BoundingCircle*>(wallShape), _push, still, 1.0f);
            hit = test.test();
            time = test.m_timeOfImpact;
            outward = -test.m_normal;
            // The test's penetration moves the circle out of the box: the
            // box leaves the post the other way (as the pair test has it).
            overlap = -test.m_penetration;
        } else {
            IntersectionCircleCircle test(shape, wallShape, _push, still, 1.0f);
            hit = test.test();
            time = test.m_timeOfImpact;
            outward = -test.m_normal;
            overlap = test.m_separation;
        }
        if (!hit || !std::isfinite(time))
            continue;
        if (time <= 0.0001f) {
            // Already touching: only a push that leaves the wall is free.
            if (outward.dot(_push) < 0.0f) {
                if (_stop) {
                    // The overlap points out of the wall even when the
                    // body's centre is inside it, where the normal does not.
                    _stop->wall = wall;
                    _stop->normal = overlap.isNull() ? outward : overlap;
                    _stop->depth = overlap.length();
                }
                return 0.0f;
            }
            continue;
        }
        path = std::min(path, time);
    }
    return path;
}

Vector2<float> PhysicManager::cornerPush(const PhysicObject* _mover, const PhysicObject* _wall,
                                         const Vector2<float>& _push, const Stop& _stop) const
{
    // What the push has left after the earlier pushes of the step.
    Vector2<float> along(_push);
    const float length = along.normalize();
    const float rest = length - std::max(0.0f, _mover->getSeparation().dot(along));
    Vector2<float> normal(_stop.normal);
    if (!_stop.wall || !(rest > 0.0f) || !(normal.normalize() > 0.0f) || !std::isfinite(_stop.depth))
        return Vector2<float>();
    // Out of the wall as far as the push goes and out of the one that stops
    // it: the two faces' lines cross where the body fits. A push within about
    // 0.6 degrees of the stopping wall's normal (walls that face each other)
    // has no such crossing and is refused; any other corner, however narrow,
    // sends the body to the crossing (a ball 3 px deep in a 2 degree V goes
    // about 170 px), unless it lies 1000 units or more away.
    const float det = along.cross(normal);
    if (std::fabs(det) < 0.01f)
        return Vector2<float>();
    const float depth = _stop.depth;
    const Vector2<float> corner((rest * normal.getY() - depth * along.getY()) / det,
                                (depth * along.getX() - rest * normal.getX()) / det);
    if (!(corner.length() < 1000.0f))
        return Vector2<float>();
    return corner * freePath(_mover, _wall, corner, _stop.wall, nullptr);
}

void PhysicManager::respond(SIntersection* _record)
{
    if (!_record || _record->kind != SIntersection::KindCollision || !_record->objectA || !_record->objectB)
        return;
    PhysicObject* a = _record->objectA;
    PhysicObject* b = _record->objectB;
    const Vector2<float> n = _record->normal;
    const Vector2<float> d = _record->separation;
    const Vector2<float> p = _record->contactPoint;

    Vector2<float> velocityA = a->getLinearVelocity();
    if (velocityA.length() < 0.0001f)
        velocityA = Vector2<float>();
    const Vector2<float> velocityB = b->getLinearVelocity();
    const Vector2<float> rA = p - a->getPosition();
    const Vector2<float> rB = p - b->getPosition();
    const float massA = a->getMass();
    const float massB = b->getMass();
    const float dampingA = a->getLinearDamping();
    const float dampingB = b->getLinearDamping();
    const float inertiaA = a->getInverseInertia();
    const float inertiaB = b->getInverseInertia();
    const float spinA = a->getAngularVelocity();
    const float spinB = b->getAngularVelocity();
    const float restitution = a->getBouncingCoef() * b->getBouncingCoef();

    const Vector2<float> relative = velocityA + rA.getNormal() * spinA - velocityB - rB.getNormal() * spinB;
    const float armA = rA.getNormal().dot(n);
    const float armB = rB.getNormal().dot(n);
    const float impulse = -(1.0f + restitution) * relative.dot(n) /
                          (inertiaA * armA * armA + (1.0f / massA + 1.0f / massB) + armB * armB * inertiaB);

    // The push always moves the body out of the other one; a static object
    // is never moved, whatever record reaches it.
    Vector2<float> applied = d;
    const float depth = d.length();
    if (depth >= 0.0001f && depth < 1000.0f && !(a->isStatic() && b->isStatic())) {
        Vector2<float> direction = d;
        direction.normalize();
        PhysicObject* mover = nullptr;
        PhysicObject* other = nullptr;
        if (b->isStatic() || (!a->isStatic() && direction.dot(n) > 0.0f)) {
            mover = a;
            other = b;
        } else {
            mover = b;
            other = a;
        }
        // Between two moving bodies, the one a static object backs against
        // the push stays: a pile does not press its lowest body through the floor.
        if (!a->isStatic() && !b->isStatic() && isBackedAgainst(mover, outward(d, mover, other)) &&
            !isBackedAgainst(other, outward(d, other, mover)))
            std::swap(mover, other);
        // The mover goes as far as the static objects near it allow; a
        // moving other takes the rest.
        const Vector2<float> push = outward(d, mover, other);
        Stop stop;
        const float path = freePath(mover, other, push, nullptr, &stop);
        // A body caught between two static objects leaves both at once.
        if (path == 0.0f && other->isStatic())
            applied = mover->addSeparation(cornerPush(mover, other, push, stop));
        else
            applied = mover->addSeparation(push * path);
        mover->setPosition(mover->getPosition() + applied, true);
        if (path < 1.0f && !other->isStatic()) {
            const Vector2<float> rest = outward(d, other, mover) * (1.0f - path);
            const Vector2<float> moved = other->addSeparation(rest * freePath(other, mover, rest));
            other->setPosition(other->getPosition() + moved, true);
        }
        _record->separation = applied;
    }

    a->setCollisionNormalType(b->getCollisionNormalType());
    b->setCollisionNormalType(a->getCollisionNormalType());

    const float turnA = rA.getNormal().dot(n * impulse) * inertiaA;
    const float turnB = rB.getNormal().dot((-n) * impulse) * inertiaB;
    Vector2<float> newVelocityA = velocityA;
    if (velocityA.dot(n) < 0.0f)
        newVelocityA = velocityA + n * (impulse / massA) * (1.0f - dampingA);
    Vector2<float> newVelocityB = velocityB;
    if (velocityB.dot(-n) < 0.0f)
        newVelocityB = velocityB - n * (impulse / massB) * (1.0f - dampingB);

    if (!a->isResponseDisabled() && !a->isStatic()) {
        a->addContact(b, n, p, applied, velocityA, velocityB, _record->timeOfImpact);
        a->setSupportNormal(n);
        a->setFriction(dampingB);
        a->clipAgainstContacts(newVelocityA);
        a->setLinearVelocity(newVelocityA);
        a->setAngularVelocity(spinA + turnA, true);
    }
    if (!b->isResponseDisabled() && !b->isStatic()) {
        b->addContact(a, -n, p, applied, velocityB, velocityA, _record->timeOfImpact);
        b->setSupportNormal(-n);
        b->setFriction(dampingA);
        b->clipAgainstContacts(newVelocityB);
        b->setLinearVelocity(newVelocityB);
        b->setAngularVelocity(spinB + turnB, true);
    }
    tellPair(a, b, _record->info, _record->info);
}

} // namespace velkp
