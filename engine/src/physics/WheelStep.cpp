// The ray-cast wheel model, run for each wheel before the simulation step.
#include <algorithm>
#include <cmath>

#include "WorldImpl.h"

namespace engine::physics_detail {

namespace {
// Far above what any wheel carries; keeps a broken set-up finite.
constexpr float kMaxSuspensionForce = 1.0e7f;

// Tyre grip: the friction coefficient follows the effective stiffness of
// the friction curve (solid grip at 1.3, a slide at 0.3 to 0.4), up to
// kMaxGripCoefficient; times the wheel's normal load it is the most the tyre
// passes on, forward and sideways alike. (With the suspension's load swings,
// the hardest stops of the nine vehicles on all four wheels come out 15 to
// 25 % above the coefficient: 1.2 to 1.3 g.)
constexpr float kGripPerStiffness = 0.92f;
constexpr float kMaxGripCoefficient = 1.05f;

float Sign(float v) {
    return v < 0 ? -1.0f : 1.0f;
}

float GripCoefficient(float stiffness) {
    return Mathf::Clamp(kGripPerStiffness * stiffness, 0.0f, kMaxGripCoefficient);
}

// A body's velocities as the wheel pass sees them: each wheel starts from
// the state before the pass and sees only its own impulses, so the order of
// the wheels does not matter.
struct LocalMotion {
    const btRigidBody* body = nullptr;
    btVector3 v{0, 0, 0};
    btVector3 w{0, 0, 0};

    explicit LocalMotion(const btRigidBody* b) : body(b) {
        if (b != nullptr) {
            v = b->getLinearVelocity();
            w = b->getAngularVelocity();
        }
    }
    btVector3 VelocityAt(const btVector3& p) const {
        if (body == nullptr) {
            return {0, 0, 0};
        }
        return v + w.cross(p - body->getCenterOfMassPosition());
    }
    // As btRigidBody::applyImpulse does it.
    void Apply(const btVector3& impulse, const btVector3& p) {
        if (body == nullptr || body->getInvMass() == 0) {
            return;
        }
        const btVector3 j = impulse * body->getLinearFactor();
        v += j * body->getInvMass();
        const btVector3 rel = p - body->getCenterOfMassPosition();
        w += (body->getInvInertiaTensorWorld() * rel.cross(j)) * body->getAngularFactor();
    }
};
} // namespace

void WorldImpl::ApplyWheelImpulses() {
    for (const WheelImpulse& i : wheelImpulses) {
        i.body->applyImpulse(i.impulse, i.point - i.body->getCenterOfMassPosition());
        i.body->activate(true);
    }
    wheelImpulses.clear();
}

bool WorldImpl::WheelRay(const BodyRecord& b, int wheelLayer, Vec3 from, Vec3 dir, float length,
                         float& distance, Vec3& normal, ColliderRecord*& hit) const {
    scratchCandidates.clear();
    CollectRay(ToBt(from), ToBt(from + dir * length), scratchCandidates);
    bool found = false;
    distance = length;
    for (ColliderRecord* c : scratchCandidates) {
        if (c->body == &b || c->trigger || !c->shape || !LayersCollide(wheelLayer, c->layer)) {
            continue;
        }
        float d;
        Vec3 n;
        if (RayCollider(*c, from, dir, length, d, n) && (!found || d < distance)) {
            found = true;
            distance = d;
            normal = n;
            hit = c;
        }
    }
    return found;
}

void WorldImpl::UpdateWheel(BodyRecord& b, WheelCollider& w, float dt, float sprungMass,
                            float share) {
    if (w.override_) {
        return;
    }
    w.sprungMass_ = sprungMass;
    const Transform& t = w.transform();
    const Vec3 s = t.lossyScale();
    const float k = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    const float radius = std::max(w.radius_ * k, 1e-3f);
    const float travel = std::max(0.0f, w.suspensionDistance_ * k);
    const float inertia = std::max(0.5f * w.mass_ * radius * radius, 1e-4f);

    auto spin = [&] {
        w.spinAngle_ = Mathf::Repeat(w.spinAngle_ + w.omega_ * dt * kRad2Deg, 360.0f);
    };
    auto airborne = [&] {
        w.grounded_ = false;
        w.hitCollider_.reset();
        w.suspensionPos_ = travel;
    };

    if (b.kinematicInWorld) {
        airborne();
        w.omega_ = 0;
        return; // inert on a kinematic body
    }

    const Quat rot = t.rotation();
    const Vec3 up = rot * Vec3::up();
    const Vec3 top = t.TransformPoint(w.center_);
    float dist = 0;
    Vec3 n;
    ColliderRecord* ground = nullptr;
    if (!WheelRay(b, w.gameObject().layer(), top, -up, travel + radius, dist, n, ground)) {
        airborne();
        w.omega_ += w.motorTorque_ * dt / inertia;
        w.omega_ = Mathf::MoveTowards(w.omega_, 0, w.brakeTorque_ * dt / inertia);
        spin();
        return;
    }

    btRigidBody& body = *b.body;
    btRigidBody* groundBody = nullptr;
    if (ground->body != nullptr && !ground->body->kinematicInWorld) {
        groundBody = ground->body->body.get();
    }
    const btRigidBody* groundMover = ground->body != nullptr ? ground->body->body.get() : nullptr;
    const Vec3 point = top - up * dist;
    const btVector3 p = ToBt(point);
    // Impulses are worked out on these and applied after the whole pass.
    LocalMotion own(&body);
    LocalMotion under(groundMover);
    auto contactVelocity = [&] {
        btVector3 v = own.VelocityAt(p);
        if (groundMover != nullptr) {
            v -= under.VelocityAt(p);
        }
        return FromBt(v);
    };
    auto push = [&](Vec3 impulse) {
        const btVector3 j = ToBt(impulse);
        own.Apply(j, p);
        wheelImpulses.push_back({&body, j, p});
        if (groundBody != nullptr) {
            under.Apply(-j, p);
            wheelImpulses.push_back({groundBody, -j, p});
        }
    };
    auto denominator = [&](Vec3 dir) {
        float d = body.computeImpulseDenominator(p, ToBt(dir));
        if (groundBody != nullptr) {
            d += groundBody->computeImpulseDenominator(p, ToBt(dir));
        }
        return std::max(d, 1e-9f);
    };
    // The body as this wheel's share of it: all its wheels push at once.
    auto shared = [&](Vec3 dir) { return denominator(dir) / share; };

    // Suspension.
    const float x = Mathf::Clamp(dist - radius, 0.0f, travel);
    w.suspensionPos_ = x;
    const float compression = travel - x;
    const float target = Mathf::Clamp01(w.suspensionSpring_.targetPosition) * travel;
    const float rate = -Dot(contactVelocity(), up);
    const float weight = sprungMass * kGravity * std::max(0.0f, up.y);
    float force = weight + w.suspensionSpring_.spring * (compression - target) +
                  w.suspensionSpring_.damper * rate;
    force = Mathf::Clamp(force, 0.0f, kMaxSuspensionForce);
    // Along the ground normal: the ground pushes straight out of itself (a
    // tilted body must not slide on free-rolling wheels).
    const float normalForce = force * Dot(n, up);
    push(n * (normalForce * dt));
    const float load = std::max(0.0f, normalForce); // N

    // Tyre frame on the ground.
    const Vec3 heading = (rot * Quat::AngleAxis(w.steerAngle_, Vec3::up())) * Vec3::forward();
    const Vec3 f = (heading - n * Dot(heading, n)).normalized();
    const Vec3 side = Cross(n, f);
    // The most each direction passes on in this step (N*s).
    const float fwdGrip = GripCoefficient(w.forwardFriction_.stiffness) * load * dt;
    const float sideGrip = GripCoefficient(w.sidewaysFriction_.stiffness) * load * dt;
    float forwardSlip = 0, sidewaysSlip = 0;

    if (f.sqrMagnitude() > 0.5f) {
        // Brake: a rolling-stop impulse, never past standstill.
        const float omegaBefore = w.omega_;
        float vLong = Dot(contactVelocity(), f);
        bool braked = false;
        float gripLeft = fwdGrip; // what the brake leaves to the tyre
        if (w.brakeTorque_ > 0 && vLong != 0) {
            const float need = std::fabs(vLong) / shared(f);
            const float cap = w.brakeTorque_ / radius * dt;
            const float grip = fwdGrip;
            const float j = std::min({need, cap, grip});
            push(f * (-Sign(vLong) * j));
            gripLeft -= j;
            vLong = Dot(contactVelocity(), f);
            braked = true;
            if (grip < std::min(need, cap)) {
                // Skidding: the wheel locks.
                w.omega_ = Mathf::MoveTowards(w.omega_, 0, w.brakeTorque_ * dt / inertia);
            } else {
                // Rolling with the ground, but a brake never turns a wheel backwards.
                const float rolling = vLong / radius;
                w.omega_ = rolling * w.omega_ < 0 ? 0.0f : rolling;
            }
        }
        // Drive: torque spins the wheel, the tyre passes it to the ground.
        w.omega_ += w.motorTorque_ * dt / inertia;
        if (w.brakeTorque_ > 0 && !braked) {
            w.omega_ = Mathf::MoveTowards(w.omega_, 0, w.brakeTorque_ * dt / inertia);
        }
        const float u = w.omega_ * radius - vLong; // rim speed minus ground speed
        forwardSlip = -u;
        const float zero = u / (radius * radius / inertia + shared(f));
        const float capF = std::max(0.0f, gripLeft);
        const float jf = Mathf::Clamp(zero, -capF, capF);
        push(f * jf);
        w.omega_ -= jf * radius / inertia;
        if (w.brakeTorque_ > 0 && std::fabs(w.motorTorque_) <= w.brakeTorque_ &&
            w.omega_ * omegaBefore <= 0) {
            w.omega_ = 0; // a braked wheel stops; it does not turn back
        }

        // Sideways grip.
        const float vLat = Dot(contactVelocity(), side);
        sidewaysSlip = vLat;
        const float needS = -vLat / shared(side);
        const float capS = sideGrip;
        push(side * Mathf::Clamp(needS, -capS, capS));
    }
    w.grounded_ = true;
    w.hit_.point = point;
    w.hit_.normal = n;
    w.hit_.forwardDir = f;
    w.hit_.sidewaysDir = side;
    w.hit_.force = force;
    w.hit_.forwardSlip = forwardSlip;
    w.hit_.sidewaysSlip = sidewaysSlip;
    w.hitCollider_ = Ref<Collider>(ground->owner);
    spin();
}

} // namespace engine::physics_detail
