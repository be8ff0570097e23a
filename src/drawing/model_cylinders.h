#pragma once
// The cylindrical holes and bosses of a part read from the topology of its bodies alone, without
// its feature history: each cylindrical face, or run of coaxial faces of one radius, becomes one
// axis segment with its radius, whether material lies outside it (a hole) and whether either end
// is closed. The standard drawing marks centres, centre lines and hole callouts from the list.
// Pure functions over the descriptions; any thread.

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "geometry/kernel_values.h"

namespace cad {

struct ModelCylinder {
    BodyId body;
    Vec3 start{0, 0, 0};  // the end whose circle is (almost) complete
    Vec3 end{0, 0, 0};
    double radius = 0;
    bool is_hole = false;  // the surface faces the axis: material around it
    bool through = false;  // no cap face closes either end
    friend bool operator==(const ModelCylinder&, const ModelCylinder&) = default;
};

// One axis being assembled from the cylindrical faces of a body.
struct CylinderCandidate {
    std::vector<std::uint32_t> faces;  // in the order met
    BodyId body;
    Vec3 start{0, 0, 0};
    Vec3 end{0, 0, 0};
    double radius = 0;
    bool is_hole = false;
};

// The circular edges of `faces` centred within `distance` of `point`, each once, in the order
// met; edge and face indices beyond the description are passed over.
std::vector<std::uint32_t> circle_edges_at(const TopologyDescription& topology, std::span<const std::uint32_t> faces,
                                           const Vec3& point, double distance);

// The total length of those edges: a full circle's circumference when the end is whole.
double circle_length_at(const TopologyDescription& topology, std::span<const std::uint32_t> faces, const Vec3& point,
                        double distance);

// Whether a face closes the cylinder at `point`: a cone (a drill tip), or a plane bounded only
// by circles of the cylinder's radius about that point (a flat bottom). The cylinder's own faces
// never count.
bool axis_end_capped(const TopologyDescription& topology, const CylinderCandidate& cylinder, const Vec3& point,
                     double distance);

// The cylinders of every body, body by body in the given order.
std::vector<ModelCylinder> find_model_cylinders(std::span<const std::pair<BodyId, TopologyDescription>> bodies);

}  // namespace cad
