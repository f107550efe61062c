/*
 * Checks the UI and audio helpers that act through references to scene objects which may be unset
 * or already destroyed. Each test builds objects in its own engine, passes references to the
 * helpers and then reads the components, or the audio log, to see what changed. A missing object
 * or component must turn a call into no action rather than a crash.
 */
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/ui/Image.h"
#include "engine/ui/SceneUi.h"
#include "engine/ui/Text.h"
#include "support/TestEngine.h"

using namespace engine;

namespace {

class SceneUiTest : public ::testing::Test {
protected:
    std::unique_ptr<Engine> e = testing_support::MakeEngine();
};

TEST_F(SceneUiTest, ActsOnThePresentObjectsComponents) {
    GameObject& label = e->CreateObject("Label");
    label.AddComponent<ui::Text>();
    label.AddComponent<ui::Image>();
    const ObjectRef ref(label);

    ui::SetText(ref, "500 KG");
    EXPECT_EQ(ui::TextOf(ref), "500 KG");
    ui::SetTextColor(ref, Color{1, 0, 0, 1});
    EXPECT_EQ(label.GetComponent<ui::Text>()->color.g, 0);
    ui::SetSprite(ref, "sell_on");
    EXPECT_EQ(label.GetComponent<ui::Image>()->sprite, "sell_on");

    GameObject& panel = e->CreateObject("Panel");
    label.SetParent(&panel);
    EXPECT_TRUE(ui::IsActive(ref));
    ui::SetActive(ObjectRef(panel), false);
    EXPECT_FALSE(ui::IsActive(ref)) << "active in the hierarchy, not just itself";
    // The label's own flag is untouched, so switching the panel back on is enough to make it
    // active again.
    EXPECT_TRUE(label.activeSelf());
}

TEST_F(SceneUiTest, SkipsMissingObjectsAndComponents) {
    // Unset, destroyed, and present without the component acted on.
    GameObject& bare = e->CreateObject("Bare");
    GameObject& gone = e->CreateObject("Gone");
    gone.AddComponent<ui::Text>().text = "old";
    // Taken while the object is alive, so after Destroy and a frame it is a reference that was
    // once set, unlike the default ObjectRef().
    const ObjectRef goneRef(gone);
    e->Destroy(&gone);
    e->Frame();
    for (const ObjectRef& ref : {ObjectRef(), goneRef, ObjectRef(bare)}) {
        ui::SetText(ref, "x");
        ui::SetTextColor(ref, Color{});
        ui::SetSprite(ref, "x");
        EXPECT_EQ(ui::TextOf(ref), "");
    }
    ui::SetActive(ObjectRef(), true);
    ui::SetActive(goneRef, true);
    EXPECT_FALSE(ui::IsActive(ObjectRef()));
    EXPECT_FALSE(ui::IsActive(goneRef));
    // Setting text on an object without a Text must not add one.
    EXPECT_EQ(bare.GetComponent<ui::Text>(), nullptr);
}

TEST_F(SceneUiTest, PlaysOnceOnAPresentSourceOnly) {
    GameObject& speaker = e->CreateObject("Speaker");
    Ref<AudioSource> source(&speaker.AddComponent<AudioSource>());
    ui::PlayOnce(source, AudioClip::Find("chime"));
    ui::PlayOnce(Ref<AudioSource>(), AudioClip::Find("chime"));
    e->Frame();
    // Two calls were made, but the empty reference plays nothing.
    EXPECT_EQ(AudioSystem::Of(*e).log().Count("Speaker", "chime"), 1u);
}

} // namespace
