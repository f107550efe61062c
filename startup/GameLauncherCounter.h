#pragma once
// Counts launches in "TimesLaunched". The first copy of a process keeps its
// object alive across scene changes and counts once; a copy arriving with a
// later visit of the menu scene counts nothing and removes its object.
#include "engine/Component.h"
#include "engine/Handles.h"

class GameLauncherCounter : public engine::Component {
public:
    static constexpr const char* kTypeName = "GameLauncherCounter";

    static constexpr const char* kLaunchesKey = "TimesLaunched";

    // The surviving copy.
    static inline engine::Ref<GameLauncherCounter> Instance;
    // This launch's number.
    int launchCount = 0;

    void Awake() override;
    void Start() override;

    static void ResetProcessState() { Instance.reset(); }
};
