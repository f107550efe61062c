#pragma once
// A projector (the blob shadow under a character or vehicle). Nothing is
// drawn; what it would project onto is kept as state: it leaves out objects
// on the layers of `ignoreLayers` (bit n for layer n, as the physics layer
// masks; scene data: an integer mask).
#include <cstdint>

#include "engine/Component.h"
#include "engine/FieldCodecs.h"

namespace engine {

class Projector : public Component {
public:
    static constexpr const char* kTypeName = "Projector";
    static void Describe(Fields<Projector>& f) { f.Field("ignoreLayers", &Projector::ignoreLayers); }

    int ignoreLayers = 0;

    // It would project onto an object on `layer` (0..31; others: false).
    bool ProjectsOnto(int layer) const {
        return layer >= 0 && layer < 32 &&
               (static_cast<std::uint32_t>(ignoreLayers) & (std::uint32_t{1} << layer)) == 0;
    }
    // Adds / removes a layer from the mask (layers outside 0..31 are ignored).
    void IgnoreLayer(int layer, bool ignore = true) {
        if (layer < 0 || layer >= 32) {
            return;
        }
        const std::uint32_t bit = std::uint32_t{1} << layer;
        const auto mask = static_cast<std::uint32_t>(ignoreLayers);
        ignoreLayers = static_cast<int>(ignore ? (mask | bit) : (mask & ~bit));
    }
};

} // namespace engine
