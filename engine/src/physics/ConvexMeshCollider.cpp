// The convex hull collider: its points, read once per change.
#include "engine/physics/ConvexMeshCollider.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace engine {

namespace {
// Four points, a tetrahedron, are the fewest that can enclose a volume.
constexpr std::size_t kMinHullPoints = 4;
constexpr float kMinHullExtent = 1e-4f;

// Whether the points span some volume (not all on one plane or line).
bool EnclosesVolume(const std::vector<Vec3>& p) {
    // Finds a second point away from the first, then a third off their line, then any point off
    // that plane. The list must not be empty; the caller checks the count first.
    const Vec3 a = p[0];
    std::size_t bi = 0;
    for (std::size_t i = 1; i < p.size(); ++i) {
        if ((p[i] - a).magnitude() > kMinHullExtent) {
            bi = i;
            break;
        }
    }
    // Index 0 doubles as not found: all the points lie practically on the first.
    if (bi == 0) {
        return false;
    }
    const Vec3 ab = p[bi] - a;
    for (std::size_t i = 1; i < p.size(); ++i) {
        const Vec3 n = Cross(ab, p[i] - a);
        // The cross product's length is the length of ab times the point's distance from the line
        // through ab. Scaling the limit by that length makes this a plain distance test: for ab of
        // length 2 the limit is 0.0002.
        if (n.magnitude() <= kMinHullExtent * ab.magnitude()) {
            continue;
        }
        const Vec3 unit = n.normalized();
        for (std::size_t j = 1; j < p.size(); ++j) {
            // This is the distance from the plane. For the corners (0,0,0), (1,0,0), (0,1,0),
            // (0,0,1) the normal is z and the last point is 1 away; a flat square gives 0
            // throughout.
            if (std::fabs(Dot(p[j] - a, unit)) > kMinHullExtent) {
                return true;
            }
        }
        return false;
    }
    return false;
}
} // namespace

void ConvexMeshCollider::SetVertices(std::vector<Vec3> vertices) {
    vertices_ = std::move(vertices);
    resolvedValid_ = false;
    ShapeChanged();
}

void ConvexMeshCollider::SetMeshFile(std::string file) {
    meshFile_ = std::move(file);
    resolvedValid_ = false;
    ShapeChanged();
}

// Returns an empty list on any failure. The valid flag is set before the work, so a failure is
// remembered too: the error is logged once and the file is not read again until a setter clears
// the flag.
const std::vector<Vec3>& ConvexMeshCollider::ResolvedPoints() const {
    if (resolvedValid_) {
        return resolved_;
    }
    resolvedValid_ = true;
    resolved_.clear();
    std::string where = "ConvexMeshCollider on '" + gameObject().name() + "'";
    // Gathered apart from the result, so one bad vertex leaves the result empty rather than half
    // filled.
    std::vector<Vec3> points;
    if (meshFile_.empty()) {
        points = vertices_;
    } else {
        where += ", mesh file '" + meshFile_ + "'";
        std::ifstream in(engine().assetDir() / meshFile_);
        if (!in) {
            Log::Error(where + ": cannot be read");
            return resolved_;
        }
        std::stringstream text;
        text << in.rdbuf();
        // With exceptions turned off, bad text gives a discarded value, which the next test
        // catches.
        const Json doc = Json::parse(text.str(), nullptr, false);
        if (doc.is_discarded() || !doc.is_object() || !doc.contains("vertices") ||
            !doc["vertices"].is_array()) {
            Log::Error(where + ": expected {\"vertices\": [[x, y, z], ...]}");
            return resolved_;
        }
        for (const Json& p : doc["vertices"]) {
            if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[1].is_number() ||
                !p[2].is_number()) {
                Log::Error(where + ": a vertex is not [x, y, z]");
                return resolved_;
            }
            const Vec3 v{p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
            // A valid JSON number such as 1e39 does not fit a float, so the check comes after the
            // conversion.
            if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
                Log::Error(where + ": a vertex is not finite");
                return resolved_;
            }
            points.push_back(v);
        }
    }
    if (points.size() < kMinHullPoints || !EnclosesVolume(points)) {
        Log::Error(where + ": a convex hull needs at least 4 points around some volume (" +
                   std::to_string(points.size()) + " points)");
        return resolved_;
    }
    resolved_ = std::move(points);
    return resolved_;
}

} // namespace engine
