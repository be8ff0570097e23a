#include "support/swept_coil.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "document/history.h"
#include "sketch/builders.h"
#include "sketch/edit.h"
#include "support/block_feature.h"
#include "support/sheet_part.h"

namespace cad::test {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kCoilRadius = 15;
constexpr double kRing = 3;  // the profile's radius

}  // namespace

Document swept_coil_part(const SweptCoil& coil) {
    Document part = new_part_document("Coil");
    add_named_block(part, "Extrude1", {-30, -30}, {30, 30}, coil.plate);
    const FeatureId helix = insert_feature_node(part, "Helix1",
                                                Helix{.plane = RefPlane::XY,
                                                      .radius = kCoilRadius,
                                                      .pitch = coil.pitch,
                                                      .revolutions = coil.revolutions,
                                                      .handedness = Handedness::Right});
    sketch::Sketch ring = sketch::new_sketch();
    sketch::add_entity(ring, sketch::Entity{.geo = sketch::Circle{{kCoilRadius, 0}, kRing}});
    const SketchId profile = add_sketch(
        part, SketchNode{.name = "Sketch2", .sketch = std::move(ring), .plane = plane_ref::Reference{RefPlane::XZ}});
    insert_feature_node(
        part, "Sweep1",
        Sweep{.profile_sketch = profile, .path_sketch = std::nullopt, .helix_path = helix, .merge_result = true});
    const FeatureId holes = add_hole_grid(part, 2, {20, -25}, 2, "Cut1");
    // Picked on the part as the holes leave it, as a pick in the window is.
    insert_feature_node(part, "Fillet1",
                        Fillet{.edges = {edge_hint(holes, {-30, -30, coil.plate / 2}, coil.plate)}, .radius = 2});
    return part;
}

// The sweep turns the ring square to the helix, so the coil is a tube of radius 3 about the
// helix: π 3² times the helix's length. What it shares with the plate, slice by slice along the
// helix: the slice square to the helix at height z meets the plate in the band of the disc between
// the plate's faces, each seen along the disc's binormal, which rises R / w of a unit per unit
// (w = √(R² + c²), c = pitch / 2π). The tube holds less volume on its side towards the axis than
// on the side away from it, alike on both sides of the disc's line through the axis, so over such
// a band the two cancel and the band's area is its share. Less the holes, when asked, and the
// round: (2² - π 2² / 4) along the plate's thickness.
double swept_coil_volume(const SweptCoil& coil, bool holes) {
    const double rise = coil.pitch / (2 * kPi);
    const double w = std::hypot(kCoilRadius, rise);
    const double length = 2 * kPi * coil.revolutions * w;
    const auto disc_below = [](double y) {
        if (y <= -kRing) return 0.0;
        if (y >= kRing) return kPi * kRing * kRing;
        return kRing * kRing * std::acos(-y / kRing) + y * std::sqrt(kRing * kRing - y * y);
    };
    constexpr int kSlices = 4000;
    double shared = 0;
    for (int i = 0; i < kSlices; ++i) {
        const double s = (i + 0.5) * length / kSlices;
        const double z = rise * s / w;
        shared += disc_below((coil.plate - z) * w / kCoilRadius) - disc_below(-z * w / kCoilRadius);
    }
    shared *= length / kSlices;
    const double round = (4 - kPi) * coil.plate;
    return 3600 * coil.plate + kPi * kRing * kRing * length - shared - round - (holes ? 2 * kPi * 4 * coil.plate : 0);
}

}  // namespace cad::test
