/*
 * Checks whether a hub's panel is showing, treating an empty handle as inactive, and clears the
 * hubs' shared static state.
 */
#include "services/RewardHubs.h"

#include "engine/GameObject.h"

bool RewardHubs::Active(const engine::ObjectRef& panel) {
    const engine::GameObject* object = panel.get();
    return object != nullptr && object->activeInHierarchy();
}

void RewardHubs::ResetProcessState() {
    menu.reset();
    road.reset();
    farm.reset();
    freeGift.reset();
    RoadRewardHub::gameOver = false;
    FarmRewardHub::dismissed_popup_city = false;
}
