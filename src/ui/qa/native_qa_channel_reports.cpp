// The reports a command builds once the application has settled: the state object with the
// viewport's layout, an accessible field's value, the rollback position, the session report, and
// the mate-entity refusal while there are no assemblies. UI thread only; the application state
// is read, never changed (the session report parks and unparks tabs as it reads them).

#include <cmath>

#include <fmt/format.h>

#include "json/debug_text.h"
#include "ui/kit/context.h"
#include "ui/qa/native_qa_channel.h"
#include "ui/qa/native_qa_report.h"
#include "ui/shell/core/shell_app_state.h"
#include "ui/state/app_state.h"
#include "ui/state/document_tabs.h"
#include "ui/state/session_summaries.h"

namespace cad::ui {

namespace {

// Takes the four edges, not a position and a size. The differences are formed in float and only
// then widened for the JSON numbers.
json::JsonValue rect_value(float left, float top, float right, float bottom) {
    json::JsonValue r = json::JsonValue::object();
    r["height"] = json::float_value(static_cast<double>(bottom - top));
    r["width"] = json::float_value(static_cast<double>(right - left));
    r["x"] = json::float_value(static_cast<double>(left));
    r["y"] = json::float_value(static_cast<double>(top));
    return r;
}

// The nodes and the viewport both come from one reading of the accessibility tree. Without an
// access source or a tree, the snapshot is built from no nodes and no viewport, and no layout is
// added.
json::JsonValue state_object(UiContext& ui, AppState& app, const QaAccessSource& access) {
    std::vector<UiQaNode> nodes;
    std::optional<UiQaBounds> viewport;
    if (auto tree = access ? access() : std::nullopt) {
        nodes = collect_ui_nodes(*tree);
        if (auto bounds = qa_viewport_bounds(nodes)) viewport = *bounds;
    }
    json::JsonValue object = qa_with_session_report(qa_state_snapshot(app, nodes, viewport), app);
    // The layout goes inside the snapshot's own "viewport" object, so it is left out when the
    // snapshot has none, even if the bounds are known.
    const auto it = object.find("viewport");
    if (viewport && it != object.end() && it->is_object())
        (*it)["layout"] = qa_viewport_layout(*viewport, explorer_state(app).open != 0, ui.input().pixels_per_point());
    return object;
}

}  // namespace

std::string qa_optional_debug_text(const std::optional<std::string>& text) { return json::debug_text(text); }

// The strip lies along the right edge. The overlay area ends where the strip begins, while the
// task pane's rectangle includes the strip and, when expanded, up to 330 units to its left.
json::JsonValue qa_viewport_layout(const UiQaBounds& viewport, bool task_pane_expanded, float pixels_per_point) {
    // A scale that is not finite counts as 1 and a small, zero or negative one as 0.25, which
    // keeps the division below finite.
    const float d = std::isfinite(pixels_per_point) ? std::max(pixels_per_point, 0.25f) : 1.0f;
    const auto x = static_cast<float>(viewport.x);
    const auto y = static_cast<float>(viewport.y);
    const auto width = static_cast<float>(viewport.width);
    const auto height = static_cast<float>(viewport.height);
    // The strip spans at least 44 physical pixels.
    float s = 44.0f / d;
    // The rounded quotient, multiplied back, can land just under 44, so it is moved up to the next
    // float.
    if (s * d < 44.0f) s = std::nextafter(s, INFINITY);
    // At a scale of 1 the strip is 44 units wide; at 2 it would be 22 and is raised to 32. A
    // viewport narrower than the strip then limits it to its own width.
    s = std::max(s, 32.0f);
    s = std::min(s, std::max(width, 0.0f));
    // For a viewport 1000 wide at x 0 and scale 1, the expanded pane is 44 + 330 = 374 wide and
    // starts at 626, while the overlay area ends at 956. In one 200 wide, the pane takes all 200.
    const float w = s + (task_pane_expanded ? std::min(std::max(width - s, 0.0f), 330.0f) : 0.0f);
    const float right = x + width;
    const float bottom = y + height;
    json::JsonValue layout = json::JsonValue::object();
    layout["overlay_area"] = rect_value(x, y, std::max(right - s, x), bottom);
    layout["task_pane"] = rect_value(std::max(right - w, x), y, right, bottom);
    return layout;
}

json::JsonValue qa_with_session_report(std::optional<json::JsonValue> data, AppState& app) {
    json::JsonValue object = data && data->is_object() ? std::move(*data) : json::JsonValue::object();
    json::JsonValue sessions = json::JsonValue::array();
    for (const SessionSummary& summary : collect_session_summaries(app)) {
        auto one = qa_session_json(summary);
        if (!one) {
            // One session that cannot be expressed turns the whole list into null, so that a
            // shortened list is not taken for a complete one. The index and the count are still
            // reported.
            sessions = nullptr;
            break;
        }
        sessions.push_back(std::move(*one));
    }
    object["sessions"] = std::move(sessions);
    object["session_index"] = static_cast<std::uint64_t>(app.active_tab);
    object["session_count"] = static_cast<std::uint64_t>(tab_count(app));
    return object;
}

// Changes nothing of the command but its outcome; the step machine answers the command right after
// this returns. State, ReportValue and Rollback replace data collected earlier, whereas Sessions
// adds to it.
void qa_run_report(SettleThen::Kind kind, const SettleThen& then, QaActiveCommand& command, UiContext& ui,
                   AppState& app, const QaAccessSource& access) {
    QaOutcome& outcome = command.outcome;
    switch (kind) {
        case SettleThen::Kind::State: outcome.data = state_object(ui, app, access); return;
        case SettleThen::Kind::ReportValue: {
            // Stays empty when there is no tree, no node with the target id or no value on that
            // node; the report shows null for each of these.
            std::optional<std::string> value;
            if (auto tree = access ? access() : std::nullopt) {
                if (const AccessNode* node = ui_node_by_id(*tree, then.target)) value = ui_node_value(*tree, *node);
            }
            json::JsonValue data = json::JsonValue::object();
            data["value"] = value ? json::JsonValue(*value) : json::JsonValue(nullptr);
            outcome.data = std::move(data);
            // Compared only when the command expects a text. An absent value differs from every
            // expected text, and the data is kept beside the error so the driver sees what was
            // read.
            if (then.expected && value != then.expected)
                outcome.error = fmt::format("the field reads {} after typing {}", qa_optional_debug_text(value),
                                            json::debug_text(*then.expected));
            return;
        }
        case SettleThen::Kind::MateEntities: {
            auto data = qa_mate_entities_data(app.active_session(), then.component);
            if (data) {
                outcome.data = std::move(*data);
            } else {
                outcome.error = std::move(data.error());
            }
            return;
        }
        case SettleThen::Kind::Rollback: {
            json::JsonValue data = json::JsonValue::object();
            const auto& index = app.active_session().part.rollback_index;
            data["rollback_index"] = index ? json::JsonValue(static_cast<std::uint64_t>(*index)) : json::JsonValue();
            outcome.data = std::move(data);
            return;
        }
        case SettleThen::Kind::Sessions: outcome.data = qa_with_session_report(std::move(outcome.data), app); return;
        case SettleThen::Kind::Finish:
        // These two are dealt with in the step machine and leave the outcome as it is.
        case SettleThen::Kind::Screenshot: return;
    }
}

}  // namespace cad::ui
