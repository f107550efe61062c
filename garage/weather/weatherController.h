#pragma once
// The weather and time of day of a scene ("Garage", "Desert", "A_MainMap"):
// one of four looks, day, night, sunset or rain, chosen in the menu and kept
// as exactly one of the presence keys "Weather_Day" ("wd"), "Weather_Night"
// ("wn"), "Weather_Sunset" ("ws"), "Weather_Rain" ("wr"). A look sets the
// sky, the ambient and fog colours, the linear fog distances, the sun's
// intensity, colour and direction, and the sand and road textures; rain adds
// its effects, its sound and lightning with thunder (every 20 s in the menu,
// every 30 s in the levels, the first 2 s after the look).
//
// At most one thunder schedule runs, and choosing a look first ends any
// lightning flash still running, so the sun always ends at the look's own
// intensity.
#include <string>

#include "engine/Component.h"
#include "engine/Coroutine.h"
#include "engine/Handles.h"
#include "engine/Math.h"
#include "engine/Reflection.h"
#include "engine/graphics/Assets.h"
#include "engine/graphics/Looks.h"

class weatherController : public engine::Component {
public:
    static constexpr const char* kTypeName = "weatherController";
    static void Describe(engine::Fields<weatherController>& f);

    enum class Look { Day, Night, Sunset, Rain };

    static constexpr const char* kDayKey = "Weather_Day";
    static constexpr const char* kNightKey = "Weather_Night";
    static constexpr const char* kSunsetKey = "Weather_Sunset";
    static constexpr const char* kRainKey = "Weather_Rain";

    static constexpr float kThunderFirstSeconds = 2;
    static constexpr float kThunderGarageSeconds = 20;
    static constexpr float kThunderLevelSeconds = 30;
    static constexpr float kRainIntensity = 0.1f;

    static inline engine::Ref<weatherController> Instance;

    engine::Ref<engine::Light> dirLight;
    engine::ObjectRef sunObj;
    engine::ObjectRef pointLightObj;
    engine::ObjectRef night_glows;
    engine::ObjectRef night_campfire;
    engine::ObjectRef lensFlare;
    engine::ObjectRef rain;
    engine::ObjectRef rainSound;
    engine::ObjectRef dustRain;
    engine::Material skybox_day;
    engine::Material skybox_sunset;
    engine::Material skybox_rain;
    engine::Material skybox_night;
    engine::Material skybox_night_low;
    engine::Material sand_bright;
    engine::Texture sand_tex;
    engine::Texture sand_tex_default;
    engine::Material road_bright;
    engine::Texture road_tex;
    engine::Texture road_tex_default;
    engine::ObjectRef b_day;
    engine::ObjectRef b_sunset;
    engine::ObjectRef b_night;
    engine::ObjectRef b_rain;
    engine::ObjectRef rainMap1, rainMap2, rainMap3, rainMap4, rainMap5, rainMap6, rainMap7,
        rainMap8, rainMap9, rainMap_train, rainMap_train2, rainMap_plane, rainMap_ship;
    engine::Ref<engine::Camera> mapCam1, mapCam2, mapCam3, mapCam4, mapCam5, mapCam6, mapCam7,
        mapCam8, mapCam9;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void W_Day();
    void W_Night();
    void W_Sunset();
    void W_Rain();

    void Thunder();
    void ThunderGarage();
    void ThunderDesert();
    void Rain_Cams_Vehicles();
    void Map_Cams_Vehicles();

    // The look the stored keys choose: the first present in the order day,
    // night, sunset, rain; day without any.
    static Look StoredLook();
    // Stores `look` as the only weather key (the menu's buttons).
    static void StoreLook(Look look);
    static const char* KeyOf(Look look);

    // The look shown last, and whether a thunder schedule runs.
    Look current() const { return current_; }
    bool thunderScheduled() const;

private:
    enum class Where { Farm, Road, Menu };
    static Where SceneKind();

    void Apply(Look look);
    void ApplyCommon(const engine::Material& sky, engine::Color ambient, engine::Color fog,
                     float intensity, engine::Color light);
    void SetFog(float start, float end);
    void SetLightRotation(engine::Vec3 degrees);
    void SetIntensity(float intensity);
    void SetTextures(bool sunset, bool road);
    void MarkButton(Look look);
    void StopThunder();
    engine::Task Lightning(Where where);
    static void PlayThunderSound(Where where);

    Look current_ = Look::Day;
    engine::TaskRef flash_;
};
