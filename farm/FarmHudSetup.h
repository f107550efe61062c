#pragma once
// The farm HUD's function buttons, hints, guide arrows and vehicle carousel:
// their component types and what the `state` line's `farm` object shows of
// them.
#include <nlohmann/json.hpp>

namespace engine {
class Engine;
}

namespace farm {
void RegisterHudComponents();
// Adds to the `farm` object: `functionButtons` (`visible`: the names of the
// function buttons shown, `pipePicture`, `pipeAlpha`, `blinking`,
// `tankFull`, `hints`: the names of the hint panels shown) and `carousel`
// (`open`, `carNumber`, `name`, `select`, `locked`, `left`, `right`,
// `icons`, `preview`: the vehicle index of the preview camera shown or -1,
// `trials`: the vehicle indices with a trial).
void WriteHudState(engine::Engine& engine, nlohmann::json& farm);
} // namespace farm
