#pragma once
// What the weather needs of the level hubs: the thunder sound of a lightning
// flash. A level hub implements this and registers itself here when it is
// created; the weather reaches it only through this liveness-checked
// handle, so a flash in a scene without the hub is silent.
#include "engine/Handles.h"

class LevelThunderSound {
public:
    virtual ~LevelThunderSound() = default;
    virtual void Audio_Thunder() = 0;
};

struct WeatherHubs {
    static inline engine::Ref<LevelThunderSound> road; // the road hub (`Manager`)
    static inline engine::Ref<LevelThunderSound> farm; // the farm hub (`mapManager`)
};
