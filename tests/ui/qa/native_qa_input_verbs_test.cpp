// The test mode's input, command and modelling verbs over a real application state and a
// headless toolkit context: the batches each injection queues (positions, buttons, modifiers,
// the pointer-gone batch) and the data it writes; the click-name guard's refusals; the click's
// lookups and refusals (missing, ambiguous, disabled, unbounded, clipped, rows), real widgets
// recording the part their clip shows; viewport
// fractions; a model point projected to the viewport and back; the drag's viewport edge;
// set_value through a text field and through a set-value request, with its numeric checks; the
// command verb by title (unknown, dialog without answer, destination, disabled, parked, run);
// the rollback bar's index checks and undo steps; mate_entities' mode; project_circle's data in
// pixels; and the entry's mode check, missing tree and verbs it does not answer.

#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <limits>

#include "document/history.h"
#include "support/temp_dir.h"
#include "ui/app_fixture.h"
#include "ui/commands/command_registry.h"
#include "ui/qa/native_qa_input_verbs.h"
#include "ui/qa/qa_probes.h"
#include "ui/state/session_summaries.h"
#include "ui/kit/test_context.h"
#include "ui/kit/widgets.h"
#include "support/special_values.h"

namespace cad::ui {
namespace {

using cad::operator+;
using cad::operator-;
using cad::operator*;

using cad::test::kInf;
using cad::test::kNaN;
const UiQaBounds kViewport{100, 50, 800, 600};

UiQaNode node(std::string role, std::string name, std::optional<UiQaBounds> bounds = UiQaBounds{10, 20, 80, 24},
              bool enabled = true) {
    return {.role = std::move(role),
            .name = std::move(name),
            .value = {},
            .description = {},
            .enabled = enabled,
            .bounds = bounds,
            .id = 0};
}

std::string title_of(CommandKind kind) { return std::string(*command_title(AppCommand(kind))); }

template <class E>
const E& event_as(const QaInputBatch& batch, std::size_t i) {
    EXPECT_LT(i, batch.events.size());
    const E* e = std::get_if<E>(&batch.events.at(i));
    EXPECT_NE(e, nullptr) << "event " << i << " holds variant " << batch.events.at(i).index();
    static const E empty{};
    return e ? *e : empty;
}

class QaInputVerbs : public ::testing::Test {
protected:
    void expect_await_settle(const QaStep& step, SettleThen then = {}) {
        ASSERT_EQ(step.kind, QaStep::Kind::AwaitInput);
        ASSERT_TRUE(step.then_step);
        EXPECT_EQ(step.then_step->kind, QaStep::Kind::Settle);
        EXPECT_EQ(step.then_step->then, then);
    }
    std::deque<QaInputBatch>& queue() { return channel.input.queue; }

    cad::test::TempDir dir;
    AppState state = test::test_app_state(dir);
    TestUi ui{true, {1280, 800}, 2.0f};
    NativeQaChannel channel;
    QaActiveCommand command;
    std::optional<UiAccessTree> tree;
    QaAccessSource access = [this] { return tree; };
    QaVerbContext cx{channel, command, ui.ctx(), state, access};
};

// ---- injections

TEST_F(QaInputVerbs, ClickQueuesPressReleaseAndPointerGone) {
    const Modifiers shift = Modifiers::with_shift();
    const QaStep step = qa_inject_click(channel, command, {10.5f, 20}, PointerButton::Secondary, shift);
    expect_await_settle(step);
    ASSERT_EQ(queue().size(), 3u);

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
    ASSERT_EQ(up.events.size(), 1u);
    const auto& release = event_as<PointerButtonEvent>(up, 0);
    EXPECT_FALSE(release.pressed);
    EXPECT_EQ(release.button, PointerButton::Secondary);
    EXPECT_EQ(release.pos, (Pos2{10.5f, 20}));

    const QaInputBatch& gone = queue()[2];
    EXPECT_EQ(gone.modifiers, Modifiers{});
    ASSERT_EQ(gone.events.size(), 1u);
    event_as<PointerGoneEvent>(gone, 0);

    EXPECT_EQ(channel.input.tracking.phase, QaClickTracking::Phase::Armed);
    EXPECT_TRUE(channel.input.tracking.click_expected);
    EXPECT_TRUE(channel.input_delivered);
    EXPECT_EQ(command.outcome.data, json::JsonValue::parse(R"({"x": 10.5, "y": 20.0})"));
}

TEST_F(QaInputVerbs, ClickKeepsTheKeysOfAnObjectAndReplacesAnythingElse) {
    command.outcome.data = json::JsonValue::parse(R"({"normalized": [0.5, 0.25], "x": 1})");
    qa_inject_click(channel, command, {3, 4}, PointerButton::Primary, {});
    EXPECT_EQ(command.outcome.data, json::JsonValue::parse(R"({"normalized": [0.5, 0.25], "x": 3.0, "y": 4.0})"));

    command.outcome.data = json::JsonValue::array({1, 2});
    qa_inject_click(channel, command, {5, 6}, PointerButton::Primary, {});
    EXPECT_EQ(command.outcome.data, json::JsonValue::parse(R"({"x": 5.0, "y": 6.0})"));
}

TEST_F(QaInputVerbs, DragMovesInQuartersAndHoverMovesTwice) {
    channel.input.tracking.click_expected = true;
    expect_await_settle(qa_inject_drag(channel, {100, 100}, 40, -20));
    ASSERT_EQ(queue().size(), 7u);
    const auto& press = event_as<PointerButtonEvent>(queue()[0], 1);
    EXPECT_EQ(event_as<PointerMovedEvent>(queue()[0], 0).pos, (Pos2{100, 100}));
    EXPECT_TRUE(press.pressed);
    EXPECT_EQ(press.button, PointerButton::Primary);
    const Pos2 moves[] = {{110, 95}, {120, 90}, {130, 85}, {140, 80}};
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(event_as<PointerMovedEvent>(queue()[1 + k], 0).pos, moves[k]);
    const auto& release = event_as<PointerButtonEvent>(queue()[5], 0);
    EXPECT_FALSE(release.pressed);
    EXPECT_EQ(release.pos, (Pos2{140, 80}));
    event_as<PointerGoneEvent>(queue()[6], 0);
    for (const QaInputBatch& b : queue()) EXPECT_EQ(b.modifiers, Modifiers{});
    EXPECT_FALSE(channel.input.tracking.click_expected);

    queue().clear();
    expect_await_settle(qa_inject_hover(channel, {7, 8}));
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
    const std::vector<std::string> titles{"Export\u2026", "Insert Component"};
    struct Case {
        std::string text;
        bool below;
        std::optional<std::string> refusal;
    };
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
    EXPECT_EQ(qa_click_name_guard("Export\u2026", titles, true), "'Export\u2026' " + dialog);
}

// ---- click

TEST_F(QaInputVerbs, ClickLookupsAndTheirRefusals) {
    UiQaNode by_value = node("TextInput", "Width");
    by_value.value = "12";
    const std::vector<UiQaNode> nodes{node("Button", "Twice"), node("Button", "Twice"),
                                      node("Button", "Off", UiQaBounds{0, 0, 10, 10}, false),
                                      node("Button", "Nowhere", std::nullopt), by_value};
    struct Case {
        qa::Click request;
        std::string error;
    };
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
    EXPECT_TRUE(queue().empty());

    // By value, at the centre of its bounds.
    const auto ok = qa_click_on(cx, nodes, {.role = AccessRole::TextInput, .target = {ClickTarget::Kind::Value, "12"}});
    ASSERT_TRUE(ok.has_value()) << ok.error();
    EXPECT_EQ(event_as<PointerMovedEvent>(queue()[0], 0).pos, (Pos2{50, 32}));
}

TEST_F(QaInputVerbs, ClickOnAWidgetClippedByItsScrollAreaIsRefused) {
    const std::vector<UiQaNode> nodes{node("Button", "Deep", UiQaBounds{10, 500, 80, 24})};
    const qa::Click click{.role = AccessRole::Button, .target = {ClickTarget::Kind::Name, "Deep"}};
    // A widget the frame did not record counts as visible.
    ASSERT_TRUE(qa_click_on(cx, nodes, click).has_value());
    queue().clear();
    // Recorded where its scroll area shows nothing of it.
    const Rect rect{{10, 500}, {90, 524}};
    ui.ctx().record_widget({1, 0, rect, Rect{{10, 0}, {90, 300}}, true});
    const auto r = qa_click_on(cx, nodes, click);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error(), "accessible target Button 'Deep' is scrolled or clipped out of view");
    EXPECT_TRUE(queue().empty());
    // Its centre half a point past the visible part's edge still counts as shown.
    EXPECT_FALSE(qa_target_clipped(std::vector<WidgetRect>{{1, 0, rect, Rect{{10, 480}, {90, 511.5f}}, true}},
                                   *nodes[0].bounds, kQaClipMargin));
}

// The live widgets record what their clip shows: in a child area 60 points high the first
// button is visible, the twentieth is scrolled out of it, and a button half under the child's
// right edge is visible only in its left part.
TEST(QaWidgetRecords, ARealButtonScrolledOutOfItsAreaIsClipped) {
    TestUi ui;
    const auto body = [](UiContext& ctx) {
        ImGui::SetNextWindowPos(ImVec2(10, 10));
        ImGui::SetNextWindowSize(ImVec2(300, 300));
        ImGui::Begin("host");
        ImGui::BeginChild("area", ImVec2(200, 60), false, ImGuiWindowFlags_HorizontalScrollbar);
        for (int i = 0; i < 20; ++i) button(ctx, "Row " + std::to_string(i));
        ImGui::SetCursorPosX(150);
        button(ctx, "Wide button beyond the edge");
        ImGui::EndChild();
        ImGui::End();
    };
    ui.frame(body);
    ui.frame(body);
    const auto bounds_of = [&](std::string_view label) {
        const AccessNode* n = ui.access().find_by_label(label);
        EXPECT_NE(n, nullptr) << label;
        if (!n || !n->bounds) return UiQaBounds{};
        const AccessBounds& b = *n->bounds;
        return UiQaBounds{b.left, b.top, b.right - b.left, b.bottom - b.top};
    };
    const std::vector<WidgetRect>& rects = ui.ctx().widget_rects(true);
    EXPECT_FALSE(qa_target_clipped(rects, bounds_of("Row 0"), kQaClipMargin));
    EXPECT_TRUE(qa_target_clipped(rects, bounds_of("Row 19"), kQaClipMargin));
    const UiQaBounds wide = bounds_of("Wide button beyond the edge");
    bool cut = false;
    for (const WidgetRect& w : rects)
        if (std::abs(w.rect.min.x - wide.x) < 0.5 && std::abs(w.rect.min.y - wide.y) < 0.5)
            cut = w.interact_rect.max.x < w.rect.max.x - 1.0f;
    EXPECT_TRUE(cut) << "the part under the edge is not counted as shown";
}

TEST_F(QaInputVerbs, ClickGuardDependsOnArmedAnswersAndTheButton) {
    const std::vector<UiQaNode> nodes{node("Button", "Save"), node("MenuItem", "Open\u2026")};
    const qa::Click save{.role = AccessRole::Button, .target = {ClickTarget::Kind::Name, "Save"}};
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

    arm_file_dialog(state, platform::DialogKind::Save, dir.path() / "out.cadpart");
    EXPECT_TRUE(qa_click_on(cx, nodes, save).has_value());
}

TEST_F(QaInputVerbs, ClickInADescribedRow) {
    UiQaNode row = node("Label", "Boss-Extrude1", UiQaBounds{0, 100, 200, 20});
    row.description = "Feature row Boss-Extrude1";
    UiQaNode twin = node("Label", "x", UiQaBounds{0, 300, 200, 20});
    twin.description = "Twin";
    const std::vector<UiQaNode> nodes{row, twin, twin,
                                      node("Button", "Edit", UiQaBounds{900, 105, 40, 10}),  // far right, in the band
                                      node("Button", "Edit", UiQaBounds{10, 120, 40, 10})};  // touches the bottom only
    qa::Click click{.role = AccessRole::Button, .target = {ClickTarget::Kind::Name, "Edit"}, .row = row.description};
    const auto ok = qa_click_on(cx, nodes, click);
    ASSERT_TRUE(ok.has_value()) << ok.error();
    EXPECT_EQ(event_as<PointerMovedEvent>(queue()[0], 0).pos, (Pos2{920, 110}));

    struct Case {
        std::string row;
        std::string error;
    };
    const Case cases[] = {
        {"Twin", R"(row "Twin" is ambiguous (2 described nodes))"},
        {"No \"such\" row", R"(no accessible row is described "No \"such\" row")"},
    };
    for (const Case& c : cases) {
        click.row = c.row;
        EXPECT_EQ(qa_click_on(cx, nodes, click).error(), c.error);
    }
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

TEST_F(QaInputVerbs, ModelPointToTheViewportAndBack) {
    const Vec3 point{10, -5, 3};
    const auto p = qa_world_to_screen(state.camera, kViewport, point);
    ASSERT_TRUE(p.has_value()) << p.error();
    EXPECT_NEAR(p->normalized[0], (p->pos.x - kViewport.x) / kViewport.width, 1e-6);
    EXPECT_NEAR(p->normalized[1], (p->pos.y - kViewport.y) / kViewport.height, 1e-6);
    // The pick ray through that window point passes through the model point.
    const Ray ray =
        screen_ray(state.camera, p->pos.x - kViewport.x, p->pos.y - kViewport.y, kViewport.width, kViewport.height);
    EXPECT_LT(norm(cross(point - ray.origin, ray.direction)), 1e-3);

    const CameraBasis basis = camera_basis(state.camera);
    EXPECT_EQ(qa_world_to_screen(state.camera, kViewport, camera_eye(state.camera) - basis.forward * 10.0).error(),
              "live model point cannot be projected into the semantic viewport");
    EXPECT_EQ(qa_world_to_screen(state.camera, kViewport, state.camera.target + basis.right * 1e4).error(),
              "live model point projects outside the semantic viewport");
}

TEST_F(QaInputVerbs, PickAndHoverWriteWhereTheyWent) {
    const Vec3 point{10, -5, 3};
    const auto p = qa_world_to_screen(state.camera, kViewport, point);
    ASSERT_TRUE(p.has_value());
    const json::JsonValue normalized = json::JsonValue::array({p->normalized[0], p->normalized[1]});
    const json::JsonValue expected =
        json::JsonValue::object({{"normalized", normalized}, {"x", double{p->pos.x}}, {"y", double{p->pos.y}}});

    const Modifiers ctrl = Modifiers::with_ctrl();
    ASSERT_TRUE(qa_pick_world_in(cx, kViewport, {.point = point, .modifiers = ctrl}).has_value());
    EXPECT_EQ(command.outcome.data, expected);
    EXPECT_EQ(queue()[0].modifiers, ctrl);
    EXPECT_EQ(event_as<PointerButtonEvent>(queue()[0], 1).modifiers, ctrl);

    // A double click: two press and release pairs on consecutive frames, then the pointer goes.
    queue().clear();
    ASSERT_TRUE(qa_pick_world_in(cx, kViewport, {.point = point, .modifiers = {}, .clicks = 2}).has_value());
    ASSERT_EQ(queue().size(), 5u);
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& button = event_as<PointerButtonEvent>(queue()[i], i % 2 == 0 ? 1 : 0);
        EXPECT_EQ(button.pressed, i % 2 == 0) << i;
        EXPECT_EQ(button.pos, p->pos) << i;
    }
    EXPECT_TRUE(std::holds_alternative<PointerGoneEvent>(queue()[4].events[0]));

    queue().clear();
    command.outcome.data.reset();
    ASSERT_TRUE(qa_hover_world_in(cx, kViewport, {.point = point}).has_value());
    EXPECT_EQ(command.outcome.data, expected);
    EXPECT_EQ(queue().size(), 2u);

    EXPECT_EQ(qa_pick_world_in(cx, kViewport, {.point = state.camera.target + camera_basis(state.camera).right * 1e4})
                  .error(),
              "live model point projects outside the semantic viewport");
}

TEST_F(QaInputVerbs, DragMayEndOnTheViewportEdgeButNotPastIt) {
    // The camera's target lands on the viewport's centre, (500, 350).
    const qa::DragViewport to_edge{.point = state.camera.target, .dx = 400, .dy = 0};
    const auto ok = qa_drag_viewport_in(cx, kViewport, to_edge);
    ASSERT_TRUE(ok.has_value()) << ok.error();
    const json::JsonValue& d = *command.outcome.data;
    EXPECT_EQ(d["from"], json::JsonValue::parse("[500.0, 350.0]"));
    EXPECT_EQ(d["to"], json::JsonValue::parse("[900.0, 350.0]"));
    EXPECT_NEAR(d["normalized"][0].get<double>(), 0.5, 1e-12);
    EXPECT_NEAR(d["normalized"][1].get<double>(), 0.5, 1e-12);
    EXPECT_EQ(d.size(), 3u);
    EXPECT_EQ(queue().size(), 7u);

    queue().clear();
    command.outcome.data.reset();
    for (const auto [dx, dy] : {std::pair{401.0, 0.0}, std::pair{0.0, -301.0}}) {
        const auto r = qa_drag_viewport_in(cx, kViewport, {.point = state.camera.target, .dx = dx, .dy = dy});
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error(), "drag_viewport: the drag would leave the viewport");
    }
    EXPECT_TRUE(queue().empty());
    EXPECT_FALSE(command.outcome.data.has_value());
}

// ---- set_value

AccessNode field(WidgetId id, AccessRole role, std::string label, bool settable, bool disabled = false) {
    AccessNode n;
    n.id = id;
    n.role = role;
    n.label = std::move(label);
    n.bounds = AccessBounds{0, 0, 100, 20};
    if (settable) n.add_action(AccessAction::SetValue);
    n.disabled = disabled;
    return n;
}

class QaSetValue : public QaInputVerbs {
protected:
    QaSetValue() {
        // Through the table and its snapshot, as a frame makes them: the lookups walk the tree.
        AccessTable table;
        table.set_enabled(true);
        for (const AccessNode& f :
             {field(11, AccessRole::TextInput, "Name", false), field(12, AccessRole::Slider, "Angle", true),
              field(13, AccessRole::TextInput, "Title", true), field(14, AccessRole::TextInput, "Locked", false, true),
              field(15, AccessRole::SpinButton, "Dup", true), field(16, AccessRole::SearchInput, "Dup", false),
              field(17, AccessRole::Label, "Caption", false)}) {
            AccessNode& n = table.node(f.id);
            const std::uint32_t order = n.order;
            n = f;
            n.order = order;
        }
        fields = *accessibility_tree_snapshot(table);
    }
    // The requests the widgets see in the next frame.
    std::vector<AccessRequest> next_frame_requests() {
        std::vector<AccessRequest> seen;
        ui.frame([&](UiContext& c) { seen = c.access().inbox(); });
        return seen;
    }
    UiAccessTree fields;
};

TEST_F(QaSetValue, TextFieldIsFocusedSelectedAndTypedOver) {
    const auto step = qa_set_value_in(cx, fields, {.name = "Name", .value = {std::string("abc")}});
    ASSERT_TRUE(step.has_value()) << step.error();
    expect_await_settle(*step, {.kind = SettleThen::Kind::ReportValue, .target = 11, .expected = "abc"});
    ASSERT_EQ(queue().size(), 4u);
    EXPECT_TRUE(queue()[0].events.empty());
    const Modifiers ctrl = Modifiers::with_ctrl();
    for (std::size_t i : {1u, 2u}) {
        const auto& key = event_as<KeyEvent>(queue()[i], 0);
        EXPECT_EQ(key.key, Key::A);
        EXPECT_EQ(key.pressed, i == 1);
        EXPECT_EQ(key.modifiers, ctrl);
        EXPECT_EQ(queue()[i].modifiers, ctrl);
    }
    EXPECT_EQ(event_as<TextEvent>(queue()[3], 0).text, "abc");
    EXPECT_TRUE(channel.input_delivered);
    EXPECT_TRUE(command.outcome.note.has_value());

    const auto requests = next_frame_requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, 11u);
    EXPECT_EQ(requests[0].action, AccessAction::Focus);

    // A number is typed in its shortest form and expected back exactly.
    for (const auto& [number, typed] : {std::pair{3.0, "3"}, std::pair{12.5, "12.5"}, std::pair{-0.25, "-0.25"}}) {
        queue().clear();
        const auto n = qa_set_value_in(cx, fields, {.name = "Name", .value = {number}});
        ASSERT_TRUE(n.has_value());
        EXPECT_EQ(n->then_step->then.expected, typed);
        EXPECT_EQ(event_as<TextEvent>(queue()[3], 0).text, typed);
    }
}

TEST_F(QaSetValue, SettableFieldsTakeOneRequest) {
    struct Case {
        std::string name;
        SetValueInput value;
        AccessValue sent;
    };
    const Case cases[] = {
        {"Angle", {7.5}, 7.5}, {"Angle", {std::string("1e3")}, 1000.0},         {"Angle", {std::string("-2.5")}, -2.5},
        {"Title", {4.0}, 4.0}, {"Title", {std::string("x")}, std::string("x")},
    };
    for (const Case& c : cases) {
        queue().clear();
        const auto step = qa_set_value_in(cx, fields, {.name = c.name, .value = c.value});
        ASSERT_TRUE(step.has_value()) << step.error();
        const WidgetId id = c.name == "Angle" ? 12 : 13;
        expect_await_settle(*step, {.kind = SettleThen::Kind::ReportValue, .target = id});
        EXPECT_EQ(queue().size(), 1u);
        const auto requests = next_frame_requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].target, id);
        EXPECT_EQ(requests[0].action, AccessAction::SetValue);
        EXPECT_EQ(requests[0].data, c.sent) << c.name;
    }
    EXPECT_FALSE(command.outcome.note.has_value());
}

TEST_F(QaSetValue, Refusals) {
    struct Case {
        std::string name;
        SetValueInput value;
        std::string error;
    };
    const Case cases[] = {
        {"Missing", {1.0}, R"(no editable accessible field is named "Missing")"},
        {"Caption", {1.0}, R"(no editable accessible field is named "Caption")"},
        {"Dup", {1.0}, R"(field name "Dup" is ambiguous (2 matching nodes))"},
        {"Locked", {1.0}, R"(field "Locked" is disabled)"},
        {"Angle", {std::string("abc")}, R"(field "Angle" is numeric; "abc" is not a number)"},
        {"Angle", {std::string(" 12")}, R"(field "Angle" is numeric; " 12" is not a number)"},
        {"Angle", {std::string("12 ")}, R"(field "Angle" is numeric; "12 " is not a number)"},
        {"Angle", {std::string("inf")}, R"(field "Angle" is numeric; "inf" is not a number)"},
        {"Angle", {std::string("1e999")}, R"(field "Angle" is numeric; "1e999" is not a number)"},
    };
    for (const Case& c : cases) {
        const auto r = qa_set_value_in(cx, fields, {.name = c.name, .value = c.value});
        ASSERT_FALSE(r.has_value()) << c.error;
        EXPECT_EQ(r.error(), c.error);
    }
    EXPECT_TRUE(queue().empty());
    EXPECT_FALSE(channel.input_delivered);
    EXPECT_TRUE(next_frame_requests().empty());
}

// ---- command

TEST_F(QaInputVerbs, CommandByTitle) {
    const std::string zoom = title_of(CommandKind::ZoomToFit);
    const auto ok = qa_command_verb(cx, {.name = zoom});
    ASSERT_TRUE(ok.has_value()) << ok.error();
    EXPECT_EQ(ok->kind, QaStep::Kind::Settle);
    EXPECT_EQ(ok->then, SettleThen{});
    EXPECT_EQ(command.outcome.note, "dispatched through dispatch_command, the palette/menu activation seam");

    std::string lower = zoom;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (const std::string& name : {std::string("Nope"), lower, zoom + " "}) {
        EXPECT_EQ(qa_command_verb(cx, {.name = name}).error(), "no palette command is named " + qa_quoted(name));
    }
}

TEST_F(QaInputVerbs, CommandRefusesDialogsWithoutAnswerAndSavesWithoutDestination) {
    const std::string open = title_of(CommandKind::Open);
    EXPECT_EQ(qa_command_verb(cx, {.name = open}).error(),
              "command " + qa_quoted(open) +
                  " opens a native file dialog; arm_file_dialog first, or use the open, save_as or export verb");
    EXPECT_EQ(qa_command_verb(cx, {.name = "Save"}).error(),
              "command \"Save\" would ask for a destination; use save_as with a path below the temp root first");

    // With an answer armed the same command runs and takes it.
    arm_file_dialog(state, platform::DialogKind::Open, dir.path() / "missing.cadpart");
    const auto ran = qa_command_verb(cx, {.name = open});
    ASSERT_TRUE(ran.has_value()) << ran.error();
    EXPECT_EQ(command.outcome.note, "dispatched through dispatch_command, the palette/menu activation seam");
    EXPECT_FALSE(file_dialog_armed(state, platform::DialogKind::Open));
}

// A chooser that the user cancels at once.
class CancelledDialogs final : public platform::FileDialogs {
public:
    platform::DialogResult show(platform::DialogKind, const platform::FileDialogRequest&) override {
        ++shown;
        return platform::DialogChoice{};
    }
    int shown = 0;
};

TEST_F(QaInputVerbs, CommandWithRealDialogsAllowedShowsTheChooser) {
    auto dialogs = std::make_shared<CancelledDialogs>();
    state.file_dialogs = dialogs;
    state.dialog_answers->dialogs_must_be_armed = false;
    ASSERT_TRUE(qa_command_verb(cx, {.name = title_of(CommandKind::Open)}).has_value());
    EXPECT_EQ(dialogs->shown, 1);
    EXPECT_EQ(command.outcome.note,
              "dispatched through dispatch_command, the palette/menu activation seam; answered in the real OS file "
              "dialog");
}

TEST_F(QaInputVerbs, CommandThatIsDisabledSaysWhy) {
    const auto entries = build_palette_entries(state);
    const PaletteEntry* disabled = nullptr;
    for (const PaletteEntry& e : entries) {
        if (!e.available && !command_opens_file_dialog(e.command) && e.command.kind != CommandKind::Save &&
            palette_entries_titled(entries, e.title).size() == 1) {
            disabled = &e;
            break;
        }
    }
    ASSERT_NE(disabled, nullptr);
    EXPECT_EQ(qa_command_verb(cx, {.name = disabled->title}).error(),
              "command " + qa_quoted(disabled->title) +
                  " is disabled: " + std::string(command_unavailable_reason(state, disabled->command)));
}

TEST_F(QaInputVerbs, CommandParkedBehindTheUnsavedChangesPrompt) {
    test::edit_part(state);
    ASSERT_TRUE(qa_command_verb(cx, {.name = title_of(CommandKind::NewPart)}).has_value());
    EXPECT_EQ(state.parked_command, AppCommand(CommandKind::NewPart));
    EXPECT_EQ(command.outcome.note,
              "dispatched through dispatch_command, the palette/menu activation seam; deferred behind the "
              "unsaved-changes prompt");
}

TEST(QaCommandLists, DialogCommandsAndTheirPurpose) {
    std::size_t dialogs = 0;
    for (std::size_t k = 0; k < kCommandKindCount; ++k)
        dialogs += command_opens_file_dialog(AppCommand(CommandKind(k)));
    EXPECT_EQ(dialogs, 16u);
    for (CommandKind k : {CommandKind::Save, CommandKind::OpenRecent, CommandKind::NewFromTemplate}) {
        EXPECT_FALSE(command_opens_file_dialog(AppCommand(k)));
    }
    for (CommandKind k :
         {CommandKind::Open, CommandKind::ImportStep, CommandKind::ImportSolidWorks, CommandKind::ImportReferenceMesh,
          CommandKind::ImportSketchDxf, CommandKind::InsertAssemblyComponent}) {
        EXPECT_EQ(command_dialog_purpose(AppCommand(k)), FileDialogPurpose::Open);
    }
    for (CommandKind k : {CommandKind::SaveAs, CommandKind::ExportStl, CommandKind::NewPartComponent}) {
        EXPECT_EQ(command_dialog_purpose(AppCommand(k)), FileDialogPurpose::Save);
    }

    const std::vector<PaletteEntry> entries{{.title = "Open\u2026", .command = CommandKind::Open},
                                            {.title = "Save", .command = CommandKind::Save},
                                            {.title = "Open\u2026", .command = CommandKind::ImportStep}};
    EXPECT_EQ(palette_entries_titled(entries, "Open\u2026").size(), 2u);
    EXPECT_TRUE(palette_entries_titled(entries, "save").empty());
    EXPECT_EQ(file_dialog_command_titles(entries), (std::vector<std::string>{"Open\u2026", "Open\u2026"}));
}

// ---- modelling

TEST_F(QaInputVerbs, RollbackBarIndexAndUndoSteps) {
    insert_feature_node(state.part, "Boss-Extrude1", ExtrudeBoss{});
    insert_feature_node(state.part, "Boss-Extrude2", ExtrudeBoss{});
    const SettleThen rollback{.kind = SettleThen::Kind::Rollback};

    EXPECT_EQ(qa_rollback_bar_verb(cx, {.index = 3}).error(), "rollback_bar: index 3 is past the 2 features");
    EXPECT_TRUE(state.part_history.undo_entries.empty());

    struct Case {
        std::optional<std::uint64_t> index;
        std::optional<std::size_t> bar;
        std::string label;
    };
    const Case cases[] = {
        {1, 1, "roll back to feature 1"},
        {2, std::nullopt, "roll back to feature 2"},  // equal to the count: the bar goes to the end
        {0, 0, "roll back to feature 0"},
        {std::nullopt, std::nullopt, "roll forward to the end"},
    };
    for (const Case& c : cases) {
        state.rebuild_pending = false;
        const auto step = qa_rollback_bar_verb(cx, {.index = c.index});
        ASSERT_TRUE(step.has_value()) << step.error();
        EXPECT_EQ(step->kind, QaStep::Kind::Settle);
        EXPECT_EQ(step->then, rollback);
        EXPECT_EQ(state.part.rollback_index, c.bar);
        EXPECT_EQ(state.part_history.undo_entries.back().label, c.label);
        EXPECT_TRUE(state.rebuild_pending);
    }
    EXPECT_EQ(command.outcome.note, "AppState::set_rollback_index, the rollback bar's drag path");

    state.editor_mode = EditorMode::Sketch;
    EXPECT_EQ(qa_rollback_bar_verb(cx, {.index = 0}).error(), "rollback_bar needs Part mode");
}

TEST_F(QaInputVerbs, MateEntitiesNeedsAssemblyMode) {
    EXPECT_EQ(qa_mate_entities_verb(cx, {.component = "Bracket-1"}).error(), "mate_entities needs Assembly mode");
    state.editor_mode = EditorMode::Assembly;
    const auto step = qa_mate_entities_verb(cx, {.component = "Bracket-1"});
    ASSERT_TRUE(step.has_value());
    EXPECT_EQ(step->then, (SettleThen{.kind = SettleThen::Kind::MateEntities, .component = "Bracket-1"}));
}

TEST_F(QaInputVerbs, ProjectCircleAnswersInPixels) {
    ui.frame();  // the frame's input carries the pixels per point
    camera_set_standard_view(state.camera, StandardView::Front);
    state.camera.animation.reset();
    state.camera.projection = Projection::Orthographic;
    const Vec3 facing = camera_basis(state.camera).forward;

    ASSERT_TRUE(qa_project_circle_in(cx, kViewport, {.center = state.camera.target, .normal = facing, .radius = 20})
                    .has_value());
    const json::JsonValue& d = *command.outcome.data;
    EXPECT_EQ(d["pixels_per_point"], 2.0);
    EXPECT_NEAR(d["center_px"]["x"].get<double>(), 1000, 1e-6);
    EXPECT_NEAR(d["center_px"]["y"].get<double>(), 700, 1e-6);
    EXPECT_NEAR(d["center_pt"]["x"].get<double>(), 500, 1e-6);
    EXPECT_NEAR(d["radius_px"].get<double>(), 2 * d["radius_pt"].get<double>(), 1e-9);
    EXPECT_NEAR(d["roundness"].get<double>(), 1, 1e-9);
    EXPECT_EQ(d["fully_visible"], true);
    EXPECT_EQ(d["viewport_rect_px"], json::JsonValue::parse(R"({"x": 200.0, "y": 100.0, "width": 1600.0,
                                                                "height": 1200.0})"));
    EXPECT_EQ(d.size(), 10u);

    EXPECT_EQ(qa_project_circle_in(cx, kViewport, {.center = {}, .normal = facing, .radius = 0}).error(),
              "project_circle: radius 0 mm is not usable");
}

// ---- the entry

TEST_F(QaInputVerbs, EntryAnswersItsElevenVerbsOnly) {
    command.request = qa::Ping{};
    EXPECT_FALSE(qa_run_input_or_model_verb(cx).has_value());
    command.request = qa::Quit{};
    EXPECT_FALSE(qa_run_input_or_model_verb(cx).has_value());

    // Without a tree the verbs that need one say so; drawing_click checks its mode first.
    command.request = qa::Click{.role = AccessRole::Button, .target = {ClickTarget::Kind::Name, "Save"}};
    EXPECT_EQ(qa_run_input_or_model_verb(cx)->error(), kQaNoAccessTreeText);
    command.request = qa::ProjectCircle{};
    EXPECT_EQ(qa_run_input_or_model_verb(cx)->error(), kQaNoAccessTreeText);
    command.request = qa::DrawingClick{};
    EXPECT_EQ(qa_run_input_or_model_verb(cx)->error(), "drawing_click needs Drawing mode");
    command.request = qa::RollbackBar{.index = 9};
    EXPECT_EQ(qa_run_input_or_model_verb(cx)->error(), "rollback_bar: index 9 is past the 0 features");
    EXPECT_TRUE(queue().empty());
}

TEST_F(QaInputVerbs, DrawingClickFindsTheCanvas) {
    state.editor_mode = EditorMode::Drawing;
    EXPECT_EQ(qa_drawing_click_on(cx, {}, {}).error(), "accessible target Image 'Drawing canvas' was not rendered");
    const std::vector<UiQaNode> unbounded{node("Image", "Drawing canvas", std::nullopt)};
    EXPECT_EQ(qa_drawing_click_on(cx, unbounded, {}).error(), "Drawing canvas has no bounds");

    // The mapping's answer is checked against the canvas, edges included.
    const UiQaNode canvas = node("Image", "Drawing canvas", UiQaBounds{0, 0, 400, 300});
    const SheetToCanvas mm_as_points = [](const UiQaBounds&, double x, double y) -> std::expected<Pos2, std::string> {
        return Pos2{static_cast<float>(x), static_cast<float>(y)};
    };
    EXPECT_EQ(qa_drawing_point_to_screen(canvas, 400, 300, mm_as_points), (Pos2{400, 300}));
    EXPECT_EQ(qa_drawing_point_to_screen(canvas, 400.5, 300, mm_as_points).error(),
              "Drawing point is outside the live canvas");
}

TEST(QaSessionListText, IndexColonName) {
    const std::vector<SessionSummary> sessions{{.document_name = "Part1", .kind = "Part", .index = 0},
                                               {.document_name = "Assembly1", .kind = "Assembly", .index = 1}};
    EXPECT_EQ(qa_session_list_text(sessions), "0:Part1, 1:Assembly1");
    EXPECT_EQ(qa_session_list_text({}), "");
}

}  // namespace
}  // namespace cad::ui
