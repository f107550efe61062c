#pragma once
// Developer controls of the menu, compiled into debug builds only (a
// release build has neither the types nor their methods, so no scene data
// can bind them): the developer panel `vuxoDebug` with its text test, and
// the coin-flip button `testPropability`.
#ifndef NDEBUG
#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "engine/ui/Text.h"

class vuxoDebug : public engine::Component {
public:
    static constexpr const char* kTypeName = "vuxoDebug";
    static void Describe(engine::Fields<vuxoDebug>& f) {
        f.Field("debugPanel", &vuxoDebug::debugPanel).Field("debugText", &vuxoDebug::debugText);
        f.Method("Open_Debug_Panel", &vuxoDebug::Open_Debug_Panel)
            .Method("Exit_Debug_Panel", &vuxoDebug::Exit_Debug_Panel)
            .Method("Test_Text_Field", &vuxoDebug::Test_Text_Field)
            .Method("Debug_Random_Hint", &vuxoDebug::Debug_Random_Hint);
    }

    engine::ObjectRef debugPanel;
    engine::Ref<engine::ui::Text> debugText;

    void Open_Debug_Panel();
    void Exit_Debug_Panel();
    void Test_Text_Field();
    void Debug_Random_Hint() {}
};

class testPropability : public engine::Component {
public:
    static constexpr const char* kTypeName = "testPropability";
    static void Describe(engine::Fields<testPropability>& f) {
        f.Method("Button_prob", &testPropability::Button_prob);
    }

    void Button_prob();
};
#endif
