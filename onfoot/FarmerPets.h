#pragma once
// The riding pets walk with the farmer: at the exit they leave the vehicle
// for fixed places beside him (cats on his left, dogs on his right, a little
// ahead, facing his way), running while he walks or turns and eating while he
// stands; when he gets into a vehicle they go back to their riding places and
// animations. Without a pet rig on the map nothing happens.
#include <array>

#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Math.h"
#include "engine/Reflection.h"
#include "engine/graphics/Animator.h"

class FarmerController;

class FarmerPets : public engine::Component {
public:
    static constexpr const char* kTypeName = "FarmerPets";
    static void Describe(engine::Fields<FarmerPets>&) {}

    static constexpr int CatCount = 3;
    static constexpr int PetCount = 7;
    // In the rig's frame (the rig is turned half a turn against the farmer).
    static constexpr std::array<engine::Vec3, PetCount> Slots = {{{1.262f, 0, -0.317f},
                                                                  {1.04f, 0, -2.367f},
                                                                  {1.77f, 0, -0.909f},
                                                                  {-1.64f, 0, -1.159f},
                                                                  {-0.71f, 0, -1.69f},
                                                                  {-1.376f, 0, -2.794f},
                                                                  {-1.064f, 0, -0.416f}}};
    static constexpr float SlotTurn = 180;
    static constexpr const char* CatRun = "DoRunBool";
    static constexpr const char* CatEat = "DoEatBool";
    static constexpr const char* DogRun = "DoRun";
    static constexpr const char* DogEat = "DoEat";
    static constexpr const char* RunState = "Run";
    static constexpr const char* IdleState = "Eat";

    void LateUpdate() override;

    void Begin();
    void End();
    bool following() const { return following_; }

private:
    struct Pet {
        engine::Ref<engine::Animator> animator;
        engine::ObjectRef transform;
        const char* run = nullptr;
        const char* eat = nullptr;
        engine::Vec3 localPosition;
        engine::Quat localRotation = engine::Quat::identity();
        bool runWas = false, eatWas = false;
    };
    void Follow();

    std::array<Pet, PetCount> pets_{};
    engine::Ref<FarmerController> controller_;
    bool rigWasEnabled_ = false;
    bool following_ = false;
};
