// The drawing properties panel:
// - the sheet choosers: which papers are offered and shown for each presentation style, what a
//   picked paper writes, scales in and out of the list;
// - the tolerance editor's decisions: starting values of each kind (a fit from its deviations),
//   the kind a working copy stands for, precision and the document default, the info line;
// - the fit designation follows the selected dimension, a typed fit is trimmed and applied, and
//   refusals leave the tolerance alone;
// - the panel in a frame: one undo step for a frame's edits and none for an idle frame, deleting
//   the last dimension, and the captions after a change of presentation style.
#include "ui/drawing/drawing_properties_panel.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <vector>

#include "drawing/drawing_layout.h"
#include "support/annotated_drawing.h"
#include "ui/drawing/core/drawing_panel_texts.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/drawing_dimension_properties.h"
#include "ui/drawing/drawing_sheet_properties.h"
#include "ui/kit/test_context.h"
#include "ui/state/app_state.h"

namespace cad::ui {
namespace {

namespace dt = dimension_tolerance;

// A view at scale 1 whose edge 0 is a straight line 20 mm long, so that a length between its ends
// measures 20.
DrawingView line_view(ViewId id = 1) {
    DrawingView v;
    v.id = id;
    v.name = "View 1";
    v.scale = 1;
    // The end points are 20 apart and the view's scale is 1, so the nominal size in the fit texts
    // below is 20.
    v.edges.push_back({{{0, 0}, {20, 0}}, true});
    return v;
}

// The dimensions are identical and each reads 20, so the tests tell them apart by index alone. The
// message texts count from 1, which makes index 1 dimension 2.
DrawingModeState measured_state(std::size_t dimensions) {
    std::vector<Dimension> list;
    for (std::size_t i = 0; i < dimensions; ++i) list.push_back(cad::test::linear_dimension(0));
    DrawingModeState s = cad::test::annotated_state({}, std::move(list));
    // Replaces the whole list of views, so the 20 mm line is the only geometry the dimensions can
    // measure.
    s.working.views = {line_view()};
    return s;
}

// Stands for a dimension that cannot take a fit. It is refused for its kind, even when a valid
// size is passed along with it.
Dimension radius_dimension() {
    Dimension d;
    d.kind = dimension_kind::Radial{{1, 0, 0}};
    return d;
}

// The result holds views and not copies, so the text of the labels has to outlive it.
std::vector<std::string_view> labels(std::span<const PaperChoice> choices) {
    std::vector<std::string_view> out;
    for (const PaperChoice& c : choices) out.push_back(c.label);
    return out;
}

// A page carries two papers: its own format and an optional one for the PDF. The presentation
// style decides which is read, so one page can show two different texts at the same time.
TEST(DrawingSheetProperties, PaperShownOfferedAndPicked) {
    DrawingSheetPage page;
    page.format = SheetFormat::A3Portrait;
    page.pdf_options.format.reset();

    // An engineering sheet always has a real paper: its own format stands in for the automatic size.
    EXPECT_EQ(paper_shown_text(page, true), "A3 portrait");
    const auto engineering = labels(paper_choices(true));
    // The engineering list holds the eight real formats. The other list has nine entries because
    // the automatic size comes first, so an index into one list does not fit the other.
    ASSERT_EQ(engineering.size(), 8u);
    EXPECT_EQ(engineering.front(), "A4 landscape");
    EXPECT_EQ(std::ranges::count(engineering, std::string_view("Auto size")), 0);
    EXPECT_TRUE(paper_choice_marked(page, true, paper_choices(true)[3]));  // A3 portrait

    EXPECT_EQ(paper_shown_text(page, false), "Auto size");
    ASSERT_EQ(paper_choices(false).size(), 9u);
    // The first entry is marked because the PDF paper is empty, although the page's own format is
    // still A3 portrait.
    EXPECT_TRUE(paper_choice_marked(page, false, paper_choices(false)[0]));

    // A real paper is written to both places, which is why both styles show the same text
    // afterwards.
    apply_paper_choice(page, SheetFormat::AnsiAPortrait);
    EXPECT_EQ(page.pdf_options.format, SheetFormat::AnsiAPortrait);
    EXPECT_EQ(page.format, SheetFormat::AnsiAPortrait);
    EXPECT_EQ(paper_shown_text(page, false), "Letter portrait");
    EXPECT_EQ(paper_shown_text(page, true), "Letter portrait");

    // The automatic size gives up the printed paper only.
    apply_paper_choice(page, std::nullopt);
    // Only the PDF paper is emptied. The page keeps Letter portrait, so an engineering sheet still
    // has a real size to show.
    EXPECT_FALSE(page.pdf_options.format);
    EXPECT_EQ(page.format, SheetFormat::AnsiAPortrait);
    EXPECT_EQ(paper_shown_text(page, false), "Auto size");
    EXPECT_EQ(paper_shown_text(page, true), "Letter portrait");
}

TEST(DrawingSheetProperties, EveryFormatHasItsLabel) {
    // The labels are not the enumerator names: the ANSI A formats are shown as Letter and the ANSI
    // B formats as Tabloid. The table has as many rows as the engineering paper list has entries.
    const std::pair<SheetFormat, std::string_view> cases[] = {
        {SheetFormat::A4Landscape, "A4 landscape"},         {SheetFormat::A4Portrait, "A4 portrait"},
        {SheetFormat::A3Landscape, "A3 landscape"},         {SheetFormat::A3Portrait, "A3 portrait"},
        {SheetFormat::AnsiALandscape, "Letter landscape"},  {SheetFormat::AnsiAPortrait, "Letter portrait"},
        {SheetFormat::AnsiBLandscape, "Tabloid landscape"}, {SheetFormat::AnsiBPortrait, "Tabloid portrait"},
    };
    for (const auto& [format, text] : cases) EXPECT_EQ(sheet_format_label(format), text);
}

TEST(DrawingSheetProperties, ScalesInAndOutOfTheList) {
    // A scale outside the list still gets a readable text, 1 / 0.25 = 4, but no entry is marked
    // for it.
    EXPECT_EQ(format_scale_label(0.25), "1:4");
    EXPECT_FALSE(marked_scale_choice(0.25));
    for (std::size_t i = 0; i < scale_choices().size(); ++i) {
        const ScaleChoice& c = scale_choices()[i];
        EXPECT_EQ(format_scale_label(c.value), c.label) << "the shown text of a listed scale is its entry";
        // The marked entry has to be the scale's own index, so two entries with the same value
        // would fail here at one of them.
        EXPECT_EQ(marked_scale_choice(c.value), i);
    }
    // A ratio that is not whole is pinned by its index: 1 / 2.5 = 0.4. Inserting an entry before
    // it would move the index and fail here.
    EXPECT_EQ(scale_choices()[5].label, "1:2.5");
    EXPECT_DOUBLE_EQ(scale_choices()[5].value, 0.4);
}

// The working copy holds a kind and three numbers: the symmetric value, the upper and the lower
// deviation. Changing the kind keeps the numbers, and the kind alone picks which of them go into
// the tolerance.
TEST(DrawingToleranceEditor, StartingValuesAndTheToleranceTheyMake) {
    Dimension d = cad::test::linear_dimension(0);
    EXPECT_EQ(tolerance_working(d, 20.0), (ToleranceWorking{ToleranceKind::None, 0.1, 0.2, -0.1}));
    EXPECT_EQ(tolerance_kind_text(d.tolerance), "None");

    ToleranceWorking w = tolerance_working(d, 20.0);
    // Only the kind changes here, so the bilateral tolerance is made from the starting deviations
    // 0.2 and -0.1 and the symmetric one below from 0.1.
    w.kind = ToleranceKind::Bilateral;
    EXPECT_EQ(tolerance_from_working(w), DimensionTolerance(dt::Bilateral{0.2, -0.1}));
    w.kind = ToleranceKind::Symmetric;
    EXPECT_EQ(tolerance_from_working(w), DimensionTolerance(dt::Symmetric{0.1}));
    w.kind = ToleranceKind::Fit;  // only the fit row makes a fit
    EXPECT_EQ(tolerance_from_working(w), DimensionTolerance(dt::None{}));

    d.tolerance = dt::Limit{0.05, -0.02};
    // A stored tolerance fills only its own numbers. Limit replaces the upper and lower ones and
    // leaves 0.1, while the symmetric 0.3 below replaces 0.1 and leaves the deviations at their
    // defaults.
    EXPECT_EQ(tolerance_working(d, 20.0), (ToleranceWorking{ToleranceKind::Limit, 0.1, 0.05, -0.02}));
    d.tolerance = dt::Symmetric{0.3};
    // No measured size is needed for this kind. Only a fit depends on one, because its deviations
    // are looked up by size.
    EXPECT_EQ(tolerance_working(d, std::nullopt), (ToleranceWorking{ToleranceKind::Symmetric, 0.3, 0.2, -0.1}));

    // A fit starts the limit fields from its deviations at the shown size: H7 at 20 mm is 0..+0.021.
    d.tolerance = dt::Fit{"H7"};
    EXPECT_EQ(tolerance_kind_text(d.tolerance), "ISO fit H7");
    w = tolerance_working(d, 20.0);
    EXPECT_EQ(w.kind, ToleranceKind::Fit);
    EXPECT_NEAR(w.upper, 0.021, 1e-12);
    EXPECT_NEAR(w.lower, 0.0, 1e-12);
    // Switching from the fit to limits keeps the deviations just worked out, so the user goes on
    // from 0 and 0.021 instead of the defaults.
    w.kind = ToleranceKind::Limit;
    const auto limit = std::get<dt::Limit>(tolerance_from_working(w));
    EXPECT_NEAR(limit.upper, 0.021, 1e-12);
    // Without a size, or with a designation that is no class, the defaults stand.
    EXPECT_EQ(tolerance_working(d, std::nullopt), (ToleranceWorking{ToleranceKind::Fit, 0.1, 0.2, -0.1}));
    d.tolerance = dt::Fit{"Q99"};
    // A designation that cannot be resolved keeps the kind as fit. Only the numbers fall back to
    // the defaults.
    EXPECT_EQ(tolerance_working(d, 20.0), (ToleranceWorking{ToleranceKind::Fit, 0.1, 0.2, -0.1}));
}

// A stored precision of 0 has two meanings, told apart by whole_number: with the flag it prints no
// decimals, without it the dimension follows the document default of 2.
TEST(DrawingToleranceEditor, PrecisionAndTheDocumentDefault) {
    Dimension d = cad::test::linear_dimension(0);
    EXPECT_EQ(shown_precision(d), 2);
    EXPECT_TRUE(uses_document_precision(d));

    set_precision(d, 0);
    EXPECT_EQ(d.precision, 0);
    // Without this flag the chosen 0 could not be told from the document default, and the
    // dimension would print 2 decimals.
    EXPECT_TRUE(d.whole_number);
    EXPECT_EQ(shown_precision(d), 0);
    EXPECT_FALSE(uses_document_precision(d));

    set_precision(d, 9);
    EXPECT_EQ(d.precision, 6) << "at most 6 decimals";
    // Any other number of decimals clears the flag again, so a dimension does not stay marked as
    // whole after the choice is changed.
    EXPECT_FALSE(d.whole_number);

    set_document_precision(d, true);
    // Following the document is stored as 0 without the flag, and the 6 decimals set before are
    // not remembered.
    EXPECT_EQ(d.precision, 0);
    EXPECT_FALSE(d.whole_number);
    // Leaving the default keeps what was printed: its 2 decimals.
    set_document_precision(d, false);
    EXPECT_EQ(d.precision, 2);
    EXPECT_FALSE(d.whole_number);
}

TEST(DrawingToleranceEditor, InfoLine) {
    const Dimension length = cad::test::linear_dimension(0);
    EXPECT_EQ(fit_info_line(length, 20.0), "Nominal 20.000 mm; a fit prints each value's ISO deviations");
    // With no size there is nothing to look deviations up by, so the line asks for a valid
    // dimension and shows no nominal value.
    EXPECT_EQ(fit_info_line(length, std::nullopt), "ISO fit needs a valid measured dimension");
    // A valid size of 5 is passed here and still refused, so it is the kind of dimension that
    // decides.
    EXPECT_EQ(fit_info_line(radius_dimension(), 5.0), "ISO fits apply to sizes, not to a radius or an angle");
}

// The designation being typed belongs to one dimension, remembered in dimension_edit_target. The
// text is set again only when the index passed in differs from that target, which lets the panel
// call this in every frame without wiping the typing.
TEST(DrawingDimensionProperties, FitDesignationFollowsTheSelection) {
    DrawingModeState s = measured_state(3);
    sync_fit_designation(s, 2);
    EXPECT_EQ(s.fit_designation, "H7");
    s.fit_designation = "h8";
    sync_fit_designation(s, 2);
    EXPECT_EQ(s.fit_designation, "h8") << "typing survives frames on the same dimension";
    sync_fit_designation(s, 0);
    // Dimension 0 has no fit of its own, so the text starts from H7 and does not carry over the h8
    // typed for another dimension.
    EXPECT_EQ(s.fit_designation, "H7");
    sync_fit_designation(s, 2);
    EXPECT_EQ(s.fit_designation, "H7") << "coming back does not bring back h8";
    s.fit_designation = "g6";
    s.dimension_edit_target.reset();  // as a deletion leaves it
    // The index is the same as before, but the target is empty. After a deletion the same index
    // can mean a different dimension, so g6 must not pass to it.
    sync_fit_designation(s, 2);
    EXPECT_EQ(s.fit_designation, "H7");
}

TEST(DrawingDimensionProperties, ApplyingAFit) {
    DrawingModeState s = measured_state(2);
    // The blanks around H7 are trimmed before the lookup. Index 1 is named dimension 2, and the
    // range is the nominal size plus the deviations: 20 + 0 to 20 + 0.021.
    EXPECT_EQ(apply_fit_to_dimension(s, 1, " H7 "), "Applied ISO H7 to dimension 2 (20..20.021 mm)");
    EXPECT_EQ(s.working.dimensions[1].tolerance, DimensionTolerance(dt::Fit{"H7"}));
    EXPECT_EQ(s.working.dimensions[0].tolerance, DimensionTolerance(dt::None{}));

    // Refusals report and leave the tolerance as it was.
    s.working.dimensions[0].tolerance = dt::Symmetric{0.1};
    EXPECT_EQ(apply_fit_to_dimension(s, 0, "Q99"),
              "ISO fit Q99 is not an ISO 286 tolerance class such as H7, g6 or JS7");
    // The radius goes to the end as index 2, so the two linear dimensions keep their places.
    s.working.dimensions.push_back(radius_dimension());
    EXPECT_EQ(apply_fit_to_dimension(s, 2, "H7"),
              "ISO fit: a radius is not a size a fit applies to; dimension the diameter");
    // This dimension was given a symmetric tolerance before the refusals, so one that cleared the
    // tolerance or stored the rejected text would show here.
    EXPECT_EQ(s.working.dimensions[0].tolerance, DimensionTolerance(dt::Symmetric{0.1}));
    EXPECT_EQ(s.working.dimensions[2].tolerance, DimensionTolerance(dt::None{}));
}

TEST(DrawingDimensionProperties, AppliedTextListsEveryValue) {
    // The fields run grade, letter, nominal size, lower and upper deviation. The message puts the
    // letter before the grade, giving H7.
    const FitDeviation a{"7", "H", 20, 0, 0.021};
    const FitDeviation b{"7", "H", 10, 0, 0.015};
    const FitDeviation fits[] = {a, b};
    // One dimension can print several values. The class is named once and the ranges follow in
    // order, with 10 + 0.015 = 10.015 for the second.
    EXPECT_EQ(applied_fit_text(fits, 0), "Applied ISO H7 to dimension 1 (20..20.021, 10..10.015 mm)");
    // An empty list is accepted: class and ranges stay blank and only the fixed words and the
    // dimension number, 4 + 1 = 5, remain.
    EXPECT_EQ(applied_fit_text({}, 4), "Applied ISO  to dimension 5 ( mm)");
}

// Runs the panel in a test window one frame at a time. A test requests a click or a value first
// and then calls frame(), because the request is answered by the panel code of that next frame.
struct DrawingPropertiesPanelFrame : ::testing::Test {
    void frame() {
        ui.frame([&](UiContext& ctx) {
            // ImGui applies this size to the next window that begins, so the call has to come
            // before Begin.
            ImGui::SetNextWindowSize(ImVec2(360, 780));
            ImGui::Begin("properties");
            drawing_properties_panel(ctx, DrawingContext{state});
            ImGui::End();
        });
    }
    // Looks a control up by its caption and gives null when no control has it. The tests ask again
    // after each frame and do not hold on to the pointer.
    const AccessNode* node(std::string_view label) { return ui.access().find_by_label(label); }
    std::size_t undo_steps() const { return drawing_mode_state(state.active_session()).undo_stack.size(); }
    TestUi ui;
    AppState state;
};

TEST_F(DrawingPropertiesPanelFrame, IdleFramesRecordNothingAndAToleranceChoiceIsOneStep) {
    drawing_mode_state(state.active_session()) = measured_state(2);
    drawing_mode_state(state.active_session()).selected_dimension = 1;
    frame();
    // Two idle frames, because the first one also fills in the fit designation. That changes the
    // state but not the sheet, and it must not count as an undo step.
    frame();
    EXPECT_EQ(undo_steps(), 0u);
    EXPECT_TRUE(node("Dimension 2"));
    EXPECT_EQ(drawing_mode_state(state.active_session()).fit_designation, "H7");
    EXPECT_FALSE(node("Tolerance")) << "the section starts closed";

    ASSERT_TRUE(ui.request_click("Dimension 2 properties"));
    frame();
    ASSERT_TRUE(node("Tolerance"));
    EXPECT_EQ(node("Tolerance")->value, "None");
    ASSERT_TRUE(node("Nominal 20.000 mm; a fit prints each value's ISO deviations"));
    EXPECT_EQ(undo_steps(), 0u);

    // Choosing from the list takes two frames: the first opens it, and only then is there an entry
    // to click.
    ASSERT_TRUE(ui.request_click("Tolerance"));
    frame();
    ASSERT_TRUE(ui.request_click("Bilateral"));
    frame();
    EXPECT_EQ(drawing_mode_state(state.active_session()).working.dimensions[1].tolerance,
              DimensionTolerance(dt::Bilateral{0.2, -0.1}));
    EXPECT_EQ(undo_steps(), 1u);
    // One more idle frame shows that the recorded edit is not compared with the old sheet again
    // and recorded a second time.
    frame();
    EXPECT_EQ(undo_steps(), 1u);

    ASSERT_TRUE(ui.request_set_value("ISO 286 fit", " h6 "));
    frame();
    ASSERT_TRUE(ui.request_click("Apply fit"));
    frame();
    // For h6 at 20 mm the deviations lie below the nominal size, so the range ends at 20 and
    // starts at 20 - 0.013 = 19.987.
    EXPECT_EQ(state.status_text, "Applied ISO h6 to dimension 2 (19.987..20 mm)");
    EXPECT_EQ(drawing_mode_state(state.active_session()).working.dimensions[1].tolerance,
              DimensionTolerance(dt::Fit{"h6"}));
    EXPECT_EQ(drawing_mode_state(state.active_session()).fit_designation, " h6 ") << "the typed text stays as typed";
    // One step for the bilateral choice and one for the applied fit. Typing the designation alone
    // does not change the sheet and adds none.
    EXPECT_EQ(undo_steps(), 2u);
}

TEST_F(DrawingPropertiesPanelFrame, PrecisionFieldAndDocumentDefault) {
    drawing_mode_state(state.active_session()) = measured_state(1);
    drawing_mode_state(state.active_session()).selected_dimension = 0;
    frame();
    ASSERT_TRUE(ui.request_click("Dimension 1 properties"));
    frame();
    ASSERT_TRUE(node("Precision"));
    EXPECT_EQ(node("Precision")->value, "2 decimals");
    ASSERT_TRUE(node("Document default"));
    EXPECT_EQ(node("Document default")->description,
              "Print at the drawing default of 2 decimals, trailing zeros trimmed");

    ASSERT_TRUE(ui.request_set_value("Precision", "0"));
    frame();
    // The reference is used only for the two checks that follow. After later frames the dimension
    // is looked up again, since a frame may replace the list it points into.
    const Dimension& d = drawing_mode_state(state.active_session()).working.dimensions[0];
    EXPECT_EQ(d.precision, 0);
    EXPECT_TRUE(d.whole_number);
    // The value text is read from a frame drawn after the edit, because the control may already
    // have been described when the new precision was stored.
    frame();
    EXPECT_EQ(node("Precision")->value, "0 decimals (whole number)");
    ASSERT_TRUE(ui.request_set_value("Precision", "9"));
    frame();
    EXPECT_EQ(drawing_mode_state(state.active_session()).working.dimensions[0].precision, 6)
        << "typed values are held within 0 to 6";

    ASSERT_TRUE(ui.request_click("Document default"));
    frame();
    // Back at the default the stored precision is 0 as it was after typing 0, and only the cleared
    // flag in the next check tells the two apart.
    EXPECT_EQ(drawing_mode_state(state.active_session()).working.dimensions[0].precision, 0);
    EXPECT_FALSE(drawing_mode_state(state.active_session()).working.dimensions[0].whole_number);
    // Three edits, three steps: 0 decimals, the 9 held to 6, and the return to the default.
    EXPECT_EQ(undo_steps(), 3u);
}

TEST_F(DrawingPropertiesPanelFrame, DeletingTheLastDimensionEndsTheBlockInTheSameFrame) {
    drawing_mode_state(state.active_session()) = measured_state(1);
    drawing_mode_state(state.active_session()).selected_dimension = 0;
    frame();
    ASSERT_TRUE(ui.request_click("Delete dimension"));
    // The panel deletes the dimension while it is drawing that dimension's block. It has to leave
    // the block at once, since the index no longer refers to anything in the now empty list.
    frame();
    EXPECT_EQ(state.status_text, "Dimension 1 deleted");
    EXPECT_TRUE(drawing_mode_state(state.active_session()).working.dimensions.empty());
    EXPECT_FALSE(drawing_mode_state(state.active_session()).selected_dimension);
    EXPECT_FALSE(node("Dimension 1 properties"));
    // Only the dimension's block ends early; the sheet's section is still drawn in the same frame.
    EXPECT_TRUE(node("Sheet properties"));
    EXPECT_EQ(undo_steps(), 1u);
    // The caption is checked one frame later, because it may have been drawn already in the frame
    // that handled the delete.
    frame();
    EXPECT_FALSE(node("Dimension 1"));
}

TEST_F(DrawingPropertiesPanelFrame, AStaleSelectionIsCleared) {
    drawing_mode_state(state.active_session()) = measured_state(1);
    // Index 4 is out of range with a single dimension. The panel has to test it before use, and
    // clearing it is not an edit of the sheet, so no undo step is recorded.
    drawing_mode_state(state.active_session()).selected_dimension = 4;
    frame();
    EXPECT_FALSE(drawing_mode_state(state.active_session()).selected_dimension);
    EXPECT_FALSE(node("Delete dimension"));
    EXPECT_EQ(undo_steps(), 0u);
}

// The captions follow from the style read while the frame is drawn. The frame that changes the
// style still shows the old ones, but its edit is stored and recorded at once.
TEST_F(DrawingPropertiesPanelFrame, PresentationStyleChangesTheCaptionsOneFrameLater) {
    drawing_mode_state(state.active_session()) = measured_state(0);
    frame();
    ASSERT_TRUE(node("PDF paper"));
    ASSERT_TRUE(node("PDF scale"));
    EXPECT_EQ(node("Sheet presentation")->value, "Legacy");
    ASSERT_TRUE(ui.request_click("Sheet presentation"));
    frame();
    ASSERT_TRUE(ui.request_click("Engineering"));
    frame();
    EXPECT_EQ(drawing_mode_state(state.active_session()).working.format_style, SheetFormatStyle::Engineering);
    EXPECT_TRUE(node("PDF paper")) << "the captions follow from the next frame";
    EXPECT_EQ(undo_steps(), 1u);
    frame();
    EXPECT_TRUE(node("Sheet paper"));
    EXPECT_TRUE(node("Sheet scale"));
    EXPECT_FALSE(node("PDF paper"));
    EXPECT_EQ(node("Sheet presentation")->value, "Engineering");
    // The frame that only brings the new captions changes nothing in the drawing, so the count
    // stays at 1.
    EXPECT_EQ(undo_steps(), 1u);

    ASSERT_TRUE(ui.request_click("Sheet scale"));
    frame();
    ASSERT_TRUE(ui.request_click("1:2.5"));
    frame();
    // Under the engineering caption the choice still writes the scale in the PDF options: one
    // stored value serves both captions.
    EXPECT_DOUBLE_EQ(drawing_mode_state(state.active_session()).working.pdf_options.scale, 0.4);
    EXPECT_EQ(undo_steps(), 2u);
}

}  // namespace
}  // namespace cad::ui
