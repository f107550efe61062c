#pragma once
// The close button of one of the farm's dialogs: its click hides that
// dialog through the hub (`mapManager::Exit_Dialog`), which shows the banner
// again. Without a hub the dialog is simply hidden.
#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"

class farmDialogClose : public engine::Component {
public:
    static constexpr const char* kTypeName = "farmDialogClose";
    static void Describe(engine::Fields<farmDialogClose>& f) {
        f.Field("dialog", &farmDialogClose::dialog)
            .Method("Exit_Dialog", &farmDialogClose::Exit_Dialog);
    }

    engine::ObjectRef dialog;

    void Exit_Dialog();
};
