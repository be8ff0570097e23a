// The small texts drawing mode shares with the property editor and the status bar:
// - a selected item of a feature the part holds becomes a reference pick row with its marker,
//   otherwise the text "{label} {n} of {feature name or Feature}";
// - the hover line names the hovered item and is absent while nothing is hovered;
// - an identifier tail splits only after exactly eight hexadecimal digits and a ")";
// - counted nouns, the two sheet fonts, and a working view's name in capitals.
#include "ui/drawing/core/drawing_selection_rows.h"

#include <gtest/gtest.h>

#include <string>

#include "app_fixture.h"
#include "document/document.h"
#include "support/selection_row_texts.h"
#include "support/temp_dir.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/test_context.h"

namespace cad::ui {
namespace {

TEST(DrawingSelectionRows, PickRowWhileTheFeatureExistsTextOtherwise) {
    Document part = new_part_document("Part");
    const FeatureId boss = FeatureId::new_id();
    part.features.push_back(FeatureNode{boss, "Boss-Extrude1", ExtrudeBoss{}, false, feature_status::Ok{}});

    struct Case {
        const char* label;
        SelectionKind kind;
        std::uint8_t marker;
    };
    const Case cases[] = {
        {"Edge", SelectionKind::Edge, 1},
        {"Vertex", SelectionKind::Vertex, 2},
        {"Face", SelectionKind::Face, 0},
        {"Vertex", SelectionKind::Edge, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto row = selection_item_row(part, c.label, c.kind, 4, boss);
        ASSERT_TRUE(std::holds_alternative<ReferencePickRow>(row));
        EXPECT_EQ(std::get<ReferencePickRow>(row), (ReferencePickRow{c.label, c.kind, c.marker, boss, 4}));
    }

    const auto gone = selection_item_row(part, "Edge", SelectionKind::Edge, 2, FeatureId::new_id());
    ASSERT_TRUE(std::holds_alternative<std::string>(gone));
    EXPECT_EQ(std::get<std::string>(gone), "Edge 3 of Feature");
    EXPECT_EQ(selection_item_row_text(part, "Face", 0, boss), "Face 1 of Boss-Extrude1");
}

TEST(DrawingSelectionRows, HoverLineNamesTheHoveredItem) {
    cad::test::TempDir dir;
    AppState app = test::test_app_state(dir);
    EXPECT_FALSE(hover_status_text(app.active_session()));
    app.active_session().hovered = SelectionItem{};
    EXPECT_FALSE(hover_status_text(app.active_session())) << "an item of kind None is nothing hovered";
    app.active_session().hovered = SelectionItem::reference_plane(0);
    EXPECT_EQ(hover_status_text(app.active_session()), "Hover: Reference plane XY");
}

TEST(DrawingSelectionRows, SplitIdPrefix) {
    struct Case {
        std::string_view text;
        std::optional<IdPrefixSplit> split;
    };
    const Case cases[] = {
        {"1a2b3c4d)rest", IdPrefixSplit{"1a2b3c4d", "rest"}},
        {"ABCDEF09)", IdPrefixSplit{"ABCDEF09", ""}},
        {"1a2b3c4g)", std::nullopt},
        {"1a2b3c4)", std::nullopt},
        {"1a2b3c4d", std::nullopt},
        {"1a2b3c4d5)", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(split_id_prefix(c.text), c.split) << c.text;
}

TEST(DrawingSelectionRows, SheetFontsOnceInstalled) {
    TestUi ui;
    ui.frame();
    EXPECT_EQ(sheet_fonts_present(ui.ctx().fonts()), (SheetFontsPresent{false, false}));
    ui.frame([](UiContext& ctx) { install_fonts(ctx); });
    ui.frame();
    EXPECT_EQ(sheet_fonts_present(ui.ctx().fonts()), (SheetFontsPresent{true, true}));
}

TEST(DrawingSelectionRows, WorkingViewNameUpper) {
    DrawingModeState s = default_drawing_mode_state();
    DrawingView v;
    v.id = 4;
    v.name = "Section a-a ä";
    s.working.views.push_back(v);
    EXPECT_EQ(working_view_name_upper(s, 4), "SECTION A-A ä");
    EXPECT_FALSE(working_view_name_upper(s, 5));
}

}  // namespace
}  // namespace cad::ui
