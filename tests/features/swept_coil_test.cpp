// A coil swept along a helix and merged into the plate it stands on, then holes cut through all:
// the cut works on the plate with its coil however the document was reached, whether it was
// never built (the helix's curve not yet known to it), saved and opened again (the file lists
// the curve), or edited into these values from others, and the volume is the hand figure.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "../file_io/rebuilt_part.h"
#include "document/history.h"
#include "document/rebuild_release.h"
#include "file_io/part_file.h"
#include "geometry/occt/occt_kernel.h"
#include "sketch/builders.h"
#include "sketch/edit.h"
#include "support/block_feature.h"
#include "support/sheet_part.h"
#include "support/special_values.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

using namespace test;

constexpr double kCoilRadius = 15;
constexpr double kRing = 3;  // the profile's radius

struct Coil {
    double plate;  // the 60 × 60 plate's thickness
    double pitch;
    double revolutions;
};

// The plate from (-30, -30) to (30, 30), the helix about z through the centre of the Ø6 ring on
// the front plane at (15, 0), the ring swept along it into the plate, two Ø4 holes through all
// well outside the coil.
Document coil_part(const Coil& c) {
    Document part = new_part_document("Coil");
    add_named_block(part, "Extrude1", {-30, -30}, {30, 30}, c.plate);
    const FeatureId helix = insert_feature_node(part, "Helix1",
                                                Helix{.plane = RefPlane::XY,
                                                      .radius = kCoilRadius,
                                                      .pitch = c.pitch,
                                                      .revolutions = c.revolutions,
                                                      .handedness = Handedness::Right});
    sketch::Sketch ring = sketch::new_sketch();
    sketch::add_entity(ring, sketch::Entity{.geo = sketch::Circle{{kCoilRadius, 0}, kRing}});
    const SketchId profile = add_sketch(
        part, SketchNode{.name = "Sketch2", .sketch = std::move(ring), .plane = plane_ref::Reference{RefPlane::XZ}});
    insert_feature_node(
        part, "Sweep1",
        Sweep{.profile_sketch = profile, .path_sketch = std::nullopt, .helix_path = helix, .merge_result = true});
    add_hole_grid(part, 2, {20, -25}, 2, "Cut1");
    return part;
}

void set_coil(Document& part, const Coil& c) {
    for (FeatureNode& node : part.features) {
        if (auto* plate = std::get_if<ExtrudeBoss>(&node.def)) plate->distance = c.plate;
        if (auto* helix = std::get_if<Helix>(&node.def)) {
            helix->pitch = c.pitch;
            helix->revolutions = c.revolutions;
        }
    }
}

// By hand. The sweep turns the ring square to the helix, so the coil is a tube of radius 3 about
// the helix: π 3² times the helix's length. What it shares with the plate, slice by slice along
// the helix: the slice square to the helix at height z meets the plate in the band of the disc
// between the plate's faces, each seen along the disc's binormal, which rises R / w of a unit per
// unit (w = √(R² + c²), c = pitch / 2π). The tube holds less volume on its side towards the axis
// than on the side away from it, alike on both sides of the disc's line through the axis, so
// over such a band the two cancel and the band's area is its share. Less the holes.
double coil_volume(const Coil& c) {
    const double rise = c.pitch / (2 * kPi);
    const double w = std::hypot(kCoilRadius, rise);
    const double length = 2 * kPi * c.revolutions * w;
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
        shared += disc_below((c.plate - z) * w / kCoilRadius) - disc_below(-z * w / kCoilRadius);
    }
    shared *= length / kSlices;
    return 3600 * c.plate + kPi * kRing * kRing * length - shared - 2 * kPi * 4 * c.plate;
}

void expect_built(Rebuilt& rebuilt, GeometryKernel& kernel, const Document& part, const Coil& c,
                  const std::string& how) {
    SCOPED_TRACE(how);
    EXPECT_TRUE(rebuilt.report.errors.empty());
    for (const FeatureNode& node : part.features)
        EXPECT_TRUE(std::holds_alternative<feature_status::Ok>(node.status)) << node.name;
    const double hand = coil_volume(c);
    EXPECT_NEAR(total_volume(kernel, rebuilt.state), hand, 1e-4 * hand);
}

TEST(SweptCoil, TheCutTakesTheCoilHoweverTheDocumentWasReached) {
    const TempDir dir;
    auto kernel = new_occt_kernel();
    const std::vector<Coil> coils = {{4, 10, 3}, {8, 10, 3}, {4, 8, 2}};
    Document live = coil_part(coils.front());
    Rebuilt edited = rebuild(live, *kernel);
    for (const Coil& c : coils) {
        SCOPED_TRACE(testing::Message() << c.plate << " thick, pitch " << c.pitch << ", " << c.revolutions << " turns");
        Document made = coil_part(c);
        Rebuilt first = rebuild(made, *kernel);
        expect_built(first, *kernel, made, c, "never built");
        release_rebuild_state(*kernel, first.state);

        const auto file = dir / "coil.cadpart";
        ASSERT_TRUE(save_part_file(made, file));
        auto reopened = load_part_file(file);
        ASSERT_TRUE(reopened) << reopened.error().to_string();
        ASSERT_FALSE(reopened->curve_bodies.empty());
        Rebuilt again = rebuild(*reopened, *kernel);
        expect_built(again, *kernel, *reopened, c, "reopened");
        release_rebuild_state(*kernel, again.state);

        set_coil(live, c);
        invalidate_features_from(live, live.features.front().id);
        edited.report = rebuild_part(live, *kernel, feature_evaluator(), edited.state);
        expect_built(edited, *kernel, live, c, "edited into it");
    }
    release_rebuild_state(*kernel, edited.state);
}

}  // namespace
}  // namespace cad
