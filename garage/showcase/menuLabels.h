#pragma once
// Two labels of the menu: the farm score on the start panel (`menuScore`,
// refreshed by the daily reward and the carousel's kilogram unlock) and the
// game's version on the settings panel (`checkVer`, "VER. " + version).
#include <string>

#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "engine/ui/Text.h"
#include "garage/GarageHubs.h"

class menuScore : public engine::Component, public MenuScoreHub {
public:
    static constexpr const char* kTypeName = "menuScore";
    static void Describe(engine::Fields<menuScore>& f) {
        f.Field("main_score_txt", &menuScore::main_score_txt);
        f.Method("Update_Score", &menuScore::Update_Score);
    }

    static inline engine::Ref<menuScore> Instance;

    engine::Ref<engine::ui::Text> main_score_txt;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update_Score() override;
};

class checkVer : public engine::Component {
public:
    static constexpr const char* kTypeName = "checkVer";
    static void Describe(engine::Fields<checkVer>& f) {
        f.Field("versionInSettings", &checkVer::versionInSettings);
    }

    std::string gameVer;
    engine::Ref<engine::ui::Text> versionInSettings;

    void Start() override;
};
