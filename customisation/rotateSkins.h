#pragma once
// The turntable of the skin preview figure: a drag turns the figure about
// its up axis (a drag right or up turns it by negative yaw, `sensitivity`
// degrees per pixel of combined movement); without a finger it spins by
// `sensitivity` degrees every frame.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Reflection.h"

class rotateSkins : public engine::Component {
public:
    static constexpr const char* kTypeName = "rotateSkins";
    static void Describe(engine::Fields<rotateSkins>& f) {
        f.Field("sensitivity", &rotateSkins::sensitivity);
    }

    float sensitivity = 0.4f;
    engine::Vec3 mouseReference{};
    engine::Vec3 mouseOffset{};
    engine::Vec3 rotation{};

    void Start() override { rotation = {0, 0, 0}; }
    void Update() override;
};
