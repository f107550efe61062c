#pragma once
// The oil job's trailer load: the barrels waiting to be sold at the oil
// market (10 per load of barrels; the market empties it). Lives for one farm
// scene.
#include <cstdint>

struct oilScript {
    static inline std::int32_t oilScore = 0;
};
