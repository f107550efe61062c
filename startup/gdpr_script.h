#pragma once
// A component of the menu scene without behaviour: its per-start hook is
// empty and nothing depends on it.
#include "engine/Component.h"

class gdpr_script : public engine::Component {
public:
    static constexpr const char* kTypeName = "gdpr_script";
    void Start() override {}
};
