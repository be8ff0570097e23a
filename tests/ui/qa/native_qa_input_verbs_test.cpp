// The test mode's input verbs over a real application state and a headless toolkit context: the
// batches each injection queues (positions, buttons, modifiers, the pointer-gone batch) and the
// data it writes; the click-name guard's refusals; the click's lookups and refusals (missing,
// ambiguous, disabled, unbounded, clipped, rows), real widgets recording the part their clip
// shows; viewport fractions; a model point projected to the viewport and back; the drag's
// viewport edge. set_value and the command, rollback, mate and entry verbs are in
// native_qa_command_verbs_test.cpp.

#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <limits>

#include "document/history.h"
#include "support/temp_dir.h"
#include "ui/commands/command_registry.h"
#include "ui/kit/test_context.h"
#include "ui/kit/widgets.h"
#include "ui/qa/native_qa_input_verbs.h"
#include "ui/qa/qa_probes.h"
#include "ui/qa_input_verbs_fixture.h"
#include "ui/state/session_summaries.h"

namespace cad::ui {
namespace {

using cad::operator+;
using cad::operator-;
using cad::operator*;
using test::event_as;
using test::kInf;
using test::kNaN;
using test::kViewport;
using test::node;
using test::QaInputVerbs;
using test::title_of;

// ---- injections

TEST_F(QaInputVerbs, ClickQueuesPressReleaseAndPointerGone) {
    // Shift is expected in three places: on the press and release batches and on the button event.
    // The closing batch must not carry it.
    const Modifiers shift = Modifiers::with_shift();
    const QaStep step = qa_inject_click(channel, command, {10.5f, 20}, PointerButton::Secondary, shift);
    expect_await_settle(step);
    ASSERT_EQ(queue().size(), 3u);

    // The move comes before the press in the same batch, so the pointer is already at the target
    // when the button goes down.
    const QaInputBatch& down = queue()[0];
    EXPECT_EQ(down.modifiers, shift);
    ASSERT_EQ(down.events.size(), 2u);
    EXPECT_EQ(event_as<PointerMovedEvent>(down, 0).pos, (Pos2{10.5f, 20}));
    const auto& press = event_as<PointerButtonEvent>(down, 1);
    EXPECT_EQ(press.pos, (Pos2{10.5f, 20}));
    EXPECT_EQ(press.button, PointerButton::Secondary);
    EXPECT_TRUE(press.pressed);
    EXPECT_EQ(press.modifiers, shift);

    const QaInputBatch& up = queue()[1];
    EXPECT_EQ(up.modifiers, shift);
    // No second move is needed: the release has its own position, the same as the press.
    ASSERT_EQ(up.events.size(), 1u);
    const auto& release = event_as<PointerButtonEvent>(up, 0);
    EXPECT_FALSE(release.pressed);
    EXPECT_EQ(release.button, PointerButton::Secondary);
    EXPECT_EQ(release.pos, (Pos2{10.5f, 20}));

    const QaInputBatch& gone = queue()[2];
    // The click's shift ends with the release. Kept on this batch, it would still be in effect in
    // the frame where the pointer leaves.
    EXPECT_EQ(gone.modifiers, Modifiers{});
    ASSERT_EQ(gone.events.size(), 1u);
    event_as<PointerGoneEvent>(gone, 0);

    // Injecting only queues batches, so no frame has run yet and the tracking is armed but has
    // seen nothing.
    EXPECT_EQ(channel.input.tracking.phase, QaClickTracking::Phase::Armed);
    EXPECT_TRUE(channel.input.tracking.click_expected);
    EXPECT_TRUE(channel.input_delivered);
    // The position goes out in points as given, without rounding to whole ones.
    EXPECT_EQ(command.outcome.data, json::JsonValue::parse(R"({"x": 10.5, "y": 20.0})"));
}

TEST_F(QaInputVerbs, ClickKeepsTheKeysOfAnObjectAndReplacesAnythingElse) {
    // The old x of 1 must give way to the click's 3.0 while the unrelated key stays. Verbs that
    // first write where they aimed depend on this merge.
    command.outcome.data = json::JsonValue::parse(R"({"normalized": [0.5, 0.25], "x": 1})");
    qa_inject_click(channel, command, {3, 4}, PointerButton::Primary, {});
    EXPECT_EQ(command.outcome.data, json::JsonValue::parse(R"({"normalized": [0.5, 0.25], "x": 3.0, "y": 4.0})"));

    // An array has no keys to merge into, so the result is a new object and the 1 and 2 are gone.
    command.outcome.data = json::JsonValue::array({1, 2});
    qa_inject_click(channel, command, {5, 6}, PointerButton::Primary, {});
    EXPECT_EQ(command.outcome.data, json::JsonValue::parse(R"({"x": 5.0, "y": 6.0})"));
}

TEST_F(QaInputVerbs, DragMovesInQuartersAndHoverMovesTwice) {
    // Set beforehand so that the check after the drag shows the drag itself clearing it. A drag
    // isn't meant to register as a click and must not be reported as a failed one.
    channel.input.tracking.click_expected = true;
    expect_await_settle(qa_inject_drag(channel, {100, 100}, 40, -20));
    // Press, four moves, release and pointer-gone make seven batches, so each step of the drag
    // gets a frame of its own.
    ASSERT_EQ(queue().size(), 7u);
    const auto& press = event_as<PointerButtonEvent>(queue()[0], 1);
    EXPECT_EQ(event_as<PointerMovedEvent>(queue()[0], 0).pos, (Pos2{100, 100}));
    EXPECT_TRUE(press.pressed);
    EXPECT_EQ(press.button, PointerButton::Primary);
    // Each step is a quarter of (40, -20), that is (10, -5): 100 + 10 = 110 and 100 - 5 = 95, and
    // so on to the end point (140, 80).
    const Pos2 moves[] = {{110, 95}, {120, 90}, {130, 85}, {140, 80}};
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(event_as<PointerMovedEvent>(queue()[1 + k], 0).pos, moves[k]);
    const auto& release = event_as<PointerButtonEvent>(queue()[5], 0);
    EXPECT_FALSE(release.pressed);
    // The release is at the end point, where the last move left the pointer, so nothing moves in
    // the release frame.
    EXPECT_EQ(release.pos, (Pos2{140, 80}));
    event_as<PointerGoneEvent>(queue()[6], 0);
    for (const QaInputBatch& b : queue()) EXPECT_EQ(b.modifiers, Modifiers{});
    EXPECT_FALSE(channel.input.tracking.click_expected);

    // Clears the drag's seven batches, so the count and positions below belong to the hover.
    queue().clear();
    expect_await_settle(qa_inject_hover(channel, {7, 8}));
    // No pointer-gone batch follows a hover. It would take the pointer off the target and end the
    // very state the hover is for.
    ASSERT_EQ(queue().size(), 2u);
    for (const QaInputBatch& b : queue()) {
        ASSERT_EQ(b.events.size(), 1u);
        EXPECT_EQ(event_as<PointerMovedEvent>(b, 0).pos, (Pos2{7, 8}));
    }
    EXPECT_FALSE(channel.input.tracking.click_expected);
    EXPECT_TRUE(channel.input_delivered);
}

TEST(QaClickNameGuard, RefusesDialogOpenersAndSavesWithoutADestination) {
    const std::string dialog = "opens a native file dialog; use the open, save_as or export verb";
    const std::string destination = "would ask for a destination; use save_as with a path below the temp root first";
    // Titles of palette commands that open a dialog. "Insert Component" has no ellipsis and is
    // refused because it stands in this list.
    const std::vector<std::string> titles{"Export\u2026", "Insert Component"};
    struct Case {
        std::string text;
        bool below;
        std::optional<std::string> refusal;
    };
    // The names of dialog openers are refused whether or not a destination is set; the two save
    // names only when none is. Matching goes by the exact wording: "Open" alone passes, and so
    // does "Import STEP" with three dots.
    const Case cases[] = {
        {"Open\u2026", true, "'Open\u2026' " + dialog},
        {"Save As\u2026", true, "'Save As\u2026' " + dialog},
        {"Open a CAD document", true, "'Open a CAD document' " + dialog},
        {"Import STEP\u2026", true, "'Import STEP\u2026' " + dialog},
        {"Export STL\u2026", true, "'Export STL\u2026' " + dialog},
        {"Import STEP...", true, std::nullopt},  // three dots are not the ellipsis
        {"Insert Component", true, "'Insert Component' " + dialog},
        {"Save", false, "'Save' " + destination},
        {"Save the current document", false, "'Save the current document' " + destination},
        {"Save", true, std::nullopt},
        {"Open", false, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(qa_click_name_guard(c.text, titles, c.below), c.refusal) << c.text;

    // "Export…" without a blank passes the fixed names and is refused only through a palette title.
    EXPECT_EQ(qa_click_name_guard("Export\u2026", {}, true), std::nullopt);
    // The same text and flag as in the call before, now with the titles passed, so the list alone
    // makes the difference.
    EXPECT_EQ(qa_click_name_guard("Export\u2026", titles, true), "'Export\u2026' " + dialog);
}

// ---- click

TEST_F(QaInputVerbs, ClickLookupsAndTheirRefusals) {
    // Carries both a name and a value, so that the last lookups can address it by what it
    // contains.
    UiQaNode by_value = node("TextInput", "Width");
    by_value.value = "12";
    const std::vector<UiQaNode> nodes{node("Button", "Twice"), node("Button", "Twice"),
                                      node("Button", "Off", UiQaBounds{0, 0, 10, 10}, false),
                                      node("Button", "Nowhere", std::nullopt), by_value};
    struct Case {
        qa::Click request;
        std::string error;
    };
    // Role and text must both match: a CheckBox called 'Twice' isn't found although two Buttons
    // have that name. Each refusal repeats the role and the text, and 'valued' marks a lookup by
    // value.
    const Case cases[] = {
        {{.role = AccessRole::Button, .target = {ClickTarget::Kind::Name, "Nope"}},
         "accessible target Button 'Nope' was not rendered"},
        {{.role = AccessRole::CheckBox, .target = {ClickTarget::Kind::Name, "Twice"}},
         "accessible target CheckBox 'Twice' was not rendered"},
        {{.role = AccessRole::Button, .target = {ClickTarget::Kind::Name, "Twice"}},
         "accessible target Button 'Twice' is ambiguous (2 matching nodes)"},
        {{.role = AccessRole::Button, .target = {ClickTarget::Kind::Name, "Off"}},
         "accessible target Button 'Off' is disabled"},
        {{.role = AccessRole::Button, .target = {ClickTarget::Kind::Name, "Nowhere"}},
         "accessible target Button 'Nowhere' has no bounds"},
        {{.role = AccessRole::TextInput, .target = {ClickTarget::Kind::Value, "13"}},
         "accessible target TextInput valued '13' was not rendered"},
    };
    for (const Case& c : cases) {
        const auto r = qa_click_on(cx, nodes, c.request);
        ASSERT_FALSE(r.has_value()) << c.error;
        EXPECT_EQ(r.error(), c.error);
    }
    // A refused click must leave the queue untouched, or input would still reach the application
    // after the caller was told of the error.
    EXPECT_TRUE(queue().empty());

    // By value, at the centre of its bounds.
    const auto ok = qa_click_on(cx, nodes, {.role = AccessRole::TextInput, .target = {ClickTarget::Kind::Value, "12"}});
    ASSERT_TRUE(ok.has_value()) << ok.error();
    // This is also the first entry in the queue, as none of the refusals above added any.
    EXPECT_EQ(event_as<PointerMovedEvent>(queue()[0], 0).pos, (Pos2{50, 32}));
}

// A clipped target is tried again on the next frames (the verb starts over, nothing injected)
// while its area scrolls to it; still clipped after thirty frames, the click is refused.
TEST_F(QaInputVerbs, ClickOnAWidgetClippedByItsScrollAreaWaitsThenIsRefused) {
    // The bounds run over x 10..90 and y 500..524, so the centre is at y 512. The last check turns
    // on that figure: with the visible part ending at 511.5, the centre is half a point outside,
    // which the margin allows.
    const std::vector<UiQaNode> nodes{node("Button", "Deep", UiQaBounds{10, 500, 80, 24})};
    const qa::Click click{.role = AccessRole::Button, .target = {ClickTarget::Kind::Name, "Deep"}};
    // A widget the frame did not record counts as visible.
    ASSERT_TRUE(qa_click_on(cx, nodes, click).has_value());
    // Drops the batches of the click that succeeded, so the emptiness check in the loop speaks for
    // the retries alone.
    queue().clear();
    // Recorded where its scroll area shows nothing of it.
    const Rect rect{{10, 500}, {90, 524}};
    // The full rectangle starts at y 500 while the visible part ends at 300, so no point of the
    // target is shown.
    ui.ctx().record_widget({1, 0, rect, Rect{{10, 0}, {90, 300}}, true});
    int tries = 0;
    // Starting from Begin lets the loop run the verb at least once.
    std::expected<QaStep, std::string> r = QaStep::begin();
    // Begin means the verb asks to be run again on the next frame. The limit of 100 keeps the test
    // from hanging if the verb should go on asking.
    while (r && r->kind == QaStep::Kind::Begin && tries < 100) {
        r = qa_click_on(cx, nodes, click);
        ++tries;
        EXPECT_TRUE(queue().empty());
    }
    // Thirty attempts ask for another frame and the thirty-first gives the refusal.
    EXPECT_EQ(tries, 31);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error(), "accessible target Button 'Deep' is scrolled or clipped out of view");
    // Its centre half a point past the visible part's edge still counts as shown.
    EXPECT_FALSE(qa_target_clipped(std::vector<WidgetRect>{{1, 0, rect, Rect{{10, 480}, {90, 511.5f}}, true}},
                                   *nodes[0].bounds, kQaClipMargin));
}

// The live widgets record what their clip shows: in a child area 60 points high the first
// button is visible, the twentieth is scrolled out of it, and a button half under the child's
// right edge is visible only in its left part. Asked to, the area scrolls the twentieth into view.
TEST(QaWidgetRecords, ARealButtonScrolledOutOfItsAreaIsClipped) {
    TestUi ui;
    // The same body is drawn in every frame below, since the toolkit is immediate mode and a
    // widget exists only in the frames that draw it.
    const auto body = [](UiContext& ctx) {
        ImGui::SetNextWindowPos(ImVec2(10, 10));
        ImGui::SetNextWindowSize(ImVec2(300, 300));
        ImGui::Begin("host");
        ImGui::BeginChild("area", ImVec2(200, 60), false, ImGuiWindowFlags_HorizontalScrollbar);
        for (int i = 0; i < 20; ++i) button(ctx, "Row " + std::to_string(i));
        // Starts at x 150 in an area 200 wide, so anything wider than 50 points runs past the
        // right edge.
        ImGui::SetCursorPosX(150);
        button(ctx, "Wide button beyond the edge");
        ImGui::EndChild();
        ImGui::End();
    };
    ui.frame(body);
    ui.frame(body);
    // Turns the node's four edges into a corner and a size, the form the click lookups take. A
    // missing label fails the expectation but returns empty bounds, so the test goes on without
    // following a null pointer.
    const auto bounds_of = [&](std::string_view label) {
        const AccessNode* n = ui.access().find_by_label(label);
        EXPECT_NE(n, nullptr) << label;
        if (!n || !n->bounds) return UiQaBounds{};
        const AccessBounds& b = *n->bounds;
        return UiQaBounds{b.left, b.top, b.right - b.left, b.bottom - b.top};
    };
    // A reference into the context, good for the frames drawn so far. After the scrolling frames
    // the list is fetched again rather than read through this one.
    const std::vector<WidgetRect>& rects = ui.ctx().widget_rects(true);
    EXPECT_FALSE(qa_target_clipped(rects, bounds_of("Row 0"), kQaClipMargin));
    EXPECT_TRUE(qa_target_clipped(rects, bounds_of("Row 19"), kQaClipMargin));
    const UiQaBounds wide = bounds_of("Wide button beyond the edge");
    // Stays false if no recorded widget matches the position, so a button that was never recorded
    // fails the test as well.
    bool cut = false;
    // The button is found by its top left corner, within half a point. It counts as cut when the
    // visible part ends more than one point before the full rectangle does.
    for (const WidgetRect& w : rects)
        if (std::abs(w.rect.min.x - wide.x) < 0.5 && std::abs(w.rect.min.y - wide.y) < 0.5)
            cut = w.interact_rect.max.x < w.rect.max.x - 1.0f;
    EXPECT_TRUE(cut) << "the part under the edge is not counted as shown";

    // Asked to, the area scrolls the twentieth row into view: shown from the second frame on.
    const std::optional<WidgetId> deep = qa_target_widget(rects, bounds_of("Row 19"));
    // Empty when no recorded widget has these bounds; the scroll request needs the widget's id and
    // can't be made without it.
    ASSERT_TRUE(deep);
    // The request is only noted here and needs the frames that follow to take effect.
    ui.ctx().request_scroll_into_view(*deep);
    ui.frame(body);
    ui.frame(body);
    // The row's bounds are looked up anew, because scrolling has moved it. The earlier ones would
    // describe a place where another row may now be.
    EXPECT_FALSE(qa_target_clipped(ui.ctx().widget_rects(true), bounds_of("Row 19"), kQaClipMargin));
}

TEST_F(QaInputVerbs, ClickGuardDependsOnArmedAnswersAndTheButton) {
    const std::vector<UiQaNode> nodes{node("Button", "Save"), node("MenuItem", "Open\u2026")};
    // No button is named, so the request uses the default one, which the guard applies to.
    const qa::Click save{.role = AccessRole::Button, .target = {ClickTarget::Kind::Name, "Save"}};
    // No answer for a file dialog is armed yet, so the save has no destination to go to.
    const auto refused = qa_click_on(cx, nodes, save);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), "'Save' would ask for a destination; use save_as with a path below the temp root first");
    EXPECT_TRUE(queue().empty());

    // A secondary click opens no dialog and is not guarded.
    EXPECT_TRUE(qa_click_on(cx, nodes,
                            {.role = AccessRole::MenuItem,
                             .target = {ClickTarget::Kind::Name, "Open\u2026"},
                             .button = PointerButton::Secondary})
                    .has_value());

    // Arms a save answer with a path in the temporary directory. This is all that changes between
    // the refused click and the accepted one.
    arm_file_dialog(FileDialogContext{state}, platform::DialogKind::Save, dir.path() / "out.cadpart");
    // The same request as the refused one, now let through.
    EXPECT_TRUE(qa_click_on(cx, nodes, save).has_value());
}

TEST_F(QaInputVerbs, ClickInADescribedRow) {
    // The row covers y 100..120, and only this band matters for what belongs to it. The first Edit
    // button lies at x 900, well past the row's right end at 200, and still counts.
    UiQaNode row = node("Label", "Boss-Extrude1", UiQaBounds{0, 100, 200, 20});
    row.description = "Feature row Boss-Extrude1";
    UiQaNode twin = node("Label", "x", UiQaBounds{0, 300, 200, 20});
    twin.description = "Twin";
    // Same description in another place, which is enough to make the row ambiguous.
    UiQaNode other_twin = twin;
    other_twin.bounds = UiQaBounds{0, 400, 200, 20};
    const std::vector<UiQaNode> nodes{row, twin, other_twin,
                                      node("Button", "Edit", UiQaBounds{900, 105, 40, 10}),  // far right, in the band
                                      node("Button", "Edit", UiQaBounds{10, 120, 40, 10})};  // touches the bottom only
    qa::Click click{.role = AccessRole::Button, .target = {ClickTarget::Kind::Name, "Edit"}, .row = row.description};
    const auto ok = qa_click_on(cx, nodes, click);
    // Two Edit buttons exist, so without the row the click would be refused as ambiguous. The
    // second spans y 120..130 and shares just the edge at 120, which doesn't count as lying in the
    // row.
    ASSERT_TRUE(ok.has_value()) << ok.error();
    // Centre of the first Edit button: 900 + 40/2 = 920 and 105 + 10/2 = 110.
    EXPECT_EQ(event_as<PointerMovedEvent>(queue()[0], 0).pos, (Pos2{920, 110}));

    struct Case {
        std::string row;
        std::string error;
    };
    // The row is settled before the target, so these errors speak of the row although Edit buttons
    // exist. Quotes inside a description are escaped in the message.
    const Case cases[] = {
        {"Twin", R"(row "Twin" is ambiguous (2 described nodes))"},
        {"No \"such\" row", R"(no accessible row is described "No \"such\" row")"},
    };
    for (const Case& c : cases) {
        click.row = c.row;
        EXPECT_EQ(qa_click_on(cx, nodes, click).error(), c.error);
    }
    // Back to the row that is found, so the error now comes from the target and names the row that
    // was searched.
    click.row = row.description;
    click.target.text = "Delete";
    EXPECT_EQ(qa_click_on(cx, nodes, click).error(),
              R"(accessible target Button 'Delete' was not rendered in row "Feature row Boss-Extrude1")");
}

// ---- the viewport

TEST_F(QaInputVerbs, ViewportFractions) {
    struct Case {
        double u, v;
        std::optional<Pos2> pos;
        std::string error;
    };
    // The viewport spans x 100..900 and y 50..650, so 0.25 gives 100 + 0.25 * 800 = 300 and 0.5
    // gives 50 + 0.5 * 600 = 350. Both ends of the range are allowed. A value barely above 1 is
    // refused and printed with all its digits, so that the message doesn't seem to reject a plain
    // 1.
    const Case cases[] = {
        {0, 0, Pos2{100, 50}, ""},
        {1, 1, Pos2{900, 650}, ""},
        {0.25, 0.5, Pos2{300, 350}, ""},
        {kNaN, 0.5, std::nullopt, "viewport normalized position must be finite and within 0..=1, got (NaN, 0.5)"},
        {0, kInf, std::nullopt, "viewport normalized position must be finite and within 0..=1, got (0, inf)"},
        {1.0000001, 0, std::nullopt,
         "viewport normalized position must be finite and within 0..=1, got (1.0000001, 0)"},
        {-0.5, 0, std::nullopt, "viewport normalized position must be finite and within 0..=1, got (-0.5, 0)"},
    };
    for (const Case& c : cases) {
        // Empties the queue for each case, so that its first entry is this case's click and a
        // refusal can be seen to add nothing.
        queue().clear();
        const auto r = qa_click_viewport_in(cx, kViewport, {.x = c.u, .y = c.v});
        if (c.pos) {
            ASSERT_TRUE(r.has_value()) << r.error();
            EXPECT_EQ(event_as<PointerMovedEvent>(queue()[0], 0).pos, *c.pos);
        } else {
            ASSERT_FALSE(r.has_value());
            EXPECT_EQ(r.error(), c.error);
            EXPECT_TRUE(queue().empty());
        }
    }
}

TEST_F(QaInputVerbs, BlankViewportPointsKeepClearOfTheViewsControls) {
    // The viewport spans x 100..900 and y 50..650; at one pixel per point the control strip is
    // 44 wide (x >= 856), 374 with the task pane expanded (x >= 526); the cube stands at 60 left
    // of what the strip leaves and 58 down.
    struct Case {
        Pos2 point;
        bool expanded, blank;
    };
    // The strip starts at 900 - 44 = 856, or at 900 - 374 = 526 when expanded; points one to its
    // left are blank. The cube follows the strip: its centre is at x 856 - 60 = 796, or 526 - 60 =
    // 466 when expanded, and y 50 + 58 = 108. That is why (466, 108) is blank in one state and not
    // in the other.
    const Case cases[] = {
        {{500, 400}, false, true},  {{855, 400}, false, true}, {{856, 400}, false, false},
        {{900, 650}, false, false},  // the viewport's corner is inside it
        {{950, 400}, false, true},   // right of the viewport: the strip does not reach it
        {{855, 400}, true, false},  {{525, 400}, true, true},  {{796, 108}, false, false},
        {{466, 108}, true, false},  {{466, 108}, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qa_viewport_point_is_blank(kViewport, 1.0f, c.expanded, state.active_session().camera, c.point),
                  c.blank)
            << c.point.x << ", " << c.point.y << (c.expanded ? " expanded" : "");

    // click_viewport says whether its click landed clear of them.
    for (const auto& [u, blank] : {std::pair{0.25, true}, std::pair{1.0, false}}) {
        // A fraction of 0.25 lands at x 300, clear of the strip, while 1.0 lands at x 900, inside
        // it. The click is made in both cases: the flag tells the caller and refuses nothing.
        ASSERT_TRUE(qa_click_viewport_in(cx, kViewport, {.x = u, .y = 0.5}));
        ASSERT_TRUE(cx.command.outcome.data);
        EXPECT_EQ((*cx.command.outcome.data)["blank"], blank) << u;
    }
}

TEST_F(QaInputVerbs, ModelPointToTheViewportAndBack) {
    const Vec3 point{10, -5, 3};
    const auto p = qa_world_to_screen(state.active_session().camera, kViewport, point);
    ASSERT_TRUE(p.has_value()) << p.error();
    // The normalized pair must be the same point as the position, as a fraction of the viewport's
    // size counted from its corner.
    EXPECT_NEAR(p->normalized[0], (p->pos.x - kViewport.x) / kViewport.width, 1e-6);
    EXPECT_NEAR(p->normalized[1], (p->pos.y - kViewport.y) / kViewport.height, 1e-6);
    // The pick ray through that window point passes through the model point.
    const Ray ray = screen_ray(state.active_session().camera, p->pos.x - kViewport.x, p->pos.y - kViewport.y,
                               kViewport.width, kViewport.height);
    // The cross product vanishes when the offset from the ray's origin is parallel to its
    // direction, that is, when the point lies on the ray's line. The tolerance leaves room for
    // window positions being held in single precision.
    EXPECT_LT(norm(cross(point - ray.origin, ray.direction)), 1e-3);

    // The basis places the two failing points. One is ten units behind the eye and can't be
    // projected at all. The other is beside the target, so it does project, but far outside the
    // viewport. The two get different messages.
    const CameraBasis basis = camera_basis(state.active_session().camera);
    EXPECT_EQ(qa_world_to_screen(state.active_session().camera, kViewport,
                                 camera_eye(state.active_session().camera) - basis.forward * 10.0)
                  .error(),
              "live model point cannot be projected into the semantic viewport");
    EXPECT_EQ(qa_world_to_screen(state.active_session().camera, kViewport,
                                 state.active_session().camera.target + basis.right * 1e4)
                  .error(),
              "live model point projects outside the semantic viewport");
}

TEST_F(QaInputVerbs, PickAndHoverWriteWhereTheyWent) {
    const Vec3 point{10, -5, 3};
    // The expected data is built from the projection itself, so this test covers what the verbs
    // write and queue; whether the projection is right is checked above.
    const auto p = qa_world_to_screen(state.active_session().camera, kViewport, point);
    ASSERT_TRUE(p.has_value());
    const json::JsonValue normalized = json::JsonValue::array({p->normalized[0], p->normalized[1]});
    const json::JsonValue expected =
        json::JsonValue::object({{"normalized", normalized}, {"x", double{p->pos.x}}, {"y", double{p->pos.y}}});

    const Modifiers ctrl = Modifiers::with_ctrl();
    ASSERT_TRUE(qa_pick_world_in(cx, kViewport, {.point = point, .modifiers = ctrl}).has_value());
    EXPECT_EQ(command.outcome.data, expected);
    // The modifiers must be on the batch and on the button event alike, as with a plain click.
    EXPECT_EQ(queue()[0].modifiers, ctrl);
    EXPECT_EQ(event_as<PointerButtonEvent>(queue()[0], 1).modifiers, ctrl);

    // A double click: two press and release pairs on consecutive frames, then the pointer goes.
    queue().clear();
    ASSERT_TRUE(qa_pick_world_in(cx, kViewport, {.point = point, .modifiers = {}, .clicks = 2}).has_value());
    // Press, release, press, release and pointer-gone: the pointer stays between the two clicks
    // and leaves just once.
    ASSERT_EQ(queue().size(), 5u);
    for (std::size_t i = 0; i < 4; ++i) {
        // Batches 0 and 2 hold a move and then the press, so their button event is at index 1.
        // Batches 1 and 3 hold the release alone, at index 0.
        const auto& button = event_as<PointerButtonEvent>(queue()[i], i % 2 == 0 ? 1 : 0);
        EXPECT_EQ(button.pressed, i % 2 == 0) << i;
        EXPECT_EQ(button.pos, p->pos) << i;
    }
    EXPECT_TRUE(std::holds_alternative<PointerGoneEvent>(queue()[4].events[0]));

    queue().clear();
    // The pick wrote the same data that the hover is expected to write, so without this reset the
    // next check would pass even if the hover wrote nothing.
    command.outcome.data.reset();
    ASSERT_TRUE(qa_hover_world_in(cx, kViewport, {.point = point}).has_value());
    EXPECT_EQ(command.outcome.data, expected);
    EXPECT_EQ(queue().size(), 2u);

    EXPECT_EQ(qa_pick_world_in(cx, kViewport,
                               {.point = state.active_session().camera.target +
                                         camera_basis(state.active_session().camera).right * 1e4})
                  .error(),
              "live model point projects outside the semantic viewport");
}

TEST_F(QaInputVerbs, DragMayEndOnTheViewportEdgeButNotPastIt) {
    // The camera's target lands on the viewport's centre, (500, 350).
    const qa::DragViewport to_edge{.point = state.active_session().camera.target, .dx = 400, .dy = 0};
    // The drag goes from x 500 to 500 + 400 = 900, exactly the viewport's right edge, which still
    // counts as inside.
    const auto ok = qa_drag_viewport_in(cx, kViewport, to_edge);
    ASSERT_TRUE(ok.has_value()) << ok.error();
    // Refers into the command's outcome, so it must not be used after the reset further down.
    const json::JsonValue& d = *command.outcome.data;
    EXPECT_EQ(d["from"], json::JsonValue::parse("[500.0, 350.0]"));
    EXPECT_EQ(d["to"], json::JsonValue::parse("[900.0, 350.0]"));
    // The normalized pair describes where the drag starts, not where it ends.
    EXPECT_NEAR(d["normalized"][0].get<double>(), 0.5, 1e-12);
    EXPECT_NEAR(d["normalized"][1].get<double>(), 0.5, 1e-12);
    // The keys are from, to and normalized. Unlike a click, a drag writes no x and y.
    EXPECT_EQ(d.size(), 3u);
    EXPECT_EQ(queue().size(), 7u);

    queue().clear();
    // Clears the data of the accepted drag, so the last check can show that a refused one writes
    // none.
    command.outcome.data.reset();
    // One point too far in each direction: 500 + 401 = 901 is past the right edge at 900, and 350
    // - 301 = 49 is above the top edge at 50.
    for (const auto& [dx, dy] : {std::pair{401.0, 0.0}, std::pair{0.0, -301.0}}) {
        const auto r =
            qa_drag_viewport_in(cx, kViewport, {.point = state.active_session().camera.target, .dx = dx, .dy = dy});
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error(), "drag_viewport: the drag would leave the viewport");
    }
    // The end point is checked before anything is queued, so a refused drag leaves no press behind
    // without its release.
    EXPECT_TRUE(queue().empty());
    EXPECT_FALSE(command.outcome.data.has_value());
}

// ---- set_value

}  // namespace
}  // namespace cad::ui
