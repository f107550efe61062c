/*
 * Applies one of four weather looks to the scene's sky, fog, sun light and ground textures, and
 * runs lightning while it rains. Start applies the stored look, and the W_ methods apply a given
 * one; both go through Apply, which adjusts the values to the kind of scene. Rain adds a repeating
 * timer that starts the Lightning coroutine, whose handle flash_ lets Apply and StopThunder end a
 * flash early. Storing a look is separate from applying it: StoreLook writes the key, and the W_
 * methods leave it alone.
 */
#include "garage/weather/weatherController.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Effects.h"
#include "garage/GarageUi.h"
#include "garage/garage.h"
#include "garage/weather/WeatherHubs.h"

using engine::Color;
using engine::Vec3;
using garage_ui::SetActive;

void weatherController::Describe(engine::Fields<weatherController>& f) {
    f.Field("dirLight", &weatherController::dirLight)
        .Field("sunObj", &weatherController::sunObj)
        .Field("pointLightObj", &weatherController::pointLightObj)
        .Field("night_glows", &weatherController::night_glows)
        .Field("night_campfire", &weatherController::night_campfire)
        .Field("lensFlare", &weatherController::lensFlare)
        .Field("rain", &weatherController::rain)
        .Field("rainSound", &weatherController::rainSound)
        .Field("dustRain", &weatherController::dustRain)
        .Field("skybox_day", &weatherController::skybox_day)
        .Field("skybox_sunset", &weatherController::skybox_sunset)
        .Field("skybox_rain", &weatherController::skybox_rain)
        .Field("skybox_night", &weatherController::skybox_night)
        .Field("skybox_night_low", &weatherController::skybox_night_low)
        .Field("sand_bright", &weatherController::sand_bright)
        .Field("sand_tex", &weatherController::sand_tex)
        .Field("sand_tex_default", &weatherController::sand_tex_default)
        .Field("road_bright", &weatherController::road_bright)
        .Field("road_tex", &weatherController::road_tex)
        .Field("road_tex_default", &weatherController::road_tex_default)
        .Field("b_day", &weatherController::b_day)
        .Field("b_sunset", &weatherController::b_sunset)
        .Field("b_night", &weatherController::b_night)
        .Field("b_rain", &weatherController::b_rain)
        .Field("rainMap1", &weatherController::rainMap1)
        .Field("rainMap2", &weatherController::rainMap2)
        .Field("rainMap3", &weatherController::rainMap3)
        .Field("rainMap4", &weatherController::rainMap4)
        .Field("rainMap5", &weatherController::rainMap5)
        .Field("rainMap6", &weatherController::rainMap6)
        .Field("rainMap7", &weatherController::rainMap7)
        .Field("rainMap8", &weatherController::rainMap8)
        .Field("rainMap9", &weatherController::rainMap9)
        .Field("rainMap_train", &weatherController::rainMap_train)
        .Field("rainMap_train2", &weatherController::rainMap_train2)
        .Field("rainMap_plane", &weatherController::rainMap_plane)
        .Field("rainMap_ship", &weatherController::rainMap_ship)
        .Field("mapCam1", &weatherController::mapCam1)
        .Field("mapCam2", &weatherController::mapCam2)
        .Field("mapCam3", &weatherController::mapCam3)
        .Field("mapCam4", &weatherController::mapCam4)
        .Field("mapCam5", &weatherController::mapCam5)
        .Field("mapCam6", &weatherController::mapCam6)
        .Field("mapCam7", &weatherController::mapCam7)
        .Field("mapCam8", &weatherController::mapCam8)
        .Field("mapCam9", &weatherController::mapCam9);
    // The three thunder names are also the strings used to schedule, query and cancel the timers,
    // so a rename has to reach all of those places.
    f.Method("W_Day", &weatherController::W_Day)
        .Method("W_Night", &weatherController::W_Night)
        .Method("W_Sunset", &weatherController::W_Sunset)
        .Method("W_Rain", &weatherController::W_Rain)
        .Method("Thunder", &weatherController::Thunder)
        .Method("ThunderGarage", &weatherController::ThunderGarage)
        .Method("ThunderDesert", &weatherController::ThunderDesert)
        .Method("Rain_Cams_Vehicles", &weatherController::Rain_Cams_Vehicles)
        .Method("Map_Cams_Vehicles", &weatherController::Map_Cams_Vehicles);
}

// The controller that woke last is the one the weather buttons reach.
void weatherController::Awake() {
    Instance = this;
}

void weatherController::OnDestroy() {
    // A newer controller may already have replaced this one, and its handle must survive.
    if (Instance.get() == this) {
        Instance.reset();
    }
}

void weatherController::Start() {
    Apply(StoredLook());
}

// ---- The stored choice

weatherController::Look weatherController::StoredLook() {
    const engine::Settings& prefs = engine::Prefs();
    if (prefs.HasKey(kDayKey)) {
        return Look::Day;
    }
    if (prefs.HasKey(kNightKey)) {
        return Look::Night;
    }
    if (prefs.HasKey(kSunsetKey)) {
        return Look::Sunset;
    }
    if (prefs.HasKey(kRainKey)) {
        return Look::Rain;
    }
    return Look::Day;
}

const char* weatherController::KeyOf(Look look) {
    switch (look) {
    case Look::Night:
        return kNightKey;
    case Look::Sunset:
        return kSunsetKey;
    case Look::Rain:
        return kRainKey;
    case Look::Day:
        // Day leaves the switch to share the final return, so the function yields a key for every
        // value passed in.
        break;
    }
    return kDayKey;
}

void weatherController::StoreLook(Look look) {
    static constexpr struct {
        Look look;
        const char* marker;
    } kMarkers[] = {{Look::Day, "wd"}, {Look::Night, "wn"}, {Look::Sunset, "ws"}, {Look::Rain, "wr"}};
    engine::Settings& prefs = engine::Prefs();
    // The chosen key is written before the others are deleted, so there is no moment without a
    // weather key. Choosing Rain after Night writes "wr" under kRainKey, then deletes the day,
    // night and sunset keys.
    for (const auto& entry : kMarkers) {
        if (entry.look == look) {
            prefs.SetString(KeyOf(entry.look), entry.marker);
        }
    }
    for (const auto& entry : kMarkers) {
        if (entry.look != look) {
            prefs.DeleteKey(KeyOf(entry.look));
        }
    }
}

weatherController::Where weatherController::SceneKind() {
    const std::string& scene = engine::SceneManager::ActiveSceneName();
    if (scene == "A_MainMap") {
        return Where::Farm;
    }
    if (scene == "Desert") {
        return Where::Road;
    }
    // Any other scene name counts as the menu, so a new level scene needs its own case here to get
    // level fog and thunder.
    return Where::Menu;
}

// ---- The looks

void weatherController::W_Day() {
    Apply(Look::Day);
}
void weatherController::W_Night() {
    Apply(Look::Night);
}
void weatherController::W_Sunset() {
    Apply(Look::Sunset);
}
void weatherController::W_Rain() {
    Apply(Look::Rain);
}

// Switches the whole scene to `look`. The order matters: a running flash is ended first, then
// leftovers of the rain are cleared, then the look sets its own values, so that nothing old writes
// over them.
void weatherController::Apply(Look look) {
    // A flash still running would otherwise end at the rain's intensity.
    if (IsRunning(flash_)) {
        StopCoroutine(flash_);
    }
    // With the handle empty, the StopThunder calls further down find no flash to end. They only
    // cancel the timers and don't touch the light's intensity.
    flash_ = {};
    current_ = look;
    const Where where = SceneKind();
    const bool menu = where == Where::Menu;
    // Rain is left out because its own case switches these objects on and restarts the thunder.
    if (menu && look != Look::Rain) {
        SetActive(rainSound, false);
        SetActive(rain, false);
        SetActive(dustRain, false);
        StopThunder();
    }
    if (menu) {
        // The night props follow the comparison, so any look other than Night also switches them
        // off.
        SetActive(pointLightObj, look == Look::Night);
        SetActive(night_glows, look == Look::Night);
        SetActive(night_campfire, look == Look::Night);
    }
    switch (look) {
    case Look::Day:
        ApplyCommon(skybox_day, {0.57f, 0.57f, 0.57f}, {0.95f, 0.98f, 1}, 1.3f,
                    {0.57f, 0.57f, 0.57f});
        if (menu) {
            SetFog(23.4f, 292.5f);
            SetActive(lensFlare, true);
            if (engine::GameObject* flare = lensFlare.get()) {
                flare->transform().SetLocalEulerAngles({23, 223.8f, 0});
            }
            SetLightRotation({59.9f, -47.6f, 0});
        } else {
            SetFog(100, 350);
            SetLightRotation({53.7f, 215.2f, 0});
        }
        // Puts the default sand and road textures back, which matters after a sunset look has
        // replaced them.
        SetTextures(false, true);
        break;
    case Look::Night:
        // Only the presence of "Hi_Quality" picks the sky; its value isn't looked at.
        ApplyCommon(engine::Prefs().HasKey("Hi_Quality") ? skybox_night : skybox_night_low,
                    {0.48f, 0.44f, 0.76f}, {0.3f, 0.25f, 0.56f}, 1, {0.34f, 0.13f, 1});
        SetLightRotation({4, -153, 0});
        if (menu) {
            SetFog(23.4f, 292.5f);
            SetActive(lensFlare, false);
        } else {
            SetFog(58, 350);
        }
        SetTextures(false, true);
        break;
    case Look::Sunset: {
        // The sunset light is tuned per scene: 1.4 in the menu, 0.55 on the farm and 4.36 on the
        // road.
        float intensity = 1.4f;
        if (where == Where::Farm) {
            intensity = 0.55f;
        } else if (where == Where::Road) {
            intensity = 4.36f;
        }
        ApplyCommon(skybox_sunset, {0.933f, 0.772f, 0.772f}, {1, 0.84f, 0.698f}, intensity,
                    {1, 0.56f, 0.56f});
        if (menu) {
            SetFog(23.4f, 292.5f);
            SetActive(lensFlare, true);
            if (engine::GameObject* flare = lensFlare.get()) {
                flare->transform().SetLocalEulerAngles({15.4f, 156.94f, 0});
            }
            SetLightRotation({20, 148, 0});
        } else {
            SetFog(58, 350);
            SetLightRotation(where == Where::Farm ? Vec3{26.3f, 72.83f, 0} : Vec3{4, 72.83f, 0});
        }
        // The farm map keeps its road texture.
        SetTextures(true, where != Where::Farm);
        break;
    }
    case Look::Rain:
        // kRainIntensity is also the value that Lightning and StopThunder return to, so a flash
        // leaves the light as it was set here.
        ApplyCommon(skybox_rain, {0.48f, 0.44f, 0.76f}, {0.611f, 0.678f, 0.75f}, kRainIntensity,
                    {0.8f, 0.8f, 0.8f});
        SetActive(rain, true);
        SetActive(rainSound, true);
        // One thunder schedule, however often rain is chosen.
        StopThunder();
        // Each kind of scene schedules its own method, because the timer calls by name and the
        // method decides whose thunder sound is played.
        if (where == Where::Farm) {
            Rain_Cams_Vehicles();
            InvokeRepeating("Thunder", kThunderFirstSeconds, kThunderLevelSeconds);
            SetFog(35, 200);
        } else if (where == Where::Road) {
            InvokeRepeating("ThunderDesert", kThunderFirstSeconds, kThunderLevelSeconds);
            SetFog(35, 200);
        } else {
            InvokeRepeating("ThunderGarage", kThunderFirstSeconds, kThunderGarageSeconds);
            SetFog(18, 60);
            SetActive(lensFlare, false);
            SetActive(dustRain, true);
        }
        SetTextures(false, true);
        break;
    }
    // The buttons are marked only in the menu.
    if (menu) {
        MarkButton(look);
    }
}

// Sets what all four looks share. Fog distances and the light's angle are left to the caller,
// since they depend on the scene. Without a directional light the sky, ambient and fog colours
// still apply.
void weatherController::ApplyCommon(const engine::Material& sky, Color ambient, Color fog,
                                    float intensity, Color light) {
    engine::RenderSettings::SetSkybox(sky);
    engine::RenderSettings::SetAmbientLight(ambient);
    engine::RenderSettings::SetFogColor(fog);
    SetIntensity(intensity);
    if (engine::Light* sun = dirLight.get()) {
        sun->color = light;
    }
    SetActive(sunObj, true);
}

void weatherController::SetFog(float start, float end) {
    // Distances at which the fog begins and becomes complete; `start` should be below `end`, as in
    // 18 and 60 for rain in the menu.
    engine::RenderSettings::SetFogStartDistance(start);
    engine::RenderSettings::SetFogEndDistance(end);
}

void weatherController::SetLightRotation(Vec3 degrees) {
    if (engine::Light* sun = dirLight.get()) {
        sun->transform().SetLocalEulerAngles(degrees);
    }
}

void weatherController::SetIntensity(float intensity) {
    if (engine::Light* sun = dirLight.get()) {
        sun->intensity = intensity;
    }
}

// `sunset` picks between the special and default textures. With `road` false the road material is
// skipped entirely and keeps whatever texture it has. An unset material is passed over.
void weatherController::SetTextures(bool sunset, bool road) {
    if (sand_bright) {
        sand_bright.SetMainTexture(sunset ? sand_tex : sand_tex_default);
    }
    if (road && road_bright) {
        road_bright.SetMainTexture(sunset ? road_tex : road_tex_default);
    }
}

// Shows the current choice by enabling the Shadow of the matching button and disabling it on the
// others. Buttons that are unset or have no Shadow are skipped.
void weatherController::MarkButton(Look look) {
    const struct {
        const engine::ObjectRef& button;
        Look look;
    } buttons[] = {{b_day, Look::Day}, {b_sunset, Look::Sunset}, {b_night, Look::Night},
                   {b_rain, Look::Rain}};
    for (const auto& entry : buttons) {
        if (engine::GameObject* button = entry.button.get()) {
            if (auto* shadow = button->GetComponent<engine::ui::Shadow>()) {
                shadow->SetEnabled(entry.look == look);
            }
        }
    }
}

// ---- Rain extras of the farm map

void weatherController::Rain_Cams_Vehicles() {
    // Pointers are listed so that the loop works on the member handles themselves rather than on
    // copies.
    for (const engine::ObjectRef* o :
         {&rainMap1, &rainMap2, &rainMap3, &rainMap4, &rainMap5, &rainMap6, &rainMap7, &rainMap8,
          &rainMap9, &rainMap_train, &rainMap_train2, &rainMap_plane, &rainMap_ship}) {
        SetActive(*o, true);
    }
}

void weatherController::Map_Cams_Vehicles() {
    for (const engine::Ref<engine::Camera>* c :
         {&mapCam1, &mapCam2, &mapCam3, &mapCam4, &mapCam5, &mapCam6, &mapCam7, &mapCam8,
          &mapCam9}) {
        if (engine::Camera* camera = c->get()) {
            // These cameras then clear to a plain colour instead of drawing the skybox. Apply
            // doesn't call this method; it is offered by name through Describe.
            camera->clearFlags = engine::CameraClearFlags::SolidColor;
        }
    }
}

// ---- Lightning

bool weatherController::thunderScheduled() const {
    // Tells whether one of the timers is pending, whichever scene set it. A flash that is still
    // playing doesn't count.
    return IsInvoking("Thunder") || IsInvoking("ThunderGarage") || IsInvoking("ThunderDesert");
}

void weatherController::StopThunder() {
    CancelInvoke("Thunder");
    CancelInvoke("ThunderGarage");
    CancelInvoke("ThunderDesert");
    // A flash cut off midway would leave the light at 0.1, 4 or 10, so the rain's intensity is put
    // back. This happens only if a flash was running.
    if (IsRunning(flash_)) {
        StopCoroutine(flash_);
        SetIntensity(kRainIntensity);
    }
    flash_ = {};
}

// The handle is kept so that the flash can be stopped. A flash lasts 0.5 s, so the timer periods
// must stay longer than that, or a second flash would overwrite the handle of one still running.
void weatherController::Thunder() {
    flash_ = StartCoroutine(Lightning(Where::Farm));
}
void weatherController::ThunderGarage() {
    flash_ = StartCoroutine(Lightning(Where::Menu));
}
void weatherController::ThunderDesert() {
    flash_ = StartCoroutine(Lightning(Where::Road));
}

void weatherController::PlayThunderSound(Where where) {
    // Each scene's hub plays its own thunder.
    if (where == Where::Menu) {
        if (garage* hub = garage::Instance.get()) {
            hub->Audio_Thunder();
        }
        return;
    }
    // Both level hubs share one interface, so only the handle differs. If no live hub is
    // registered, the flash is played without sound.
    const engine::Ref<LevelThunderSound>& level =
        where == Where::Road ? WeatherHubs::road : WeatherHubs::farm;
    if (LevelThunderSound* hub = level.get()) {
        hub->Audio_Thunder();
    }
}

// Plays one flash as a coroutine: intensity 4 for 0.1 s, 0.1 for 0.15 s, 10 for 0.1 s, 0.1 for
// 0.05 s and 10 for 0.1 s. Only the intensity changes; colour and angle stay with the look.
engine::Task weatherController::Lightning(Where where) {
    PlayThunderSound(where);
    SetIntensity(4);
    co_await engine::WaitForSeconds(0.1f);
    SetIntensity(0.1f);
    co_await engine::WaitForSeconds(0.15f);
    SetIntensity(10);
    co_await engine::WaitForSeconds(0.1f);
    SetIntensity(0.1f);
    co_await engine::WaitForSeconds(0.05f);
    SetIntensity(10);
    co_await engine::WaitForSeconds(0.1f);
    // Ends on the rain's intensity whatever the look is, which is why Apply stops a running flash
    // before it changes the look.
    SetIntensity(kRainIntensity);
}
