// The input verbs: click, set_value, click_viewport, pick_world, hover_world, drag_viewport and
// drawing_click, the injections they queue, and the entry that answers the eleven input,
// command and modelling verbs (the command and modelling verbs are native_qa_model_verbs.cpp).

#include "ui/qa/native_qa_input_verbs.h"

#include <fmt/format.h>
#include <algorithm>

#include <charconv>
#include <cmath>

#include "cad_core/format.h"
#include "json/text.h"
#include "ui/commands/command_manager.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/drawing_canvas_points.h"
#include "ui/kit/access_descriptions.h"
#include "ui/qa/qa_probes.h"
#include "ui/shell/core/shell_app_state.h"
#include "ui/state/app_state.h"
#include "ui/state/open_prompt.h"
#include "ui/state/session_summaries.h"

namespace cad::ui {

namespace {

// Frames a click waits for its target to come into view: a scroll shows on the second frame after
// it is asked for, a window that opens is laid out within a few.
constexpr std::uint32_t kReachFrames = 30;

UiQaSelector selector_of(const ClickTarget& target) {
    return target.kind == ClickTarget::Kind::Name ? UiQaSelector::named(target.text)
                                                  : UiQaSelector::valued(target.text);
}

std::expected<UiQaNode, std::string> unique_node(std::span<const UiQaNode> nodes, AccessRole role,
                                                 const ClickTarget& target) {
    return qa_find_accessible_target(nodes, access_role_title(role), selector_of(target));
}

std::expected<UiQaNode, std::string> node_in_row(std::span<const UiQaNode> nodes, AccessRole role,
                                                 const ClickTarget& target, const std::string& row) {
    return qa_node_in_described_row(nodes, access_role_title(role), selector_of(target), row);
}

// The settable fields of that name first, then the text inputs that are not settable.
std::vector<WidgetId> editable_fields_named(const UiAccessTree& tree, std::string_view name, std::size_t& settable) {
    std::vector<WidgetId> out = find_settable_nodes_by_name(tree, name);
    settable = out.size();
    for (WidgetId id : find_text_inputs_by_name(tree, name))
        if (std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
    return out;
}

// The command manager tab that shows the button a click names, when another tab is open now.
std::optional<CommandTab> command_tab_to_open(const QaVerbContext& cx, const qa::Click& request) {
    if (request.role != AccessRole::Button || request.row || request.target.kind != ClickTarget::Kind::Name)
        return std::nullopt;
    const std::optional<CommandTab> tab = command_tab_of_title(cx.state.active_session(), request.target.text);
    if (!tab || *tab == cx.state.command_manager_tab) return std::nullopt;
    return tab;
}

// The window of the prompt that waits for its answer, once it is drawn; none before its first
// frame on screen (and when no prompt waits).
const AccessNode* open_prompt_window(const AppState& app, const UiAccessTree& tree) {
    const auto title = open_prompt_title(app);
    if (!title) return nullptr;
    for (const AccessNode& n : tree.nodes)
        if (n.role == AccessRole::Window && n.label == *title && n.bounds) return &n;
    return nullptr;
}

// While a prompt waits for its answer only the controls inside its window take input, as the
// window takes no pointer elsewhere: the refusal naming the prompt for a control outside it (or
// for any control while the prompt is still not drawn once the click has waited for it).
std::optional<std::string> outside_open_prompt(const AppState& app, const UiAccessTree& tree,
                                               const std::optional<AccessBounds>& target) {
    const auto title = open_prompt_title(app);
    if (!title) return std::nullopt;
    for (const AccessNode& n : tree.nodes) {
        if (n.role != AccessRole::Window || n.label != *title || !n.bounds || !target) continue;
        const AccessBounds& w = *n.bounds;
        if (target->left >= w.left && target->right <= w.right && target->top >= w.top && target->bottom <= w.bottom)
            return std::nullopt;
    }
    return prompt_refusal_text(*title);
}

// ---- the common start of the verbs

std::expected<UiAccessTree, std::string> current_tree(QaVerbContext& cx) {
    std::optional<UiAccessTree> tree = cx.access ? cx.access() : std::nullopt;
    if (!tree) return std::unexpected(std::string(kQaNoAccessTreeText));
    return std::move(*tree);
}

std::expected<std::vector<UiQaNode>, std::string> current_nodes(QaVerbContext& cx) {
    auto tree = current_tree(cx);
    if (!tree) return std::unexpected(tree.error());
    return collect_ui_nodes(*tree);
}

std::expected<UiQaBounds, std::string> current_viewport(QaVerbContext& cx) {
    auto nodes = current_nodes(cx);
    if (!nodes) return std::unexpected(nodes.error());
    return qa_viewport_bounds(*nodes);
}

json::JsonValue point_json(Pos2 p) { return json::JsonValue::array({double{p.x}, double{p.y}}); }
json::JsonValue normalized_json(const QaViewportPoint& p) {
    return json::JsonValue::array({p.normalized[0], p.normalized[1]});
}

void begin_injection(NativeQaChannel& channel, bool click_expected) {
    qa_reset_click_tracking(channel.input, click_expected);
    channel.input_delivered = true;
}

QaStep await_then_finish() { return QaStep::await_input(QaStep::settle()); }

QaInputBatch pointer_gone() { return {.events = {PointerGoneEvent{}}, .modifiers = {}}; }

std::optional<std::string> drawing_mode_refusal(const DocumentSession& session) {
    if (session.editor_mode != EditorMode::Drawing) return std::string("drawing_click needs Drawing mode");
    return std::nullopt;
}

// A decimal number as a numeric field accepts it: an optional sign, digits, a point, an
// exponent; nothing before or after, and the result finite.
std::optional<double> parse_field_number(std::string_view text) {
    std::string_view digits = text;
    if (digits.starts_with('+')) digits.remove_prefix(1);
    double v = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    if (ec != std::errc() || end != digits.data() + digits.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

template <class T>
T* request_as(QaVerbContext& cx) {
    return std::get_if<T>(&cx.command.request);
}

}  // namespace

// ---- injections

QaStep qa_inject_click(NativeQaChannel& channel, QaActiveCommand& command, Pos2 pos, PointerButton button,
                       Modifiers modifiers, int clicks) {
    begin_injection(channel, true);
    for (int i = 0; i < clicks; ++i) {
        auto [down, up] = pointer_click_batches(pos, button, modifiers);
        channel.input.queue.push_back(std::move(down));
        channel.input.queue.push_back(std::move(up));
    }
    channel.input.queue.push_back(pointer_gone());
    auto& data = command.outcome.data;
    if (!data || !data->is_object()) data = json::JsonValue::object();
    (*data)["x"] = double{pos.x};
    (*data)["y"] = double{pos.y};
    return await_then_finish();
}

QaStep qa_inject_drag(NativeQaChannel& channel, Pos2 start, float dx, float dy) {
    begin_injection(channel, false);
    const Pos2 end{start.x + dx, start.y + dy};
    auto& queue = channel.input.queue;
    queue.push_back({.events = {PointerMovedEvent{start}, PointerButtonEvent{start, PointerButton::Primary, true, {}}},
                     .modifiers = {}});
    for (int k = 1; k <= 4; ++k) {
        queue.push_back({.events = {PointerMovedEvent{{start.x + dx * k / 4, start.y + dy * k / 4}}}, .modifiers = {}});
    }
    queue.push_back({.events = {PointerButtonEvent{end, PointerButton::Primary, false, {}}}, .modifiers = {}});
    queue.push_back(pointer_gone());
    return await_then_finish();
}

QaStep qa_inject_hover(NativeQaChannel& channel, Pos2 pos) {
    begin_injection(channel, false);
    for (int i = 0; i < 2; ++i) channel.input.queue.push_back({.events = {PointerMovedEvent{pos}}, .modifiers = {}});
    return await_then_finish();
}

std::optional<std::string> qa_click_name_guard(std::string_view text, std::span<const std::string> dialog_titles,
                                               bool active_file_below_temp_root) {
    constexpr std::string_view kEllipsis = "\u2026";
    const bool fixed = text == "Open\u2026" || text == "Save As\u2026" || text == "Open a CAD document" ||
                       ((text.starts_with("Import ") || text.starts_with("Export ")) && text.ends_with(kEllipsis));
    bool titled = false;
    for (const std::string& t : dialog_titles) titled = titled || t == text;
    if (fixed || titled)
        return fmt::format("'{}' opens a native file dialog; use the open, save_as or export verb", text);
    if ((text == "Save" || text == "Save the current document") && !active_file_below_temp_root) {
        return fmt::format("'{}' would ask for a destination; use save_as with a path below the temp root first", text);
    }
    return std::nullopt;
}

// ---- the input verbs

std::expected<QaStep, std::string> qa_click_on(QaVerbContext& cx, std::span<const UiQaNode> nodes,
                                               const qa::Click& request) {
    if (open_prompt_title(cx.state)) {
        // A prompt opened but not on screen yet (it is drawn a frame or more after it opens) is
        // waited for, as a user waits to see it before clicking: its controls are not there yet.
        auto tree = current_tree(cx);
        if (!tree) return std::unexpected(tree.error());
        if (!open_prompt_window(cx.state, *tree) && cx.command.reach_frames < kReachFrames) {
            ++cx.command.reach_frames;
            return QaStep::begin();
        }
    }
    auto node = request.row ? node_in_row(nodes, request.role, request.target, *request.row)
                            : unique_node(nodes, request.role, request.target);
    if (node && open_prompt_title(cx.state)) {
        auto tree = current_tree(cx);
        if (!tree) return std::unexpected(tree.error());
        const AccessNode* drawn = ui_node_by_id(*tree, node->id);
        if (auto refusal = outside_open_prompt(cx.state, *tree, drawn ? drawn->bounds : std::nullopt))
            return std::unexpected(*refusal);
    }
    if (!node) {
        // A command button on a tab of the command manager other than the open one is not drawn:
        // its tab is opened first, as a user would open it, and the click looks again next frame.
        if (const auto tab = command_tab_to_open(cx, request); tab && cx.command.reach_frames < kReachFrames) {
            ++cx.command.reach_frames;
            cx.state.command_manager_tab = *tab;
            return QaStep::begin();
        }
        return std::unexpected(node.error());
    }
    if (request.button == PointerButton::Primary &&
        !file_dialog_armed(FileDialogContext{cx.state}, platform::DialogKind::Open) &&
        !file_dialog_armed(FileDialogContext{cx.state}, platform::DialogKind::Save)) {
        const auto titles = file_dialog_command_titles(build_palette_entries(cx.state));
        if (auto refusal = qa_click_name_guard(request.target.text, titles,
                                               active_file_below_temp_root(cx.state.active_session()))) {
            return std::unexpected(*refusal);
        }
    }
    // A control below its panel's fold is scrolled to, and one in a window still being laid out
    // waited for, before the click: the verb runs again on the next frames, as a user would scroll
    // or wait before clicking. Still out of view after that, the click is refused.
    const std::span<const WidgetRect> rects = cx.ui.widget_rects(false);
    if (node->enabled && node->bounds && qa_target_clipped(rects, *node->bounds, kQaClipMargin) &&
        cx.command.reach_frames < kReachFrames) {
        ++cx.command.reach_frames;
        if (const auto widget = qa_target_widget(rects, *node->bounds)) cx.ui.request_scroll_into_view(*widget);
        return QaStep::begin();
    }
    const auto pos = accessible_target_click_point(*node, access_role_title(request.role),
                                                   qa_selector_text(selector_of(request.target)), rects, kQaClipMargin);
    if (!pos) return std::unexpected(pos.error());
    return qa_inject_click(cx.channel, cx.command, *pos, request.button, {});
}

std::expected<QaStep, std::string> qa_click_viewport_in(QaVerbContext& cx, const UiQaBounds& viewport,
                                                        const qa::ClickViewport& request) {
    const auto pos = qa_normalized_point_check(viewport, request.x, request.y);
    if (!pos) return std::unexpected(pos.error());
    // Whether the click lands on the model or on one of the view's own controls.
    // Without an accessibility table no control of a bar or panel is known to lie there.
    const std::optional<UiAccessTree> tree = cx.access ? cx.access() : std::nullopt;
    const bool blank =
        qa_viewport_point_is_blank(viewport, cx.ui.input().pixels_per_point(), explorer_state(cx.state).open != 0,
                                   cx.state.active_session().camera, *pos) &&
        !(tree && qa_view_control_at(cx.state, *tree, viewport, *pos));
    cx.command.outcome.data = json::JsonValue::object({{"blank", blank}});
    return qa_inject_click(cx.channel, cx.command, *pos, PointerButton::Primary, {});
}

std::expected<QaStep, std::string> qa_pick_world_in(QaVerbContext& cx, const UiQaBounds& viewport,
                                                    const qa::PickWorld& request) {
    // The asked point is projected to its pixel: the click then picks what the view shows there,
    // so no search along the pick ray is needed.
    const auto p = qa_world_to_screen(cx.state.active_session().camera, viewport, request.point);
    if (!p) return std::unexpected(p.error());
    // A pick aimed at the model that a control drawn over the view would take is not made: the
    // control would be pressed instead, and the answer would say a pick was.
    const std::optional<UiAccessTree> tree = cx.access ? cx.access() : std::nullopt;
    std::optional<std::string> control = tree ? qa_view_control_at(cx.state, *tree, viewport, p->pos) : std::nullopt;
    if (!control &&
        !qa_viewport_point_is_blank(viewport, cx.ui.input().pixels_per_point(), explorer_state(cx.state).open != 0,
                                    cx.state.active_session().camera, p->pos))
        control = "view cube or the strip along its right edge";
    if (control)
        return std::unexpected(fmt::format(
            "the model point lies under the view's {}, which would take the click; turn, pan or zoom the view to "
            "clear it",
            *control));
    cx.command.outcome.data = json::JsonValue::object({{"normalized", normalized_json(*p)}});
    return qa_inject_click(cx.channel, cx.command, p->pos, request.button, request.modifiers, request.clicks);
}

std::expected<QaStep, std::string> qa_hover_world_in(QaVerbContext& cx, const UiQaBounds& viewport,
                                                     const qa::HoverWorld& request) {
    const auto p = qa_world_to_screen(cx.state.active_session().camera, viewport, request.point);
    if (!p) return std::unexpected(p.error());
    cx.command.outcome.data = json::JsonValue::object(
        {{"normalized", normalized_json(*p)}, {"x", double{p->pos.x}}, {"y", double{p->pos.y}}});
    return qa_inject_hover(cx.channel, p->pos);
}

std::expected<QaStep, std::string> qa_drag_viewport_in(QaVerbContext& cx, const UiQaBounds& viewport,
                                                       const qa::DragViewport& request) {
    const auto p = qa_world_to_screen(cx.state.active_session().camera, viewport, request.point);
    if (!p) return std::unexpected(p.error());
    const float dx = static_cast<float>(request.dx);
    const float dy = static_cast<float>(request.dy);
    const Pos2 end{p->pos.x + dx, p->pos.y + dy};
    if (!(end.x >= viewport.x && end.x <= viewport.x + viewport.width && end.y >= viewport.y &&
          end.y <= viewport.y + viewport.height)) {
        return std::unexpected(std::string("drag_viewport: the drag would leave the viewport"));
    }
    cx.command.outcome.data = json::JsonValue::object(
        {{"normalized", normalized_json(*p)}, {"from", point_json(p->pos)}, {"to", point_json(end)}});
    return qa_inject_drag(cx.channel, p->pos, dx, dy);
}

std::expected<QaStep, std::string> qa_drawing_click_on(QaVerbContext& cx, std::span<const UiQaNode> nodes,
                                                       const qa::DrawingClick& request) {
    if (auto refusal = drawing_mode_refusal(cx.state.active_session())) return std::unexpected(*refusal);
    const auto canvas =
        unique_node(nodes, AccessRole::Image, {ClickTarget::Kind::Name, std::string(kDrawingCanvasName)});
    if (!canvas) return std::unexpected(canvas.error());
    const DrawingModeState& mode = drawing_mode_state(cx.state.active_session());
    const SheetToCanvas mapping = [&mode](const UiQaBounds& b, double x, double y) {
        const Rect rect{{static_cast<float>(b.x), static_cast<float>(b.y)},
                        {static_cast<float>(b.x + b.width), static_cast<float>(b.y + b.height)}};
        return sheet_point_to_canvas(rect, mode, x, y);
    };
    const auto pos = qa_drawing_point_to_screen(*canvas, request.x_mm, request.y_mm, mapping);
    if (!pos) return std::unexpected(pos.error());
    return qa_inject_click(cx.channel, cx.command, *pos, PointerButton::Primary, {});
}

std::string qa_typed_number_text(double value) { return format_number(value); }

std::expected<QaStep, std::string> qa_set_value_in(QaVerbContext& cx, const UiAccessTree& tree,
                                                   const qa::SetValue& request) {
    std::size_t settable = 0;
    const std::vector<WidgetId> candidates = editable_fields_named(tree, request.name, settable);
    if (candidates.empty()) {
        return std::unexpected(fmt::format("no editable accessible field is named {}", qa_quoted(request.name)));
    }
    if (candidates.size() > 1) {
        return std::unexpected(
            fmt::format("field name {} is ambiguous ({} matching nodes)", qa_quoted(request.name), candidates.size()));
    }
    const AccessNode* node = ui_node_by_id(tree, candidates.front());
    if (!node) return std::unexpected(std::string("field vanished from the tree"));
    if (node->disabled) return std::unexpected(fmt::format("field {} is disabled", qa_quoted(request.name)));
    if (auto refusal = outside_open_prompt(cx.state, tree, node->bounds)) return std::unexpected(*refusal);
    AccessTable& table = cx.ui.access();

    if (settable == 0) {
        // A plain text field: focus it, select what it holds and type over it, as a user would.
        const std::string text = std::holds_alternative<std::string>(request.value.value)
                                     ? std::get<std::string>(request.value.value)
                                     : qa_typed_number_text(std::get<double>(request.value.value));
        // The focus request reaches the widget in the frame that takes the first batch.
        table.push_request({.target = node->id, .action = AccessAction::Focus, .data = {}});
        const Modifiers ctrl = Modifiers::with_ctrl();
        auto& queue = cx.channel.input.queue;
        queue.push_back({});
        queue.push_back({.events = {KeyEvent{Key::A, true, false, ctrl}}, .modifiers = ctrl});
        queue.push_back({.events = {KeyEvent{Key::A, false, false, ctrl}}, .modifiers = ctrl});
        queue.push_back({.events = {TextEvent{text}}, .modifiers = {}});
        cx.channel.input_delivered = true;
        cx.command.outcome.note =
            "typed through the text field: an accessibility focus request, Select All (Ctrl+A), then the text";
        return QaStep::await_input(QaStep::settle(
            {.kind = SettleThen::Kind::ReportValue, .target = node->id, .expected = text, .component = {}}));
    }

    AccessValue value;
    if (node->role == AccessRole::Slider || node->role == AccessRole::SpinButton) {
        if (const double* number = std::get_if<double>(&request.value.value)) {
            value = *number;
        } else {
            const std::string& text = std::get<std::string>(request.value.value);
            const auto parsed = parse_field_number(text);
            if (!parsed) {
                return std::unexpected(
                    fmt::format("field {} is numeric; {} is not a number", qa_quoted(request.name), qa_quoted(text)));
            }
            value = *parsed;
        }
    } else {
        std::visit([&](const auto& v) { value = v; }, request.value.value);
    }
    table.push_request({.target = node->id, .action = AccessAction::SetValue, .data = std::move(value)});
    cx.channel.input.queue.push_back({});  // the frame in which the widget takes the request
    cx.channel.input_delivered = true;
    return QaStep::await_input(
        QaStep::settle({.kind = SettleThen::Kind::ReportValue, .target = node->id, .expected = {}, .component = {}}));
}

// ---- the entry

std::optional<std::expected<QaStep, std::string>> qa_run_input_or_model_verb(QaVerbContext& cx) {
    using Result = std::expected<QaStep, std::string>;
    const auto with_nodes = [&](auto&& run) -> Result {
        auto nodes = current_nodes(cx);
        if (!nodes) return std::unexpected(nodes.error());
        return run(*nodes);
    };
    const auto with_viewport = [&](auto&& run) -> Result {
        auto viewport = current_viewport(cx);
        if (!viewport) return std::unexpected(viewport.error());
        return run(*viewport);
    };

    if (auto* r = request_as<qa::Click>(cx)) {
        return with_nodes([&](const auto& nodes) { return qa_click_on(cx, nodes, *r); });
    }
    if (auto* r = request_as<qa::SetValue>(cx)) {
        auto tree = current_tree(cx);
        if (!tree) return Result(std::unexpected(tree.error()));
        return qa_set_value_in(cx, *tree, *r);
    }
    // The verbs that act on the window outside any prompt: refused while one waits.
    if (request_as<qa::ClickViewport>(cx) || request_as<qa::PickWorld>(cx) || request_as<qa::DragViewport>(cx) ||
        request_as<qa::DrawingClick>(cx) || request_as<qa::Command>(cx) || request_as<qa::MateEntities>(cx) ||
        request_as<qa::ProjectCircle>(cx) || request_as<qa::RollbackBar>(cx)) {
        if (const auto title = open_prompt_title(cx.state)) return Result(std::unexpected(prompt_refusal_text(*title)));
    }
    if (auto* r = request_as<qa::ClickViewport>(cx)) {
        return with_viewport([&](const auto& v) { return qa_click_viewport_in(cx, v, *r); });
    }
    if (auto* r = request_as<qa::PickWorld>(cx)) {
        return with_viewport([&](const auto& v) { return qa_pick_world_in(cx, v, *r); });
    }
    if (auto* r = request_as<qa::HoverWorld>(cx)) {
        return with_viewport([&](const auto& v) { return qa_hover_world_in(cx, v, *r); });
    }
    if (auto* r = request_as<qa::DragViewport>(cx)) {
        return with_viewport([&](const auto& v) { return qa_drag_viewport_in(cx, v, *r); });
    }
    if (auto* r = request_as<qa::DrawingClick>(cx)) {
        if (auto refusal = drawing_mode_refusal(cx.state.active_session())) return Result(std::unexpected(*refusal));
        return with_nodes([&](const auto& nodes) { return qa_drawing_click_on(cx, nodes, *r); });
    }
    if (auto* r = request_as<qa::Command>(cx)) return qa_command_verb(cx, *r);
    if (auto* r = request_as<qa::MateEntities>(cx)) return qa_mate_entities_verb(cx, *r);
    if (auto* r = request_as<qa::ProjectCircle>(cx)) {
        return with_viewport([&](const auto& v) { return qa_project_circle_in(cx, v, *r); });
    }
    if (auto* r = request_as<qa::RollbackBar>(cx)) return qa_rollback_bar_verb(cx, *r);
    return std::nullopt;
}

}  // namespace cad::ui
