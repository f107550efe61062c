#pragma once
// The farm's release of every driving input at once: one component in the
// farm scene, wired to the nine vehicles' controllers in vehicle-index order.
#include <array>

#include "engine/Component.h"
#include "engine/Handles.h"
#include "engine/Reflection.h"
#include "vehicles/VehicleControl.h"

class stopTouchEvents : public engine::Component {
public:
    static constexpr const char* kTypeName = "stopTouchEvents";
    static void Describe(engine::Fields<stopTouchEvents>& f) {
        f.Field("_vehControl_ursus", &stopTouchEvents::_vehControl_ursus)
            .Field("_vehControl_bizon", &stopTouchEvents::_vehControl_bizon)
            .Field("_vehControl_pickup", &stopTouchEvents::_vehControl_pickup)
            .Field("_vehControl_newcorny", &stopTouchEvents::_vehControl_newcorny)
            .Field("_vehControl_backhoe", &stopTouchEvents::_vehControl_backhoe)
            .Field("_vehControl_jd", &stopTouchEvents::_vehControl_jd)
            .Field("_vehControl_modern", &stopTouchEvents::_vehControl_modern)
            .Field("_vehControl_cabrio", &stopTouchEvents::_vehControl_cabrio)
            .Field("_vehControl_classy", &stopTouchEvents::_vehControl_classy)
            .Method("CallAllVehicles", &stopTouchEvents::CallAllVehicles);
    }

    static inline engine::Ref<stopTouchEvents> Instance;

    engine::Ref<VehicleControl> _vehControl_ursus, _vehControl_bizon, _vehControl_pickup,
        _vehControl_newcorny, _vehControl_backhoe, _vehControl_jd, _vehControl_modern,
        _vehControl_cabrio, _vehControl_classy;

    void Awake() override;
    // `StopPointEventsWhenCrash_Fix` on each of the nine, in index order.
    void CallAllVehicles();

    // The nine references in vehicle-index order.
    std::array<engine::Ref<VehicleControl>, 9> vehicles() const {
        return {_vehControl_ursus,    _vehControl_bizon,   _vehControl_pickup,
                _vehControl_newcorny, _vehControl_backhoe, _vehControl_jd,
                _vehControl_modern,   _vehControl_cabrio,  _vehControl_classy};
    }
};
