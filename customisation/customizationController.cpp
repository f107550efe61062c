/*
 * Puts stored and newly chosen paint, rims, roofs and headers on the vehicles' display models.
 * Static tables tie each vehicle index to pointers to members for its renderers, materials and
 * part objects, so one piece of code serves all nine vehicles. Start restores everything from the
 * settings keys: RestorePart ends in SetPart and ColourChecker in PaintVehicle, the same routines
 * that apply a new state. PaintSelected paints and also stores the colour. The queries at the end
 * read the renderers and objects themselves, not the keys, and so tell what the model really
 * shows.
 */
#include "customisation/customizationController.h"

#include <array>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/graphics/MaterialSlots.h"

namespace {

using C = customizationController;
using customisation::Colour;
using RendererField = engine::Ref<engine::MeshRenderer> C::*;
using MaterialMember = engine::Material C::*;
using ListField = std::vector<engine::Material> C::*;
using ObjectField = engine::ObjectRef C::*;

// Pointers to members hold no object, so the tables can be static and are resolved against the
// controller at hand with this->*. The field's name is kept beside the pointer because it cannot
// be got back from it, and the messages need it.
struct NamedRenderer {
    RendererField field;
    const char* name;
};

// A vehicle's four rims, the list field they share, the rim slot and the On
// and Off styles.
struct RimSet {
    // SetPart dresses all four; RimMaterialOf looks only at the first and lets it speak for the
    // set.
    std::array<NamedRenderer, 4> rims;
    // One vector per vehicle, handed to PutMaterial for each of the four rims in turn.
    ListField list;
    // Position in the rim renderer's material list: 0 for the Cabrio, 1 for the other eight
    // vehicles. A wrong number would replace another material of the same mesh.
    std::size_t slot;
    // On does not mean the same look everywhere: it is all_black_rims for five vehicles and the
    // vehicle's own gold material for the Pickup, JD, Modern and Cabrio.
    MaterialMember on;
    const char* onName;
    MaterialMember off;
    const char* offName;
};

// Picks the table for the eight paint colours. It belongs to the renderer and not to the vehicle:
// the CornHarv body takes SF materials while its header takes plain ones. The factory colour
// ignores it.
enum class Kind { Plain, SF };

// One painted renderer: its slot, whether a colour puts its plain or its SF
// material there, and the material of the factory colour.
struct PaintedRenderer {
    // Painting filters the rows by this index, so a vehicle may have any number of them: one for
    // the Pickup and the Cabrio, six for the JD and the Backhoe.
    int vehicle;
    RendererField renderer;
    const char* name;
    // Unlike the rims, each painted renderer has a list of its own.
    ListField list;
    // 0 in nearly all rows; the Bizon roof and the Modern body use 1 and the Pickup body uses 5.
    std::size_t slot;
    Kind kind;
    // Kept per row because a factory look can mix materials: the Class has _color_origin_class on
    // body and header, _color_red on the nagarniacz and _color_origin_class_rura on the rura.
    MaterialMember factory;
    const char* factoryName;
};

// The name ends up in the message text, so it has to be changed together with the pointer.
struct MaterialField {
    MaterialMember field;
    const char* name;
};

// A null pointer with an empty name marks a part the vehicle does not have. RoofOf and HeaderOf
// then return null, and SetPart logs a warning and changes nothing.
struct PartObjects {
    ObjectField roof;
    const char* roofName;
    ObjectField header;
    const char* headerName;
};

const std::array<RimSet, customisation::kVehicleCount>& RimSets() {
    // Indexed by vehicle, so the row order is fixed: Ursus 0, Bizon 1, Pickup 2, CornHarv 3,
    // Backhoe 4, JD 5, Modern 6, Cabrio 7, Class 8. The same numbers are used in the stored
    // selectedCar and in the vehicle field of the part settings. The table is built on the first
    // call and shared afterwards.
    static const std::array<RimSet, customisation::kVehicleCount> kSets{{
        {{{{&C::Ursus_rim1_Renderer, "Ursus_rim1_Renderer"}, {&C::Ursus_rim2_Renderer, "Ursus_rim2_Renderer"}, {&C::Ursus_rim3_Renderer, "Ursus_rim3_Renderer"}, {&C::Ursus_rim4_Renderer, "Ursus_rim4_Renderer"}}}, &C::Ursus_original_rims, 1, &C::all_black_rims, "all_black_rims", &C::Ursus_lightyellow_rims, "Ursus_lightyellow_rims"},
        {{{{&C::Bizon_rim1_Renderer, "Bizon_rim1_Renderer"}, {&C::Bizon_rim2_Renderer, "Bizon_rim2_Renderer"}, {&C::Bizon_rim3_Renderer, "Bizon_rim3_Renderer"}, {&C::Bizon_rim4_Renderer, "Bizon_rim4_Renderer"}}}, &C::Bizon_original_rims, 1, &C::all_black_rims, "all_black_rims", &C::Bizon_white_rims, "Bizon_white_rims"},
        {{{{&C::Pickup_rim1_Renderer, "Pickup_rim1_Renderer"}, {&C::Pickup_rim2_Renderer, "Pickup_rim2_Renderer"}, {&C::Pickup_rim3_Renderer, "Pickup_rim3_Renderer"}, {&C::Pickup_rim4_Renderer, "Pickup_rim4_Renderer"}}}, &C::Pickup_original_rims, 1, &C::Pickup_gold_rims, "Pickup_gold_rims", &C::Pickup_grey_rims, "Pickup_grey_rims"},
        {{{{&C::CornHarv_rim1_Renderer, "CornHarv_rim1_Renderer"}, {&C::CornHarv_rim2_Renderer, "CornHarv_rim2_Renderer"}, {&C::CornHarv_rim3_Renderer, "CornHarv_rim3_Renderer"}, {&C::CornHarv_rim4_Renderer, "CornHarv_rim4_Renderer"}}}, &C::CornHarv_original_rims, 1, &C::all_black_rims, "all_black_rims", &C::CornHarv_gold_rims, "CornHarv_gold_rims"},
        {{{{&C::Backhoe_rim1_Renderer, "Backhoe_rim1_Renderer"}, {&C::Backhoe_rim2_Renderer, "Backhoe_rim2_Renderer"}, {&C::Backhoe_rim3_Renderer, "Backhoe_rim3_Renderer"}, {&C::Backhoe_rim4_Renderer, "Backhoe_rim4_Renderer"}}}, &C::Backhoe_original_rims, 1, &C::all_black_rims, "all_black_rims", &C::Backhoe_gold_rims, "Backhoe_gold_rims"},
        {{{{&C::JD_rim1_Renderer, "JD_rim1_Renderer"}, {&C::JD_rim2_Renderer, "JD_rim2_Renderer"}, {&C::JD_rim3_Renderer, "JD_rim3_Renderer"}, {&C::JD_rim4_Renderer, "JD_rim4_Renderer"}}}, &C::JD_original_rims, 1, &C::JD_gold_rims, "JD_gold_rims", &C::JD_grey_rims, "JD_grey_rims"},
        {{{{&C::Modern_rim1_Renderer, "Modern_rim1_Renderer"}, {&C::Modern_rim2_Renderer, "Modern_rim2_Renderer"}, {&C::Modern_rim3_Renderer, "Modern_rim3_Renderer"}, {&C::Modern_rim4_Renderer, "Modern_rim4_Renderer"}}}, &C::Modern_original_rims, 1, &C::Modern_gold_rims, "Modern_gold_rims", &C::Modern_grey_rims, "Modern_grey_rims"},
        {{{{&C::Cabrio_rim1_Renderer, "Cabrio_rim1_Renderer"}, {&C::Cabrio_rim2_Renderer, "Cabrio_rim2_Renderer"}, {&C::Cabrio_rim3_Renderer, "Cabrio_rim3_Renderer"}, {&C::Cabrio_rim4_Renderer, "Cabrio_rim4_Renderer"}}}, &C::Cabrio_original_rims, 0, &C::Cabrio_gold_rims, "Cabrio_gold_rims", &C::Cabrio_grey_rims, "Cabrio_grey_rims"},
        {{{{&C::Class_rim1_Renderer, "Class_rim1_Renderer"}, {&C::Class_rim2_Renderer, "Class_rim2_Renderer"}, {&C::Class_rim3_Renderer, "Class_rim3_Renderer"}, {&C::Class_rim4_Renderer, "Class_rim4_Renderer"}}}, &C::Class_original_rims, 1, &C::all_black_rims, "all_black_rims", &C::Class_darkred_rims, "Class_darkred_rims"},
    }};
    return kSets;
}

// In the order each vehicle's renderers are painted.
const std::vector<PaintedRenderer>& PaintedRenderers() {
    // The order within a vehicle counts twice: it is the order of painting, and PaintMaterialOf
    // reports the first row it meets, which is the body for all nine vehicles. A new row therefore
    // belongs after its vehicle's body row. The vehicles' blocks can stand in any order, since
    // both readers compare the index of each row.
    static const std::vector<PaintedRenderer> kRows{
        {1, &C::Bizon_body_Renderer, "Bizon_body_Renderer", &C::Bizon_body, 0, Kind::Plain, &C::_color_origin_bizon, "_color_origin_bizon"},
        {1, &C::Bizon_rura_Renderer, "Bizon_rura_Renderer", &C::Bizon_rura, 0, Kind::Plain, &C::_color_origin_bizon, "_color_origin_bizon"},
        {1, &C::Bizon_header_Renderer, "Bizon_header_Renderer", &C::Bizon_header, 0, Kind::Plain, &C::_color_origin_bizon, "_color_origin_bizon"},
        {1, &C::Bizon_nagarniacz_Renderer, "Bizon_nagarniacz_Renderer", &C::Bizon_nagarniacz, 0, Kind::Plain, &C::_color_origin_bizon, "_color_origin_bizon"},
        {1, &C::Bizon_roof_Renderer, "Bizon_roof_Renderer", &C::Bizon_roof, 1, Kind::Plain, &C::_color_white, "_color_white"},
        {0, &C::Ursus_body_Renderer, "Ursus_body_Renderer", &C::Ursus_body, 0, Kind::SF, &C::_color_origin_ursus, "_color_origin_ursus"},
        {0, &C::Ursus_roof_Renderer, "Ursus_roof_Renderer", &C::Ursus_roof, 0, Kind::SF, &C::_color_lightyellow_SF, "_color_lightyellow_SF"},
        {5, &C::JD_body_Renderer, "JD_body_Renderer", &C::JD_body, 0, Kind::SF, &C::_color_origin_jd, "_color_origin_jd"},
        {5, &C::JD_roof_Renderer, "JD_roof_Renderer", &C::JD_roof, 0, Kind::SF, &C::_color_origin_jd, "_color_origin_jd"},
        {5, &C::JD_bl_tyl_Renderer, "JD_bl_tyl_Renderer", &C::JD_bl_tyl, 0, Kind::SF, &C::_color_origin_jd, "_color_origin_jd"},
        {5, &C::JD_bp_tyl_Renderer, "JD_bp_tyl_Renderer", &C::JD_bp_tyl, 0, Kind::SF, &C::_color_origin_jd, "_color_origin_jd"},
        {5, &C::JD_zderzak_Renderer, "JD_zderzak_Renderer", &C::JD_zderzak, 0, Kind::SF, &C::_color_origin_jd, "_color_origin_jd"},
        {5, &C::JD_sygnal_Renderer, "JD_sygnal_Renderer", &C::JD_sygnal, 0, Kind::SF, &C::_color_origin_jd, "_color_origin_jd"},
        {3, &C::CornHarv_body_Renderer, "CornHarv_body_Renderer", &C::CornHarv_body, 0, Kind::SF, &C::_color_origin_cornharv, "_color_origin_cornharv"},
        {3, &C::CornHarv_header_Renderer, "CornHarv_header_Renderer", &C::CornHarv_header, 0, Kind::Plain, &C::CornHarv_gold_rims, "CornHarv_gold_rims"},
        {3, &C::CornHarv_nagarniacz_Renderer, "CornHarv_nagarniacz_Renderer", &C::CornHarv_nagarniacz, 0, Kind::Plain, &C::CornHarv_gold_rims, "CornHarv_gold_rims"},
        {3, &C::CornHarv_roof_Renderer, "CornHarv_roof_Renderer", &C::CornHarv_roof, 0, Kind::SF, &C::_color_origin_cornharv, "_color_origin_cornharv"},
        {4, &C::Backhoe_body_Renderer, "Backhoe_body_Renderer", &C::Backhoe_body, 0, Kind::SF, &C::_color_origin_backhoe, "_color_origin_backhoe"},
        {4, &C::Backhoe_roof_Renderer, "Backhoe_roof_Renderer", &C::Backhoe_roof, 0, Kind::SF, &C::_color_origin_backhoe, "_color_origin_backhoe"},
        {4, &C::Backhoe_digger_Renderer, "Backhoe_digger_Renderer", &C::Backhoe_digger, 0, Kind::SF, &C::_color_origin_backhoe, "_color_origin_backhoe"},
        {4, &C::Backhoe_nadkola_Renderer, "Backhoe_nadkola_Renderer", &C::Backhoe_nadkola, 0, Kind::SF, &C::_color_origin_backhoe, "_color_origin_backhoe"},
        {4, &C::Backhoe_zderzak_Renderer, "Backhoe_zderzak_Renderer", &C::Backhoe_zderzak, 0, Kind::SF, &C::_color_origin_backhoe, "_color_origin_backhoe"},
        {4, &C::Backhoe_sygnal_Renderer, "Backhoe_sygnal_Renderer", &C::Backhoe_sygnal, 0, Kind::SF, &C::_color_origin_backhoe, "_color_origin_backhoe"},
        {2, &C::Pickup_body_Renderer, "Pickup_body_Renderer", &C::Pickup_body, 5, Kind::Plain, &C::Ursus_lightyellow_rims, "Ursus_lightyellow_rims"},
        {6, &C::Modern_body_Renderer, "Modern_body_Renderer", &C::Modern_body, 1, Kind::Plain, &C::_color_origin_modern, "_color_origin_modern"},
        {6, &C::Modern_roof_Renderer, "Modern_roof_Renderer", &C::Modern_roof, 0, Kind::Plain, &C::_color_origin_modern, "_color_origin_modern"},
        {7, &C::Cabrio_body_Renderer, "Cabrio_body_Renderer", &C::Cabrio_body, 0, Kind::Plain, &C::_color_origin_cabrio, "_color_origin_cabrio"},
        {8, &C::Class_body_Renderer, "Class_body_Renderer", &C::Class_body, 0, Kind::SF, &C::_color_origin_class, "_color_origin_class"},
        {8, &C::Class_header_Renderer, "Class_header_Renderer", &C::Class_header, 0, Kind::Plain, &C::_color_origin_class, "_color_origin_class"},
        {8, &C::Class_nagarniacz_Renderer, "Class_nagarniacz_Renderer", &C::Class_nagarniacz, 0, Kind::Plain, &C::_color_red, "_color_red"},
        {8, &C::Class_rura_Renderer, "Class_rura_Renderer", &C::Class_rura, 0, Kind::Plain, &C::_color_origin_class_rura, "_color_origin_class_rura"},
    };
    return kRows;
}

const std::array<MaterialField, customisation::kPaintColourCount>& PlainMaterials() {
    // Indexed by the value of Colour, from Green 0 to White 7, so the order must stay that of the
    // enum. Original is 8 and lies past the end; PaintVehicle handles it before it looks here.
    static const std::array<MaterialField, customisation::kPaintColourCount> k{{
        {&C::_color_green, "_color_green"},
        {&C::_color_red, "_color_red"},
        {&C::_color_yellow, "_color_yellow"},
        {&C::_color_pink, "_color_pink"},
        {&C::_color_dark, "_color_dark"},
        {&C::_color_darkblue, "_color_darkblue"},
        {&C::_color_lightblue, "_color_lightblue"},
        {&C::_color_white, "_color_white"},
    }};
    return k;
}

const std::array<MaterialField, customisation::kPaintColourCount>& SfMaterials() {
    // Must run parallel to PlainMaterials, because the same colour value indexes both. The light
    // yellow SF material has no place here: it is no paint colour but only the factory material of
    // the Ursus roof.
    static const std::array<MaterialField, customisation::kPaintColourCount> k{{
        {&C::_color_green_SF, "_color_green_SF"},
        {&C::_color_red_SF, "_color_red_SF"},
        {&C::_color_yellow_SF, "_color_yellow_SF"},
        {&C::_color_pink_SF, "_color_pink_SF"},
        {&C::_color_dark_SF, "_color_dark_SF"},
        {&C::_color_darkblue_SF, "_color_darkblue_SF"},
        {&C::_color_lightblue_SF, "_color_lightblue_SF"},
        {&C::_color_white_SF, "_color_white_SF"},
    }};
    return k;
}

const std::array<PartObjects, customisation::kVehicleCount>& PartObjectFields() {
    // Indexed by vehicle in the same order as RimSets. The Pickup (2) and the Cabrio (7) have no
    // roof, and only Bizon, CornHarv and Class have a header. That makes seven roofs and three
    // headers, which together with nine rim sets give the 19 of kPartSettingCount.
    static const std::array<PartObjects, customisation::kVehicleCount> k{{
        {&C::Ursus_Roof, "Ursus_Roof", nullptr, ""},
        {&C::Bizon_Roof, "Bizon_Roof", &C::Bizon_Header, "Bizon_Header"},
        {nullptr, "", nullptr, ""},
        {&C::CornHarv_Roof, "CornHarv_Roof", &C::CornHarv_Header, "CornHarv_Header"},
        {&C::Backhoe_Roof, "Backhoe_Roof", nullptr, ""},
        {&C::JD_Roof, "JD_Roof", nullptr, ""},
        {&C::Modern_Roof, "Modern_Roof", nullptr, ""},
        {nullptr, "", nullptr, ""},
        {&C::Class_Roof, "Class_Roof", &C::Class_Header, "Class_Header"},
    }};
    return k;
}
// Gives the messages of this component a common start, such as customizationController: JD_Roof.
std::string Who(const char* field) {
    return std::string("customizationController: ") + field;
}

} // namespace

// Tells the reflection layer which member or method belongs to which name. The compiler does not
// compare the text with the pointer, so a renamed member needs its string considered separately.
// The material lists that the tables point to are not registered; they are filled at run time and
// are no part of the described fields.
void customizationController::Describe(engine::Fields<customizationController>& f) {
    f.Field("Bizon_Roof", &C::Bizon_Roof);
    f.Field("Bizon_Header", &C::Bizon_Header);
    f.Field("all_black_rims", &C::all_black_rims);
    f.Field("Bizon_white_rims", &C::Bizon_white_rims);
    f.Field("Bizon_rim1_Renderer", &C::Bizon_rim1_Renderer);
    f.Field("Bizon_rim2_Renderer", &C::Bizon_rim2_Renderer);
    f.Field("Bizon_rim3_Renderer", &C::Bizon_rim3_Renderer);
    f.Field("Bizon_rim4_Renderer", &C::Bizon_rim4_Renderer);
    f.Field("Bizon_body_Renderer", &C::Bizon_body_Renderer);
    f.Field("Bizon_rura_Renderer", &C::Bizon_rura_Renderer);
    f.Field("Bizon_header_Renderer", &C::Bizon_header_Renderer);
    f.Field("Bizon_nagarniacz_Renderer", &C::Bizon_nagarniacz_Renderer);
    f.Field("Bizon_roof_Renderer", &C::Bizon_roof_Renderer);
    f.Field("Ursus_Roof", &C::Ursus_Roof);
    f.Field("Ursus_lightyellow_rims", &C::Ursus_lightyellow_rims);
    f.Field("Ursus_body_Renderer", &C::Ursus_body_Renderer);
    f.Field("Ursus_roof_Renderer", &C::Ursus_roof_Renderer);
    f.Field("Ursus_rim1_Renderer", &C::Ursus_rim1_Renderer);
    f.Field("Ursus_rim2_Renderer", &C::Ursus_rim2_Renderer);
    f.Field("Ursus_rim3_Renderer", &C::Ursus_rim3_Renderer);
    f.Field("Ursus_rim4_Renderer", &C::Ursus_rim4_Renderer);
    f.Field("JD_Roof", &C::JD_Roof);
    f.Field("JD_gold_rims", &C::JD_gold_rims);
    f.Field("JD_grey_rims", &C::JD_grey_rims);
    f.Field("JD_body_Renderer", &C::JD_body_Renderer);
    f.Field("JD_roof_Renderer", &C::JD_roof_Renderer);
    f.Field("JD_bl_tyl_Renderer", &C::JD_bl_tyl_Renderer);
    f.Field("JD_bp_tyl_Renderer", &C::JD_bp_tyl_Renderer);
    f.Field("JD_zderzak_Renderer", &C::JD_zderzak_Renderer);
    f.Field("JD_sygnal_Renderer", &C::JD_sygnal_Renderer);
    f.Field("JD_rim1_Renderer", &C::JD_rim1_Renderer);
    f.Field("JD_rim2_Renderer", &C::JD_rim2_Renderer);
    f.Field("JD_rim3_Renderer", &C::JD_rim3_Renderer);
    f.Field("JD_rim4_Renderer", &C::JD_rim4_Renderer);
    f.Field("CornHarv_Roof", &C::CornHarv_Roof);
    f.Field("CornHarv_Header", &C::CornHarv_Header);
    f.Field("CornHarv_Nagarniacz", &C::CornHarv_Nagarniacz);
    f.Field("CornHarv_gold_rims", &C::CornHarv_gold_rims);
    f.Field("CornHarv_body_Renderer", &C::CornHarv_body_Renderer);
    f.Field("CornHarv_roof_Renderer", &C::CornHarv_roof_Renderer);
    f.Field("CornHarv_header_Renderer", &C::CornHarv_header_Renderer);
    f.Field("CornHarv_nagarniacz_Renderer", &C::CornHarv_nagarniacz_Renderer);
    f.Field("CornHarv_rim1_Renderer", &C::CornHarv_rim1_Renderer);
    f.Field("CornHarv_rim2_Renderer", &C::CornHarv_rim2_Renderer);
    f.Field("CornHarv_rim3_Renderer", &C::CornHarv_rim3_Renderer);
    f.Field("CornHarv_rim4_Renderer", &C::CornHarv_rim4_Renderer);
    f.Field("Backhoe_Roof", &C::Backhoe_Roof);
    f.Field("Backhoe_gold_rims", &C::Backhoe_gold_rims);
    f.Field("Backhoe_body_Renderer", &C::Backhoe_body_Renderer);
    f.Field("Backhoe_roof_Renderer", &C::Backhoe_roof_Renderer);
    f.Field("Backhoe_digger_Renderer", &C::Backhoe_digger_Renderer);
    f.Field("Backhoe_nadkola_Renderer", &C::Backhoe_nadkola_Renderer);
    f.Field("Backhoe_zderzak_Renderer", &C::Backhoe_zderzak_Renderer);
    f.Field("Backhoe_sygnal_Renderer", &C::Backhoe_sygnal_Renderer);
    f.Field("Backhoe_rim1_Renderer", &C::Backhoe_rim1_Renderer);
    f.Field("Backhoe_rim2_Renderer", &C::Backhoe_rim2_Renderer);
    f.Field("Backhoe_rim3_Renderer", &C::Backhoe_rim3_Renderer);
    f.Field("Backhoe_rim4_Renderer", &C::Backhoe_rim4_Renderer);
    f.Field("Pickup_grey_rims", &C::Pickup_grey_rims);
    f.Field("Pickup_gold_rims", &C::Pickup_gold_rims);
    f.Field("Pickup_body_Renderer", &C::Pickup_body_Renderer);
    f.Field("Pickup_rim1_Renderer", &C::Pickup_rim1_Renderer);
    f.Field("Pickup_rim2_Renderer", &C::Pickup_rim2_Renderer);
    f.Field("Pickup_rim3_Renderer", &C::Pickup_rim3_Renderer);
    f.Field("Pickup_rim4_Renderer", &C::Pickup_rim4_Renderer);
    f.Field("Modern_Roof", &C::Modern_Roof);
    f.Field("Modern_grey_rims", &C::Modern_grey_rims);
    f.Field("Modern_gold_rims", &C::Modern_gold_rims);
    f.Field("Modern_body_Renderer", &C::Modern_body_Renderer);
    f.Field("Modern_roof_Renderer", &C::Modern_roof_Renderer);
    f.Field("Modern_rim1_Renderer", &C::Modern_rim1_Renderer);
    f.Field("Modern_rim2_Renderer", &C::Modern_rim2_Renderer);
    f.Field("Modern_rim3_Renderer", &C::Modern_rim3_Renderer);
    f.Field("Modern_rim4_Renderer", &C::Modern_rim4_Renderer);
    f.Field("Cabrio_grey_rims", &C::Cabrio_grey_rims);
    f.Field("Cabrio_gold_rims", &C::Cabrio_gold_rims);
    f.Field("Cabrio_body_Renderer", &C::Cabrio_body_Renderer);
    f.Field("Cabrio_rim1_Renderer", &C::Cabrio_rim1_Renderer);
    f.Field("Cabrio_rim2_Renderer", &C::Cabrio_rim2_Renderer);
    f.Field("Cabrio_rim3_Renderer", &C::Cabrio_rim3_Renderer);
    f.Field("Cabrio_rim4_Renderer", &C::Cabrio_rim4_Renderer);
    f.Field("Class_Roof", &C::Class_Roof);
    f.Field("Class_Header", &C::Class_Header);
    f.Field("Class_darkred_rims", &C::Class_darkred_rims);
    f.Field("Class_body_Renderer", &C::Class_body_Renderer);
    f.Field("Class_roof_Renderer", &C::Class_roof_Renderer);
    f.Field("Class_rura_Renderer", &C::Class_rura_Renderer);
    f.Field("Class_header_Renderer", &C::Class_header_Renderer);
    f.Field("Class_nagarniacz_Renderer", &C::Class_nagarniacz_Renderer);
    f.Field("Class_rim1_Renderer", &C::Class_rim1_Renderer);
    f.Field("Class_rim2_Renderer", &C::Class_rim2_Renderer);
    f.Field("Class_rim3_Renderer", &C::Class_rim3_Renderer);
    f.Field("Class_rim4_Renderer", &C::Class_rim4_Renderer);
    // The eight plain paint materials, in the order of PlainMaterials. Registration goes by name,
    // so here the order carries no meaning, unlike in that table.
    f.Field("_color_green", &C::_color_green);
    f.Field("_color_red", &C::_color_red);
    f.Field("_color_yellow", &C::_color_yellow);
    f.Field("_color_pink", &C::_color_pink);
    f.Field("_color_dark", &C::_color_dark);
    f.Field("_color_darkblue", &C::_color_darkblue);
    f.Field("_color_lightblue", &C::_color_lightblue);
    f.Field("_color_white", &C::_color_white);
    // Factory materials. The Pickup has none of its own in this group: its row in PaintedRenderers
    // uses Ursus_lightyellow_rims instead, just as the CornHarv header and nagarniacz use
    // CornHarv_gold_rims. Changing one of those rim materials thus changes a factory paint as
    // well.
    f.Field("_color_origin_bizon", &C::_color_origin_bizon);
    f.Field("_color_origin_ursus", &C::_color_origin_ursus);
    f.Field("_color_origin_jd", &C::_color_origin_jd);
    f.Field("_color_origin_cornharv", &C::_color_origin_cornharv);
    f.Field("_color_origin_backhoe", &C::_color_origin_backhoe);
    f.Field("_color_origin_modern", &C::_color_origin_modern);
    f.Field("_color_origin_cabrio", &C::_color_origin_cabrio);
    f.Field("_color_origin_class", &C::_color_origin_class);
    f.Field("_color_origin_class_rura", &C::_color_origin_class_rura);
    // The SF counterparts of the plain colours, used by rows whose kind is SF. A colour needs both
    // versions, since one vehicle can mix the kinds.
    f.Field("_color_green_SF", &C::_color_green_SF);
    f.Field("_color_red_SF", &C::_color_red_SF);
    f.Field("_color_yellow_SF", &C::_color_yellow_SF);
    f.Field("_color_pink_SF", &C::_color_pink_SF);
    f.Field("_color_dark_SF", &C::_color_dark_SF);
    f.Field("_color_darkblue_SF", &C::_color_darkblue_SF);
    f.Field("_color_lightblue_SF", &C::_color_lightblue_SF);
    f.Field("_color_white_SF", &C::_color_white_SF);
    f.Field("_color_lightyellow_SF", &C::_color_lightyellow_SF);
    // Each part has three methods: On, Off and Start. The part settings carry such names as text
    // for their setters and restore routine, so a string here must agree with the one used there.
    f.Method("Bizon_Roof_On", &C::Bizon_Roof_On).Method("Bizon_Roof_Off", &C::Bizon_Roof_Off).Method("Bizon_Roof_Start", &C::Bizon_Roof_Start);
    f.Method("Bizon_Header_On", &C::Bizon_Header_On).Method("Bizon_Header_Off", &C::Bizon_Header_Off).Method("Bizon_Header_Start", &C::Bizon_Header_Start);
    f.Method("Bizon_BlackRims_On", &C::Bizon_BlackRims_On).Method("Bizon_BlackRims_Off", &C::Bizon_BlackRims_Off).Method("Bizon_BlackRims_Start", &C::Bizon_BlackRims_Start);
    f.Method("Ursus_Roof_On", &C::Ursus_Roof_On).Method("Ursus_Roof_Off", &C::Ursus_Roof_Off).Method("Ursus_Roof_Start", &C::Ursus_Roof_Start);
    f.Method("Ursus_BlackRims_On", &C::Ursus_BlackRims_On).Method("Ursus_BlackRims_Off", &C::Ursus_BlackRims_Off).Method("Ursus_BlackRims_Start", &C::Ursus_BlackRims_Start);
    f.Method("JD_Roof_On", &C::JD_Roof_On).Method("JD_Roof_Off", &C::JD_Roof_Off).Method("JD_Roof_Start", &C::JD_Roof_Start);
    f.Method("JD_GoldRims_On", &C::JD_GoldRims_On).Method("JD_GoldRims_Off", &C::JD_GoldRims_Off).Method("JD_GoldRims_Start", &C::JD_GoldRims_Start);
    f.Method("CornHarv_Roof_On", &C::CornHarv_Roof_On).Method("CornHarv_Roof_Off", &C::CornHarv_Roof_Off).Method("CornHarv_Roof_Start", &C::CornHarv_Roof_Start);
    f.Method("CornHarv_Header_On", &C::CornHarv_Header_On).Method("CornHarv_Header_Off", &C::CornHarv_Header_Off).Method("CornHarv_Header_Start", &C::CornHarv_Header_Start);
    f.Method("CornHarv_BlackRims_On", &C::CornHarv_BlackRims_On).Method("CornHarv_BlackRims_Off", &C::CornHarv_BlackRims_Off).Method("CornHarv_BlackRims_Start", &C::CornHarv_BlackRims_Start);
    f.Method("Backhoe_Roof_On", &C::Backhoe_Roof_On).Method("Backhoe_Roof_Off", &C::Backhoe_Roof_Off).Method("Backhoe_Roof_Start", &C::Backhoe_Roof_Start);
    // The third name says GoldRims while the first two say BlackRims. For this vehicle On is
    // all_black_rims and Off is Backhoe_gold_rims, so a search for either word alone misses part
    // of the group.
    f.Method("Backhoe_BlackRims_On", &C::Backhoe_BlackRims_On).Method("Backhoe_BlackRims_Off", &C::Backhoe_BlackRims_Off).Method("Backhoe_GoldRims_Start", &C::Backhoe_GoldRims_Start);
    f.Method("Pickup_GoldRims_On", &C::Pickup_GoldRims_On).Method("Pickup_GoldRims_Off", &C::Pickup_GoldRims_Off).Method("Pickup_GoldRims_Start", &C::Pickup_GoldRims_Start);
    f.Method("Modern_Roof_On", &C::Modern_Roof_On).Method("Modern_Roof_Off", &C::Modern_Roof_Off).Method("Modern_Roof_Start", &C::Modern_Roof_Start);
    f.Method("Modern_GoldRims_On", &C::Modern_GoldRims_On).Method("Modern_GoldRims_Off", &C::Modern_GoldRims_Off).Method("Modern_GoldRims_Start", &C::Modern_GoldRims_Start);
    f.Method("Cabrio_GoldRims_On", &C::Cabrio_GoldRims_On).Method("Cabrio_GoldRims_Off", &C::Cabrio_GoldRims_Off).Method("Cabrio_GoldRims_Start", &C::Cabrio_GoldRims_Start);
    f.Method("Class_Roof_On", &C::Class_Roof_On).Method("Class_Roof_Off", &C::Class_Roof_Off).Method("Class_Roof_Start", &C::Class_Roof_Start);
    f.Method("Class_Header_On", &C::Class_Header_On).Method("Class_Header_Off", &C::Class_Header_Off).Method("Class_Header_Start", &C::Class_Header_Start);
    f.Method("Class_BlackRims_On", &C::Class_BlackRims_On).Method("Class_BlackRims_Off", &C::Class_BlackRims_Off).Method("Class_BlackRims_Start", &C::Class_BlackRims_Start);
    // These nine names follow the order of the Colour enum, with the factory colour last.
    f.Method("Color_Green_Custom", &C::Color_Green_Custom);
    f.Method("Color_Red_Custom", &C::Color_Red_Custom);
    f.Method("Color_Yellow_Custom", &C::Color_Yellow_Custom);
    f.Method("Color_Pink_Custom", &C::Color_Pink_Custom);
    f.Method("Color_Dark_Custom", &C::Color_Dark_Custom);
    f.Method("Color_DarkBlue_Custom", &C::Color_DarkBlue_Custom);
    f.Method("Color_LightBlue_Custom", &C::Color_LightBlue_Custom);
    f.Method("Color_White_Custom", &C::Color_White_Custom);
    f.Method("Color_Original_Custom", &C::Color_Original_Custom);
    // Some checkers go by the name used in the colour keys and not by the prefix of the fields:
    // Dodge is the colour name of the vehicle whose parts are called Bizon.
    f.Method("Color_Checker_Dodge", &C::Color_Checker_Dodge);
    f.Method("Color_Checker_Hummer", &C::Color_Checker_Hummer);
    f.Method("Color_Checker_Shelby", &C::Color_Checker_Shelby);
    f.Method("Color_Checker_CornHarv", &C::Color_Checker_CornHarv);
    f.Method("Color_Checker_Backhoe", &C::Color_Checker_Backhoe);
    f.Method("Color_Checker_Pickup", &C::Color_Checker_Pickup);
    f.Method("Color_Checker_Modern", &C::Color_Checker_Modern);
    f.Method("Color_Checker_Cabrio", &C::Color_Checker_Cabrio);
    f.Method("Color_Checker_Class", &C::Color_Checker_Class);
}

// Makes this controller the one that WriteState finds. A controller that wakes later takes the
// place of an earlier one.
void customizationController::Awake() {
    Instance = this;
}

// Only reads the stored keys. Nothing is written back, so a fresh player keeps an empty set of
// keys and sees the defaults.
void customizationController::Start() {
    RestoreAll();
}

void customizationController::OnDestroy() {
    // Another controller may have taken Instance over in the meantime. If A wakes, then B, and A
    // is destroyed last, Instance still points to B and has to stay; clearing it without the test
    // would lose the live one.
    if (Instance.get() == this) {
        Instance.reset();
    }
}

// Goes through all part settings and then the paint of all nine vehicles, whichever one is
// selected. The painted renderers and the rim renderers are different fields, so the second pass
// does not undo the first.
void customizationController::RestoreAll() {
    for (int i = 0; i < customisation::kPartSettingCount; ++i) {
        RestorePart(i);
    }
    // Bizon, Ursus, JD, CornHarv, Backhoe, Pickup, Modern, Cabrio, Class.
    for (int vehicle : {1, 0, 5, 3, 4, 2, 6, 7, 8}) {
        // PaintVehicle does not ask whether a part is switched on. A roof that was just removed
        // gets its colour too, and has the right one when it is fitted again.
        ColourChecker(vehicle);
    }
}

// Turns the presence of one key into the on argument of SetPart. With no keys stored, roofs and
// headers are fitted and rims take their Off style. Example: a stored Off key of a roof gives
// present = true, so SetPart receives false and hides the roof; a stored On key of rims also gives
// true, and SetPart receives true.
void customizationController::RestorePart(int setting) {
    // at() throws std::out_of_range for a bad index. A negative setting is caught too, because the
    // cast turns it into a huge number.
    const customisation::PartSetting& part =
        customisation::PartSettings().at(static_cast<std::size_t>(setting));
    // Only one key of the pair is asked, so it decides even if both should exist: a roof would
    // then count as removed and rims as On.
    const bool present = engine::Prefs().HasKey(part.readKey());
    // Roofs and headers: the Off key present calls the Off setter; rims: the
    // On key present calls the On setter.
    SetPart(setting, part.readsOnState() ? present : !present);
}

// Applies a state to the model without touching the settings, which is why RestorePart can use it
// freely. For a roof or header, on shows the object and off hides it; for rims, on and off choose
// between two materials.
void customizationController::SetPart(int setting, bool on) {
    const customisation::PartSetting& part =
        customisation::PartSettings().at(static_cast<std::size_t>(setting));
    // Used below with operator[], which checks no range, so each part setting has to name a
    // vehicle from 0 to 8.
    const auto vehicle = static_cast<std::size_t>(part.vehicle);
    // Roofs and headers are finished inside this block; everything after it concerns rims alone.
    if (part.kind != customisation::PartKind::Rims) {
        const PartObjects& objects = PartObjectFields()[vehicle];
        const bool roof = part.kind == customisation::PartKind::Roof;
        const ObjectField field = roof ? objects.roof : objects.header;
        // The pointer to member is tested before it is applied, because using a null one is
        // undefined behaviour. The result is null in two cases: the vehicle has no such part, or
        // the field holds no object.
        engine::GameObject* object = field == nullptr ? nullptr : (this->*field).get();
        if (object == nullptr) {
            // The warning names both the field and the setter that had no effect. With on = false
            // for the Bizon roof, it names Bizon_Roof and the Off setter.
            engine::Log::Warning(Who(roof ? objects.roofName : objects.headerName) +
                                 " is not set; " + (on ? part.setterOn : part.setterOff) +
                                 " skipped");
            return;
        }
        // The object is only switched, not destroyed, so a removed part can come back later with
        // the same call.
        object->SetActive(on);
        return;
    }
    const RimSet& set = RimSets()[vehicle];
    // Chosen once for the set, so the four rims cannot end up with different styles from one call.
    const engine::Material& style = this->*(on ? set.on : set.off);
    for (const NamedRenderer& rim : set.rims) {
        // Only the slot named in the table is given a new material. The label carries the rim and
        // the style, for example customizationController: JD_rim1_Renderer (JD_gold_rims) when the
        // JD's rims are set to On.
        engine::PutMaterial((this->*rim.field).get(), set.slot, style,
                            Who(rim.name) + " (" + (on ? set.onName : set.offName) + ")",
                            &(this->*set.list));
    }
}

// Puts one colour on every painted renderer of a vehicle and leaves the settings alone. Example
// for the Class (8) in DarkBlue, value 5: the body is SF and gets _color_darkblue_SF, while
// header, nagarniacz and rura are plain and get _color_darkblue. A vehicle index without rows
// paints nothing and gives no warning.
void customizationController::PaintVehicle(int vehicle, Colour colour) {
    const bool factory = colour == Colour::Original;
    for (const PaintedRenderer& row : PaintedRenderers()) {
        if (row.vehicle != vehicle) {
            continue;
        }
        // Starts from the row's factory material, which stays in place for Original; any other
        // colour replaces both the pointer and its name below.
        const char* materialName = row.factoryName;
        MaterialMember material = row.factory;
        if (!factory) {
            // Reached only for Green to White, so the index is 0..7 and fits both tables. Without
            // the test above, Original would read element 8 of an array of eight.
            const MaterialField& m = (row.kind == Kind::SF ? SfMaterials() : PlainMaterials())
                [static_cast<std::size_t>(colour)];
            material = m.field;
            materialName = m.name;
        }
        // The row's own slot is used, so the same colour lands in slot 5 on the Pickup body but in
        // slot 0 on the Cabrio body.
        engine::PutMaterial((this->*row.renderer).get(), row.slot, this->*material,
                            Who(row.name) + " (" + materialName + ")", &(this->*row.list));
    }
}

// Works on the vehicle in selectedCar, which is 0, the Ursus, when nothing is stored. This is the
// step that makes a colour last: ColourChecker finds it through the stored key at the next
// restore.
void customizationController::PaintSelected(Colour colour) {
    const int vehicle = engine::Prefs().GetInt("selectedCar", 0);
    // StoreColour builds keys from the vehicle's names, and there are names for 0..8 only. An
    // index such as 9 is therefore turned away before anything is painted or stored.
    if (vehicle < 0 || vehicle >= customisation::kVehicleCount) {
        engine::Log::Warning("customizationController: selectedCar " + std::to_string(vehicle) +
                             " is no vehicle; nothing is painted");
        return;
    }
    // Model and settings are changed together with the same two values, so that a later
    // ColourChecker for this vehicle paints what is shown now.
    PaintVehicle(vehicle, colour);
    customisation::StoreColour(vehicle, colour);
}

// Repaints a vehicle from its keys. Without any of the eight paint keys StoredColour gives
// Original, so each renderer gets its own factory material.
void customizationController::ColourChecker(int vehicle) {
    PaintVehicle(vehicle, customisation::StoredColour(vehicle));
}

// Null for an index outside 0..8, for a vehicle without a roof and for a field that holds no
// object; the caller cannot tell these apart. Unlike SetPart it logs nothing, which suits a query
// made for the frame state.
engine::GameObject* customizationController::RoofOf(int vehicle) const {
    if (vehicle < 0 || vehicle >= customisation::kVehicleCount) {
        return nullptr;
    }
    // The null test on the pointer matters for the Pickup and the Cabrio, whose rows have no roof
    // field to apply.
    const ObjectField f = PartObjectFields()[static_cast<std::size_t>(vehicle)].roof;
    return f == nullptr ? nullptr : (this->*f).get();
}

// Same rules as RoofOf. Six of the nine vehicles have no header field, so null is the usual answer
// here and no sign of trouble.
engine::GameObject* customizationController::HeaderOf(int vehicle) const {
    if (vehicle < 0 || vehicle >= customisation::kVehicleCount) {
        return nullptr;
    }
    const ObjectField f = PartObjectFields()[static_cast<std::size_t>(vehicle)].header;
    return f == nullptr ? nullptr : (this->*f).get();
}

// Tells the rim style the model shows, by reading the material in the rim slot of the first rim. A
// rim that differs from the first goes unnoticed.
engine::Material customizationController::RimMaterialOf(int vehicle) const {
    if (vehicle < 0 || vehicle >= customisation::kVehicleCount) {
        return {};
    }
    const RimSet& set = RimSets()[static_cast<std::size_t>(vehicle)];
    const engine::MeshRenderer* r = (this->*set.rims[0].field).get();
    // The slot is compared with the current number of materials, since the list belongs to the
    // renderer and may be shorter than the table expects. With slot 1 at least two materials are
    // needed; otherwise an empty material is returned.
    if (r == nullptr || set.slot >= r->materialCount()) {
        return {};
    }
    return r->sharedMaterials()[set.slot];
}

// Tells the paint the model shows, taken from the vehicle's first row, its body. The other painted
// parts are left out because in the factory colour they can differ: the Ursus body has
// _color_origin_ursus, its roof _color_lightyellow_SF.
engine::Material customizationController::PaintMaterialOf(int vehicle) const {
    for (const PaintedRenderer& row : PaintedRenderers()) {
        if (row.vehicle != vehicle) {
            continue;
        }
        const engine::MeshRenderer* r = (this->*row.renderer).get();
        // A missing body renderer or a list that is too short ends the search with an empty
        // material. The next row is not tried, so a roof's material is never reported as the
        // body's.
        if (r == nullptr || row.slot >= r->materialCount()) {
            return {};
        }
        return r->sharedMaterials()[row.slot];
    }
    // Reached when no row has this index, which also covers numbers outside 0..8; that is why this
    // query needs no range check of its own.
    return {};
}
