/*
 * Holds the objects of one area and a tree of child clusters. Objects are borrowed and listed in
 * ascending id, so a lookup is a binary search, while children are owned and deleted with their
 * parent. A search by object or by point tests this area first, then descends into the first
 * child, in id order, that matches, and falls back to the cluster itself.
 */
#include "velkp/physics/physiccluster.h"

#include "velkp/physics/physicmanager.h"
#include "velkp/physics/physicobject.h"

#include <algorithm>

namespace velkp {

PhysicCluster::PhysicCluster(int _id, const Vector2<float>& _offset, const Vector2<float>& _size)
    : m_id(_id), m_cell(-1, -1)
{
    BoundingConvex* area = new BoundingConvex(_size.getX(), _size.getY());
    // _offset counts in cells and gives the low corner; half a size more is the centre. Offset
    // (-1, 0) with size (10, 20) puts it at (-5, 10).
    area->setCenter(Point<float>(_offset.getX() * _size.getX() + _size.getX() / 2.0f,
                                 _offset.getY() * _size.getY() + _size.getY() / 2.0f));
    m_area.reset(area);
}

PhysicCluster::PhysicCluster(const PhysicCluster& _other)
    : m_objects(_other.m_objects), m_id(_other.m_id), m_cell(_other.m_cell), m_area(_other.m_area)
{
    // Both clusters delete their own children, so these are copied in depth, while the objects and
    // the area are shared. Ids come in ascending order, which makes the end the right hint.
    for (const std::map<int, PhysicCluster*>::value_type& child : _other.m_children)
        m_children.emplace_hint(m_children.end(), child.first, new PhysicCluster(*child.second));
}

PhysicCluster::~PhysicCluster()
{
    clear();
}

namespace {

PhysicCluster::ObjectList::iterator findId(PhysicCluster::ObjectList& _objects, int _id)
{
    return std::lower_bound(_objects.begin(), _objects.end(), _id,
                            [](const PhysicCluster::ObjectList::value_type& _entry, int _key) {
                                return _entry.first < _key;
                            });
}

} // namespace

bool PhysicCluster::addObject(PhysicObject* _object)
{
    if (!_object)
        return false;
    const int id = _object->getId();
    ObjectList::iterator at = findId(m_objects, id);
    if (at != m_objects.end() && at->first == id)
        return false;
    // Inserting where findId pointed keeps the list sorted. An object's id must not change while
    // it is listed, or removal may not find it.
    m_objects.emplace(at, id, _object);
    return true;
}

bool PhysicCluster::removeObject(const PhysicObject* _object)
{
    if (!_object)
        return false;
    ObjectList::iterator found = findId(m_objects, _object->getId());
    if (found == m_objects.end() || found->first != _object->getId() || found->second != _object)
        return false;
    m_objects.erase(found);
    return true;
}

bool PhysicCluster::addChild(PhysicCluster* _cluster)
{
    // On success this cluster owns the child. On false, for null or an id already taken, the
    // caller still does.
    return _cluster && m_children.emplace(_cluster->getId(), _cluster).second;
}

// Drops the entry without deleting the cluster, so ownership goes back to the caller.
bool PhysicCluster::removeChild(const PhysicCluster* _cluster)
{
    return _cluster && m_children.erase(_cluster->getId()) != 0;
}

bool PhysicCluster::containsPoint(const Vector2<float>& _point) const
{
    return m_area && m_area->getShape() && m_area->getShape()->contains(Point<float>(_point));
}

PhysicCluster* PhysicCluster::findCluster(const PhysicObject* _object)
{
    if (!_object || !PhysicManager::shapesOverlap(m_area.get(), _object->getBoundingShape()))
        return nullptr;
    for (std::map<int, PhysicCluster*>::value_type& child : m_children)
        if (PhysicCluster* found = child.second->findCluster(_object))
            return found;
    return this;
}

PhysicCluster* PhysicCluster::findCluster(const Vector2<float>& _point)
{
    if (!containsPoint(_point))
        return nullptr;
    for (std::map<int, PhysicCluster*>::value_type& child : m_children)
        if (PhysicCluster* found = child.second->findCluster(_point))
            return found;
    return this;
}

tools::SharedPtr<BoundingConvex> PhysicCluster::getArea() const
{
    if (!m_area)
        return tools::SharedPtr<BoundingConvex>();
    return tools::SharedPtr<BoundingConvex>(new BoundingConvex(*m_area));
}

void PhysicCluster::clear()
{
    std::map<int, PhysicCluster*> children;
    children.swap(m_children);
    for (std::map<int, PhysicCluster*>::value_type& child : children)
        delete child.second;
    m_objects.clear();
}

} // namespace velkp
