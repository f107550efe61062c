#pragma once
// What a contact call receives. Pointers are valid during the call only.
#include <vector>

#include "engine/Math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vec3 point;           // world point between the two surfaces
    Vec3 normal;          // surface normal of the other collider, pointing at this one
    float separation = 0; // negative while the shapes overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    Collider* collider = nullptr;     // the other collider
    GameObject* gameObject = nullptr; // the other collider's object
    GameObject* root = nullptr;       // the root of that object's hierarchy
    Transform* transform = nullptr;   // the root's transform
    Rigidbody* rigidbody = nullptr;   // the other collider's body, or null when static
    // The other body's velocity minus this body's velocity, both taken before
    // the step in which the contact was found (zero for a static side).
    Vec3 relativeVelocity;
    // Empty for an ending contact.
    std::vector<ContactPoint> contacts;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts.at(index); }
};

} // namespace engine
