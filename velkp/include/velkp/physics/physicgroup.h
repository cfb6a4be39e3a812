#ifndef VELKP_PHYSICS_PHYSICGROUP_H
#define VELKP_PHYSICS_PHYSICGROUP_H

#include "velkp/maths/geomshape.h"
#include "velkp/maths/vector2.h"

#include "utils/scriptable.h"

#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace velkp {

class PhysicObject;

// A set of physics objects under one group id, with the rules the world step
// applies to it: whether members are tested against each other, whether
// such hits get a response, and which groups it is tested against (one-way).
// The group owns its members and deletes them when it goes.
class PhysicGroup : public tools::Scriptable {
public:
    typedef std::map<int, PhysicObject*> ObjectMap;
    typedef std::vector<std::pair<int, bool>> InteractionList;

    PhysicGroup();
    explicit PhysicGroup(int _id);
    // Clones every member under the source's key; rules and id copied, no
    // svg source, no grid insertion.
    PhysicGroup(const PhysicGroup& _other);
    PhysicGroup& operator=(const PhysicGroup&) = delete;
    ~PhysicGroup() override;

    PhysicGroup* clone() const override { return new PhysicGroup(*this); }

    // The body of a "PhysicGroup" block, up to its "}"; stops with one line
    // on standard error at the end of the input or at a malformed value,
    // keeping what was read.
    std::istream& read(std::istream& _in) override;
    // The block, members made by the SVG import left out.
    std::ostream& write(std::ostream& _out) const override;
    void setParameter(const std::string& _key, const std::string& _value) override;
    // Deletes the offered object: members come from the group's own list.
    void addChild(const std::string& _name, tools::Scriptable* _child) override;

    // Static colliders from the drawing's shapes whose id holds the filter;
    // false when the file cannot be read as XML.
    bool loadSvg(const std::string& _file, const std::string& _filter);
    // One points text: a convex collider when closed and convex, else a
    // chain of segments (closed when it has more than two points).
    void loadSvgPoints(const std::string& _text, float _width, float _height, bool _closed);
    // Writes the convex-bounded members into the first svg source's drawing,
    // in place of what its import took; false when that cannot be done.
    bool saveSvg() const;

    // Stores the object under its id, or under the largest id + 1 when that
    // id is taken (and gives it that id; with the largest int taken, the
    // first free key from the smallest). A member added again stays as it
    // is. Only a group registered with the world lists it in the world's grid.
    bool addObject(PhysicObject* _object);
    // Releases the member stored under the object's id (deleting it when
    // asked); when no member has that id, the object itself if it is a member.
    bool removeObject(PhysicObject* _object, bool _delete);
    // Takes exactly this object out, without deleting it; false when it is
    // not a member.
    bool releaseMember(PhysicObject* _object);
    bool holds(const PhysicObject* _object) const { return m_keys.count(_object) != 0; }
    PhysicObject* getObject(int _id) const;
    const ObjectMap& getObjects() const { return m_objects; }
    int getObjectCount() const { return static_cast<int>(m_objects.size()); }

    int getId() const { return m_id; }
    // Also stamps the new id on every member.
    void setId(int _id);
    void translate(Vector2<float> _offset);
    // Moves the active members over the time.
    void move(float _dt);

    void setSelfTesting(bool _selfTesting) { m_selfTesting = _selfTesting; }
    bool isSelfTesting() const { return m_selfTesting; }
    void setSelfColliding(bool _selfColliding) { m_selfColliding = _selfColliding; }
    bool isSelfColliding() const { return m_selfColliding; }
    // False, leaving the entry, when the group is listed already.
    bool addInteractingGroup(int _groupId, bool _collide);
    bool removeInteractingGroup(int _groupId);
    // Listed, or (once the list is not empty) the group's own id while self
    // testing.
    bool isInteractingWith(int _groupId) const;
    bool isCollidingWith(int _groupId) const;
    InteractionList getInteractingGroups() const { return m_interactingGroups; }

    const std::vector<std::string>& getSvgSources() const { return m_svgSources; }

    // True while the world holds the group (set by the world alone). Only
    // such a group marks its members as in the world and lists them in the
    // world's grid.
    bool isInWorld() const { return m_inWorld; }

private:
    friend class PhysicManager;
    // The world takes (true) or hands back (false) the group: every member
    // is marked so.
    void setInWorld(bool _inWorld);
    // _forget: the world's bodies forget their contacts with it (a deleted
    // member's own deletion does that).
    void erase(ObjectMap::iterator _entry, bool _forget = true);
    bool readInteractions(std::istream& _in);
    bool readObjects(std::istream& _in);
    void reportEnd() const;
    void reportSyntax(const std::string& _word) const;
    // Takes ownership of the shape; the collider made holds a copy.
    void addSvgCollider(GeomShape<float>* _shape);
    void addSvgSegment(const Vector2<float>& _from, const Vector2<float>& _to);
    int takeFreeKey() const;

    InteractionList m_interactingGroups;
    ObjectMap m_objects;
    // The key of every member, to find a member by pointer.
    std::unordered_map<const PhysicObject*, int> m_keys;
    int m_id;
    bool m_selfTesting;
    bool m_selfColliding;
    bool m_inWorld = false;
    std::vector<std::string> m_svgSources;
};

} // namespace velkp

#endif
