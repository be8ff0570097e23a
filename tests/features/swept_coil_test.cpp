// A coil swept along a helix and merged into the plate it stands on, then holes cut through all:
// the cut works on the plate with its coil however the document was reached, whether it was
// never built (the helix's curve not yet known to it), saved and opened again (the file lists
// the curve), or edited into these values from others, and the volume is the hand figure.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "../file_io/rebuilt_part.h"
#include "document/history.h"
#include "document/rebuild_release.h"
#include "file_io/part_file.h"
#include "geometry/occt/occt_kernel.h"
#include "support/special_values.h"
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

// A feature moved above those it built on, or left without its helix, fails alone (suppressed,
// none fails); the others build on the part as the features before them leave it, in the tab
// that was edited and in one of its own, which waits for each feature before a feature that
// takes the newest body.
TEST(SweptCoil, AFeatureMovedAboveThePlateFailsAlone) {
    struct Case {
        std::string what;
        std::function<void(Document&)> edit;
        std::string failing;
        double volume;
    };
    const auto id = [](const Document& part, const std::string& name) {
        for (const FeatureNode& node : part.features)
            if (node.name == name) return node.id;
        ADD_FAILURE() << "no feature " << name;
        return FeatureId{};
    };
    const std::vector<Case> cases = {
        // The round was picked on the holes' result, on an edge the plate made.
        {"Cut1 moved to the top", [&](Document& part) { ASSERT_TRUE(move_feature(part, id(part, "Cut1"), 0)); }, "Cut1",
         swept_coil_volume({}, false)},
        {"Cut1 moved to the top and suppressed",
         [&](Document& part) {
             ASSERT_TRUE(move_feature(part, id(part, "Cut1"), 0));
             part.features.front().suppressed = true;
         },
         "", swept_coil_volume({}, false)},
        {"Helix1 deleted, Sweep1 moved to the top",
         [&](Document& part) {
             delete_feature(part, id(part, "Helix1"));
             ASSERT_TRUE(move_feature(part, id(part, "Sweep1"), 0));
         },
         "Sweep1", 3600 * 4 - 2 * kPi * 4 * 4 - (4 - kPi) * 4},
    };
    auto kernel = new_occt_kernel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Document part = swept_coil_part({});
        Rebuilt live = rebuild(part, *kernel);
        ASSERT_TRUE(live.report.errors.empty());
        c.edit(part);
        live.report = rebuild_part(part, *kernel, feature_evaluator(), live.state);
        Document copy = part;
        invalidate_all_features(copy);
        Rebuilt scratch = rebuild(copy, *kernel);
        for (const auto* built : {&live, &scratch}) {
            const Document& doc = built == &live ? part : copy;
            for (const FeatureNode& node : doc.features)
                EXPECT_EQ(std::holds_alternative<feature_status::Error>(node.status), node.name == c.failing)
                    << node.name;
            EXPECT_NEAR(total_volume(*kernel, built->state), c.volume, 1e-4 * c.volume);
        }
        release_rebuild_state(*kernel, scratch.state);
        release_rebuild_state(*kernel, live.state);
    }
}

}  // namespace
}  // namespace cad
