#pragma once
// Blinking warning lights: two lights (children found by name) that flip in
// turn every 0.25 s of game time, so two lights that start alike blink
// alternately with a period of 0.5 s. The fire truck's, the road works' and
// the train crossing's lights differ only by their names.
#include <string_view>

#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"

namespace blink_lights {
inline constexpr float kFlipPeriod = 0.25f;
// The first object of that name under `root` (depth first, inactive ones too).
engine::GameObject* FindChild(engine::GameObject& root, std::string_view name);
// Finds the two lights and starts their blinking on `owner`.
void Begin(engine::Component& owner, engine::ObjectRef& left, engine::ObjectRef& right,
           std::string_view leftName, std::string_view rightName);
} // namespace blink_lights

class blinkFiretruck : public engine::Component {
public:
    static constexpr const char* kTypeName = "blinkFiretruck";
    static void Describe(engine::Fields<blinkFiretruck>&) {}
    engine::ObjectRef leftLightRed;
    engine::ObjectRef rightLightRed;
    void Start() override {
        blink_lights::Begin(*this, leftLightRed, rightLightRed, "flare_firetruck_red",
                            "flare_firetruck_red_right");
    }
};

class blinkRoadLights : public engine::Component {
public:
    static constexpr const char* kTypeName = "blinkRoadLights";
    static void Describe(engine::Fields<blinkRoadLights>&) {}
    engine::ObjectRef leftLight;
    engine::ObjectRef rightLight;
    void Start() override {
        blink_lights::Begin(*this, leftLight, rightLight, "flare_image_left_road",
                            "flare_image_right_road");
    }
};

class blinkTrainCrossroads : public engine::Component {
public:
    static constexpr const char* kTypeName = "blinkTrainCrossroads";
    static void Describe(engine::Fields<blinkTrainCrossroads>&) {}
    engine::ObjectRef leftLightRed;
    engine::ObjectRef rightLightRed;
    void Start() override {
        blink_lights::Begin(*this, leftLightRed, rightLightRed, "flare_image_red_blink",
                            "flare_image_red_blink_right");
    }
};
