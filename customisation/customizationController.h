#pragma once
// The customisation component of a scene (`customizationController`): it
// holds the scene's nine vehicle models (part objects, rim renderers, painted
// renderers) and the rim and paint materials, puts the stored parts and paint
// on every vehicle before its first frame, and offers the setters that the
// garage's customisation panel calls.
//
// Every change to a renderer works on a copy of its material list, writes
// one slot, keeps the list in the working-list field named after the
// renderer and assigns it back. A missing renderer or material, or a list
// too short for the slot, is skipped with a warning and the rest goes on; a
// missing part object is skipped likewise.
#include <string>
#include <vector>

#include "customisation/CustomisationKeys.h"
#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "engine/graphics/Assets.h"
#include "engine/graphics/Renderer.h"

class customizationController : public engine::Component {
public:
    static constexpr const char* kTypeName = "customizationController";
    static void Describe(engine::Fields<customizationController>& f);

    // The component of the loaded scene (the last one created).
    static inline engine::Ref<customizationController> Instance;

    // ---- Scene data, in declared order; the std::vector fields are working
    // lists filled at run time.
    engine::ObjectRef Bizon_Roof;
    engine::ObjectRef Bizon_Header;
    engine::Material all_black_rims;
    engine::Material Bizon_white_rims;
    std::vector<engine::Material> Bizon_original_rims;
    std::vector<engine::Material> Bizon_body;
    std::vector<engine::Material> Bizon_rura;
    std::vector<engine::Material> Bizon_header;
    std::vector<engine::Material> Bizon_nagarniacz;
    std::vector<engine::Material> Bizon_roof;
    engine::Ref<engine::MeshRenderer> Bizon_rim1_Renderer;
    engine::Ref<engine::MeshRenderer> Bizon_rim2_Renderer;
    engine::Ref<engine::MeshRenderer> Bizon_rim3_Renderer;
    engine::Ref<engine::MeshRenderer> Bizon_rim4_Renderer;
    engine::Ref<engine::MeshRenderer> Bizon_body_Renderer;
    engine::Ref<engine::MeshRenderer> Bizon_rura_Renderer;
    engine::Ref<engine::MeshRenderer> Bizon_header_Renderer;
    engine::Ref<engine::MeshRenderer> Bizon_nagarniacz_Renderer;
    engine::Ref<engine::MeshRenderer> Bizon_roof_Renderer;
    engine::ObjectRef Ursus_Roof;
    std::vector<engine::Material> Ursus_body;
    std::vector<engine::Material> Ursus_roof;
    std::vector<engine::Material> Ursus_original_rims;
    engine::Material Ursus_lightyellow_rims;
    engine::Ref<engine::MeshRenderer> Ursus_body_Renderer;
    engine::Ref<engine::MeshRenderer> Ursus_roof_Renderer;
    engine::Ref<engine::MeshRenderer> Ursus_rim1_Renderer;
    engine::Ref<engine::MeshRenderer> Ursus_rim2_Renderer;
    engine::Ref<engine::MeshRenderer> Ursus_rim3_Renderer;
    engine::Ref<engine::MeshRenderer> Ursus_rim4_Renderer;
    engine::ObjectRef JD_Roof;
    std::vector<engine::Material> JD_body;
    std::vector<engine::Material> JD_roof;
    std::vector<engine::Material> JD_bl_tyl;
    std::vector<engine::Material> JD_bp_tyl;
    std::vector<engine::Material> JD_zderzak;
    std::vector<engine::Material> JD_sygnal;
    std::vector<engine::Material> JD_original_rims;
    engine::Material JD_gold_rims;
    engine::Material JD_grey_rims;
    engine::Ref<engine::MeshRenderer> JD_body_Renderer;
    engine::Ref<engine::MeshRenderer> JD_roof_Renderer;
    engine::Ref<engine::MeshRenderer> JD_bl_tyl_Renderer;
    engine::Ref<engine::MeshRenderer> JD_bp_tyl_Renderer;
    engine::Ref<engine::MeshRenderer> JD_zderzak_Renderer;
    engine::Ref<engine::MeshRenderer> JD_sygnal_Renderer;
    engine::Ref<engine::MeshRenderer> JD_rim1_Renderer;
    engine::Ref<engine::MeshRenderer> JD_rim2_Renderer;
    engine::Ref<engine::MeshRenderer> JD_rim3_Renderer;
    engine::Ref<engine::MeshRenderer> JD_rim4_Renderer;
    engine::ObjectRef CornHarv_Roof;
    engine::ObjectRef CornHarv_Header;
    engine::ObjectRef CornHarv_Nagarniacz;
    std::vector<engine::Material> CornHarv_body;
    std::vector<engine::Material> CornHarv_roof;
    std::vector<engine::Material> CornHarv_header;
    std::vector<engine::Material> CornHarv_nagarniacz;
    std::vector<engine::Material> CornHarv_original_rims;
    engine::Material CornHarv_gold_rims;
    engine::Ref<engine::MeshRenderer> CornHarv_body_Renderer;
    engine::Ref<engine::MeshRenderer> CornHarv_roof_Renderer;
    engine::Ref<engine::MeshRenderer> CornHarv_header_Renderer;
    engine::Ref<engine::MeshRenderer> CornHarv_nagarniacz_Renderer;
    engine::Ref<engine::MeshRenderer> CornHarv_rim1_Renderer;
    engine::Ref<engine::MeshRenderer> CornHarv_rim2_Renderer;
    engine::Ref<engine::MeshRenderer> CornHarv_rim3_Renderer;
    engine::Ref<engine::MeshRenderer> CornHarv_rim4_Renderer;
    engine::ObjectRef Backhoe_Roof;
    std::vector<engine::Material> Backhoe_body;
    std::vector<engine::Material> Backhoe_roof;
    std::vector<engine::Material> Backhoe_digger;
    std::vector<engine::Material> Backhoe_nadkola;
    std::vector<engine::Material> Backhoe_zderzak;
    std::vector<engine::Material> Backhoe_sygnal;
    std::vector<engine::Material> Backhoe_original_rims;
    engine::Material Backhoe_gold_rims;
    engine::Ref<engine::MeshRenderer> Backhoe_body_Renderer;
    engine::Ref<engine::MeshRenderer> Backhoe_roof_Renderer;
    engine::Ref<engine::MeshRenderer> Backhoe_digger_Renderer;
    engine::Ref<engine::MeshRenderer> Backhoe_nadkola_Renderer;
    engine::Ref<engine::MeshRenderer> Backhoe_zderzak_Renderer;
    engine::Ref<engine::MeshRenderer> Backhoe_sygnal_Renderer;
    engine::Ref<engine::MeshRenderer> Backhoe_rim1_Renderer;
    engine::Ref<engine::MeshRenderer> Backhoe_rim2_Renderer;
    engine::Ref<engine::MeshRenderer> Backhoe_rim3_Renderer;
    engine::Ref<engine::MeshRenderer> Backhoe_rim4_Renderer;
    std::vector<engine::Material> Pickup_body;
    std::vector<engine::Material> Pickup_original_rims;
    engine::Material Pickup_grey_rims;
    engine::Material Pickup_gold_rims;
    engine::Ref<engine::MeshRenderer> Pickup_body_Renderer;
    engine::Ref<engine::MeshRenderer> Pickup_rim1_Renderer;
    engine::Ref<engine::MeshRenderer> Pickup_rim2_Renderer;
    engine::Ref<engine::MeshRenderer> Pickup_rim3_Renderer;
    engine::Ref<engine::MeshRenderer> Pickup_rim4_Renderer;
    engine::ObjectRef Modern_Roof;
    std::vector<engine::Material> Modern_body;
    std::vector<engine::Material> Modern_roof;
    std::vector<engine::Material> Modern_original_rims;
    engine::Material Modern_grey_rims;
    engine::Material Modern_gold_rims;
    engine::Ref<engine::MeshRenderer> Modern_body_Renderer;
    engine::Ref<engine::MeshRenderer> Modern_roof_Renderer;
    engine::Ref<engine::MeshRenderer> Modern_rim1_Renderer;
    engine::Ref<engine::MeshRenderer> Modern_rim2_Renderer;
    engine::Ref<engine::MeshRenderer> Modern_rim3_Renderer;
    engine::Ref<engine::MeshRenderer> Modern_rim4_Renderer;
    std::vector<engine::Material> Cabrio_body;
    std::vector<engine::Material> Cabrio_original_rims;
    engine::Material Cabrio_grey_rims;
    engine::Material Cabrio_gold_rims;
    engine::Ref<engine::MeshRenderer> Cabrio_body_Renderer;
    engine::Ref<engine::MeshRenderer> Cabrio_rim1_Renderer;
    engine::Ref<engine::MeshRenderer> Cabrio_rim2_Renderer;
    engine::Ref<engine::MeshRenderer> Cabrio_rim3_Renderer;
    engine::Ref<engine::MeshRenderer> Cabrio_rim4_Renderer;
    engine::ObjectRef Class_Roof;
    engine::ObjectRef Class_Header;
    std::vector<engine::Material> Class_body;
    std::vector<engine::Material> Class_roof;
    std::vector<engine::Material> Class_rura;
    std::vector<engine::Material> Class_header;
    std::vector<engine::Material> Class_nagarniacz;
    std::vector<engine::Material> Class_original_rims;
    engine::Material Class_darkred_rims;
    engine::Ref<engine::MeshRenderer> Class_body_Renderer;
    engine::Ref<engine::MeshRenderer> Class_roof_Renderer;
    engine::Ref<engine::MeshRenderer> Class_rura_Renderer;
    engine::Ref<engine::MeshRenderer> Class_header_Renderer;
    engine::Ref<engine::MeshRenderer> Class_nagarniacz_Renderer;
    engine::Ref<engine::MeshRenderer> Class_rim1_Renderer;
    engine::Ref<engine::MeshRenderer> Class_rim2_Renderer;
    engine::Ref<engine::MeshRenderer> Class_rim3_Renderer;
    engine::Ref<engine::MeshRenderer> Class_rim4_Renderer;
    engine::Material _color_green;
    engine::Material _color_red;
    engine::Material _color_yellow;
    engine::Material _color_pink;
    engine::Material _color_dark;
    engine::Material _color_darkblue;
    engine::Material _color_lightblue;
    engine::Material _color_white;
    engine::Material _color_origin_bizon;
    engine::Material _color_origin_ursus;
    engine::Material _color_origin_jd;
    engine::Material _color_origin_cornharv;
    engine::Material _color_origin_backhoe;
    engine::Material _color_origin_modern;
    engine::Material _color_origin_cabrio;
    engine::Material _color_origin_class;
    engine::Material _color_origin_class_rura;
    engine::Material _color_green_SF;
    engine::Material _color_red_SF;
    engine::Material _color_yellow_SF;
    engine::Material _color_pink_SF;
    engine::Material _color_dark_SF;
    engine::Material _color_darkblue_SF;
    engine::Material _color_lightblue_SF;
    engine::Material _color_white_SF;
    engine::Material _color_lightyellow_SF;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // ---- The 38 part setters and the 19 part restores
    void Bizon_Roof_On() { SetPart(0, true); }
    void Bizon_Roof_Off() { SetPart(0, false); }
    void Bizon_Roof_Start() { RestorePart(0); }
    void Bizon_Header_On() { SetPart(1, true); }
    void Bizon_Header_Off() { SetPart(1, false); }
    void Bizon_Header_Start() { RestorePart(1); }
    void Bizon_BlackRims_On() { SetPart(2, true); }
    void Bizon_BlackRims_Off() { SetPart(2, false); }
    void Bizon_BlackRims_Start() { RestorePart(2); }
    void Ursus_Roof_On() { SetPart(3, true); }
    void Ursus_Roof_Off() { SetPart(3, false); }
    void Ursus_Roof_Start() { RestorePart(3); }
    void Ursus_BlackRims_On() { SetPart(4, true); }
    void Ursus_BlackRims_Off() { SetPart(4, false); }
    void Ursus_BlackRims_Start() { RestorePart(4); }
    void JD_Roof_On() { SetPart(5, true); }
    void JD_Roof_Off() { SetPart(5, false); }
    void JD_Roof_Start() { RestorePart(5); }
    void JD_GoldRims_On() { SetPart(6, true); }
    void JD_GoldRims_Off() { SetPart(6, false); }
    void JD_GoldRims_Start() { RestorePart(6); }
    void CornHarv_Roof_On() { SetPart(7, true); }
    void CornHarv_Roof_Off() { SetPart(7, false); }
    void CornHarv_Roof_Start() { RestorePart(7); }
    void CornHarv_Header_On() { SetPart(8, true); }
    void CornHarv_Header_Off() { SetPart(8, false); }
    void CornHarv_Header_Start() { RestorePart(8); }
    void CornHarv_BlackRims_On() { SetPart(9, true); }
    void CornHarv_BlackRims_Off() { SetPart(9, false); }
    void CornHarv_BlackRims_Start() { RestorePart(9); }
    void Backhoe_Roof_On() { SetPart(10, true); }
    void Backhoe_Roof_Off() { SetPart(10, false); }
    void Backhoe_Roof_Start() { RestorePart(10); }
    void Backhoe_BlackRims_On() { SetPart(11, true); }
    void Backhoe_BlackRims_Off() { SetPart(11, false); }
    void Backhoe_GoldRims_Start() { RestorePart(11); }
    void Pickup_GoldRims_On() { SetPart(12, true); }
    void Pickup_GoldRims_Off() { SetPart(12, false); }
    void Pickup_GoldRims_Start() { RestorePart(12); }
    void Modern_Roof_On() { SetPart(13, true); }
    void Modern_Roof_Off() { SetPart(13, false); }
    void Modern_Roof_Start() { RestorePart(13); }
    void Modern_GoldRims_On() { SetPart(14, true); }
    void Modern_GoldRims_Off() { SetPart(14, false); }
    void Modern_GoldRims_Start() { RestorePart(14); }
    void Cabrio_GoldRims_On() { SetPart(15, true); }
    void Cabrio_GoldRims_Off() { SetPart(15, false); }
    void Cabrio_GoldRims_Start() { RestorePart(15); }
    void Class_Roof_On() { SetPart(16, true); }
    void Class_Roof_Off() { SetPart(16, false); }
    void Class_Roof_Start() { RestorePart(16); }
    void Class_Header_On() { SetPart(17, true); }
    void Class_Header_Off() { SetPart(17, false); }
    void Class_Header_Start() { RestorePart(17); }
    void Class_BlackRims_On() { SetPart(18, true); }
    void Class_BlackRims_Off() { SetPart(18, false); }
    void Class_BlackRims_Start() { RestorePart(18); }

    // ---- Paint: the nine paint setters paint the selected vehicle and store
    // its colour key; the nine colour restores paint a vehicle by its keys.
    void Color_Green_Custom() { PaintSelected(customisation::Colour::Green); }
    void Color_Red_Custom() { PaintSelected(customisation::Colour::Red); }
    void Color_Yellow_Custom() { PaintSelected(customisation::Colour::Yellow); }
    void Color_Pink_Custom() { PaintSelected(customisation::Colour::Pink); }
    void Color_Dark_Custom() { PaintSelected(customisation::Colour::Dark); }
    void Color_DarkBlue_Custom() { PaintSelected(customisation::Colour::DarkBlue); }
    void Color_LightBlue_Custom() { PaintSelected(customisation::Colour::LightBlue); }
    void Color_White_Custom() { PaintSelected(customisation::Colour::White); }
    void Color_Original_Custom() { PaintSelected(customisation::Colour::Original); }
    void Color_Checker_Dodge() { ColourChecker(1); }
    void Color_Checker_Hummer() { ColourChecker(0); }
    void Color_Checker_Shelby() { ColourChecker(5); }
    void Color_Checker_CornHarv() { ColourChecker(3); }
    void Color_Checker_Backhoe() { ColourChecker(4); }
    void Color_Checker_Pickup() { ColourChecker(2); }
    void Color_Checker_Modern() { ColourChecker(6); }
    void Color_Checker_Cabrio() { ColourChecker(7); }
    void Color_Checker_Class() { ColourChecker(8); }

    // Shows or hides a part, or puts the rim style on the four rims (the
    // setting's index in customisation::PartSettings()).
    void SetPart(int setting, bool on);
    // The setting's setter by its stored key.
    void RestorePart(int setting);
    // Paints one vehicle in one colour; writes no key.
    void PaintVehicle(int vehicle, customisation::Colour colour);
    // Paints the vehicle "selectedCar" and stores its colour key (nothing for
    // an index outside 0..8).
    void PaintSelected(customisation::Colour colour);
    // Paints the vehicle in its stored colour; writes no key.
    void ColourChecker(int vehicle);
    // The 19 part restores, then the nine colour restores.
    void RestoreAll();

    // ---- What the vehicles show, for the frame state and the tests
    // The roof / header object of a vehicle (nullptr when it has none or it
    // is not set).
    engine::GameObject* RoofOf(int vehicle) const;
    engine::GameObject* HeaderOf(int vehicle) const;
    // The material in the rim slot of the vehicle's first rim (null when
    // unset).
    engine::Material RimMaterialOf(int vehicle) const;
    // The material in the paint slot of the vehicle's first painted renderer.
    engine::Material PaintMaterialOf(int vehicle) const;
};
