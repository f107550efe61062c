#pragma once
// The oil delivery by train and the ship it sends out. The barrel wagon
// (tag "train_barrel") passes two volumes on the track:
//   trainBarrelTrigger       the oil station: loads the wagon (the station's
//                            barrels go onto the wagon);
//   trainEndStationTrigger   the port: unloads it (+20 barrels to the oil
//                            total), and 4 s later the ship leaves with its horn.
// Loading and unloading alternate: the station loads only after an unload
// and the port unloads only after a load, except that whichever the wagon
// reaches first after the scene starts acts. Both are armed, and the ship's
// "a delivery sent it" flag cleared, when the scene starts. Each volume also
// shows the oil-train dialog to the player's vehicle, once per scene.
//   triggerStopShip          a horn point on the ship's route: the ship's
//                            horn object (tag "ship_horn") passing it sounds
//                            the horn.
#include "engine/Component.h"
#include "engine/Coroutine.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "engine/audio/Audio.h"

class CarPath;

class trainBarrelTrigger : public engine::Component {
public:
    static constexpr const char* kTypeName = "trainBarrelTrigger";
    static void Describe(engine::Fields<trainBarrelTrigger>& f);

    bool doOnce2 = false;
    // The wagon was loaded and not yet unloaded.
    static inline bool doOnceBarrelTrigger = false;

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
};

class trainEndStationTrigger : public engine::Component {
public:
    static constexpr const char* kTypeName = "trainEndStationTrigger";
    static void Describe(engine::Fields<trainEndStationTrigger>& f);

    static constexpr float kShipDepartureDelay = 4;

    bool doOnce2 = false;
    engine::Ref<engine::AudioSource> _shipAudioS;
    engine::AudioClip _horn_ship;
    engine::Ref<CarPath> _shipcarpath;
    // The wagon was unloaded and not yet loaded again.
    static inline bool doOnceEndStationTrigger = false;
    // A delivery has sent the ship out in this scene.
    static inline bool firstDeliveryShip = false;

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;

    // The ship's departure: 4 s (game time), the horn, then it sets off.
    engine::Task Ship();
    void ShipHorn();
    void ShipStop();
    // The ship departures waiting for their 4 s.
    int departuresWaiting() const { return departuresWaiting_; }

    static void ResetProcessState();

private:
    int departuresWaiting_ = 0;
};

class triggerStopShip : public engine::Component {
public:
    static constexpr const char* kTypeName = "triggerStopShip";
    static void Describe(engine::Fields<triggerStopShip>& f) {
        f.Field("_trainEndScript", &triggerStopShip::_trainEndScript);
    }
    engine::Ref<trainEndStationTrigger> _trainEndScript;
    void OnTriggerEnter(engine::Collider& other) override;
};
