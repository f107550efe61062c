#pragma once
// Gameplay hints for the loading panel.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "engine/ui/Text.h"

class RandomHint : public engine::Component {
public:
    static constexpr const char* kTypeName = "RandomHint";
    static void Describe(engine::Fields<RandomHint>& f) {
        f.Field("LoadingScreenTXT", &RandomHint::LoadingScreenTXT)
            .Method("DisplayRandomHint", &RandomHint::DisplayRandomHint);
    }

    static inline engine::Ref<RandomHint> Instance;
    // The hint shown last; empty until the first pick. Outlives scene changes.
    static inline std::string currentHint;
    static const std::vector<std::string>& hintsList();

    engine::Ref<engine::ui::Text> LoadingScreenTXT;

    void Start() override { Instance = this; }

    // Picks a hint, remembers it and shows "HINT: <hint>" in the loading text.
    void DisplayRandomHint();
    // One hint, chosen uniformly with the engine's random source.
    std::string GetRandomHint() const;
};
