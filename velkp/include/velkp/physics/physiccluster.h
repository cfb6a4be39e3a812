#ifndef VELKP_PHYSICS_PHYSICCLUSTER_H
#define VELKP_PHYSICS_PHYSICCLUSTER_H

#include "velkp/maths/vector2.h"
#include "velkp/physics/boundingconvex.h"

#include "utils/sharedptr.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace velkp {

class PhysicObject;

// A rectangle of the world that lists the physics objects registered in it
// (borrowed) and may hold child clusters over parts of it (owned). Copies
// share the area and own copies of the children.
class PhysicCluster {
public:
    typedef std::map<int, PhysicObject*> ObjectMap;
    // The listed objects by ascending id, one entry per id.
    typedef std::vector<std::pair<int, PhysicObject*>> ObjectList;

    // The rectangle of _size whose corner is _offset times _size.
    PhysicCluster(int _id, const Vector2<float>& _offset, const Vector2<float>& _size);
    PhysicCluster(const PhysicCluster& _other);
    PhysicCluster& operator=(const PhysicCluster&) = delete;
    ~PhysicCluster();

    int getId() const { return m_id; }
    Vector2<int> getCell() const { return m_cell; }
    void setCell(const Vector2<int>& _cell) { m_cell = _cell; }

    // Keyed by the object's id; a taken id leaves the entry as it was.
    bool addObject(PhysicObject* _object);
    // Drops the object when it is the one listed under its id.
    bool removeObject(const PhysicObject* _object);
    // Takes ownership; a taken id leaves the entry as it was (and the caller
    // keeps the cluster).
    bool addChild(PhysicCluster* _cluster);
    // Hands the child back without deleting it.
    bool removeChild(const PhysicCluster* _cluster);

    bool containsPoint(const Vector2<float>& _point) const;
    // The deepest cluster whose area overlaps the object's bounding shape
    // (the first child in id order that does), or null.
    PhysicCluster* findCluster(const PhysicObject* _object);
    PhysicCluster* findCluster(const Vector2<float>& _point);

    ObjectMap getObjects() const { return ObjectMap(m_objects.begin(), m_objects.end()); }
    const ObjectList& objects() const { return m_objects; }
    int getObjectCount() const { return static_cast<int>(m_objects.size()); }
    // A new copy of the area.
    tools::SharedPtr<BoundingConvex> getArea() const;
    // Deletes the children and forgets every object.
    void clear();

private:
    std::map<int, PhysicCluster*> m_children;
    ObjectList m_objects;
    int m_id;
    Vector2<int> m_cell;
    std::shared_ptr<const BoundingConvex> m_area;
};

} // namespace velkp

#endif
