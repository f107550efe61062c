/*
 * Fills two menu labels from stored or device data when they start. The score label also registers
 * itself as GarageHubs::score, so other menu code can ask it to reread the stored score.
 */
#include "garage/showcase/menuLabels.h"

#include "engine/Engine.h"
#include "engine/platform/Device.h"
#include "garage/GarageUi.h"

void menuScore::Awake() {
    Instance = this;
    GarageHubs::score = engine::Ref<MenuScoreHub>(this);
}

void menuScore::OnDestroy() {
    if (Instance.get() == this) {
        Instance.reset();
    }
    if (GarageHubs::score.get() == this) {
        GarageHubs::score.reset();
    }
}

void menuScore::Start() {
    if (main_score_txt) {
        Update_Score();
    }
}

void menuScore::Update_Score() {
    // A score that was never stored shows as 0.
    garage_ui::SetText(main_score_txt, std::to_string(engine::Prefs().GetInt("SaveFarmScore", 0)));
}

void checkVer::Start() {
    gameVer = engine::Device::Version();
    garage_ui::SetText(versionInSettings, "VER. " + gameVer);
}
