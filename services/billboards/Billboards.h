#pragma once
// The game's side of the in-game billboard ads of the second ad network:
// the switch that removes a level's billboards unless remote configuration
// enables them, the road's spawner of billboard copies ahead of the player,
// and the small components that fit the game's frames around the ad planes.
// The network's own placement objects are scene data.
#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"

// Before its first frame: billboards stay when either enable switch exists
// and neither disabler does; otherwise the level's billboard parent
// (the road's in "Desert", else the farm's) is deactivated.
class anzu_enabler_rconf : public engine::Component {
public:
    static constexpr const char* kTypeName = "anzu_enabler_rconf";
    static void Describe(engine::Fields<anzu_enabler_rconf>& f) {
        f.Field("anzu_objs_farm", &anzu_enabler_rconf::anzu_objs_farm)
            .Field("anzu_objs_race", &anzu_enabler_rconf::anzu_objs_race);
    }
    engine::ObjectRef anzu_objs_farm;
    engine::ObjectRef anzu_objs_race;

    static bool BillboardsEnabled();
    void Start() override;
};

// Places a copy of a billboard template that far ahead of the player's
// vehicle on the endless road (the player drives towards decreasing x).
// Each copy removes itself once the player has left it behind.
class adSpawner : public engine::Component {
public:
    static constexpr const char* kTypeName = "adSpawner";
    static void Describe(engine::Fields<adSpawner>& f);

    static constexpr float Offset16_9 = 1400;
    static constexpr float OffsetBridge = 900;
    static constexpr float OffsetS2F = 300;

    static inline engine::Ref<adSpawner> Instance;

    engine::ObjectRef adPlacement1; // 16:9
    engine::ObjectRef adPlacement2; // 16:9, the other side
    engine::ObjectRef adPlacement3; // bridge
    engine::ObjectRef adPlacement4; // not used
    engine::ObjectRef adPlacement5; // shrink to fit

    void Awake() override;
    void SpawnAd_Event_16_9();
    void SpawnAd_Event_16_9_L();
    void SpawnAd_Event_Bridge();
    void SpawnAd_Event_S2F();

private:
    void Spawn(const engine::ObjectRef& placement, float offset);
};

// On each spawned billboard copy: removes it once the player's vehicle is
// more than BehindDistance past it, or when no vehicle is left.
class spawnedAdUpkeep : public engine::Component {
public:
    static constexpr const char* kTypeName = "spawnedAdUpkeep";
    static void Describe(engine::Fields<spawnedAdUpkeep>& f) {
        f.Method("Check_Behind", &spawnedAdUpkeep::Check_Behind);
    }
    static constexpr float BehindDistance = 200;
    static constexpr float CheckSeconds = 1;
    void Start() override;
    void Check_Behind();
};

// On a billboard frame of the farm map.
class mediaCheckerFarm_1_34 : public engine::Component {
public:
    static constexpr const char* kTypeName = "mediaCheckerFarm_1_34";
    static void Describe(engine::Fields<mediaCheckerFarm_1_34>& f);
    engine::ObjectRef billboard_main;
    engine::ObjectRef billboard_legs;
    engine::ObjectRef anzu_plane_obj;

    // Shows the frame (and its legs, unless this is a "skyscraper" frame)
    // when the ad plane is there.
    void Media_Checker();
    // Removes the whole frame object.
    void Media_Checker_Off_Objects();
};

// Keeps a frame 5 % larger than its ad plane (every 0.25 s of game time).
class sizeForShrink2Fit : public engine::Component {
public:
    static constexpr const char* kTypeName = "sizeForShrink2Fit";
    static void Describe(engine::Fields<sizeForShrink2Fit>& f) {
        f.Field("anzu_plane", &sizeForShrink2Fit::anzu_plane)
            .Method("Size_Checker", &sizeForShrink2Fit::Size_Checker);
    }
    static constexpr float Margin = 1.05f;
    engine::ObjectRef anzu_plane;
    void Start() override;
    void Size_Checker();
};

// Turns an ad plane on a spawned cafe or shop that stands the other way
// round (180 degrees about the vertical) to face the road.
class rotateAnzuAd : public engine::Component {
public:
    static constexpr const char* kTypeName = "rotateAnzuAd";
    static void Describe(engine::Fields<rotateAnzuAd>&) {}
    // Degrees within which an angle counts as 180.
    static constexpr float AngleTolerance = 0.01f;
    void Start() override;
};
