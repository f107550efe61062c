#pragma once
// Base of the joints. A joint sits on an object with a Rigidbody and ties that
// body to its connected body at `anchor` (a point in the object's local
// frame, taken when the connection is made). The relative pose of the two
// bodies when the connection is made is the joint's rest pose. Without a
// connected body the joint does nothing.
// Connected bodies do not collide with each other. The joint lives on through
// kinematic switches of either body.
#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Math.h"
#include "engine/Reflection.h"

namespace engine {

class Rigidbody;

namespace physics_detail {
struct JointRecord;
class WorldImpl;
} // namespace physics_detail

enum class JointKind { Hitch, Character };

class Joint : public Component {
public:
    Joint() = default;
    Joint(const Joint& other);
    ~Joint() override;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    virtual JointKind kind() const = 0;

    Rigidbody* connectedBody() const { return connectedBody_.get(); }
    // Null clears the connection. Takes effect at the next physics step.
    void SetConnectedBody(Rigidbody* body);
    Vec3 anchor() const { return anchor_; }
    void SetAnchor(Vec3 local);
    // True while the constraint is in the world.
    bool connected() const;

protected:
    template <class T> static void DescribeJoint(Fields<T>& f) {
        f.Field("connectedBody", static_cast<Ref<Rigidbody> T::*>(&T::connectedBody_))
            .Field("anchor", static_cast<Vec3 T::*>(&T::anchor_));
    }
    // Subclasses call this when a limit changes.
    void SettingsChanged();

private:
    friend class physics_detail::WorldImpl;
    Ref<Rigidbody> connectedBody_;
    Vec3 anchor_{};
    physics_detail::JointRecord* record_ = nullptr;
};

} // namespace engine
