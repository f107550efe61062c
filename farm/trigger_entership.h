#pragma once
// The ship's gangway: the player's vehicle (or the walking farmer) entering
// it boards the ship, on every entry: the chase camera gives way to the
// ship's camera, the driving buttons to the ship's, and the seagulls call.
// Before any delivery has sent the ship out in this scene, boarding also
// shows the first-entry dialog.
#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "engine/audio/Audio.h"
#include "engine/physics/TriggerEntries.h"

class trainEndStationTrigger;

class trigger_entership : public engine::Component {
public:
    static constexpr const char* kTypeName = "trigger_entership";
    static void Describe(engine::Fields<trigger_entership>& f);

    engine::ObjectRef CamMoto;
    engine::ObjectRef CamShip;
    engine::ObjectRef UI_ButtonsSteering;
    engine::ObjectRef button_ship;
    engine::Ref<trainEndStationTrigger> _trainEndStationTrigger;
    engine::ObjectRef dialog_firstenter;
    engine::Ref<engine::AudioSource> _seagulls;

    void OnTriggerEnter(engine::Collider& other) override;
    void ShipEnter();
    void ShipExit();
    // The first-entry dialog's close button.
    void Exit_Dialog_FirstEnter();

    // On the ship now (between ShipEnter and ShipExit).
    bool onBoard() const { return onBoard_; }

private:
    engine::TriggerEntries entries_;
    bool onBoard_ = false;
};
