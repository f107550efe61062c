#pragma once
// A market pile holder: the grain, hay or rice poured at the market lies
// under it, and a sale clears it in one call.
#include "engine/Component.h"
#include "engine/Reflection.h"

class childDestroyer : public engine::Component {
public:
    static constexpr const char* kTypeName = "childDestroyer";
    static void Describe(engine::Fields<childDestroyer>& f) {
        f.Method("Destroy_Childs", &childDestroyer::Destroy_Childs);
    }
    // Every child object of the holder goes at the end of the frame.
    void Destroy_Childs();
};
