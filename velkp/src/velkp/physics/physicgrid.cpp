#include "velkp/physics/physicmanager.h"

#include "velkp/physics/colliderobject.h"
#include "velkp/physics/physiccluster.h"
#include "velkp/physics/physicgroup.h"
#include "velkp/physics/physicobject.h"

#include "utils/loghook.h"

#include <algorithm>
#include <cmath>

namespace velkp {

bool PhysicManager::isGridCell(const Vector2<int>& _cell) const
{
    return 0 <= _cell.getX() && _cell.getX() < static_cast<int>(m_grid.size()) && 0 <= _cell.getY() &&
           !m_grid.empty() && _cell.getY() < static_cast<int>(m_grid.front().size());
}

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
    if (_cellSize.getX() == m_cellSize.getX() && _cellSize.getY() == m_cellSize.getY() &&
        _cellCount.getX() == m_cellCount.getX() && _cellCount.getY() == m_cellCount.getY())
        return;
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
            PhysicCluster* deepest = m_grid[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]->findCluster(_object);
            if (deepest) {
                deepest->addObject(_object);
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
    const int columnFrom = _x == -1 ? 0 : std::max(_x - 1, 0);
    const int columnTo = _x == -1 ? columns - 1 : std::min(_x + 1, columns - 1);
    const int rowFrom = _y == -1 ? 0 : std::max(_y - 1, 0);
    const int rowTo = _y == -1 ? rows - 1 : std::min(_y + 1, rows - 1);
    for (int i = columnFrom; i <= columnTo; ++i)
        for (int j = rowFrom; j <= rowTo; ++j)
            for (const PhysicCluster::ObjectMap::value_type& entry :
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

bool PhysicManager::getGridBlock(const PhysicObject* _object, Vector2<int>& _from, Vector2<int>& _to) const
{
    if (m_grid.empty())
        return false;
    const int columns = static_cast<int>(m_grid.size());
    const int rows = static_cast<int>(m_grid.front().size());
    Vector2<int> cell = _object->getGridCell();
    // Without a cell: cell (0, 0); a cell of an earlier grid tests nothing.
    if (cell.getX() == -1 && cell.getY() == -1)
        cell = Vector2<int>(0, 0);
    if (cell.getX() < 0 || cell.getX() >= columns || cell.getY() < 0 || cell.getY() >= rows)
        return false;
    _from = Vector2<int>(std::max(cell.getX() - 1, 0), std::max(cell.getY() - 1, 0));
    _to = Vector2<int>(cell.getX() + 1 < columns ? cell.getX() + 1 : cell.getX(),
                       cell.getY() + 1 < rows ? cell.getY() + 1 : cell.getY());
    return true;
}

void PhysicManager::testInGrid(PhysicObject* _object, PhysicGroup* _group, PhysicObject* _other, float _dt)
{
    if (_other == _object)
        return;
    bool hit = false;
    if (_object->isActive() && _other->isActive() && _group->isInteractingWith(_other->getGroupId()) &&
        isSweptNear(_object, _other, _dt))
        hit = testPair(_object, _other, _dt, _group->isCollidingWith(_other->getGroupId()), true);
    if (!hit) {
        if (_object->hasContact(_other))
            _object->removeContact(_other);
        if (_other->hasContact(_object))
            _other->removeContact(_object);
    }
}

bool PhysicManager::detectWithGrid(float _dt)
{
    std::vector<PhysicObject*> listed;
    for (GroupMap::value_type& group : m_groups) {
        for (const PhysicGroup::ObjectMap::value_type& entry : group.second->getObjects()) {
            PhysicObject* object = entry.second;
            if (object->isStatic() || !object->isActive())
                continue;
            Vector2<int> from;
            Vector2<int> to;
            if (getGridBlock(object, from, to)) {
                for (int i = from.getX(); i <= to.getX(); ++i) {
                    for (int j = from.getY(); j <= to.getY(); ++j) {
                        // A copy: a response may move objects between cells.
                        listed.clear();
                        for (const PhysicCluster::ObjectMap::value_type& other :
                             m_grid[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]->objects())
                            listed.push_back(other.second);
                        for (PhysicObject* other : listed)
                            testInGrid(object, group.second, other, _dt);
                    }
                }
            }
            for (const std::map<int, PhysicObject*>::value_type& extra : m_gridExtraObjects)
                testInGrid(object, group.second, extra.second, _dt);
        }
    }
    return true;
}

} // namespace velkp
