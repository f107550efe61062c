#pragma once
// The repaint of some traffic templates: before the first frame, one copy in
// two gets its second colour in the first material slot of each listed
// renderer (the harvester's body, header and unloading pipe; the tractor's
// body, roof and both rear parts, with the roof on and the bumper off). The
// slot holds the shared colour material, so no material copy is made; a
// missing renderer is skipped with a warning.
#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "engine/graphics/Assets.h"
#include "engine/graphics/Renderer.h"

class color_harvester_traffic : public engine::Component {
public:
    static constexpr const char* kTypeName = "color_harvester_traffic";
    static void Describe(engine::Fields<color_harvester_traffic>& f) {
        f.Field("harv_2nd_color", &color_harvester_traffic::harv_2nd_color)
            .Field("Class_body_Renderer", &color_harvester_traffic::Class_body_Renderer)
            .Field("Class_header_Renderer", &color_harvester_traffic::Class_header_Renderer)
            .Field("Class_rura_Renderer", &color_harvester_traffic::Class_rura_Renderer);
    }

    engine::Material harv_2nd_color;
    engine::Ref<engine::Renderer> Class_body_Renderer, Class_header_Renderer, Class_rura_Renderer;

    void Start() override;
};

class color_tractor_traffic : public engine::Component {
public:
    static constexpr const char* kTypeName = "color_tractor_traffic";
    static void Describe(engine::Fields<color_tractor_traffic>& f) {
        f.Field("tractor_2nd_color", &color_tractor_traffic::tractor_2nd_color)
            .Field("JD_body_Renderer", &color_tractor_traffic::JD_body_Renderer)
            .Field("JD_roof_Renderer", &color_tractor_traffic::JD_roof_Renderer)
            .Field("JD_bl_tyl_Renderer", &color_tractor_traffic::JD_bl_tyl_Renderer)
            .Field("JD_bp_tyl_Renderer", &color_tractor_traffic::JD_bp_tyl_Renderer)
            .Field("JD_Roof", &color_tractor_traffic::JD_Roof)
            .Field("JD_zderzak", &color_tractor_traffic::JD_zderzak);
    }

    engine::Material tractor_2nd_color;
    engine::Ref<engine::Renderer> JD_body_Renderer, JD_roof_Renderer, JD_bl_tyl_Renderer,
        JD_bp_tyl_Renderer;
    engine::ObjectRef JD_Roof, JD_zderzak;

    void Start() override;
};
