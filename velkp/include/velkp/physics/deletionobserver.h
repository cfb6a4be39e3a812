#ifndef VELKP_PHYSICS_DELETIONOBSERVER_H
#define VELKP_PHYSICS_DELETIONOBSERVER_H

namespace velkp {

class PhysicObject;

// Told when an object it watches is deleted, whoever deletes it (the lights
// watch their occluders). The object borrows its observers; an observer that
// goes first stops watching.
class DeletionObserver {
public:
    virtual ~DeletionObserver() = default;
    virtual void onObjectDeleted(PhysicObject* _object) = 0;
};

} // namespace velkp

#endif
