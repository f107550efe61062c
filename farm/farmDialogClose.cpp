/*
 * Hides the dialog through the hub when there is one, otherwise directly if it still exists.
 */
#include "farm/farmDialogClose.h"

#include "engine/GameObject.h"
#include "farm/mapManager.h"

void farmDialogClose::Exit_Dialog() {
    if (mapManager* hub = mapManager::Instance.get()) {
        hub->Exit_Dialog(dialog.get());
    } else if (engine::GameObject* o = dialog.get()) {
        o->SetActive(false);
    }
}
