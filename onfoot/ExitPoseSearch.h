#pragma once
// Where the farmer is put down when he steps out of a vehicle (and when he is
// brought back after a fall): beside the vehicle where he fits, preferably
// on level ground near the vehicle's bottom, facing the vehicle's way.
//
// Left side first, 0.9 m beyond the vehicle's bounds, then 1.6 m; then the
// right side; with both sides blocked, the vehicle's roof; failing that, the
// blocked left spot. The vehicle enter/exit component fills the fields below
// for the vehicle in question and runs FindExitPose.
#include <array>
#include <vector>

#include "engine/Handles.h"
#include "engine/Math.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/WheelCollider.h"

class ExitPoseSearch {
public:
    static constexpr float ExitFeetOffset = 0;
    static constexpr float ExitLift = 0.05f;
    static constexpr float SideClearanceNear = 0.9f;
    static constexpr float SideClearanceFar = 1.6f;
    static constexpr float FarmerRadius = 0.53f;
    static constexpr float FarmerHeight = 1.85f;
    static constexpr float GroundRayStartUp = 3;
    static constexpr float GroundRayLength = 60;
    // The capsule that must be free: its axis from 0.65 to 1.32 above the feet.
    static constexpr float CapsuleBottom = 0.65f;
    static constexpr float CapsuleTop = 1.32f;
    static constexpr float CapsuleRadius = 0.477f;
    // Ground within this height of the vehicle's bottom is good ground; the
    // ground search also takes no hit higher than this above the candidate.
    static constexpr float GoodGroundHeight = 1.5f;
    static constexpr float GoodGroundNormalY = 0.7f;
    static constexpr int HitBufferSize = 32;
    static constexpr int OverlapBufferSize = 24;

    struct Spot {
        engine::Vec3 pos;
        bool free = false;
        bool goodGround = false;
    };

    // ---- The vehicle and the farmer
    engine::ObjectRef vehicle; // its root (the vehicle controller's object)
    engine::ObjectRef driver;  // the driver figure, or none
    engine::ObjectRef frontLeft, frontRight;
    std::vector<engine::Ref<engine::WheelCollider>> wheels;
    std::vector<engine::Ref<engine::Collider>> bodyColliders;
    engine::ObjectRef farmer; // the farmer shell

    // ---- Written by the search
    int farmerMask = 0;
    float vehicleHalfHeight = 0;

    void FindExitPose(engine::Vec3& position, engine::Quat& rotation);

    // Every layer that collides with the farmer's, his own left out.
    static int BuildFarmerMask();
    engine::Bounds VehicleBounds() const;
    engine::Vec3 LateralAxis() const;
    Spot FirstFree(engine::Vec3 lateral, float sign, const engine::Bounds& bounds,
                   engine::Vec3 seat, engine::Vec3 vehiclePos);
    Spot EvaluateSide(engine::Vec3 lateral, float sign, float clearance,
                      const engine::Bounds& bounds, engine::Vec3 seat, engine::Vec3 vehiclePos);
    Spot EvaluateAt(engine::Vec3 p, float vehicleBottomY);
    Spot EvaluateTop(const engine::Bounds& bounds);
    // The ground under p: among the hits below 3 above p, the highest that is
    // not above p's height + 1.5 (a roof or a ceiling over the spot is not
    // ground); the nearest hit when every hit is higher.
    bool FindGround(engine::Vec3 p, engine::Vec3& point, engine::Vec3& normal);
    // Not free when the buffer fills: what was cut off may block the spot.
    bool IsCapsuleFree(engine::Vec3 pos);
    // The nearest hit of a straight-down ray that is neither part of the
    // vehicle nor of the farmer.
    bool RayDownNotVehicle(engine::Vec3 origin, float length, int mask, engine::RaycastHit& best);

    bool IsVehiclePart(const engine::Collider& c) const;
    bool IsFarmerPart(const engine::Collider& c) const;

private:
    std::array<engine::RaycastHit, HitBufferSize> hitBuffer_{};
    std::array<engine::Collider*, OverlapBufferSize> overlapBuffer_{};
};
