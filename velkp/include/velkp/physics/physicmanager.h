#ifndef VELKP_PHYSICS_PHYSICMANAGER_H
#define VELKP_PHYSICS_PHYSICMANAGER_H

#include "velkp/maths/vector2.h"
#include "velkp/physics/sintersection.h"

#include "utils/mutex.h"

#include <array>
#include <atomic>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace velkp {

class BoundingShape;
class ColliderObject;
class DynamicObject;
class PhysicCluster;
class PhysicGroup;
class PhysicObject;

// The physics world, a process-wide singleton: owns the groups by id (and
// through them every object), the objects of its registry and the optional
// grid of clusters that lists objects by place; steps them once per frame.
// Objects wait in two locked queues (any thread may queue) until the next step
// applies them; the queues only borrow them, except a removal queued with
// deletion.
// The world is locked while it steps (update, and detection or resolution
// called on their own): what a collision callback asks that changes the
// records, objects or groups is one entry of one queue, named by the objects
// it touches (a deleted object takes its entries with it), carried out once
// the step has ended, in the order asked; records made so are answered by
// the next step, once (a pair its detection finds again is answered by the
// detection's record), and a body the running step answers nothing of (one
// a callback woke) waits for them where it is when they come before the
// step's end. Calls whose answer cannot
// wait (makeGroup, takeEarliestIntersection, removeIntersection,
// destroyInstance) and the step's own passes called from a callback (update,
// detection, resolution, the passes over every object) are refused then with
// one warning, the world left as it was. What a callback or a queued call throws reaches the caller
// of update with the world unlocked: the step's records go, its bodies stay
// where it left them, queued calls not yet carried out wait for the next
// step.
class PhysicManager {
public:
    typedef std::map<int, PhysicGroup*> GroupMap;

    // Creates the world on first use and registers its script types.
    static PhysicManager* getInstance();
    // The world when one exists; never makes one.
    static PhysicManager* findInstance() { return s_instance; }
    // Refused from a callback of a step; asked by a call queued after the
    // step, the world goes once the queue has run.
    static void destroyInstance();

    // One world step of _dt seconds, at most 0.125. A paused world only
    // resumes when asked to on the next update.
    void update(float _dt);
    // Whether a step runs (its callbacks are being told).
    bool isStepping() const { return m_stepDepth > 0; }
    // Runs _call at once, or, while a step runs, once it has ended, in order
    // with the world's own queued calls.
    void callAfterStep(std::function<void()> _call);
    // The next update only resumes the world.
    void skipNextUpdate();
    bool isPaused() const { return m_paused; }
    // Pauses or resumes the world on its own.
    void setPaused(bool _paused) { m_paused = _paused; }
    Vector2<float> getGravity() const { return m_gravity; }
    float getGravityScale() const { return m_gravityScale; }

    // A new empty group; null when the id is taken (or a step runs).
    PhysicGroup* makeGroup(int _id);
    // Takes the group under its id; false (the caller keeps it) when taken.
    // While a step runs, a free id takes it at once and registers it after
    // the step (deleted with a warning when another group holds its id by
    // then); a group the world holds already, or queued already, is left as
    // it is.
    bool addGroup(PhysicGroup* _group);
    PhysicGroup* getGroup(int _id) const;
    const GroupMap& getGroups() const { return m_groups; }
    // Hands the group back to the caller.
    void removeGroup(int _id);
    // Deletes the group registered under the given group's id.
    void deleteGroup(PhysicGroup* _group);
    bool deleteAllGroups();
    // Copies of unknown groups; clones of the members of known ones.
    void mergeGroups(const GroupMap& _groups);
    // Takes out (without deleting) the members carrying the ids of the given
    // groups' members.
    void removeGroupObjects(const GroupMap& _groups);
    // One-way: the first group is tested against the second.
    bool addInteraction(int _groupId, int _otherGroupId, bool _collide);
    bool removeInteraction(int _groupId, int _otherGroupId);

    // The stepping thread (the one that updates the world; at first the one
    // that made it). Only it reads or writes the world's lists and its
    // objects' world state; other threads use the queueing calls, and delete
    // only objects the world does not hold. While a step runs, the group and
    // object calls here are queued and answer true, except addObject for a
    // group that does not exist without the make-group flag (false at once). A queued addObject
    // whose group has gone by the time it runs leaves the object in the
    // registry (with a warning), deleted with the world.
    bool addObject(PhysicObject* _object, int _groupId, bool _makeGroup);
    bool removeObject(PhysicObject* _object, int _groupId, bool _delete);
    // Forgets an object that is being deleted: out of the grid and its
    // group, by pointer.
    void detachObject(PhysicObject* _object);

    // Any thread.
    bool queueAddObject(PhysicObject* _object);
    bool queueRemoveObject(PhysicObject* _object, bool _delete);
    // Main thread: removals, then additions.
    void applyPendingChanges();
    void applyPendingAdditions();
    void applyPendingRemovals();

    // Applies the removals, deletes every group and drops the queues.
    void clear();
    // The circle-bounded member nearest the point among those that hold it.
    PhysicObject* getObjectAt(const Vector2<float>& _point, int _groupId) const;
    int getObjectCount() const;
    void printContents() const;

    // The passes of a step over every object, groups and objects in
    // ascending id.
    void applyGravity();
    void integrate(float _dt);
    void resetContacts();
    void endStep();
    void moveAll(float _dt);
    void advanceAll(float _time);
    // Group by group detection; always true. Each pair is tested once a
    // step, two static objects never.
    bool detectPairs(float _dt);
    // Whether a group's members are tested against each other (it tests
    // itself or lists itself), and whether their hits collide.
    static bool testsMembers(const PhysicGroup* _group);
    static bool membersCollide(const PhysicGroup* _group);
    // The broad test: the bounding circles grown by the max speeds.
    bool isSweptNear(PhysicObject* _objectA, PhysicObject* _objectB, float _dt) const;
    // The narrow test of one pair: true when it touches within the step and
    // no filter vetoes it. With _act, a hit is recorded (_collide) or, at
    // time 0, notified to both.
    bool testPair(PhysicObject* _objectA, PhysicObject* _objectB, float _dt, bool _collide, bool _act);
    // True when the object's one-way normal lets the hit through: _normal
    // points along it, or the other object moves against it.
    static bool isOneWayFiltered(const PhysicObject* _object, const Vector2<float>& _normal,
                                 const Vector2<float>& _otherVelocity);
    // A record made while a step runs (from a collision callback) is queued:
    // it joins the list once the step has ended and the next step answers it.
    void recordIntersection(PhysicObject* _objectA, PhysicObject* _objectB, float _time,
                            const Vector2<float>& _normal, const Vector2<float>& _oppositeNormal,
                            const Vector2<float>& _separation, const Vector2<float>& _contactPoint, int _info);
    // Moves everything up to each record in time order and answers it; the
    // records it has when it begins, at most, and never back in time.
    void resolveIntersections(float _dt);
    // The earliest record, the first added among equal times; null when none
    // (and, with a warning, while a step runs).
    std::unique_ptr<SIntersection> takeEarliestIntersection();
    void shiftIntersectionTimes(float _time);
    void deleteIntersections();
    // Refused (with a warning) while a step runs.
    void removeIntersection(const SIntersection* _record);
    // The records waiting to be answered, in the order they were made; while
    // resolveIntersections answers them, in the reverse of the order it
    // answers them (the next one last).
    const std::vector<std::unique_ptr<SIntersection>>& getIntersections() const { return m_intersections; }
    // The impulse and position correction of one record.
    void respond(SIntersection* _record);
    // Whether a static object the body touches in this step stands against
    // the push.
    bool isBackedAgainst(const PhysicObject* _object, const Vector2<float>& _push) const;
    // The part of a push the body can make before it runs into a static
    // object it may collide with and met in this step's detection.
    float freePath(const PhysicObject* _mover, const PhysicObject* _except, const Vector2<float>& _push) const;
    // Notes a static object near a moving one for the pushes of the step.
    void noteNear(PhysicObject* _objectA, PhysicObject* _objectB, bool _collide);

    // Whether two bounding shapes overlap now; false for shapes of kind 0.
    static bool shapesOverlap(const BoundingShape* _shapeA, const BoundingShape* _shapeB);

    // The grid: cells of _cellSize, _cellCount of them centred on the
    // origin; objects already in the world are not listed again. Sets the
    // grid flag. Refuses (with a warning) a count below 1 or a size that is
    // not positive.
    void setGrid(const Vector2<float>& _cellSize, const Vector2<int>& _cellCount);
    void destroyGrid();
    void setUseGrid(bool _useGrid) { m_useGrid = _useGrid; }
    bool isUsingGrid() const { return m_useGrid; }
    // Whether a group of the world holds the object: only those are listed
    // in the grid.
    bool isInWorld(const PhysicObject* _object) const;
    // Lists the object in every cell its shape overlaps.
    void insertInGrid(PhysicObject* _object);
    void removeFromGrid(PhysicObject* _object);
    void moveInGrid(const Vector2<int>& _cell, PhysicObject* _object);
    void refreshGridCell(PhysicObject* _object);
    void removeFromGridCell(const Vector2<int>& _cell, PhysicObject* _object);
    // The colliders listed around a cell (-1: every column or row).
    void collectColliders(std::map<int, ColliderObject*>& _colliders, int _x, int _y) const;
    void addGridObject(PhysicObject* _object);
    void addGridEntry(PhysicObject* _object);
    // Detection of one step through the grid; always true.
    bool detectWithGrid(float _dt);
    Vector2<int> getGridCellCount() const { return m_cellCount; }
    Vector2<float> getGridCellSize() const { return m_cellSize; }

    // Whether the object overlaps an active member of the group now.
    bool touchesGroup(PhysicObject* _object, PhysicGroup* _group);
    bool touchesGroup(PhysicObject* _object, int _groupId);
    bool touchesGroupInGrid(PhysicObject* _object, PhysicGroup* _group);
    bool touchesGroupByScan(PhysicObject* _object, PhysicGroup* _group);
    // Detection of the pairs that involve a listed object, the listed pairs
    // left out; true when an inter-group test hit. From a callback of a step
    // its records wait for the step to end and the touching pairs it would
    // tell (without collision) are told once the step has ended.
    bool detectPairsExcept(const std::vector<std::pair<PhysicObject*, PhysicObject*>>& _pairs, float _dt);
    // The registry owns what it holds while no group does (a group that takes
    // a registered object becomes its one owner); a registered object leaves
    // the registry when deleted. A newcomer whose id is held gets a free one.
    bool registerObject(PhysicObject* _object);
    PhysicObject* getRegisteredObject(int _id) const;
    void unregisterObject(PhysicObject* _object);
    void unregisterObject(int _id);
    void addToOwnGroup(PhysicObject* _object);
    // Places two bodies beside the source and sends them off in two
    // directions spread around its velocity.
    void launchSplit(PhysicObject* _source, const Vector2<float>& _direction, DynamicObject* _first,
                     DynamicObject* _second);

    static constexpr float MaxStep = 0.125f;

private:
    friend class PhysicGroup;
    friend class PhysicObject;
    // Forgets every pending addition or removal that names an object being
    // deleted (under their mutexes, from any thread) and, on the stepping
    // thread, every record, queued call, grid list entry and other body's
    // contact that names it (its destructor calls it).
    void forgetObject(const PhysicObject* _object);
    void forgetQueued(const PhysicObject* _object);
    // Drops the world bodies' contacts that name an object no longer in the
    // world (its thread may delete it unseen); between steps, on the
    // stepping thread.
    void forgetOutsideWorld();
    // Takes a world group being deleted with delete between steps out of
    // the world (its destructor calls it): the members with an outside
    // owner are released, its queued calls go.
    void forgetGroup(const PhysicGroup* _group);
    bool onSteppingThread() const { return std::this_thread::get_id() == m_stepThread.load(); }
    // Writes what was deleted, when, and how to do it instead, then aborts.
    [[noreturn]] static void stopOnDeletion(const char* _what, bool _otherThread = false);
    std::atomic<std::thread::id> m_stepThread{std::this_thread::get_id()};
    PhysicManager();
    virtual ~PhysicManager();
    PhysicManager(const PhysicManager&) = delete;
    PhysicManager& operator=(const PhysicManager&) = delete;

    // A static object that stops a push at once: the object, its normal
    // toward the body and how deep the body is in it.
    struct Stop {
        const PhysicObject* wall = nullptr;
        Vector2<float> normal;
        float depth = 0.0f;
    };
    // freePath that also passes over _alsoExcept and tells what stopped the
    // push at once.
    float freePath(const PhysicObject* _mover, const PhysicObject* _except, const Vector2<float>& _push,
                   const PhysicObject* _alsoExcept, Stop* _stop) const;
    // The push out of _wall for a body that _stop holds: to where the line of
    // _wall's face (moved out by the push) crosses the line of the stopping
    // wall's face (moved out by its depth), shortened by the other static
    // objects met in detection. (0, 0) when the push and the stopping wall's
    // normal are within about 0.6 degrees of parallel (|sin| < 0.01), when
    // the crossing lies 1000 units or more away, or when earlier pushes of
    // the step already made the push; nothing else refuses it, however
    // narrow the corner.
    Vector2<float> cornerPush(const PhysicObject* _mover, const PhysicObject* _wall, const Vector2<float>& _push,
                              const Stop& _stop) const;
    // Whether the group is one of the world's (by pointer).
    bool isRegistered(const PhysicGroup* _group) const;
    // Takes the members with an outside owner out of the group and the grid.
    void releaseOutsideOwned(PhysicGroup* _group);
    bool isGridCell(const Vector2<int>& _cell) const;
    PhysicCluster* getRootCluster(const Vector2<int>& _cell) const;
    // The cells within _reach of the object, limited to the grid, its own
    // cell included; cell (0, 0) without a cell; false when it has a cell
    // outside the grid.
    bool getGridBlock(const PhysicObject* _object, float _reach, Vector2<int>& _from, Vector2<int>& _to) const;
    // The block of the touching queries: the cells around the object's cell
    // and those within reach of its shape.
    bool getGridBlock(const PhysicObject* _object, Vector2<int>& _from, Vector2<int>& _to) const;
    // One narrow test; a miss forgets the pair's contacts.
    void testOnce(PhysicObject* _objectA, PhysicObject* _objectB, float _dt, bool _collide);
    // The tests group-by-group detection makes for this pair of objects.
    void testAsScanned(PhysicObject* _object, PhysicObject* _other, float _dt);
    bool touches(PhysicObject* _object, PhysicObject* _other);
    template <typename Action>
    void forEachObject(Action _action);

    static PhysicManager* s_instance;

    // The running step's records; between steps, those that callbacks made
    // in the last one, for the next.
    std::vector<std::unique_ptr<SIntersection>> m_intersections;
    // The static objects each moving one may collide with in this step, as
    // (moving, static) pairs; sorted by the moving one before the first look-up.
    mutable std::vector<std::pair<const PhysicObject*, const PhysicObject*>> m_nearStatics;
    mutable bool m_nearStaticsSorted = true;
    // Grid detection's scratch, kept between steps: the candidates of one
    // object (group id, id, object), and the number of the pass, which tells
    // the objects' lists of moving objects met (PhysicObject) of this pass
    // from older ones.
    struct Candidate {
        int groupId;
        int id;
        PhysicObject* object;
    };
    std::vector<Candidate> m_candidates;
    unsigned m_detectionPass = 0;
    // The world lock: steps (and detections or resolutions) under way.
    // Unlocking carries out nothing: the queue runs once the lock is gone,
    // never from a destructor, so that what a queued call throws reaches the
    // caller.
    int m_stepDepth = 0;
    class StepLock {
    public:
        explicit StepLock(PhysicManager& _world) : m_world(_world) { ++m_world.m_stepDepth; }
        ~StepLock() { --m_world.m_stepDepth; }
        StepLock(const StepLock&) = delete;
        StepLock& operator=(const StepLock&) = delete;

    private:
        PhysicManager& m_world;
    };
    // A call queued while a step runs, with the objects and groups it
    // names (a deleted object cancels it). One that waits is left for the
    // next run of the queue: a pair found by a callback told by the queue.
    // A record a callback made joins the list by such a call, which holds
    // it: record points to it, null for other calls.
    struct AfterStep {
        std::function<void()> call;
        std::vector<const void*> names;
        bool waits = false;
        SIntersection* record = nullptr;
    };
    bool isQueued(const void* _name) const;
    // Whether a group of the world holds the object, by pointer only: what a
    // record or queued call names may have left the world and been deleted
    // on another thread since.
    bool holdsObject(const PhysicObject* _object) const;
    // Whether the body stays where it is for a move of _time in the running
    // step: the step answers none of its records, and a callback's record,
    // queued for the next step, names it and comes within the move.
    bool waitsForRecord(const PhysicObject* _object, float _time) const;
    // Whether a callback's record waits in the queue.
    bool hasQueuedRecords() const;
    // The queued records whose bodies moved _time on come that much sooner.
    void passQueuedRecords(float _time);
    // The step's passes without the lock and the queue.
    void stepLocked(float _dt);
    void scanGroups(float _dt);
    void scanGrid(float _dt);
    void answerRecords(float _dt);
    std::deque<AfterStep> m_afterStep;
    // Runs of the queue under way, and whether a queued call asked for the
    // world's end (carried out once the queue has run).
    int m_queueRuns = 0;
    bool m_destroyAfterQueue = false;
    void queueAfterStep(std::function<void()> _call, std::vector<const void*> _names = {});
    void runAfterStep();
    void runQueue();
    void cancelNamed(const void* _name);
    // Queues the telling of a pair a callback's detection would have told
    // at once (touching without collision), named by both objects; one found
    // while the queue runs waits for its next run.
    void queueTell(PhysicObject* _objectA, PhysicObject* _objectB, int _info);
    // The record being answered and the pair being told: a deletion during
    // the call clears them.
    SIntersection* m_answering = nullptr;
    std::vector<std::array<PhysicObject*, 2>> m_told;
    // Whether a callback is being told: the step's own passes refuse it, and
    // what it records waits for the next step.
    bool isTelling() const { return !m_told.empty(); }
    // Tells both objects of a pair (onContact, then notifyCollision, A first).
    void tellPair(PhysicObject* _objectA, PhysicObject* _objectB, int _contactInfo, int _notifyInfo);
    // The answers of resolveIntersections: the records ordered last answered
    // first (their made positions beside them), each object's records, and
    // those answered, kept until the step ends.
    std::vector<std::size_t> m_madeAt;
    std::vector<std::pair<const PhysicObject*, const SIntersection*>> m_recordsOf;
    std::vector<std::unique_ptr<SIntersection>> m_answered;
    void orderForAnswers();
    std::unique_ptr<SIntersection> takeNextAnswer();
    void shiftWaitingTimes(float _advance);
    // The unlocked forms of the calls that the lock queues or refuses.
    std::unique_ptr<SIntersection> takeEarliest();
    void dropIntersections();
    bool addGroupNow(PhysicGroup* _group);
    void removeGroupMembers(const std::vector<std::pair<int, std::vector<int>>>& _members);
    // The one warning of a call that a running step refuses.
    static void refuseInStep(const char* _call);
    Vector2<float> m_gravity;
    float m_gravityScale;
    std::map<int, PhysicObject*> m_registry;
    GroupMap m_groups;
    tools::Mutex m_additionsMutex;
    std::map<int, PhysicObject*> m_pendingAdditions;
    tools::Mutex m_removalsMutex;
    // A queued removal, keyed by (by id, object id): of the object itself,
    // or, once the queued object (outside the world) was deleted, of the
    // world member stored under its id in the group it named. The removals
    // of objects run first, in id order, then those by id.
    struct Removal {
        PhysicObject* object = nullptr;
        bool erase = false;
        int groupId = -1;
        // The queued object, compared only: the world's copy of it is the
        // member taken when another object's copy holds the id.
        const void* source = nullptr;
    };
    typedef std::map<std::pair<bool, int>, Removal> RemovalMap;
    RemovalMap m_pendingRemovals;
    std::map<int, PhysicObject*> m_gridObjects;
    std::list<PhysicObject*> m_gridEntries;
    // Root clusters by [column][row].
    std::vector<std::vector<PhysicCluster*>> m_grid;
    bool m_useGrid;
    Vector2<float> m_cellSize;
    Vector2<int> m_cellCount;
    Vector2<int> m_rootCell;
    std::map<int, PhysicObject*> m_gridExtraObjects;
    bool m_paused;
    bool m_resumeOnNextUpdate;
};

} // namespace velkp

#endif
