#pragma once
// The editor records of a vehicle: wheels, lights, sounds, effects and the
// tuning. All of them are set in the vehicle's prefab; the defaults below are
// what a prefab that names nothing gets.
#include <string>
#include <vector>

#include "engine/FieldCodecs.h"
#include "engine/Handles.h"
#include "engine/Math.h"
#include "engine/audio/Audio.h"
#include "engine/graphics/Assets.h"
#include "engine/graphics/Looks.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/physics/WheelCollider.h"

// Where a vehicle takes its driving inputs from.
enum class ControlMode {
    simple = 1, // keyboard axes and keys
    touch = 2,  // on-screen buttons
    tilt = 3,   // device tilt steers, buttons for the pedals
};

template <> struct engine::EnumNames<ControlMode> {
    static const std::vector<std::string>& names() {
        // Index = value; 0 is no mode.
        static const std::vector<std::string> n = {"none", "simple", "touch", "tilt"};
        return n;
    }
};

// The four wheel transforms and which axles drive.
struct ConnectWheel {
    bool frontWheelDrive = true;
    engine::ObjectRef frontRight;
    engine::ObjectRef frontLeft;
    bool backWheelDrive = true;
    engine::ObjectRef backRight;
    engine::ObjectRef backLeft;

    static void Describe(engine::Fields<ConnectWheel>& f) {
        f.Field("frontWheelDrive", &ConnectWheel::frontWheelDrive)
            .Field("frontRight", &ConnectWheel::frontRight)
            .Field("frontLeft", &ConnectWheel::frontLeft)
            .Field("backWheelDrive", &ConnectWheel::backWheelDrive)
            .Field("backRight", &ConnectWheel::backRight)
            .Field("backLeft", &ConnectWheel::backLeft);
    }
};

struct WheelSetting {
    float Radius = 0.4f;
    float Weight = 1000;
    float Distance = 0.2f; // suspension travel

    static void Describe(engine::Fields<WheelSetting>& f) {
        f.Field("Radius", &WheelSetting::Radius, engine::field_rules::PositiveFinite,
                engine::field_rules::kPositiveFinite)
            .Field("Weight", &WheelSetting::Weight, engine::field_rules::PositiveFinite,
                   engine::field_rules::kPositiveFinite)
            .Field("Distance", &WheelSetting::Distance, engine::field_rules::PositiveFinite,
                   engine::field_rules::kPositiveFinite);
    }
};

struct CarWheels {
    ConnectWheel wheels;
    WheelSetting setting;

    static void Describe(engine::Fields<CarWheels>& f) {
        f.Field("wheels", &CarWheels::wheels).Field("setting", &CarWheels::setting);
    }
};

// Brake and reverse lights. The step switches the two object lists; the two
// light lists are kept for the editor only.
struct CarLights {
    std::vector<engine::Ref<engine::Light>> brakeLights;
    std::vector<engine::Ref<engine::Light>> reverseLights;
    std::vector<engine::ObjectRef> ReverseLights;
    std::vector<engine::ObjectRef> BrakeLights;

    static void Describe(engine::Fields<CarLights>& f) {
        f.Field("brakeLights", &CarLights::brakeLights)
            .Field("reverseLights", &CarLights::reverseLights)
            .Field("ReverseLights", &CarLights::ReverseLights)
            .Field("BrakeLights", &CarLights::BrakeLights);
    }
};

struct CarSounds {
    engine::Ref<engine::AudioSource> IdleEngine;
    engine::Ref<engine::AudioSource> LowEngine;
    engine::Ref<engine::AudioSource> HighEngine;
    engine::Ref<engine::AudioSource> nitro;
    engine::Ref<engine::AudioSource> switchGear; // kept, never played

    static void Describe(engine::Fields<CarSounds>& f) {
        f.Field("IdleEngine", &CarSounds::IdleEngine)
            .Field("LowEngine", &CarSounds::LowEngine)
            .Field("HighEngine", &CarSounds::HighEngine)
            .Field("nitro", &CarSounds::nitro)
            .Field("switchGear", &CarSounds::switchGear);
    }
};

struct CarParticles {
    // Template of the per-wheel effect (an inactive object; each wheel gets a copy).
    engine::ObjectRef brakeParticlePerfab;
    // The nitro flames use 1 to 3.
    engine::Ref<engine::ParticleSystem> shiftParticle1;
    engine::Ref<engine::ParticleSystem> shiftParticle2;
    engine::Ref<engine::ParticleSystem> shiftParticle3;
    engine::Ref<engine::ParticleSystem> shiftParticle4;
    engine::Ref<engine::ParticleSystem> shiftParticle5;
    engine::Ref<engine::ParticleSystem> shiftParticle6;
    engine::Ref<engine::ParticleSystem> shiftParticle7;
    std::vector<engine::ObjectRef> wheelParticle; // never read

    static void Describe(engine::Fields<CarParticles>& f) {
        f.Field("brakeParticlePerfab", &CarParticles::brakeParticlePerfab)
            .Field("shiftParticle1", &CarParticles::shiftParticle1)
            .Field("shiftParticle2", &CarParticles::shiftParticle2)
            .Field("shiftParticle3", &CarParticles::shiftParticle3)
            .Field("shiftParticle4", &CarParticles::shiftParticle4)
            .Field("shiftParticle5", &CarParticles::shiftParticle5)
            .Field("shiftParticle6", &CarParticles::shiftParticle6)
            .Field("shiftParticle7", &CarParticles::shiftParticle7)
            .Field("wheelParticle", &CarParticles::wheelParticle);
    }
};

// One kind of ground the wheel effects know, by the ground collider's tag.
struct HitGround {
    std::string tag = "street";
    bool grounded = false; // the ground throws dust while driving
    engine::AudioClip brakeSound;
    engine::AudioClip groundSound; // never read
    engine::Color brakeColor;

    static void Describe(engine::Fields<HitGround>& f) {
        f.Field("tag", &HitGround::tag)
            .Field("grounded", &HitGround::grounded)
            .Field("brakeSound", &HitGround::brakeSound)
            .Field("groundSound", &HitGround::groundSound)
            .Field("brakeColor", &HitGround::brakeColor);
    }
};

struct CarSetting {
    bool showNormalGizmos = false; // editor drawing only
    engine::ObjectRef carSteer;    // the steering wheel model
    engine::ObjectRef carMainBody; // where the rider sits
    std::vector<HitGround> hitGround;
    std::vector<engine::ObjectRef> cameraSwitchView; // view points of camera views 1 to 3
    float springs = 25000;
    float dampers = 1500;
    float carPower = 120;
    float shiftPower = 150;
    float brakePower = 8000;
    engine::Vec3 shiftCentre{0, -0.8f, 0}; // centre of mass
    float maxSteerAngle = 0;               // degrees; every prefab sets it
    float shiftDownRPM = 1500;
    float shiftUpRPM = 2500;
    float idleRPM = 500;
    float stiffness = 2;
    bool automaticGear = true;
    std::vector<float> gears = {-10, 9, 6, 4.5f, 3, 2.5f}; // index 0 is reverse
    float LimitBackwardSpeed = 60;
    float LimitForwardSpeed = 220;

    static void Describe(engine::Fields<CarSetting>& f) {
        f.Field("showNormalGizmos", &CarSetting::showNormalGizmos)
            .Field("carSteer", &CarSetting::carSteer)
            .Field("carMainBody", &CarSetting::carMainBody)
            .Field("hitGround", &CarSetting::hitGround)
            .Field("cameraSwitchView", &CarSetting::cameraSwitchView)
            .Field("springs", &CarSetting::springs)
            .Field("dampers", &CarSetting::dampers)
            .Field("carPower", &CarSetting::carPower)
            .Field("shiftPower", &CarSetting::shiftPower)
            .Field("brakePower", &CarSetting::brakePower)
            .Field("shiftCentre", &CarSetting::shiftCentre)
            .Field("maxSteerAngle", &CarSetting::maxSteerAngle)
            .Field("shiftDownRPM", &CarSetting::shiftDownRPM)
            .Field("shiftUpRPM", &CarSetting::shiftUpRPM)
            .Field("idleRPM", &CarSetting::idleRPM)
            .Field("stiffness", &CarSetting::stiffness)
            .Field("automaticGear", &CarSetting::automaticGear)
            .Field("gears", &CarSetting::gears)
            .Field("LimitBackwardSpeed", &CarSetting::LimitBackwardSpeed)
            .Field("LimitForwardSpeed", &CarSetting::LimitForwardSpeed);
    }
};

// One wheel as the step drives it (built at creation, not scene data).
struct WheelComponent {
    engine::ObjectRef wheel; // the wheel model
    engine::Ref<engine::WheelCollider> collider;
    engine::Vec3 startPos; // rest local position of the collider object
    float rotation = 0;    // roll angle of the model, degrees
    float rotation2 = 0;   // displayed steer angle, degrees
    float maxSteer = 0;
    bool drive = false;
    float pos_y = 0; // rest local height
};
