#pragma once
// Asks the ad facade to initialise with the application key, once per
// process: the first copy survives scene loads, later copies remove
// themselves.
#include <string>

#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"

class ironsourceInit : public engine::Component {
public:
    static constexpr const char* kTypeName = "ironsourceInit";
    static void Describe(engine::Fields<ironsourceInit>& f) {
        f.Field("appID", &ironsourceInit::appID).Method("Initialize", &ironsourceInit::Initialize);
    }

    static inline engine::Ref<ironsourceInit> Instance;

    // The application key; empty: the account's key (LevelPlayAds::DefaultAppKey).
    std::string appID;

    void Awake() override;
    void Initialize();
};
