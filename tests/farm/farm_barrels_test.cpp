// The themed barrels: which switch decides, what each theme does to the
// look, its message and events, the police bust's one reward, and the
// collapsing skyscraper.
#include <gtest/gtest.h>

#include <string>

#include "FarmFixture.h"
#include "engine/audio/Audio.h"
#include "engine/graphics/Looks.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/ui/Text.h"
#include "farm/barrelObj.h"
#include "farm/collapseSkyscrapers.h"
#include "farm/policeChase.h"
#include "startup/firebase_init_kvt.h"

using farm_test::FarmFixture;

namespace {

// Its channels all differ and none is 0 or 1, so a light that was really put back can be told from
// black, white or a theme's colour.
const engine::Color kStartAmbient{0.2f, 0.3f, 0.4f, 1};

// One sun, camera, message and party object are shared by all barrels of a test, so what one
// barrel changes is what the next one finds.
class Barrels : public FarmFixture {
public:
    engine::Light* sun = nullptr;
    engine::Camera* cam = nullptr;
    engine::GameObject* message = nullptr;
    engine::GameObject* chicks = nullptr;

    void SetUp() override {
        FarmFixture::SetUp();
        // Switched on before any barrel is touched, so that the tests can count events; TearDown
        // switches it off again for the tests that follow.
        firebase_init_kvt::SetAnalyticsReady(true);
        // The render settings are static and not part of a test's objects, so each test sets its
        // own starting light and fog.
        engine::RenderSettings::SetAmbientLight(kStartAmbient);
        engine::RenderSettings::SetFog(false);
        sun = &Object("Sun").AddComponent<engine::Light>();
        cam = &Object("Camera").AddComponent<engine::Camera>();
        message = &TextObject("BarrelText");
        message->SetActive(false);
        chicks = &Object("ClubChicks", nullptr, false);
    }
    void TearDown() override {
        firebase_init_kvt::SetAnalyticsReady(false);
        FarmFixture::TearDown();
    }
    // A barrel with its sound and particle (unless `bare`), looks bound.
    barrelObj& Barrel(bool bare = false) {
        engine::GameObject& o = Object("Barrel");
        barrelObj& b = o.AddComponent<barrelObj>();
        // A bare barrel keeps both references null. That stops a look barrel from firing, but not
        // a police barrel.
        if (!bare) {
            b.explosion = &o.AddComponent<engine::AudioSource>();
            b.exploParticle = &Object("Explosion", &o, false);
        }
        b.sunlight = sun;
        b.cameraMain = cam;
        b.textBarrels = message;
        b.chicksObj = chicks;
        return b;
    }
    void Touch(barrelObj& b) {
        // Calls the handler directly with a hand-made collision, so no physics step is involved.
        // Each call makes a new car with the "bike" tag, so a second touch is a new vehicle
        // hitting the same barrel.
        engine::GameObject& car = Object("Ursus");
        car.SetTag("bike");
        engine::Collision c;
        c.collider = &car.AddComponent<engine::BoxCollider>();
        c.gameObject = &car;
        b.OnCollisionEnter(c);
    }
    // Reads the text whether or not the message is active.
    std::string Message() { return message->GetComponent<engine::ui::Text>()->text.str(); }
    void Run(float seconds) {
        // The added half rounds to the nearest frame count, so a quotient that falls just under a
        // whole number loses no frame: 2.1 s gives 105 frames.
        for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) {
            e->Frame(0.02f);
        }
    }
    static bool Same(engine::Color a, engine::Color b) {
        // Exact equality fits here because the colours are set from constants or put back, not
        // computed.
        return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    }
};

TEST_F(Barrels, FogBeforePoliceInTheOrderMakesAFogBarrelOnly) {
    MakeHub();
    barrelObj& b = Barrel();
    // With both switches on only one theme may act, so the test looks for fog's marks and also for
    // the absence of the police reward and event.
    b.case_fog = true;
    b.case_policeChase = true;
    e->Frame(0.02f);
    Touch(b);
    EXPECT_TRUE(engine::RenderSettings::fog());
    EXPECT_EQ(cam->clearFlags, engine::CameraClearFlags::SolidColor);
    EXPECT_TRUE(Same(cam->backgroundColor, barrelObj::kFogBackground));
    EXPECT_EQ(Message(), "FOGGY!");
    EXPECT_EQ(settings().GetInt("SaveFarmScore", 0), 0) << "no bust";
    EXPECT_EQ(Events("gamemode_farm_policechase"), 0);
}

TEST_F(Barrels, APoliceBarrelBustsItsChaseWithoutAnExplosionAndPaysOnce) {
    MakeHub();
    engine::GameObject& chaseObject = Object("PoliceChase");
    policeChase& chase = chaseObject.AddComponent<policeChase>();
    chase.fireExplosions = &Object("PoliceFire", nullptr, false);
    chase.peopleChase = &Object("PeopleChase", nullptr, false);
    chase.people1 = &Object("People1");
    chase.radarringOff = &Object("Radar");
    // Bare on purpose: the bust must work with no sound or particle, and having no explosion is
    // also why the barrel is still there at the end.
    barrelObj& b = Barrel(true);
    b.case_policeChase = true;
    e->Frame(0.02f);
    Touch(b);
    EXPECT_TRUE(chase.busted);
    EXPECT_TRUE(chase.fireExplosions->activeSelf());
    EXPECT_TRUE(chase.peopleChase->activeSelf());
    EXPECT_FALSE(chase.people1->activeSelf());
    EXPECT_FALSE(chase.radarringOff->activeSelf());
    EXPECT_EQ(Message(), barrelObj::kBusted);
    EXPECT_TRUE(Same(message->GetComponent<engine::ui::Text>()->color, barrelObj::kYellow));
    EXPECT_EQ(settings().GetInt("SaveFarmScore", 0), 100);
    EXPECT_EQ(Events("gamemode_farm_policechase"), 1);
    // The chase is already busted, so the score must stay at 100 and not become 200.
    Touch(b);
    EXPECT_EQ(settings().GetInt("SaveFarmScore", 0), 100) << "one reward";
    Run(2.1f);
    EXPECT_FALSE(message->activeSelf()) << "the message shows for 2 s";
    EXPECT_TRUE(b.gameObject().activeSelf()) << "no explosion: the barrel stays";
}

TEST_F(Barrels, AFogBarrelAfterANightBarrelBringsBackTheSunAndTheLight) {
    MakeHub();
    barrelObj& night = Barrel();
    night.case_ambientLightNight = true;
    barrelObj& fog = Barrel();
    fog.case_fog = true;
    // Both barrels get their first frame while the starting light is still set, before the night
    // barrel changes it.
    e->Frame(0.02f);
    Touch(night);
    EXPECT_FALSE(sun->enabled());
    EXPECT_TRUE(Same(cam->backgroundColor, {0, 0, 0, 1}));
    EXPECT_EQ(Message(), "NIGHT TIME!");
    // Long enough for the night barrel to disappear. The night itself outlasts it, and only the
    // next barrel ends it.
    Run(1.1f);
    EXPECT_FALSE(night.gameObject().activeSelf()) << "gone 1 s after its explosion";
    Touch(fog);
    EXPECT_TRUE(sun->enabled());
    EXPECT_TRUE(Same(engine::RenderSettings::ambientLight(), kStartAmbient));
    EXPECT_TRUE(engine::RenderSettings::fog());
}

TEST_F(Barrels, APartyAfterANightKeepsTheNightAndARedBarrelUndoesIt) {
    MakeHub();
    barrelObj& night = Barrel();
    night.case_ambientLightNight = true;
    barrelObj& party = Barrel();
    party.case_clubChicks = true;
    barrelObj& red = Barrel();
    red.case_ambientLightRed = true;
    e->Frame(0.02f);
    Touch(night);
    // Touched with no frame in between, so the party acts on the night just made: it adds its
    // dancers and message and leaves the sun off.
    Touch(party);
    EXPECT_FALSE(sun->enabled()) << "the party keeps the night";
    EXPECT_TRUE(chicks->activeSelf());
    EXPECT_EQ(Message(), "PARTY ON!");
    EXPECT_EQ(Events("gamemode_farm_club"), 1);
    // A red barrel first undoes both earlier themes (sun on, dancers hidden, sky back) and then
    // sets its own light.
    Touch(red);
    EXPECT_TRUE(sun->enabled());
    EXPECT_FALSE(chicks->activeSelf());
    EXPECT_EQ(cam->clearFlags, engine::CameraClearFlags::Skybox);
    EXPECT_TRUE(Same(engine::RenderSettings::ambientLight(), barrelObj::kRed));
    EXPECT_EQ(Message(), "BLOODY!");
}

TEST_F(Barrels, ABarrelWithoutItsExplosionOrAlreadyFiredDoesNothing) {
    MakeHub();
    barrelObj& bare = Barrel(true);
    bare.case_ambientLightNight = true;
    barrelObj& plain = Barrel();
    barrelObj& frank = Barrel();
    frank.case_frank = true;
    e->Frame(0.02f);
    // With its explosion missing the barrel returns before changing anything, and `once` stays
    // false, so the touch does not use it up.
    Touch(bare);
    EXPECT_TRUE(sun->enabled());
    EXPECT_FALSE(bare.once);
    // No theme switch is set, yet the barrel still explodes, is marked as fired and goes.
    Touch(plain);
    EXPECT_TRUE(plain.once);
    EXPECT_TRUE(plain.exploParticle->activeSelf());
    // This theme also marks the barrel as fired, but does not take it away: it is still active
    // after 1.1 s, when the plain one has gone.
    Touch(frank);
    EXPECT_TRUE(frank.once);
    Run(1.1f);
    EXPECT_FALSE(plain.gameObject().activeSelf());
    EXPECT_TRUE(frank.gameObject().activeSelf()) << "the fizzle leaves the barrel";
}

TEST_F(Barrels, TheSkyscraperSinksIn2Point5SecondsAndGoes) {
    MakeHub();
    engine::GameObject& tower = Object("SkyscraperCollapse");
    collapseSkyscrapers& c = tower.AddComponent<collapseSkyscrapers>();
    engine::GameObject& building = Object("Skyscraper");
    // The start height matters for the checks below: the building goes from -4 down to -120, a way
    // of 116 m, with x unchanged.
    building.transform().SetPosition({10, -4, 20});
    c.skyscraper1 = &building;
    c.particle1 = &Object("Dust", nullptr, false);
    barrelObj& b = Barrel();
    b.case_skryscraperCollapse = true;
    e->Frame(0.02f);
    Touch(b);
    EXPECT_TRUE(c.destroySkyscrapers);
    EXPECT_TRUE(c.particle1->activeSelf());
    EXPECT_EQ(Events("gamemode_farm_skyscraperBoom"), 1);
    Run(1.25f);
    // Half of the 2.5 s gives half the way: -4 - 58 = -62. One frame of 0.02 s moves the building
    // about 0.93 m, so the tolerance of 1 m allows for a single frame.
    EXPECT_NEAR(building.transform().position().y, -4 - 116 * 0.5f, 1.0f);
    EXPECT_FLOAT_EQ(building.transform().position().x, 10);
    // Brings the total to about 2.6 s, just past the end, so the final height is reached exactly
    // and not overshot.
    Run(1.35f);
    EXPECT_FLOAT_EQ(building.transform().position().y, -120);
    // Only the object with the collapse component is destroyed. The building is a separate object,
    // which is why its position can still be read above; `c` and `tower` must not be used from
    // here on.
    EXPECT_EQ(collapseSkyscrapers::Instance.get(), nullptr) << "its object went";
}

} // namespace
