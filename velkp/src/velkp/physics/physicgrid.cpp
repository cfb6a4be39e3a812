/*
 * Keeps a grid of root clusters centred on the origin and uses it to narrow which pairs of objects
 * detection has to test. setGrid builds the cells, and the insert, move, refresh and remove
 * methods maintain the objects listed in them. detectWithGrid locks the step around scanGrid,
 * which collects candidates for a moving object from the block of cells getGridBlock gives. Pairs
 * then go through testAsScanned, which applies the group rules, to testOnce, which tests them and
 * drops contacts that ended. setGrid and destroyGrid wait in a queue when called during a step.
 */
#include "velkp/physics/physicmanager.h"

#include "velkp/physics/colliderobject.h"
#include "velkp/physics/physiccluster.h"
#include "velkp/physics/physicgroup.h"
#include "velkp/physics/physicobject.h"

#include "utils/loghook.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace velkp {

bool PhysicManager::isGridCell(const Vector2<int>& _cell) const
{
    return 0 <= _cell.getX() && _cell.getX() < static_cast<int>(m_grid.size()) && 0 <= _cell.getY() &&
           !m_grid.empty() && _cell.getY() < static_cast<int>(m_grid.front().size());
}

// Gives null outside the grid, so callers can pass the cell (-1, -1) of an object that has none.
PhysicCluster* PhysicManager::getRootCluster(const Vector2<int>& _cell) const
{
    return isGridCell(_cell) ? m_grid[static_cast<std::size_t>(_cell.getX())][static_cast<std::size_t>(_cell.getY())]
                             : nullptr;
}

void PhysicManager::setGrid(const Vector2<float>& _cellSize, const Vector2<int>& _cellCount)
{
    const bool sizeValid = std::isfinite(_cellSize.getX()) && std::isfinite(_cellSize.getY()) &&
                           _cellSize.getX() > 0.0f && _cellSize.getY() > 0.0f;
    if (!sizeValid || _cellCount.getX() < 1 || _cellCount.getY() < 1) {
        tools::logWarning("Warning : a physics grid needs at least one cell of a positive size, the grid is kept.\n");
        return;
    }
    if (isStepping()) {
        // Both values are captured by copy, since the referenced arguments may be gone when this
        // runs after the step.
        queueAfterStep([this, _cellSize, _cellCount] { setGrid(_cellSize, _cellCount); });
        return;
    }
    // An unchanged grid keeps its clusters and their objects. destroyGrid sets both members to -1,
    // so the same values build a new grid after it.
    if (_cellSize.getX() == m_cellSize.getX() && _cellSize.getY() == m_cellSize.getY() &&
        _cellCount.getX() == m_cellCount.getX() && _cellCount.getY() == m_cellCount.getY())
        return;
    // The new cells start empty; objects listed in the old ones are not carried over here.
    destroyGrid();
    m_useGrid = true;
    m_cellSize = _cellSize;
    m_cellCount = _cellCount;
    const int rootId = m_rootCell.getY() * _cellCount.getX() + m_rootCell.getX();
    m_grid.resize(static_cast<std::size_t>(_cellCount.getX()));
    for (int i = 0; i < _cellCount.getX(); ++i) {
        std::vector<PhysicCluster*>& column = m_grid[static_cast<std::size_t>(i)];
        column.resize(static_cast<std::size_t>(_cellCount.getY()));
        for (int j = 0; j < _cellCount.getY(); ++j) {
            // Halving in float centres odd counts too: 4 columns of size 10 start at -20, 3
            // columns at -15.
            const Vector2<float> offset(static_cast<float>(i) - _cellCount.getX() / 2.0f,
                                        static_cast<float>(j) - _cellCount.getY() / 2.0f);
            PhysicCluster* root = new PhysicCluster(rootId, offset, _cellSize);
            root->setCell(Vector2<int>(i, j));
            column[static_cast<std::size_t>(j)] = root;
        }
    }
}

void PhysicManager::destroyGrid()
{
    if (isStepping()) {
        queueAfterStep([this] { destroyGrid(); });
        return;
    }
    for (std::vector<PhysicCluster*>& column : m_grid)
        for (PhysicCluster* root : column)
            delete root;
    m_grid.clear();
    m_cellSize = Vector2<float>(-1.0f, -1.0f);
    m_cellCount = Vector2<int>(-1, -1);
}

void PhysicManager::insertInGrid(PhysicObject* _object)
{
    if (!m_useGrid || m_grid.empty() || !_object)
        return;
    const BoundingShape* shape = _object->getBoundingShape();
    if (!shape)
        return;
    // Only the cells under the shape's bounding circle can overlap it.
    const Vector2<float> center(shape->getCenter());
    const float radius = shape->getRadius();
    auto cellOf = [](float _coordinate, float _size, int _count) {
        // Adding half the grid's size moves its low edge to 0. With 4 cells of size 10, -12 gives
        // 0.8 and cell 0, while 25 gives 4.5 and is clamped to cell 3. The clamp comes before the
        // cast because converting a float beyond int's range is undefined.
        const float cell = std::floor((_coordinate + _size * (_count / 2.0f)) / _size);
        return static_cast<int>(std::fmin(std::fmax(cell, 0.0f), static_cast<float>(_count - 1)));
    };
    if (!std::isfinite(center.getX()) || !std::isfinite(center.getY()) || !std::isfinite(radius))
        return;
    const int columnFrom = cellOf(center.getX() - radius, m_cellSize.getX(), m_cellCount.getX());
    const int columnTo = cellOf(center.getX() + radius, m_cellSize.getX(), m_cellCount.getX());
    const int rowFrom = cellOf(center.getY() - radius, m_cellSize.getY(), m_cellCount.getY());
    const int rowTo = cellOf(center.getY() + radius, m_cellSize.getY(), m_cellCount.getY());
    for (int j = rowFrom; j <= rowTo; ++j) {
        for (int i = columnFrom; i <= columnTo; ++i) {
            // The circle is a rough bound, so findCluster still tests the shape itself. A shape
            // outside the grid is clamped to a border cell but overlaps nothing there and is not
            // added.
            PhysicCluster* deepest = m_grid[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]->findCluster(_object);
            if (deepest) {
                deepest->addObject(_object);
                // An object may be listed under several cells but remembers one, the last that
                // overlapped: the highest row, then the highest column.
                _object->setGridCell(Vector2<int>(i, j));
            }
        }
    }
}

void PhysicManager::moveInGrid(const Vector2<int>& _cell, PhysicObject* _object)
{
    if (!m_useGrid || !_object)
        return;
    PhysicCluster* target = getRootCluster(_cell);
    if (!target)
        return;
    // Takes the object out of the root of its recorded cell alone. That record is not updated
    // here.
    if (PhysicCluster* current = getRootCluster(_object->getGridCell()))
        current->removeObject(_object);
    target->addObject(_object);
}

void PhysicManager::refreshGridCell(PhysicObject* _object)
{
    if (!m_useGrid || !_object)
        return;
    const Vector2<int> previous = _object->getPreviousGridCell();
    const Vector2<int> current = _object->getGridCell();
    if (previous.getX() != current.getX() || previous.getY() != current.getY())
        if (PhysicCluster* old = getRootCluster(previous))
            old->removeObject(_object);
    // addObject refuses an id already listed, so a refresh within the same cell adds no duplicate.
    if (PhysicCluster* now = getRootCluster(current))
        now->addObject(_object);
}

void PhysicManager::removeFromGridCell(const Vector2<int>& _cell, PhysicObject* _object)
{
    if (PhysicCluster* root = getRootCluster(_cell))
        root->removeObject(_object);
}

void PhysicManager::removeFromGrid(PhysicObject* _object)
{
    // The recorded cell names one of possibly several cells that list the object, so the whole
    // grid is walked.
    for (std::vector<PhysicCluster*>& column : m_grid)
        for (PhysicCluster* root : column)
            root->removeObject(_object);
}

void PhysicManager::collectColliders(std::map<int, ColliderObject*>& _colliders, int _x, int _y) const
{
    if (m_grid.empty())
        return;
    const int columns = static_cast<int>(m_grid.size());
    const int rows = static_cast<int>(m_grid.front().size());
    // -1 takes the whole dimension, another value the cell and its neighbours: with 5 columns, 2
    // gives 1 to 3 and 0 gives 0 to 1.
    const int columnFrom = _x == -1 ? 0 : std::max(_x - 1, 0);
    const int columnTo = _x == -1 ? columns - 1 : std::min(_x + 1, columns - 1);
    const int rowFrom = _y == -1 ? 0 : std::max(_y - 1, 0);
    const int rowTo = _y == -1 ? rows - 1 : std::min(_y + 1, rows - 1);
    // Adds to _colliders without clearing it. The map's keys leave one entry for a collider found
    // in several cells, and the check of the type name is what permits the static_cast.
    for (int i = columnFrom; i <= columnTo; ++i)
        for (int j = rowFrom; j <= rowTo; ++j)
            for (const PhysicCluster::ObjectList::value_type& entry :
                 m_grid[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]->objects())
                if (entry.second->getTypeName() == "ColliderObject")
                    _colliders.emplace(entry.first, static_cast<ColliderObject*>(entry.second));
}

void PhysicManager::addGridObject(PhysicObject* _object)
{
    if (m_useGrid && _object)
        m_gridObjects[_object->getId()] = _object;
}

void PhysicManager::addGridEntry(PhysicObject* _object)
{
    if (m_useGrid && _object)
        m_gridEntries.push_back(_object);
}

namespace {

// Detection visits groups in ascending id, then their members in ascending id.
bool visitsBefore(const PhysicObject* _a, const PhysicObject* _b)
{
    if (_a->getGroupId() != _b->getGroupId())
        return _a->getGroupId() < _b->getGroupId();
    if (_a->getId() != _b->getId())
        return _a->getId() < _b->getId();
    // std::less orders unrelated pointers, which plain < does not promise, so equal ids still have
    // a consistent order.
    return std::less<const PhysicObject*>()(_a, _b);
}

bool isMoving(const PhysicObject* _object)
{
    return _object->isActive() && !_object->isStatic();
}

// How far from its position the object's shape can touch anything within
// the step: its bounding circle, the offset of its shape and its motion.
float stepReach(const PhysicObject* _object, float _dt)
{
    // A sum of lengths is a bound whichever way offset and velocity point, and the margin below
    // absorbs rounding. Radius 1, no offset and 1 unit of motion give 2 * 1.001 + 0.01 = 2.012.
    const float reach = _object->getBoundingRadius() + _object->getRotatedOffset().length() +
                        _object->getLinearVelocity().length() * _dt;
    return reach * 1.001f + 0.01f;
}

} // namespace

bool PhysicManager::getGridBlock(const PhysicObject* _object, float _reach, Vector2<int>& _from, Vector2<int>& _to) const
{
    if (m_grid.empty())
        return false;
    const int columns = static_cast<int>(m_grid.size());
    const int rows = static_cast<int>(m_grid.front().size());
    const Vector2<int> cell = _object->getGridCell();
    // Without a cell: cell (0, 0) alone; a cell of an earlier grid tests nothing.
    if (cell.getX() == -1 && cell.getY() == -1) {
        _from = Vector2<int>(0, 0);
        _to = Vector2<int>(0, 0);
        return true;
    }
    if (cell.getX() < 0 || cell.getX() >= columns || cell.getY() < 0 || cell.getY() >= rows)
        return false;
    // The cells within reach of the position, at least the object's own.
    const Vector2<float> position = _object->getPosition();
    if (!std::isfinite(position.getX()) || !std::isfinite(position.getY()) || !std::isfinite(_reach))
        return false;
    auto index = [](float _coordinate, float _size, int _count) {
        const float at = std::floor((_coordinate + _size * (_count / 2.0f)) / _size);
        return static_cast<int>(std::fmin(std::fmax(at, 0.0f), static_cast<float>(_count - 1)));
    };
    // The recorded cell can differ from the one under the position, so the block is stretched to
    // include it.
    _from = Vector2<int>(std::min(index(position.getX() - _reach, m_cellSize.getX(), columns), cell.getX()),
                         std::min(index(position.getY() - _reach, m_cellSize.getY(), rows), cell.getY()));
    _to = Vector2<int>(std::max(index(position.getX() + _reach, m_cellSize.getX(), columns), cell.getX()),
                       std::max(index(position.getY() + _reach, m_cellSize.getY(), rows), cell.getY()));
    return true;
}

bool PhysicManager::getGridBlock(const PhysicObject* _object, Vector2<int>& _from, Vector2<int>& _to) const
{
    // A time step of 0 leaves motion out of the reach. The block is then widened to cover at least
    // the direct neighbours of the object's cell.
    if (!getGridBlock(_object, 2.0f * stepReach(_object, 0.0f), _from, _to))
        return false;
    const Vector2<int> cell = _object->getGridCell();
    if (cell.getX() == -1 && cell.getY() == -1)
        return true;
    const int columns = static_cast<int>(m_grid.size());
    const int rows = static_cast<int>(m_grid.front().size());
    _from = Vector2<int>(std::min(_from.getX(), std::max(cell.getX() - 1, 0)),
                         std::min(_from.getY(), std::max(cell.getY() - 1, 0)));
    _to = Vector2<int>(std::max(_to.getX(), std::min(cell.getX() + 1, columns - 1)),
                       std::max(_to.getY(), std::min(cell.getY() + 1, rows - 1)));
    return true;
}

// A hit leaves the contacts to testPair. Otherwise, whether the two were too far apart or tested
// without a hit, both sides forget each other, so no contact outlasts the touch.
void PhysicManager::testOnce(PhysicObject* _objectA, PhysicObject* _objectB, float _dt, bool _collide)
{
    bool hit = false;
    if (isSweptNear(_objectA, _objectB, _dt)) {
        noteNear(_objectA, _objectB, _collide);
        hit = testPair(_objectA, _objectB, _dt, _collide, true);
    }
    if (!hit) {
        if (_objectA->hasContact(_objectB))
            _objectA->removeContact(_objectB);
        if (_objectB->hasContact(_objectA))
            _objectB->removeContact(_objectA);
    }
}

// Puts the pair in visiting order first, so the outcome doesn't depend on which object found the
// other. For groups 1 and 3 where 3 alone lists 1, the test runs from 3's object, and 3 also
// decides whether they collide.
void PhysicManager::testAsScanned(PhysicObject* _object, PhysicObject* _other, float _dt)
{
    if (visitsBefore(_other, _object))
        std::swap(_object, _other);
    PhysicGroup* group = getGroup(_object->getGroupId());
    PhysicGroup* otherGroup = getGroup(_other->getGroupId());
    if (!group || !otherGroup)
        return;
    const bool active = _object->isActive() && _other->isActive();
    if (group == otherGroup) {
        if (!testsMembers(group))
            return;
        if (active) {
            testOnce(_object, _other, _dt, membersCollide(group));
        } else {
            // Within a tested group, a pair with an inactive member loses its contact. Between two
            // groups such a pair returns below with its contacts untouched.
            if (_object->hasContact(_other))
                _object->removeContact(_other);
            if (_other->hasContact(_object))
                _other->removeContact(_object);
        }
        return;
    }
    if (!active)
        return;
    // Between two groups: once, from the lower id that lists the other.
    if (group->isInteractingWith(otherGroup->getId()))
        testOnce(_object, _other, _dt, group->isCollidingWith(otherGroup->getId()));
    else if (otherGroup->isInteractingWith(group->getId()))
        testOnce(_other, _object, _dt, otherGroup->isCollidingWith(group->getId()));
}

bool PhysicManager::detectWithGrid(float _dt)
{
    // From a callback it would walk the candidates the running one walks.
    if (isTelling()) {
        refuseInStep("detectWithGrid");
        return true;
    }
    {
        // The lock must end before runAfterStep: a queued setGrid that still found isStepping true
        // would just queue itself again.
        StepLock lock(*this);
        scanGrid(_dt);
    }
    runAfterStep();
    return true;
}

void PhysicManager::scanGrid(float _dt)
{
    // Each pair is tested as group-by-group detection tests it, however many
    // cells the two share: the grid only narrows the search. A moving pair
    // is met from the side of the larger reach at least, once.
    m_nearStatics.clear();
    m_nearStaticsSorted = true;
    // Zero is the pass of no object.
    if (++m_detectionPass == 0)
        ++m_detectionPass;
    auto visitOrder = [](const Candidate& _a, const Candidate& _b) {
        if (_a.groupId != _b.groupId)
            return _a.groupId < _b.groupId;
        if (_a.id != _b.id)
            return _a.id < _b.id;
        return std::less<const PhysicObject*>()(_a.object, _b.object);
    };
    for (GroupMap::value_type& group : m_groups) {
        for (const PhysicGroup::ObjectMap::value_type& entry : group.second->getObjects()) {
            PhysicObject* object = entry.second;
            if (!isMoving(object))
                continue;
            m_candidates.clear();
            Vector2<int> from;
            Vector2<int> to;
            // Two objects can touch while their positions are no further apart than the sum of
            // their reaches, at most twice the larger. With reaches 3 and 1 that is 4: the first
            // searches 6 and finds the other, the second searches 2 and may miss it.
            if (getGridBlock(object, 2.0f * stepReach(object, _dt), from, to))
                for (int i = from.getX(); i <= to.getX(); ++i)
                    for (int j = from.getY(); j <= to.getY(); ++j)
                        for (const PhysicCluster::ObjectList::value_type& other :
                             m_grid[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]->objects())
                            m_candidates.push_back(Candidate{other.second->getGroupId(), other.second->getId(), other.second});
            // These are candidates wherever the object is, even when getGridBlock gives no block.
            for (const std::map<int, PhysicObject*>::value_type& extra : m_gridExtraObjects)
                m_candidates.push_back(Candidate{extra.second->getGroupId(), extra.second->getId(), extra.second});
            // Sorting fixes the order of the tests and brings together the repeats of an object
            // listed in several cells, as std::unique needs.
            std::sort(m_candidates.begin(), m_candidates.end(), visitOrder);
            m_candidates.erase(std::unique(m_candidates.begin(), m_candidates.end(),
                                           [](const Candidate& _a, const Candidate& _b) { return _a.object == _b.object; }),
                               m_candidates.end());
            const Candidate self{object->getGroupId(), object->getId(), object};
            for (const Candidate& candidate : m_candidates) {
                PhysicObject* other = candidate.object;
                if (other == object)
                    continue;
                if (isMoving(other)) {
                    // Say object 1 has reach 1 and object 2 reach 3. If 1 found 2 on its own
                    // visit, it stands in 2's m_metEarlier and the pair is done; if it missed 2,
                    // the pair is tested now.
                    if (visitOrder(candidate, self)) {
                        // Visited before: tested then when it found this one.
                        if (object->m_metPass == m_detectionPass &&
                            std::find(object->m_metEarlier.begin(), object->m_metEarlier.end(), other) !=
                                object->m_metEarlier.end())
                            continue;
                    } else {
                        // A different m_metPass marks a list left from an earlier pass. Clearing
                        // it on first use saves a loop over the objects before the scan.
                        if (other->m_metPass != m_detectionPass) {
                            other->m_metPass = m_detectionPass;
                            other->m_metEarlier.clear();
                        }
                        other->m_metEarlier.push_back(object);
                    }
                }
                // An object that isn't moving gets no visit of its own, so a pair with one needs
                // no record to be tested once.
                testAsScanned(object, other, _dt);
            }
        }
    }
}

} // namespace velkp
