/*
 * Each Start makes one random draw for its own copy, then either leaves the vehicle as built or
 * applies the whole second look.
 */
#include "road/color_traffic.h"

#include "engine/Engine.h"
#include "engine/graphics/MaterialSlots.h"

namespace {
// Called once per Start, with the result covering every part, so a copy does not mix drawn and
// undrawn parts.
bool Repaints() {
    return engine::Rng().Range(0, 2) == 0;
}
} // namespace

void color_harvester_traffic::Start() {
    if (!Repaints()) {
        return;
    }
    // The pointer may be null: that part is skipped and the remaining ones still get the colour.
    engine::PutMaterial(Class_body_Renderer.get(), 0, harv_2nd_color,
                        "color_harvester_traffic.Class_body_Renderer");
    engine::PutMaterial(Class_header_Renderer.get(), 0, harv_2nd_color,
                        "color_harvester_traffic.Class_header_Renderer");
    engine::PutMaterial(Class_rura_Renderer.get(), 0, harv_2nd_color,
                        "color_harvester_traffic.Class_rura_Renderer");
}

void color_tractor_traffic::Start() {
    if (!Repaints()) {
        return;
    }
    engine::PutMaterial(JD_body_Renderer.get(), 0, tractor_2nd_color,
                        "color_tractor_traffic.JD_body_Renderer");
    engine::PutMaterial(JD_roof_Renderer.get(), 0, tractor_2nd_color,
                        "color_tractor_traffic.JD_roof_Renderer");
    engine::PutMaterial(JD_bl_tyl_Renderer.get(), 0, tractor_2nd_color,
                        "color_tractor_traffic.JD_bl_tyl_Renderer");
    engine::PutMaterial(JD_bp_tyl_Renderer.get(), 0, tractor_2nd_color,
                        "color_tractor_traffic.JD_bp_tyl_Renderer");
    // The roof and bumper objects change only on a repainted tractor; otherwise both keep the
    // state the template gave them.
    if (engine::GameObject* roof = JD_Roof.get()) {
        roof->SetActive(true);
    }
    if (engine::GameObject* bumper = JD_zderzak.get()) {
        bumper->SetActive(false);
    }
}
