#pragma once
// Around the track:
//   hornTrain              a horn that sounds at once and then every 10 s;
//   ignoreTrainCollision   a box in the train's way (at a level crossing)
//                          that a train wagon (tag "train_trailer") touching
//                          it turns into a trigger volume for good, so the
//                          train passes through.
#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "engine/audio/Audio.h"
#include "engine/physics/BoxCollider.h"

class hornTrain : public engine::Component {
public:
    static constexpr const char* kTypeName = "hornTrain";
    static void Describe(engine::Fields<hornTrain>& f) {
        f.Method("Horn_Train", &hornTrain::Horn_Train);
    }
    static constexpr float kHornPeriod = 10;

    engine::Ref<engine::AudioSource> TrainAsource;

    void Start() override {
        TrainAsource = engine::Ref<engine::AudioSource>(GetComponent<engine::AudioSource>());
        InvokeRepeating("Horn_Train", 0, kHornPeriod);
    }
    void Horn_Train() {
        if (engine::AudioSource* s = TrainAsource.get()) {
            s->Play();
        }
    }
};

class ignoreTrainCollision : public engine::Component {
public:
    static constexpr const char* kTypeName = "ignoreTrainCollision";
    static void Describe(engine::Fields<ignoreTrainCollision>& f) {
        f.Field("_boxcol", &ignoreTrainCollision::_boxcol);
    }
    engine::Ref<engine::BoxCollider> _boxcol;

    void OnCollisionEnter(const engine::Collision& collision) override;
};
