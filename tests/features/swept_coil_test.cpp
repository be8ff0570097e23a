// A coil swept along a helix and merged into the plate it stands on, then holes cut through all:
// the cut works on the plate with its coil however the document was reached, whether it was
// never built (the helix's curve not yet known to it), saved and opened again (the file lists
// the curve), or edited into these values from others, and the volume is the hand figure.

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "../file_io/rebuilt_part.h"
#include "document/history.h"
#include "document/rebuild_release.h"
#include "file_io/part_file.h"
#include "geometry/occt/occt_kernel.h"
#include "support/swept_coil.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

using namespace test;

void set_coil(Document& part, const SweptCoil& c) {
    for (FeatureNode& node : part.features) {
        if (auto* plate = std::get_if<ExtrudeBoss>(&node.def)) plate->distance = c.plate;
        if (auto* helix = std::get_if<Helix>(&node.def)) {
            helix->pitch = c.pitch;
            helix->revolutions = c.revolutions;
        }
    }
}

void expect_built(Rebuilt& rebuilt, GeometryKernel& kernel, const Document& part, const SweptCoil& c,
                  const std::string& how) {
    SCOPED_TRACE(how);
    EXPECT_TRUE(rebuilt.report.errors.empty());
    for (const FeatureNode& node : part.features)
        EXPECT_TRUE(std::holds_alternative<feature_status::Ok>(node.status)) << node.name;
    const double hand = swept_coil_volume(c);
    EXPECT_NEAR(total_volume(kernel, rebuilt.state), hand, 1e-4 * hand);
}

TEST(SweptCoil, TheCutTakesTheCoilHoweverTheDocumentWasReached) {
    const TempDir dir;
    auto kernel = new_occt_kernel();
    const std::vector<SweptCoil> coils = {{4, 10, 3}, {8, 10, 3}, {4, 8, 2}};
    Document live = swept_coil_part(coils.front());
    Rebuilt edited = rebuild(live, *kernel);
    for (const SweptCoil& c : coils) {
        SCOPED_TRACE(testing::Message() << c.plate << " thick, pitch " << c.pitch << ", " << c.revolutions << " turns");
        Document made = swept_coil_part(c);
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
