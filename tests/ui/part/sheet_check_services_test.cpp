// The sheet-metal rules of the feature checks over a shelled box rebuilt by the real kernel:
// - while installed, an Insert Bends draft gets its bend and rip counts from the active part's
//   rebuild, a refused conversion its message behind the label, and a document that is not the
//   active part sees no rebuild;
// - the services found before are back once the installation ends;
// - an Insert Bends page takes the wall thickness measured behind its fixed face.
#include <gtest/gtest.h>

#include "document/history.h"
#include "support/rebuilt_block.h"
#include "support/sheet_conversion_checks.h"
#include "support/sheet_part.h"
#include "support/temp_dir.h"
#include "ui/part/core/feature_page_state.h"
#include "ui/part/create_page.h"
#include "ui/part/feature_checks.h"
#include "ui/part/feature_commit.h"
#include "ui/part/feature_openers.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/sheet_check_services.h"
#include "ui/state/session_results.h"

namespace cad::ui {
namespace {

using cad::test::sheet_conversion_message;

GeometryRef face_hint(const FeatureId& owner, const Vec3& centroid, const Vec3& normal, double area) {
    return GeometryRef{.owning_feature = owner,
                       .kind = TopoKind::Face,
                       .hint = TopoHint{.point = centroid, .direction = normal, .measure = area}};
}

// A 40 x 30 x 20 block shelled 2 mm inwards with its top removed, rebuilt in its own tab.
class SheetCheckServices : public ::testing::Test {
protected:
    void SetUp() override {
        Document part;
        const FeatureId block = cad::test::add_block(part, {0, 0}, {40, 30}, 20);
        shell = insert_feature_node(part, "Shell1",
                                    Shell{.faces = {face_hint(block, {20, 15, 20}, {0, 0, 1}, 1200)}, .thickness = 2});
        auto rebuilt = cad::test::rebuilt_state(dir.path() / "appdata", std::move(part));
        ASSERT_TRUE(rebuilt);
        state.emplace(std::move(*rebuilt));
        ASSERT_TRUE(state->active_session().rebuild_result().feature_results.at(shell).topology);
    }

    InsertBends insert_bends(bool ripped) const {
        InsertBends def{.fixed_face = face_hint(shell, {20, 15, 0}, {0, 0, -1}, 1200)};
        if (ripped)
            for (const Vec2& c : {Vec2{0, 0}, Vec2{40, 0}, Vec2{40, 30}, Vec2{0, 30}})
                def.rip_edges.push_back(cad::test::edge_hint(shell, {c[0], c[1], 10}, 20));
        return def;
    }

    cad::test::TempDir dir;
    std::optional<AppState> state;
    FeatureId shell;
};

TEST_F(SheetCheckServices, ConversionsAreCheckedOnTheActivePartsRebuild) {
    const SheetParams params = cad::test::sheet_params(2, 1);
    const std::size_t at = insertion_index(state->active_session().part);
    {
        const SheetCheckServicesScope installed(state->active_session());
        EXPECT_EQ(sheet_edge_candidates(state->active_session().part, insert_bends(true), params, at),
                  SheetEdgeAnswer(SheetEdgeCounts{.bend_edges = 4, .rip_edges = 4}));
        EXPECT_EQ(sheet_conversion_message(state->active_session().part, insert_bends(false), params, at),
                  "Insert Bends: 4 edges between walls would have to bend in a closed loop, which cannot unfold; "
                  "select them under Edges to Rip (or add a Rip first)");

        const Document copy = state->active_session().part;
        EXPECT_EQ(sheet_conversion_message(copy, insert_bends(true), params, at),
                  "Insert Bends: the fixed face's body has not rebuilt");
    }
    EXPECT_FALSE(feature_check_services().convert_to_sheet_metal);
    EXPECT_EQ(sheet_edge_candidates(state->active_session().part, insert_bends(true), params, at),
              SheetEdgeAnswer(std::monostate{}));
}

TEST_F(SheetCheckServices, AnInsertBendsPageTakesTheWallThickness) {
    open_property_manager(PartContext{*state}, insert_bends(false), "Insert-Bends1");
    ASSERT_TRUE(part_live_tab(state->active_session().wings).draft());
    part_live_tab(state->active_session().wings).draft()->sheet_params = cad::test::sheet_params(1, 1);
    sync_insert_bends_thickness(PartContext{*state});
    ASSERT_TRUE(part_live_tab(state->active_session().wings).draft()->sheet_params);
    EXPECT_NEAR(part_live_tab(state->active_session().wings).draft()->sheet_params->thickness_mm, 2, 1e-9);

    // A fixed face that names nothing measures nothing: the page keeps its parameters.
    auto& def = std::get<InsertBends>(part_live_tab(state->active_session().wings).draft()->definition);
    def.fixed_face.hint.direction = Vec3{0, 0, 0};
    part_live_tab(state->active_session().wings).draft()->sheet_params = cad::test::sheet_params(1, 1);
    sync_insert_bends_thickness(PartContext{*state});
    EXPECT_EQ(part_live_tab(state->active_session().wings).draft()->sheet_params->thickness_mm, 1);
}

}  // namespace
}  // namespace cad::ui
