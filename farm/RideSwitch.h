#pragma once
// What every ride does alike: switching scene objects (cameras, button
// groups, lights) on and off, the weather that lights the rides, and the
// calls to the hub that exist on every map.
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Handles.h"

class FarmTrainDialogs;

namespace rides {

inline void Show(const engine::ObjectRef& object, bool on) {
    if (engine::GameObject* o = object.get()) {
        o->SetActive(on);
    }
}
inline bool Shown(const engine::ObjectRef& object) {
    const engine::GameObject* o = object.get();
    return o != nullptr && o->activeInHierarchy();
}
// The rides' lights burn at night and in rain.
bool NightOrRain();
// The dialog owner's train dialogs, or a log line naming the one asked for.
void TrainDialog(void (FarmTrainDialogs::*show)(), std::string_view name);
void HideBanner();

} // namespace rides
