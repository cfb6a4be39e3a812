// Callbacks that throw, delete, detect or step, seen from the step they are
// told in, and the roads beside the world's lock (bodies moved across the
// grid's cells, objects that leave the world and are deleted on another
// thread): each case is one way the world broke, with what must hold
// afterwards (a ball thrown at a wall is turned back, a dropped ball rests
// on its floor). Some cases use a second thread: the program is in the
// ThreadSanitizer list.
#include "physicstesthelpers.h"

#include "velkp/physics/boundingcircle.h"
#include "velkp/physics/boundingconvex.h"
#include "velkp/physics/colliderobject.h"
#include "velkp/physics/dynamicobject.h"
#include "velkp/physics/physicgroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using physicstest::Counted;
using physicstest::LogCapture;
using namespace velkp;

namespace {

// What the callbacks of a case do; every notice calls it.
std::function<void(PhysicObject*, PhysicObject*)> g_heard;

// Every ball, wall and zone that Scene adds has this one callback, so a notice may come with
// either body of the pair as _self. Cases that care which is which have to test both arguments. An
// empty g_heard makes a notice do nothing. Because the copy is what runs, a lambda that sets
// g_heard to nullptr in its first line can go on using its captures.
void heard(PhysicObject* _self, PhysicObject* _other)
{
    // A copy: the call may clear g_heard.
    if (std::function<void(PhysicObject*, PhysicObject*)> call = g_heard)
        call(_self, _other);
}

// The body comes back owned by the caller, in no group and without a callback; Scene hands it to a
// group. The free ball stays without a callback, so its motion can't set off a case's lambda.
DynamicObject* ball(float _x, float _y, float _radius, const Vector2<float>& _velocity)
{
    DynamicObject* body = new DynamicObject();
    body->setBoundingShape(new BoundingCircle(_radius));
    body->setPosition(Vector2<float>(_x, _y), false);
    // Above every launch speed used here, the fastest being (150, 200), which is 250 px/s, so the
    // limit doesn't change the distances the cases work out.
    body->setMaxSpeed(400);
    body->setLinearVelocity(_velocity);
    return body;
}

// The box is centred on (_x, _y), so its left face is at _x - _w / 2: addWall(13, 0, 6, 100) has
// its face at x 10 and reaches from y -50 to y 50. A ball of radius 5 touches that face when its
// centre is at x 5.
ColliderObject* wall(float _x, float _y, float _w, float _h)
{
    ColliderObject* object = new ColliderObject(new BoundingConvex(_w, _h));
    object->setPosition(Vector2<float>(_x, _y), false);
    return object;
}

// Group 1: balls against group 2 (walls, collide) and seen by group 3
// (zones, told without collision); group 4: a free ball that meets nothing.
// With the grid: cells of 32 px, 32 x 32 of them, set before anything joins.
struct Scene {
    // The world is a single shared instance and Scene has no destructor: what it builds stays in
    // the world when a case returns. Once a case calls destroyInstance, none of the pointers below
    // may be used again.
    PhysicManager* world = PhysicManager::getInstance();
    PhysicGroup* balls = nullptr;
    PhysicGroup* walls = nullptr;
    PhysicGroup* zones = nullptr;
    DynamicObject* free = nullptr;
    explicit Scene(bool _grid = false)
    {
        // A step of no length, taken before this scene's grid, groups and bodies are set up.
        world->update(0.0f);
        if (_grid)
            world->setGrid(Vector2<float>(32, 32), Vector2<int>(32, 32));
        balls = world->makeGroup(1);
        walls = world->makeGroup(2);
        zones = world->makeGroup(3);
        // Balls must meet each other as well as walls: one case throws a ball at another, and one
        // checks that two balls in a row don't overlap.
        balls->setSelfTesting(true);
        balls->setSelfColliding(true);
        balls->addInteractingGroup(2, true);
        zones->addInteractingGroup(1, false);
        // Far to the right of everything the cases build, so a wrong distance covered by this ball
        // points at the stepping itself and not at a collision.
        free = ball(1000, 0, 5, Vector2<float>(100, 0));
        world->makeGroup(4)->addObject(free);
    }
    // The group takes the ball, and the pointer returned is for looking at it. With the default
    // bouncing of 0 the ball is expected to stand still against a wall it hits; the cases that
    // want it thrown back pass kBouncing.
    DynamicObject* addBall(float _x, float _y, const Vector2<float>& _velocity, float _bouncing = 0.0f)
    {
        DynamicObject* body = ball(_x, _y, 5, _velocity);
        body->setBouncingCoef(_bouncing);
        body->setCallback(&heard);
        balls->addObject(body);
        return body;
    }
    ColliderObject* addWall(float _x, float _y, float _w, float _h)
    {
        ColliderObject* object = wall(_x, _y, _w, _h);
        object->setCallback(&heard);
        walls->addObject(object);
        return object;
    }
    // A square centred on (_x, _y): size 40 at the origin covers -20 to 20 both ways, so a ball
    // placed at the origin is inside from the start and is told in the first step.
    ColliderObject* addZone(float _x, float _y, float _size)
    {
        ColliderObject* object = wall(_x, _y, _size, _size);
        object->setCallback(&heard);
        zones->addObject(object);
        return object;
    }
    // Three more steps of 0.1 s: the free ball goes on at 100 px/s.
    std::string freeBallMoves()
    {
        // Read here and not at the start of the case, so steps already taken don't count. The
        // updates below have no try block: a case must have stopped its callback from throwing
        // before it calls this.
        const float from = free->getPosition().getX();
        for (int i = 0; i < 3; ++i)
            world->update(0.1f);
        const float moved = free->getPosition().getX() - from;
        // Three steps at 100 px/s make 30 px. One px either way leaves room for rounding, while a
        // single step that did nothing would show as 20.
        if (moved < 29.0f || moved > 31.0f)
            return "the free ball moved " + std::to_string(moved) + " px in three steps of 0.1 s, not 30";
        return "";
    }
    // Steps of 0.05 s, the exceptions caught; how many were thrown.
    int steps(int _count)
    {
        // A step that throws still counts toward _count. Exceptions of other types are not caught
        // and end the case.
        int thrown = 0;
        for (int i = 0; i < _count; ++i) {
            try {
                world->update(0.05f);
            } catch (const std::runtime_error&) {
                ++thrown;
            }
        }
        return thrown;
    }
};

// A ball that keeps most of its speed off a wall.
constexpr float kBouncing = 0.8f;

// Empty when the ball, thrown right at the wall whose left face is at
// _face, came back left of it.
std::string turnedBack(const DynamicObject* _ball, float _face)
{
    // A ball of radius 5 standing against the face has its centre at _face - 5, so the limit gives
    // it one px: with the face at 150, x may be at most 146. The speed must be below zero, so a
    // ball that merely stopped fails, and so does one whose speed is not a number.
    const float x = _ball->getPosition().getX();
    const float vx = _ball->getLinearVelocity().getX();
    if (x > _face - 4.0f || !(vx < 0.0f))
        return "the ball was not turned back by the wall: x " + std::to_string(x) + ", vx " + std::to_string(vx) +
               " (face at " + std::to_string(_face) + ")";
    return "";
}

// A run answers with the text of the failure, which the test compares with an empty string, so the
// message itself appears in the report.
struct Case {
    const char* name;
    // Empty when what must hold holds.
    std::function<std::string()> run;
};

// The result is empty when the call did throw a std::runtime_error, so it can be used directly as
// a case's failure text. An exception of another type passes through.
std::string whenThrown(const std::function<void()> _update)
{
    try {
        _update();
    } catch (const std::runtime_error&) {
        return "";
    }
    return "the exception did not reach the caller of update";
}

// A ball asleep with a wall ahead, woken by the callback of a ball (the
// waker) thrown at a wall whose left face stands at x 10 (or entering a
// zone), which then detects the woken ball's pairs.
struct Waking {
    bool byZone = false;        // the waker enters a zone instead
    // Against its own wall the ball's centre stops at x 10: placed at x 10 it already touches, and
    // at x 7 it is 3 px short, 0.03 s away at 100 px/s. Against the waker's wall the stop is x 5,
    // so x -3 at 200 px/s is 0.04 s away.
    float x = 0.0f, y = 0.0f;   // where the sleeper lies
    float speed = 100.0f;       // its speed toward its wall
    bool ownWall = true;        // its face at x 15; else the waker's wall
    bool secondHitter = false;  // another ball hits the waker's wall at 0.07 s
    float slack = 0.01f;        // how far short of the face it may stand
    bool stops = true;          // and it must have lost its speed there
};

// Empty when the woken ball never ends a step in its wall and, from the
// second step on, stands against its face.
std::string wokenAgainstItsWall(const Waking& _waking)
{
    // The waker needs 5 px at 100 px/s to touch the face at x 10, so it wakes the sleeper at 0.05
    // s, half-way through the first step. With a zone it is inside from the start. The sleeper
    // lies at y 80 or y 40, out of the waker's path.
    Scene scene;
    DynamicObject* waker = scene.addBall(0, 0, Vector2<float>(100, 0));
    // Starts 2 px further back than the waker, so it has 7 px to go and hits the same wall at 0.07
    // s, after the sleeper was woken and before it arrives at 0.09 s.
    if (_waking.secondHitter)
        scene.addBall(-2, -40, Vector2<float>(100, 0));
    if (_waking.byZone)
        scene.addZone(0, 0, 40);
    else
        scene.addWall(13, 0, 6, 100);
    DynamicObject* sleeper = scene.addBall(_waking.x, _waking.y, Vector2<float>(_waking.speed, 0));
    // Put to sleep with its speed already set, so that it heads for its wall from the moment the
    // callback wakes it.
    sleeper->setActive(false);
    if (_waking.ownWall)
        scene.addWall(20, 80, 10, 40);
    // Where its centre stands against the face.
    const float stop = _waking.ownWall ? 10.0f : 5.0f;
    // Only a pair with the waker wakes the sleeper; notices about the second hitter or the sleeper
    // itself are passed over.
    g_heard = [&](PhysicObject* _self, PhysicObject* _other) {
        if (_self != waker && _other != waker)
            return;
        // Cleared before the sleeper is woken, so the waking and the detection happen once even if
        // the detection leads to more notices.
        g_heard = nullptr;
        sleeper->setActive(true);
        // The sleeper was asleep when the step looked for its pairs, so its wall has to be found
        // from here, in the middle of the step. It fills both places of the pair, being the one
        // body this call is about.
        scene.world->detectPairsExcept({{sleeper, sleeper}}, 0.1f);
    };
    std::ostringstream out;
    for (int step = 1; step <= 3; ++step) {
        scene.world->update(0.1f);
        const float x = sleeper->getPosition().getX();
        const float vx = sleeper->getLinearVelocity().getX();
        // Being too deep is a failure after any step, the first included. Standing short of the
        // face counts from the second step on, since the sleeper may still be on its way in the
        // first. For the stop at x 10 and the default slack, x must lie between 9.99 and 10.01
        // with vx no more than 0.01.
        if (x > stop + 0.01f)
            out << "after step " << step << " the woken ball is " << x - stop << " px deep in its wall; ";
        else if (step >= 2 && (x < stop - _waking.slack || (_waking.stops && vx > 0.01f)))
            out << "after step " << step << " the woken ball is at x " << x << " with vx " << vx
                << ", not stopped against its wall at x " << stop << "; ";
    }
    return out.str();
}

// A ball thrown at a wall touches it in the first step; then _leave takes
// objects out of the world and deletes the wall, and answers what is the
// test's to delete once the ball's contacts are read: they no longer name
// the wall, and the world steps on.
std::string forgetsTheDeletedWall(
    const std::function<std::function<void()>(Scene&, DynamicObject*, ColliderObject*)>& _leave)
{
    // The wall's face is at x 15, so the ball's centre has 10 px to go at 200 px/s and touches at
    // 0.05 s, exactly the length of the one step taken below. Without that contact the case would
    // prove nothing, hence the check on hasContact.
    Scene scene;
    DynamicObject* mover = scene.addBall(0, 0, Vector2<float>(200, 0), kBouncing);
    ColliderObject* target = scene.addWall(20, 0, 10, 100);
    scene.steps(1);
    if (!mover->hasContact(target))
        return "the ball never touched the wall";
    // _leave must have deleted the wall by the time it returns. What it gives back may delete the
    // ball, so the contacts are counted between the two, and nothing below may touch the ball
    // again.
    const std::function<void()> release = _leave(scene, mover, target);
    const std::size_t named = mover->getContactsWithGroup(2).size();
    if (release)
        release();
    if (named != 0)
        return "the ball's contacts still name the deleted wall";
    // Steps the world with whatever is left in it; a reference it kept to a deleted object would
    // be used here.
    scene.steps(3);
    return "";
}

// Each run builds its own Scene and answers with the first thing it finds wrong: the
// failure.empty() tests keep a later check from replacing an earlier message. The position in this
// array is the test's parameter, so inserting a case renumbers those after it.
const Case kCases[] = {
    {"the world destroyed while a call that throws waits: it goes, the calls after it run, the caller is told",
     [] {
         Scene scene;
         scene.addBall(0, 0, Vector2<float>(100, 0));
         scene.addWall(13, 0, 6, 100);
         // Counted::deleted goes up when such a body is deleted, which lets a case see a deletion
         // without touching the object. This one is handed to the world by a waiting call.
         Counted* late = new Counted();
         late->setBoundingShape(new BoundingConvex(4, 4));
         bool ran = false;
         g_heard = [&](PhysicObject*, PhysicObject*) {
             g_heard = nullptr;
             // Two calls that throw are needed: the first ends the run after the step and reaches
             // update's caller, and the second is then still waiting, with the two calls after it,
             // when the world is destroyed.
             scene.world->callAfterStep([] { throw std::runtime_error("first"); });
             scene.world->callAfterStep([] { throw std::runtime_error("second"); });
             scene.world->addObject(late, 4, false);
             scene.world->callAfterStep([&ran] { ran = true; });
         };
         std::string failure = whenThrown([&] { scene.world->update(0.1f); });
         // Read after the update and before the world goes, so the difference of 1 checked below
         // belongs to destroyInstance alone.
         const int before = Counted::deleted;
         if (failure.empty())
             failure = whenThrown([] { PhysicManager::destroyInstance(); });
         if (failure.empty() && PhysicManager::findInstance())
             failure = "the world is still there";
         if (failure.empty() && !ran)
             failure = "a call after the one that threw was dropped";
         if (failure.empty() && Counted::deleted - before != 1)
             failure = "the body a waiting call added was not deleted with the world";
         // If the case failed and the world is still there, destroys it again until it is gone, so
         // its waiting calls, which refer to locals of this lambda, can't run after the lambda has
         // returned.
         while (PhysicManager::findInstance()) {
             try {
                 PhysicManager::destroyInstance();
             } catch (const std::runtime_error&) {
             }
         }
         return failure;
     }},
    {"a zone callback throws: the world goes on",
     [] {
         Scene scene;
         scene.addBall(0, 0, Vector2<float>(100, 0));
         scene.addZone(0, 0, 40);
         // Only the first notice throws. The ball stays in the zone for the steps that follow, and
         // those must run through, since freeBallMoves doesn't catch.
         int thrown = 0;
         g_heard = [&](PhysicObject*, PhysicObject*) {
             if (thrown++ == 0)
                 throw std::runtime_error("zone");
         };
         // Must exist before the update so that it sees the whole sequence. A world still marked
         // as stepping after the exception would refuse the next updates, which shows as a ball
         // that stands still and as "refused" in the log.
         LogCapture log;
         std::string failure = whenThrown([&] { scene.world->update(0.1f); });
         if (failure.empty())
             failure = scene.freeBallMoves();
         if (failure.empty() && LogCapture::count("refused") != 0)
             failure = "steps after the exception were refused";
         return failure;
     }},
    {"a collision callback throws: the world goes on and forgets its bodies",
     [] {
         Scene scene;
         scene.addBall(0, 0, Vector2<float>(100, 0));
         ColliderObject* target = scene.addWall(13, 0, 6, 100);
         int thrown = 0;
         g_heard = [&](PhysicObject*, PhysicObject*) {
             if (thrown++ == 0)
                 throw std::runtime_error("collision");
         };
         std::string failure = whenThrown([&] { scene.world->update(0.1f); });
         // Cleared before the wall is removed and the world steps on, so no further notice can
         // reach the lambda.
         g_heard = nullptr;
         // The record being answered went with the exception.
         scene.world->removeObject(target, 2, true);
         if (failure.empty())
             failure = scene.freeBallMoves();
         return failure;
     }},
    {"a call queued after the step throws: it reaches update's caller, the next calls wait",
     [] {
         Scene scene;
         scene.addBall(0, 0, Vector2<float>(100, 0));
         scene.addWall(13, 0, 6, 100);
         // The queued call holds a reference to this flag, so it has to run before the case
         // returns; freeBallMoves gives it the step it needs.
         bool ran = false;
         g_heard = [&](PhysicObject*, PhysicObject*) {
             g_heard = nullptr;
             scene.world->callAfterStep([] { throw std::runtime_error("queued"); });
             scene.world->callAfterStep([&ran] { ran = true; });
         };
         std::string failure = whenThrown([&] { scene.world->update(0.1f); });
         // Checked straight after the update: the run must have stopped at the call that threw.
         // The next update, the first in freeBallMoves, carries out what was left, so the flag
         // must be set by the last check.
         if (failure.empty() && ran)
             failure = "a call queued after the one that threw ran in the same run";
         if (failure.empty())
             failure = scene.freeBallMoves();
         if (failure.empty() && !ran)
             failure = "a call queued after the one that threw never ran";
         return failure;
     }},
    {"calls still queued when the world is destroyed throw: the world goes, the objects they add with it",
     [] {
         Scene scene;
         scene.addBall(0, 0, Vector2<float>(100, 0));
         scene.addWall(13, 0, 6, 100);
         // Taken before the step, so a body deleted too early would count as well; exactly one
         // deletion is expected by the time the world is gone.
         const int deleted = Counted::deleted;
         g_heard = [&](PhysicObject*, PhysicObject*) {
             g_heard = nullptr;
             scene.world->callAfterStep([] { throw std::runtime_error("queued"); });
             scene.world->callAfterStep([] { throw std::runtime_error("queued too"); });
             scene.world->addObject(new Counted(), 2, false);
         };
         std::string failure = whenThrown([&] { scene.world->update(0.1f); });
         // whenThrown gives text when nothing was thrown, so a result that is not empty means
         // destroyInstance kept the exception to itself.
         if (failure.empty() && !whenThrown(PhysicManager::destroyInstance).empty())
             failure = "the exception of a call carried out by destroyInstance did not reach its caller";
         if (failure.empty() && PhysicManager::findInstance())
             failure = "destroyInstance left the world";
         if (failure.empty() && Counted::deleted != deleted + 1)
             failure = "the object added by a waiting call was not deleted with the world";
         if (!failure.empty())
             return failure;
         // The next world is the caller's until it destroys it.
         PhysicManager* next = PhysicManager::getInstance();
         // Two updates, because a destruction still pending from the old world could show at
         // either. The pointer is compared and not just tested, so a replaced world is noticed
         // too.
         next->update(0.1f);
         next->update(0.1f);
         if (PhysicManager::findInstance() != next)
             return std::string("the world went at an update after destroyInstance");
         return failure;
     }},
    {"a pair told after the step throws: it reaches update's caller",
     [] {
         Scene scene;
         // At 10 px/s the ball moves 1 px in the step and stays well inside the zone, which
         // reaches to x 20.
         DynamicObject* held = scene.addBall(0, 0, Vector2<float>(10, 0));
         scene.addZone(0, 0, 40);
         int told = 0;
         g_heard = [&](PhysicObject*, PhysicObject*) {
             ++told;
             // The first notice comes within the step and has the same pair detected again. That
             // second notice is told when isStepping() is false, and it is the one that throws.
             if (scene.world->isStepping())
                 scene.world->detectPairsExcept({{held, held}}, 0.1f);
             else
                 throw std::runtime_error("told after the step");
         };
         std::string failure = whenThrown([&] { scene.world->update(0.1f); });
         // The ball is still in the zone, so without this the steps of freeBallMoves could be told
         // the pair and throw again.
         g_heard = nullptr;
         if (failure.empty())
             failure = scene.freeBallMoves();
         return failure;
     }},
    {"detectWithGrid from a callback is refused",
     [] {
         Scene scene;
         // Gives the world a grid before the callback calls detectWithGrid, so the call has one it
         // could work with.
         scene.world->setGrid(Vector2<float>(64, 64), Vector2<int>(8, 8));
         scene.addBall(0, 0, Vector2<float>(100, 0));
         scene.addWall(13, 0, 6, 100);
         scene.addBall(30, 30, Vector2<float>(0, 0));
         g_heard = [&](PhysicObject*, PhysicObject*) { scene.world->detectWithGrid(0.1f); };
         LogCapture log;
         scene.world->update(0.1f);
         g_heard = nullptr;
         if (LogCapture::count("detectWithGrid is refused") == 0)
             return std::string("detectWithGrid from a callback was not refused");
         return scene.freeBallMoves();
     }},
    {"update from a pair told after the step is refused",
     [] {
         Scene scene;
         DynamicObject* held = scene.addBall(0, 0, Vector2<float>(10, 0));
         scene.addZone(0, 0, 40);
         g_heard = [&](PhysicObject*, PhysicObject*) {
             // The same two stages as in the case above: detect again within the step, then act on
             // the notice told after it, here by calling update.
             if (scene.world->isStepping())
                 scene.world->detectPairsExcept({{held, held}}, 0.1f);
             else
                 scene.world->update(0.1f);
         };
         LogCapture log;
         const float from = scene.free->getPosition().getX();
         scene.world->update(0.1f);
         g_heard = nullptr;
         if (LogCapture::count("update is refused") == 0)
             return std::string("update from a pair told after the step was not refused");
         const float moved = scene.free->getPosition().getX() - from;
         // One step of 0.1 s takes the free ball 10 px and a nested one would make it 20, so 10.5
         // tells them apart.
         if (moved > 10.5f)
             return "one update moved the free ball " + std::to_string(moved) + " px, more than one step";
         return std::string();
     }},
    {"detectPairs at every notice of a resting ball is refused; no records pile up",
     [] {
         Scene scene;
         DynamicObject* resting = scene.addBall(0, 0, Vector2<float>(0, 50));
         // The wall's upper face is at y 5, where the ball's lower edge already is: they touch
         // from the start.
         scene.addWall(0, 10, 100, 10);
         g_heard = [&](PhysicObject*, PhysicObject*) { scene.world->detectPairs(0.05f); };
         LogCapture log;
         std::size_t most = 0;
         for (int i = 0; i < 8; ++i) {
             // Pressed down again before each step, so the ball keeps meeting the floor and the
             // callback keeps asking for a detection.
             resting->applyForce(Vector2<float>(0, 600));
             scene.world->update(0.05f);
             // The largest number seen between steps, so a pile that grows and shrinks again is
             // still caught.
             most = std::max(most, scene.world->getIntersections().size());
         }
         g_heard = nullptr;
         if (LogCapture::count("detectPairs is refused") == 0)
             return std::string("detectPairs from a callback was not refused");
         if (most > 2)
             return "records waiting between steps grew to " + std::to_string(most);
         return std::string();
     }},
    {"detectPairsExcept at every notice of a ball in a corner: the notices do not grow",
     [] {
         Scene scene;
         DynamicObject* resting = scene.addBall(0, 0, Vector2<float>(40, 40));
         scene.addWall(0, 10, 100, 10);
         // Its left face is at x 5 and the floor's upper face at y 5, so the ball touches both at
         // once and each detection asked for at one contact can find the other.
         scene.addWall(10, 0, 10, 100);
         int notices = 0;
         g_heard = [&](PhysicObject* _self, PhysicObject* _other) {
             // Counts notices with the ball as _self and leaves out those told after the step, so
             // the wall's side of the pair doesn't double the number.
             if (!scene.world->isStepping() || _self != resting)
                 return;
             ++notices;
             scene.world->detectPairsExcept({{_self, _other}}, 0.05f);
         };
         std::vector<int> perStep;
         for (int i = 0; i < 24; ++i) {
             notices = 0;
             resting->applyForce(Vector2<float>(300, 600));
             scene.world->update(0.05f);
             perStep.push_back(notices);
         }
         g_heard = nullptr;
         // The first twelve steps let the ball settle; the last may have one notice more than the
         // twelfth and six at most. With 3 at the twelfth, 5 at the end fails because it is over
         // 4, and 7 at both fails because it is over 6.
         if (perStep.back() > perStep[11] + 1 || perStep.back() > 6) {
             std::ostringstream out;
             out << "notices a step grew:";
             for (int count : perStep)
                 out << ' ' << count;
             return out.str();
         }
         return std::string();
     }},
    {"addGroup with a taken id from a callback is refused; the caller keeps its group",
     [] {
         Scene scene;
         scene.addBall(0, 0, Vector2<float>(100, 0));
         scene.addWall(13, 0, 6, 100);
         // Has the id of Scene's wall group. The Counted inside it is how the case learns whether
         // the world deleted the group, without reading the group itself.
         PhysicGroup* mine = new PhysicGroup(2);
         mine->addObject(new Counted());
         bool answer = false;
         g_heard = [&](PhysicObject*, PhysicObject*) {
             g_heard = nullptr;
             answer = scene.world->addGroup(mine);
         };
         const int before = Counted::deleted;
         scene.world->update(0.1f);
         if (answer)
             return std::string("addGroup answered true for a taken id");
         // Settled before the delete below, which adds to the same count. The case deletes the
         // group only if the world has not done so.
         const bool deleted = Counted::deleted != before;
         if (!deleted)
             delete mine;
         return deleted ? std::string("the world deleted the caller's group") : std::string();
     }},
    {"a zone taken straight out of its world group with deletion during detection",
     [] {
         Scene scene;
         scene.addBall(0, 0, Vector2<float>(10, 0));
         // 12 px from the first ball, more than the two radii together, so the balls don't touch.
         // Both lie in both zones, which leaves pairs to be told after the first zone has gone.
         scene.addBall(0, 12, Vector2<float>(10, 0));
         scene.addZone(0, 0, 40);
         scene.addZone(5, 0, 40);
         // The zone being told, which the detection's walk stands on.
         g_heard = [&](PhysicObject* _self, PhysicObject* _other) {
             g_heard = nullptr;
             // The zone may be either argument, so the group is asked which one it holds. The
             // removal goes to the group itself and not through the world.
             scene.zones->removeObject(scene.zones->holds(_self) ? _self : _other, true);
         };
         scene.world->update(0.1f);
         if (scene.zones->getObjectCount() != 1)
             return "the zones' group holds " + std::to_string(scene.zones->getObjectCount()) + " zones, not 1";
         return scene.freeBallMoves();
     }},
    {"a body removed with deletion from a callback leaves no contact behind",
     [] {
         Scene scene;
         DynamicObject* mover = scene.addBall(0, 0, Vector2<float>(100, 0));
         // The centres are 12 px apart and the radii add up to 10, so the mover has 2 px to go and
         // hits after 0.02 s.
         DynamicObject* target = scene.addBall(12, 0, Vector2<float>(0, 0));
         g_heard = [&](PhysicObject*, PhysicObject*) {
             g_heard = nullptr;
             scene.world->removeObject(target, 1, true);
         };
         scene.world->update(0.1f);
         // The target is expected to be deleted by now: from here on the case passes the pointer
         // along to be looked up and does not read through it.
         if (scene.balls->holds(target))
             return std::string("the removal with deletion did not take effect after the step");
         if (mover->hasContact(target) || !mover->getContactsWithGroup(1).empty())
             return std::string("a contact still names the deleted body");
         return std::string();
     }},
    {"one body added to two world groups is held once",
     [] {
         Scene scene;
         Counted* body = new Counted();
         const int before = Counted::deleted;
         const bool first = scene.walls->addObject(body);
         const bool second = scene.zones->addObject(body);
         std::string failure;
         if (!first || second || scene.zones->holds(body))
             failure = "the second world group took a body the first holds";
         // If the second group took the body after all, takes it out there before the world is
         // destroyed, so the body is not left in two groups that both go with the world.
         if (scene.zones->holds(body))
             scene.zones->releaseMember(body);
         // Destroyed within the case, since the count of deletions can be read only once the
         // groups are gone. The scene's pointers are not used after this.
         PhysicManager::destroyInstance();
         if (failure.empty() && Counted::deleted - before != 1)
             failure = "the body was deleted " + std::to_string(Counted::deleted - before) + " times";
         return failure;
     }},
    {"addToOwnGroup queued after its group went keeps the body and says so",
     [] {
         Scene scene;
         scene.addBall(0, 0, Vector2<float>(100, 0));
         scene.addWall(13, 0, 6, 100);
         PhysicGroup* level = scene.world->makeGroup(5);
         (void)level;
         Counted* body = new Counted();
         body->setGroupId(5);
         g_heard = [&](PhysicObject*, PhysicObject*) {
             g_heard = nullptr;
             // Both requests are made during the step and carried out after it in this order, so
             // group 5 has gone by the time the body's turn comes.
             scene.world->deleteGroup(scene.world->getGroup(5));
             scene.world->addToOwnGroup(body);
         };
         LogCapture log;
         scene.world->update(0.1f);
         if (LogCapture::count("went before a body") != 1)
             return std::string("no warning for a body whose group went");
         if (scene.world->getRegisteredObject(body->getId()) != body)
             return std::string("the world does not keep the body");
         return std::string();
     }},
    {"a ball woken by a zone callback that detects its touch stays out of its wall",
     [] { return wokenAgainstItsWall({.byZone = true, .x = 10, .y = 80}); }},
    {"a ball woken by a collision callback that detects its touch stays out of its wall",
     [] { return wokenAgainstItsWall({.x = 10, .y = 80}); }},
    {"a ball woken by a zone callback that detects its pairs stops at its wall",
     [] { return wokenAgainstItsWall({.byZone = true, .x = 7, .y = 80}); }},
    {"a ball woken by a collision callback that detects its pairs stops at its wall",
     [] { return wokenAgainstItsWall({.x = 7, .y = 80}); }},
    {"a wall moved across the grid's cells still stops a ball at its far end",
     [] {
         Scene scene(true);
         // 20 px wide, 400 px tall: it spans many cells.
         ColliderObject* target = scene.addWall(60, 0, 20, 400);
         // Moves the wall after it has joined the grid, from x 60 to x 160, so its face is at x
         // 150. At 400 px tall it covers more than twelve rows of 32 px cells, and all of them
         // have to follow.
         target->translate(Vector2<float>(100, 0));
         // At y 170, near the wall's end at y 200, so a wall known only in the cells around its
         // centre would be missed. The ball's centre has 45 px to go and arrives after 0.225 s,
         // within the 1 s stepped.
         DynamicObject* mover = scene.addBall(100, 170, Vector2<float>(200, 0), kBouncing);
         scene.steps(20);
         return turnedBack(mover, 150.0f);
     }},
    {"a wall teleported across the grid still stops a ball",
     [] {
         Scene scene(true);
         ColliderObject* target = scene.addWall(-200, -200, 20, 400);
         // Both coordinates change by hundreds of px, so the wall's old and new cells have nothing
         // in common. Its face is now at x 90, and the ball starting at x 60 touches it at x 85,
         // after 0.125 s.
         target->setPosition(Vector2<float>(100, 0), true);
         DynamicObject* mover = scene.addBall(60, 170, Vector2<float>(200, 0), kBouncing);
         scene.steps(20);
         return turnedBack(mover, 90.0f);
     }},
    {"a collision callback throws in a grid step: the ball is still turned back",
     [] {
         Scene scene(true);
         DynamicObject* mover = scene.addBall(0, 0, Vector2<float>(200, 0), kBouncing);
         scene.addWall(60, 0, 20, 200);
         int thrown = 0;
         g_heard = [&](PhysicObject*, PhysicObject*) {
             // The first two notices throw, whether they are told in one step or in two. The ball
             // reaches x 45 after 0.225 s, in the fifth step, and must be turned back although its
             // notice threw.
             if (thrown++ < 2)
                 throw std::runtime_error("callback");
         };
         const int caught = scene.steps(20);
         g_heard = nullptr;
         if (caught == 0)
             return std::string("no exception reached update's caller");
         return turnedBack(mover, 50.0f);
     }},
    {"a dropped ball rolls across cells on a long floor and rests on it",
     [] {
         Scene scene(true);
         DynamicObject* mover = scene.addBall(-200, 0, Vector2<float>(150, 200));
         // The upper face is at y 90, so the ball rests at y 85. The floor ends at x 300; in 60
         // steps, 3 s, the ball gets no further than x 250 at its 150 px/s, so it can't roll off.
         scene.addWall(0, 100, 600, 20);
         scene.steps(60);
         const float y = mover->getPosition().getY();
         if (y < 80.0f || y > 86.0f)
             return "the ball is at y " + std::to_string(y) + ", not resting on the floor (85)";
         return std::string();
     }},
    {"a ball taken out of the world keeps no contact with a wall deleted afterwards",
     [] {
         return forgetsTheDeletedWall([](Scene& _scene, DynamicObject* _mover, ColliderObject* _target) {
             // The ball leaves first: when the wall is deleted, the ball is no longer among the
             // world's objects, yet its contact with the wall must be gone.
             _scene.world->removeObject(_mover, 1, false);
             _scene.world->removeObject(_target, 2, true);
             // The ball was removed without deletion, so it is the case's to delete. The pointer
             // is captured by value because this runs after the lambda around it has returned.
             return std::function<void()>([_mover] { delete _mover; });
         });
     }},
    {"a group handed back keeps no contact with a wall deleted afterwards",
     [] {
         return forgetsTheDeletedWall([](Scene& _scene, DynamicObject*, ColliderObject* _target) {
             // Copied before the group leaves, as the function returned below deletes the group,
             // and the ball with it, once the contacts have been counted.
             PhysicGroup* balls = _scene.balls;
             _scene.world->removeGroup(1);
             _scene.world->removeObject(_target, 2, true);
             return std::function<void()>([balls] { delete balls; });
         });
     }},
    {"a wall group handed back and deleted on another thread leaves nothing behind in the world",
     [] {
         return forgetsTheDeletedWall([](Scene& _scene, DynamicObject*, ColliderObject*) {
             // The group and its wall are deleted before this lambda returns: join waits for the
             // thread. Nothing is left to release, so the answer is an empty function, which the
             // caller skips.
             PhysicGroup* walls = _scene.walls;
             _scene.world->removeGroup(2);
             // The world no longer holds it: any thread may delete it.
             std::thread([walls] { delete walls; }).join();
             return std::function<void()>();
         });
     }},
    {"a world group deleted with delete between steps leaves the world; its balls fly on",
     [] {
         Scene scene(true);
         DynamicObject* mover = scene.addBall(0, 0, Vector2<float>(200, 0), kBouncing);
         // Reaches from y 35 to y 45, clear of the ball's path along y 0. Marked as owned from
         // outside, it must survive the deletion of its group.
         ColliderObject* owned = scene.addWall(20, 40, 10, 10);
         owned->setOutsideOwner(true);
         // The wall in the ball's way: its face at x 35 would stop the ball's centre at x 30,
         // after 0.15 s. Reaching x 40 after four steps therefore shows that the wall no longer
         // counts.
         scene.addWall(40, 0, 10, 100);
         delete scene.walls;
         // Asked by id, since scene.walls points at a deleted group from here on.
         if (scene.world->getGroup(2))
             return std::string("the world still lists the deleted group");
         // Released to its owner, which may delete it on any thread.
         std::thread([owned] { delete owned; }).join();
         scene.steps(4);
         const float x = mover->getPosition().getX();
         if (x < 39.0f || x > 41.0f)
             return "the ball is at x " + std::to_string(x) + ", not 40 (four steps of 0.05 s at 200 px/s)";
         return std::string();
     }},
    {"a world wall deleted with delete between steps: the ball flies on",
     [] {
         Scene scene(true);
         DynamicObject* mover = scene.addBall(0, 0, Vector2<float>(200, 0), kBouncing);
         // Added and deleted before any step. Its face would have been at x 35, so a ball at x 40
         // has passed where the wall stood, and the group must have taken it off its list.
         delete scene.addWall(40, 0, 10, 100);
         scene.steps(4);
         const float x = mover->getPosition().getX();
         if (x < 39.0f || x > 41.0f || scene.walls->getObjectCount() != 0)
             return "the ball is at x " + std::to_string(x) + ", not 40, walls " +
                    std::to_string(scene.walls->getObjectCount());
         return std::string();
     }},
    {"a ball a callback's detection finds hitting a wall after the step's end moves on with the ball behind it",
     [] {
         Scene scene;
         // The callback of the ball that hits the wall half-way through the
         // step detects what meets the wall within 0.1 s from then: the
         // front ball, 0.09 s away, not the one behind it (0.145 s).
         DynamicObject* hitter = scene.addBall(0, 0, Vector2<float>(100, 0));
         ColliderObject* target = scene.addWall(13, 0, 6, 100);
         // At y 40, within the wall's height and clear of the hitter at y 0. When the callback
         // runs at 0.05 s this ball is at x -13 and has 18 px to go to x 5, which it would reach
         // 0.04 s after the step's end.
         DynamicObject* front = scene.addBall(-23, 40, Vector2<float>(200, 0));
         DynamicObject* behind = scene.addBall(-34, 40, Vector2<float>(200, 0));
         g_heard = [&](PhysicObject*, PhysicObject*) {
             g_heard = nullptr;
             scene.world->detectPairsExcept({{hitter, target}}, 0.1f);
         };
         scene.world->update(0.1f);
         const float gap = front->getPosition().getX() - behind->getPosition().getX();
         // 200 px/s for 0.1 s, one px apart; the wall is 8 px ahead of the
         // front ball at the step's end.
         const float x = front->getPosition().getX();
         // The front ball should end at x -3 and the one behind at x -14, a gap of 11. Below 10
         // they overlap, which is what a front ball stopped early by the record would lead to.
         if (gap < 9.9f || x < -3.1f || x > -2.9f)
             return "the front ball ends at x " + std::to_string(x) + ", " + std::to_string(10.0f - gap) +
                    " px into the ball behind it";
         return std::string();
     }},
    {"a ball woken half-way through the step, 0.04 s from its wall, waits there past two more answers",
     [] {
         // A ball hits the wall at 0.05 s, another at 0.07 s; the first
         // one's callback wakes a ball 8 px (at 200 px/s) from the wall.
         return wokenAgainstItsWall(
             {.x = -3, .y = 40, .speed = 200, .ownWall = false, .secondHitter = true, .slack = 0.1f, .stops = false});
     }},
    {"the world destroyed after a told pair threw, its callback finding the pair again and throwing at every tell: it ends",
     [] {
         Scene scene;
         DynamicObject* held = scene.addBall(0, 0, Vector2<float>(10, 0));
         scene.addZone(0, 0, 40);
         int told = 0;
         g_heard = [&](PhysicObject*, PhysicObject*) {
             scene.world->detectPairsExcept({{held, held}}, 0.1f);
             // The count goes up only for notices told after the step. The limit of 50 ends the
             // throwing, so a destroyInstance that keeps telling the pair makes the case fail and
             // not hang.
             if (!scene.world->isStepping() && ++told < 50)
                 throw std::runtime_error("told after the step");
         };
         std::string failure = whenThrown([&] { scene.world->update(0.1f); });
         // Taken after the update, so only the notices told by destroyInstance are measured; more
         // than three means it was going round with the callback.
         const int before = told;
         try {
             PhysicManager::destroyInstance();
         } catch (const std::runtime_error&) {
         }
         g_heard = nullptr;
         // It throws 49 times, then lets the world go.
         if (told - before > 3)
             return "destroyInstance told the pair " + std::to_string(told - before) + " times";
         return failure;
     }},
    {"a callback's record waits for the next step; its ball's group is handed back and deleted on another thread",
     [] {
         Scene scene;
         DynamicObject* hitter = scene.addBall(0, 0, Vector2<float>(100, 0));
         ColliderObject* target = scene.addWall(13, 0, 6, 100);
         scene.addBall(-23, 40, Vector2<float>(200, 0));
         g_heard = [&](PhysicObject*, PhysicObject*) {
             g_heard = nullptr;
             scene.world->detectPairsExcept({{hitter, target}}, 0.1f);
         };
         scene.world->update(0.1f);
         // Counted before the group leaves, while the front ball's record still waits: its contact
         // lies at 0.14 s, past the end of the 0.1 s step. A count of 0 would mean the rest of the
         // case tested nothing.
         const std::size_t carried = scene.world->getIntersections().size();
         PhysicGroup* balls = scene.balls;
         scene.world->removeGroup(1);
         std::thread([balls] { delete balls; }).join();
         // The next step drops the record without reading the deleted ball.
         scene.steps(2);
         if (carried == 0)
             return std::string("the callback's record did not wait for the next step");
         return scene.freeBallMoves();
     }},
};

// The parameter is an index into kCases, so each case is a test of its own, with the base
// fixture's TearDown run after it.
class WorldFaultTest : public physicstest::PhysicsTest, public ::testing::WithParamInterface<int> {
protected:
    void TearDown() override
    {
        // The lambda refers to locals of a case that has returned, so it must be gone before the
        // base class takes its turn, in case that leads to a notice.
        g_heard = nullptr;
        physicstest::PhysicsTest::TearDown();
    }
};

TEST_P(WorldFaultTest, TheWorldStaysSound)
{
    const Case& c = kCases[GetParam()];
    // The tests are told apart by number; the trace adds the case's sentence to a failure.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.run(), "");
}

// The range follows the array's size, so a new case runs without a number to change here.
INSTANTIATE_TEST_SUITE_P(Cases, WorldFaultTest,
                         ::testing::Range(0, static_cast<int>(sizeof kCases / sizeof kCases[0])));

// Deleting with delete, from a callback, what the step walks stops the
// process at once with a message that names the way to do it.
TEST(WorldFaultDeathTest, DeletingWhatTheStepWalksStops)
{
    // In this style the child process runs the test program anew up to the death test, instead of
    // going on from a fork of a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Two things the step is using when the callback runs: a body of the pair being told, and the
    // whole group of walls.
    const std::function<void(Scene&, PhysicObject*, PhysicObject*)> deletions[] = {
        [](Scene&, PhysicObject*, PhysicObject* _other) { delete _other; },
        [](Scene& _scene, PhysicObject*, PhysicObject*) { delete _scene.walls; },
    };
    for (const auto& deletion : deletions) {
        // The block runs in the child process, so its Scene and the g_heard it sets don't appear
        // in this one. The pattern must match the message the child leaves on stderr.
        EXPECT_DEATH(
            {
                Scene scene;
                scene.addBall(0, 0, Vector2<float>(100, 0));
                scene.addWall(13, 0, 6, 100);
                g_heard = [&](PhysicObject* _self, PhysicObject* _other) { deletion(scene, _self, _other); };
                scene.world->update(0.1f);
            },
            "deleted with delete while the physics world steps");
    }
    // Leaves this process without a callback, a world or a script manager for the tests that
    // follow.
    g_heard = nullptr;
    PhysicManager::destroyInstance();
    ScriptManager::destroyInstance();
}

// A body the world holds deleted on another thread (a loader's worker)
// stops the process at once instead of racing with the step.
TEST(WorldFaultDeathTest, DeletingAWorldBodyOnAnotherThreadStops)
{
    // The body is deleted between steps and no callback is set, so the thread is the one thing
    // that can stop the process. The short update beforehand has this thread step the world.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Scene scene;
            PhysicObject* body = scene.addBall(0, 0, Vector2<float>(100, 0));
            scene.world->update(0.01f);
            std::thread worker([body] { delete body; });
            worker.join();
        },
        "deleted with delete on a thread other than the one that steps the physics world");
    PhysicManager::destroyInstance();
    ScriptManager::destroyInstance();
}

// A map's object names a world member by id: a second thread queues its
// removal (without deletion), then deletes its own object, which the world
// never held, while the main thread steps and applies the queues.
TEST(WorldFaultThreadTest, AnObjectQueuedForRemovalIsDeletedByItsThread)
{
    // Many short rounds, to give the two threads many chances to meet at different points of the
    // queueing, the deletion and the step.
    constexpr int kObjects = 400;
    PhysicManager* world = PhysicManager::getInstance();
    world->update(0.0f);
    PhysicGroup* members = world->makeGroup(3);
    for (int i = 0; i < kObjects; ++i) {
        ColliderObject* member = new ColliderObject(new BoundingConvex(4, 4));
        // 10 px apart and 4 px wide, so the members don't touch and the steps have no collisions
        // to answer.
        member->setPosition(Vector2<float>(static_cast<float>(i * 10), 0), false);
        members->addObject(member);
    }
    // Gathered before the second thread starts: it then works from the ids alone and reads neither
    // the group nor its members, which the main thread's steps change. The pointers are kept for
    // the clean-up at the end.
    std::vector<int> ids;
    std::vector<PhysicObject*> held;
    for (const auto& entry : members->getObjects()) {
        ids.push_back(entry.first);
        held.push_back(entry.second);
    }
    std::atomic<bool> done{false};
    std::thread other([&] {
        for (int id : ids) {
            ColliderObject* copy = new ColliderObject(new BoundingConvex(4, 4));
            // The copy carries a member's id and group id but is never added to a group, so the
            // world can know it only through the request queued below.
            copy->setId(id);
            copy->setGroupId(3);
            world->queueRemoveObject(copy, false);
            // Gives the main thread a chance to step between the request and the deletion. Either
            // order must work: the request may be applied before or after the copy is gone, so it
            // can't depend on the copy.
            std::this_thread::yield();
            delete copy;
        }
        // Set after the last request, so the main thread goes on stepping as long as new ones may
        // come.
        done.store(true);
    });
    while (!done.load())
        world->update(1.0f / 60.0f);
    other.join();
    // Requests queued after the loop's last update are still waiting; this step applies them
    // before the group is counted.
    world->update(1.0f / 60.0f);
    // Every member its copy named has left the group.
    EXPECT_EQ(members->getObjectCount(), 0);
    // Taken out without deletion: they are the caller's again.
    for (PhysicObject* member : held)
        if (!members->holds(member))
            delete member;
    PhysicManager::destroyInstance();
    ScriptManager::destroyInstance();
}

} // namespace
