// The page widgets and shared rows drawn headless:
// - the feature page's selection box: its buttons named after the box, a remove and Clear asked
//   through the accessibility table, activation by a click on the frame, an empty box showing
//   its prompt at least 22 points high, a missing entry's text; the section applying them;
// - the page command's selection frame: the title's hover text following the active state, the
//   list rows' Up and Down enabled by position, a list that cannot be reordered;
// - the number fields: lengths shown and typed in display units and kept within range, counts
//   dragged to their limits; the scaled reader as a table;
// - a choice list that takes no room when empty, relation hover texts, sketch status texts;
// - a page's wrapped text broken at spaces only, never after the point of a number.
#include "ui/kit/page_widgets.h"

#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "support/length_field_text.h"
#include "support/temp_dir.h"
#include "ui/kit/accessibility.h"
#include "ui/kit/style.h"
#include "ui/kit/test_context.h"
#include "ui/kit/widgets.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/part_tab_state.h"
#include "ui/part/pm_boxes.h"
#include "ui/sketch/relation_list_row.h"
#include "ui/sketch/sketch_mode_switch.h"
#include "ui/state/app_state.h"

namespace cad::ui {
namespace {

// Draws body in a window of fixed place and size, 400 by 600 points from the origin, so bounds
// from one frame still hold for a click in the next. NoSavedSettings keeps the window's placement
// out of the toolkit's settings file.
void in_panel(UiContext& /*ctx*/, const std::function<void()>& body) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(400, 600));
    ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoSavedSettings);
    body();
    ImGui::End();
}

// Finds a widget by label in the accessibility table, or gives null when no such widget was drawn;
// the tests use the null to show that a button is absent.
const AccessNode* node(TestUi& ui, std::string_view label) { return ui.access().find_by_label(label); }

TEST(PmSelectionBox, ButtonsNameTheBoxAndReportRequests) {
    TestUi ui(true);
    // The second entry is marked missing. Its row text gains "- missing, reselect", but its remove
    // button is still named by the plain label.
    const std::vector<SelectionBoxItem> items{{"Face 1"}, {"Face 2", true}};
    SelectionBoxRequests got;
    // got is overwritten by every frame drawn. An answer has to be read right after the frame that
    // served the request, or collected inside the frame function.
    const auto body = [&](UiContext& ctx) {
        in_panel(ctx, [&] { got = pm_selection_box_widget(ctx, "Faces to Remove", "Select faces", false, items); });
    };
    ui.frame(body);
    ui.frame(body);
    for (const char* name : {"Remove Face 1 from Faces to Remove", "Remove Face 2 from Faces to Remove"}) {
        const AccessNode* n = node(ui, name);
        ASSERT_TRUE(n) << name;
        EXPECT_EQ(n->description, name) << "the hover text is the name";
    }
    ASSERT_TRUE(node(ui, "Clear Faces to Remove"));
    EXPECT_TRUE(node(ui, "Face 2 - missing, reselect"));
    const AccessNode* frame = node(ui, "Faces to Remove");
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->value, "2 selected");

    // A request waits in the table until the widget is drawn again, so each one is followed by a
    // single frame and then its check. The answer is the entry's zero-based index: Face 2 gives 1.
    ASSERT_TRUE(ui.request_click("Remove Face 2 from Faces to Remove"));
    ui.frame(body);
    EXPECT_EQ(got.remove, 1u);
    EXPECT_FALSE(got.clear || got.activate);
    ASSERT_TRUE(ui.request_click("Clear Faces to Remove"));
    ui.frame(body);
    EXPECT_TRUE(got.clear);
    ASSERT_TRUE(ui.request_click("Faces to Remove"));
    ui.frame(body);
    EXPECT_TRUE(got.activate);

    // A click on the frame away from its buttons activates; a click on a button does not.
    const AccessBounds b = *node(ui, "Faces to Remove")->bounds;
    // Three points in from the left and two up from the bottom is the frame's own margin, clear of
    // the rows and their buttons.
    const Pos2 inside{static_cast<float>(b.left + 3), static_cast<float>(b.bottom - 2)};
    // The click hands the frame function to the driver, and a later frame may reset got, so the
    // flag is or-ed together over the frames drawn.
    bool activated = false;
    ui.click(inside, [&](UiContext& ctx) {
        body(ctx);
        activated = activated || got.activate;
    });
    EXPECT_TRUE(activated);
    // The toolkit itself holds the frame for the item under the pointer, as the test mode's check
    // of an injected click asks it.
    WidgetId under = 0;
    ui.click(inside, [&](UiContext& ctx) {
        body(ctx);
        under = ImGui::GetCurrentContext()->HoveredId;
    });
    // The frame's own id must be the hovered one. If a child or the window took the hover, a click
    // there would not count as a click on the box.
    EXPECT_EQ(under, node(ui, "Faces to Remove")->id);
    const AccessBounds x = *node(ui, "Remove Face 1 from Faces to Remove")->bounds;
    activated = false;
    // Kept only when a frame reports a removal, so that a following frame without one does not
    // erase the answer. The check for 0 then also proves that something was reported, since an
    // empty optional is not equal to 0.
    std::optional<std::size_t> removed;
    ui.click({static_cast<float>((x.left + x.right) / 2), static_cast<float>((x.top + x.bottom) / 2)},
             [&](UiContext& ctx) {
                 body(ctx);
                 activated = activated || got.activate;
                 if (got.remove) removed = got.remove;
             });
    EXPECT_FALSE(activated);
    EXPECT_EQ(removed, 0u);
}

TEST(PmSelectionBox, AnEmptyBoxShowsItsPromptAndKeepsItsHeight) {
    TestUi ui(true);
    const auto body = [&](UiContext& ctx) {
        in_panel(ctx, [&] {
            // An active box with no entries: the prompt takes the place of the rows, and the Clear
            // button is not drawn.
            pm_selection_box_widget(ctx, "Faces to Draft", "Select faces in the graphics area", true, {});
        });
    };
    ui.frame(body);
    ui.frame(body);
    EXPECT_TRUE(node(ui, "Select faces in the graphics area"));
    EXPECT_FALSE(node(ui, "Clear Faces to Draft")) << "nothing to clear";
    const AccessBounds b = *node(ui, "Faces to Draft")->bounds;
    EXPECT_GE(b.bottom - b.top, 22.0 + 8.0) << "the list's 22 points inside the margins";
    EXPECT_EQ(selection_box_colors(true, true).fill, Color32::opaque(75, 47, 163));
    EXPECT_EQ(selection_box_colors(false, false).border, (Stroke{1.0f, Color32::opaque(115, 123, 137)}));
}

// Builds the application state on the temporary folder of the base class. The base is constructed
// first, so dir is ready when state is initialised.
class BoxSection : public cad::test::TempDirTest {
protected:
    AppState state = test::test_app_state(dir);
};

TEST_F(BoxSection, RemoveAndClearChangeTheDefinitionAndActivateTheBox) {
    // Both faces belong to a feature id the document does not hold, so their rows read "(deleted
    // feature)". The differing hint point and creation index keep the two references apart, though
    // they share an owner.
    GeometryRef a, b;
    a.owning_feature = b.owning_feature = FeatureId::new_id();
    b.hint.point = {1, 0, 0};
    b.hint.index_at_creation = 1;
    Draft d;
    d.faces = {a, b};
    // set_draft() comes first because the next line dereferences the live draft to replace its
    // definition.
    part_live_tab(state.active_session().wings).set_draft();
    part_live_tab(state.active_session().wings).draft()->definition = d;
    // Starts on another box of the page, so the later check shows that removing an entry also
    // makes its box the active one.
    part_tab_state(state.active_session()).active_box = SelectionBox::NeutralPlane;
    TestUi ui(true);
    bool changed = false;
    const auto body = [&](UiContext& ctx) {
        in_panel(ctx, [&] {
            // The target is fetched anew in each frame and dereferenced without a check, so the
            // live draft has to stay open for as long as the body is drawn.
            const BoxTarget target = *selection_box_target(PartContext{state});
            changed = selection_box_section(ctx, PartContext{state}, target, SelectionBox::FacesToDraft);
        });
    };
    ui.frame(body);
    ui.frame(body);
    EXPECT_FALSE(changed);
    // The button may carry the row's missing text or not, and either name will do. The second
    // request is made only if the first found no button, so one entry at most is removed.
    ASSERT_TRUE(ui.request_click("Remove Face 1 of (deleted feature) - missing, reselect from Faces to Draft") ||
                ui.request_click("Remove Face 1 of (deleted feature) from Faces to Draft"));
    ui.frame(body);
    EXPECT_TRUE(changed);
    // Reads the definition back from the live tab: the section changes the stored draft, not the
    // local copy d.
    EXPECT_EQ(std::get<Draft>(part_live_tab(state.active_session().wings).draft()->definition).faces.size(), 1u);
    EXPECT_EQ(part_tab_state(state.active_session()).active_box, SelectionBox::FacesToDraft);
    // The pick filter follows the active box, so the activation also limits the next picks to
    // faces.
    EXPECT_EQ(effective_pick_filter(ConstSketchContext{state}), PickFilter::Faces);
    // Draws the shortened list once before the next request is made.
    ui.frame(body);
    ASSERT_TRUE(ui.request_click("Clear Faces to Draft"));
    ui.frame(body);
    EXPECT_TRUE(std::get<Draft>(part_live_tab(state.active_session().wings).draft()->definition).faces.empty());
}

TEST(PmSelectionFrame, TitleHoverAndRowButtons) {
    TestUi ui(true);
    // These variables are captured by reference and passed again in every frame, so a change
    // between two frames shows in the next one drawn.
    bool active = false;
    bool reorder = true;
    // The second value is a problem text; the row shows it as its hover text, as checked for
    // Sketch2.
    std::vector<ListEntry> entries{{"Sketch1", std::nullopt}, {"Sketch2", "not closed"}, {"Sketch3", std::nullopt}};
    SelectionFrameResult got;
    const auto body = [&](UiContext& ctx) {
        in_panel(ctx, [&] { got = pm_selection_frame(ctx, "Profiles", "Select sketches", active, entries, reorder); });
    };
    ui.frame(body);
    ui.frame(body);
    EXPECT_EQ(node(ui, "Profiles")->description, "Click to make this the active selection box");
    // The first row cannot go up and the last cannot go down. Their buttons stay in place but
    // disabled, unlike a list without reordering, where they are not drawn at all.
    EXPECT_TRUE(node(ui, "Move Sketch1 up in Profiles")->disabled);
    EXPECT_FALSE(node(ui, "Move Sketch1 down in Profiles")->disabled);
    EXPECT_FALSE(node(ui, "Move Sketch3 up in Profiles")->disabled);
    EXPECT_TRUE(node(ui, "Move Sketch3 down in Profiles")->disabled);
    EXPECT_EQ(node(ui, "Sketch2")->description, "not closed");

    ASSERT_TRUE(ui.request_click("Move Sketch2 down in Profiles"));
    ui.frame(body);
    // The move is reported by zero-based row and direction: Sketch2 is row 1.
    EXPECT_EQ(got.action, (RowAction{RowAction::Kind::Move, 1, MoveDirection::Down}));
    ASSERT_TRUE(ui.request_click("Profiles"));
    ui.frame(body);
    EXPECT_TRUE(got.activate);
    // The test plays the page here: it answers the activate report by setting the flag, and the
    // next frame's hover text follows it.
    active = true;
    ui.frame(body);
    EXPECT_EQ(node(ui, "Profiles")->description, "Active: picks in the graphics area fill this box");

    // Keeps Sketch1 alone. The size and the reorder flag change together, so the missing Up button
    // is checked by its absence, not by its disabled state.
    entries.resize(1);
    reorder = false;
    ui.frame(body);
    ui.frame(body);
    EXPECT_FALSE(node(ui, "Move Sketch1 up in Profiles")) << "no reordering: only Remove";
    ASSERT_TRUE(ui.request_click("Remove Sketch1 from Profiles"));
    ui.frame(body);
    EXPECT_EQ(got.action, (RowAction{RowAction::Kind::Remove, 0}));

    entries.clear();
    ui.frame(body);
    ui.frame(body);
    EXPECT_TRUE(node(ui, "Select sketches")) << "the prompt in place of rows";
    EXPECT_EQ(selection_frame_colors(false, true).border, (Stroke{1.5f, Color32::opaque(0x5B, 0x1F, 0xD1)}));
}

TEST(PmNumberFields, LengthsInDisplayUnits) {
    // The millimetres are converted to the unit and cut to four decimals: 12.34567 mm is
    // 0.01234567 m and shows as 0.0123 m.
    const struct {
        double mm;
        UnitSystem units;
        std::string text;
    } shown[] = {{25.4, UnitSystem::Inches, "1 in"},
                 {10, UnitSystem::Centimeters, "1 cm"},
                 {12.34567, UnitSystem::Meters, "0.0123 m"},
                 {2.5, UnitSystem::Millimeters, "2.5 mm"}};
    for (const auto& s : shown) EXPECT_EQ(cad::test::length_field_text(s.mm, s.units), s.text);

    TestUi ui(true);
    double length = 10;
    bool changed = false;
    const auto body = [&](UiContext& ctx) {
        in_panel(ctx, [&] { changed = length_field(ctx, "Depth", length, UnitSystem::Centimeters); });
    };
    ui.frame(body);
    // The rows run on one length and depend on their order. In centimetres 2.5 becomes 25 mm, -3
    // is raised to 0, and "abc" is not read and leaves that 0 standing. 200000 cm is 2,000,000 mm
    // and stops at 1,000,000.
    const struct {
        std::string typed;
        double mm;
    } typed[] = {{"2.5", 25}, {"-3", 0}, {"abc", 0}, {"200000", 1'000'000}};
    for (const auto& t : typed) {
        ui.frame(body);
        const AccessNode* named = node(ui, "Depth");
        ASSERT_TRUE(named);
        // The label "Depth" and the input are separate nodes, and a lookup by label finds the
        // first. The input is the text field whose labelled_by holds exactly that label's id.
        const auto field = std::ranges::find_if(ui.access().nodes(), [&](const AccessNode& n) {
            return n.role == AccessRole::TextInput && n.labelled_by == std::vector<WidgetId>{named->id};
        });
        ASSERT_NE(field, ui.access().nodes().end()) << "the label names the field";
        // Sent to the input's own id, because a request by the name "Depth" would be aimed at the
        // label.
        ui.access().push_request({field->id, AccessAction::SetValue, t.typed});
        ui.frame(body);
        EXPECT_EQ(length, t.mm) << t.typed;
    }
}

TEST(PmNumberFields, CountsStopAtTheirLimits) {
    TestUi ui(true);
    std::uint32_t count = 3;
    Response field;
    const auto body = [&](UiContext& ctx) {
        in_panel(ctx, [&] {
            count_field(ctx, "Instances", count);
            // Reads the rectangle of the last item drawn, so it has to follow count_field
            // directly, with no other widget between them.
            field.rect = Rect{{ImGui::GetItemRectMin().x, ImGui::GetItemRectMin().y},
                              {ImGui::GetItemRectMax().x, ImGui::GetItemRectMax().y}};
        });
    };
    ui.frame(body);
    ui.frame(body);
    const Pos2 at = field.rect.center();
    // The first drag goes far left and takes 3 down to 2; the second starts from that 2 and goes
    // far right up to 500. Both distances are meant to overshoot, so the result is the limit and
    // not a matter of drag speed.
    for (const float far : {-3000.0f, 6000.0f}) {
        ui.advance(1.0);  // two presses in a row on the field would read as a double click
        ui.move(at).press(at);
        ui.frame(body);
        // The way is split into eight moves with a frame after each, 375 points at a time to the
        // left and 750 to the right, because a drag field follows the pointer's movement from
        // frame to frame.
        for (int i = 1; i <= 8; ++i) {
            ui.move({at.x + far * static_cast<float>(i) / 8, at.y});
            ui.frame(body);
        }
        ui.release({at.x + far, at.y});
        ui.frame(body);
        EXPECT_EQ(count, far < 0 ? 2u : 500u) << "a pattern takes two instances at least";
    }
}

TEST(PmChoiceList, EmptyTakesNoRoomAndAClickGivesItsIndex) {
    TestUi ui(true);
    std::vector<std::string> items;
    std::optional<std::size_t> chosen;
    // Starts at -1, so a result of 0 shows that the body ran and measured no height.
    float used = -1;
    const auto body = [&](UiContext& ctx) {
        in_panel(ctx, [&] {
            // The cursor's height before and after the call measures the room taken, item spacing
            // included; an empty list may not move it at all.
            const float before = ImGui::GetCursorPosY();
            const auto c = pm_choice_list(ctx, "Planes", items);
            // Stored only when a choice was made, so a frame without a click does not clear an
            // earlier one.
            if (c) chosen = c;
            used = ImGui::GetCursorPosY() - before;
        });
    };
    ui.frame(body);
    EXPECT_EQ(used, 0.0f);
    EXPECT_FALSE(node(ui, "Planes"));
    items = {"Front Plane", "Top Plane"};
    ui.frame(body);
    ASSERT_TRUE(ui.request_click("Top Plane"));
    ui.frame(body);
    EXPECT_EQ(chosen, 1u);
}

// A long list wraps inside its 400-point panel instead of running on past its edge, where a
// click would land on whatever lies beside the panel.
TEST(PmChoiceList, ALongListWrapsWithinThePanel) {
    TestUi ui(true);
    std::vector<std::string> items;
    for (int i = 1; i <= 12; ++i) items.push_back("Sketch" + std::to_string(i));
    ui.frame([&](UiContext& ctx) { in_panel(ctx, [&] { pm_choice_list(ctx, "Sketches:", items); }); });
    double top_first = 0, top_last = 0;
    for (const std::string& item : items) {
        const AccessNode* n = node(ui, item);
        ASSERT_TRUE(n && n->bounds) << item;
        EXPECT_LE(n->bounds->right, 400.0) << item;
        // top_first is taken from the first button alone and top_last is overwritten until the
        // final one. A larger last value means that the buttons continued on a lower row.
        if (item == items.front()) top_first = n->bounds->top;
        top_last = n->bounds->top;
    }
    EXPECT_GT(top_last, top_first) << "the row went on below";
    // Guards against the opposite fault: a list with one button per line would also stay within
    // the panel.
    const AccessNode* second = node(ui, "Sketch2");
    EXPECT_DOUBLE_EQ(second->bounds->top, top_first) << "buttons that fit share the row";
}

TEST(PaneRows, RelationHoverAndSketchStatus) {
    const std::vector<std::string> points{"Point1", "Point2"};
    // A row without a text of its own gets the relation's kind, its explanation and the note on
    // Delete after the point names. The second row, which has a text and its flag set, ends after
    // that text.
    EXPECT_EQ(relation_row_hover_text({"Coincident1", std::nullopt, false, 6}, points),
              "Coincident1 Point1 Point2\nCoincident relation\nthe two points stay joined, so the corner cannot come "
              "apart\n\nClick to select it; Delete removes it.");
    EXPECT_EQ(relation_row_hover_text({"D1", "driven", true, 255}, points), "D1 Point1 Point2\ndriven");

    // The count passed below is 3 in every case, but it appears only in the under-constrained
    // text; the empty sketch has a wording of its own in place of a number.
    const struct {
        SketchStatusState state;
        SketchStatusText text;
    } statuses[] = {
        {SketchStatusState::UnderConstrained, {"Under-constrained (3 DOF)", 30, 2}},
        {SketchStatusState::Empty, {"Under-constrained (empty sketch)", 30, 2}},
        {SketchStatusState::FullyConstrained, {"Fully constrained", 29, 1}},
        {SketchStatusState::Redundant, {"Over-constrained (redundant)", 31, 3}},
        {SketchStatusState::Conflicting, {"Over-constrained (conflicting)", 31, 3}},
        {SketchStatusState::NotSolved, {"Not solved yet", 255, 0}},
    };
    for (const auto& s : statuses) EXPECT_EQ(sketch_status_text(s.state, 3), s.text);
    EXPECT_EQ(sketch_status_color(0, false), Color32::opaque(85, 94, 107));
    EXPECT_EQ(sketch_status_color(9, true), Color32::opaque(147, 156, 171)) << "unknown kinds as 0";
    EXPECT_EQ(sketch_status_color(4, true), Color32::opaque(169, 139, 255));

    TestUi ui(true);
    // Stays empty until a button is pressed, so the ASSERT below both proves the click and allows
    // the dereference.
    std::optional<std::uint8_t> pending;
    const auto body = [&](UiContext& ctx) { in_panel(ctx, [&] { sketch_plane_buttons(ctx, pending); }); };
    ui.frame(body);
    ASSERT_TRUE(ui.request_click("Front Plane"));
    ui.frame(body);
    ASSERT_TRUE(pending);
    // The choice is stored as the number of the RefPlane value, and Front Plane stands for XZ.
    EXPECT_EQ(*pending, static_cast<std::uint8_t>(RefPlane::XZ));
}

// The number of glyphs the label drew on each of its lines, top to bottom: one quad of four
// vertices per glyph (a space draws none), left to right, a line starting where x goes back.
std::vector<int> glyphs_per_line(const ImDrawList* list, int from, int to) {
    // For example, glyphs starting at x = 0, 7, 14, 0, 7 give {3, 2}: the fall from 14 to 0 opens
    // the second line.
    std::vector<int> out;
    float last_x = 0.0f;
    // Steps by whole quads; the bound i + 3 < to keeps the last read inside the range, even if it
    // does not end on a full quad.
    for (int i = from; i + 3 < to; i += 4) {
        const float x = list->VtxBuffer[i].pos.x;
        // The empty check opens the first line whatever its x is. After that, only a step back to
        // the left counts as a new line.
        if (out.empty() || x < last_x) out.push_back(0);
        ++out.back();
        last_x = x;
    }
    return out;
}

TEST(WrappedPageText, AWrappedLabelKeepsEveryNumberWhole) {
    const std::string message = "Depth must be at least 14.000 mm for a thread of 12.500 mm";
    // Holds the length of each word without its spaces, to match the drawn glyphs: "Depth must be
    // at least 14.000" gives 5, 4, 2, 2, 5, 6.
    std::vector<int> words;
    for (std::size_t start = 0; start < message.size();) {
        // find gives npos after the last space, and min turns that into the end of the message.
        // start then moves past the end and stops the loop.
        const std::size_t space = std::min(message.find(' ', start), message.size());
        words.push_back(static_cast<int>(space - start));
        start = space + 1;
    }
    // Narrow panels where the toolkit would end a line at "14." or "12.", and wider ones.
    for (const std::string_view head : {"Depth must be at least 14.", "at least 14.", "a thread of 12.", "14."}) {
        // A new context for each width, so no window size carries over from the previous panel.
        TestUi ui;
        std::vector<int> lines;
        ui.frame([&](UiContext& ctx) {
            const FontSystem::Resolved font = ctx.text_style_font(kBodyStyle);
            // Inside the lambda a failed ASSERT leaves only the lambda. lines then stays empty,
            // and the size check after the frame ends the test.
            ASSERT_TRUE(font.font);
            // The panel is one point wider than the head, so the text up to "14." would just fit
            // on a line while the rest of the number would not. That is the width at which a break
            // after the point is tempting.
            const float width =
                font.font->CalcTextSizeA(font.size, FLT_MAX, 0.0f, head.data(), head.data() + head.size()).x + 1.0f;
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(width, 400));
            // Without padding the text area is as wide as the window, so the measured width is the
            // wrapping width. The window takes its padding in Begin, so the style is pushed before
            // that call and can be popped right after it.
            ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
            ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoDecoration);
            ImGui::PopStyleVar();
            // A wrap position of 0 means the right end of the window's content area, which is the
            // width set above.
            ImGui::PushTextWrapPos(0.0f);
            ImDrawList* list = ImGui::GetWindowDrawList();
            // The list may already hold vertices drawn for the window itself; counting starts
            // behind them so that the range covers the label's glyphs alone.
            const int before = list->VtxBuffer.Size;
            label(ctx, message);
            lines = glyphs_per_line(list, before, list->VtxBuffer.Size);
            ImGui::PopTextWrapPos();
            ImGui::End();
        });
        ASSERT_GT(lines.size(), 1u) << "the panel is narrower than the message: " << head;
        // Every line ends where a word ends.
        std::size_t word = 0;
        // Takes whole words until they cover the line's glyphs. "Depth must be at least" has 5 + 4
        // + 2 + 2 + 5 = 18, an exact match. Had the line gone on to "14.", its 21 glyphs would
        // take the whole "14.000", reach 24 and fail.
        for (int glyphs : lines) {
            int taken = 0;
            while (word < words.size() && taken < glyphs) taken += words[word++];
            EXPECT_EQ(taken, glyphs) << "a line ends inside a word at a width of \"" << head << "\"";
        }
        // All words must be used up, so a message cut short by the panel would also be noticed.
        EXPECT_EQ(word, words.size());
        EXPECT_TRUE(ui.access().find_by_label(message)) << "the message is read whole";
    }
}

}  // namespace
}  // namespace cad::ui
