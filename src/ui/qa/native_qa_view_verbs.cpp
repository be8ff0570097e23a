// The test mode's window, view and camera verbs: ping, settle, screenshot, state, resize,
// set_pixels_per_point, standard_view, orbit, pan and zoom. None of them touches a document;
// the camera moves through the viewport's own navigation call, the window through requests the
// window shell applies after the frame. UI thread, inside the command loop.

#include <chrono>
#include <cmath>

#include "ui/kit/context.h"
#include "ui/qa/native_qa_verb_families.h"
#include "ui/state/app_state.h"
#include "ui/view3d/normal_to.h"
#include "ui/view3d/viewport_panel.h"

namespace cad::ui {

namespace {

constexpr auto kWindowWait = std::chrono::seconds(10);

double at_least_one(double v) { return v >= 1.0 ? v : 1.0; }  // NaN becomes 1 too

Pos2 points(double x, double y) { return {static_cast<float>(x), static_cast<float>(y)}; }

// Moves the camera as the viewport's mouse navigation would, over the viewport's size.
QaVerbResult navigate(QaVerbContext& cx, const NavigationStep& step, std::string note) {
    const auto size = qa_viewport_size(cx.ui, cx.access);
    apply_navigation(cx.state.active_session().camera, step, points(size[0], size[1]));
    cx.command.outcome.note = std::move(note);
    return QaStep::settle();
}

}  // namespace

std::array<double, 2> qa_viewport_size(const UiContext& ui, const QaAccessSource& access) {
    if (access) {
        if (const auto tree = access()) {
            const auto nodes = collect_ui_nodes(*tree);
            if (const auto bounds = qa_viewport_bounds(nodes)) return {bounds->width, bounds->height};
        }
    }
    const Pos2 screen = ui.input().screen_size();
    return {at_least_one(screen.x), at_least_one(screen.y)};
}

QaVerbResult qa_verb(QaVerbContext&, const qa::Ping&) { return QaStep::finish(); }

// The request's timeout is already the command's deadline.
QaVerbResult qa_verb(QaVerbContext&, const qa::Settle&) { return QaStep::settle(); }

QaVerbResult qa_verb(QaVerbContext&, const qa::Screenshot&) { return qa_settle_then(SettleThen::Kind::Screenshot); }

QaVerbResult qa_verb(QaVerbContext&, const qa::State&) { return qa_settle_then(SettleThen::Kind::State); }

QaVerbResult qa_verb(QaVerbContext& cx, const qa::Resize& request) {
    cx.ui.request_inner_size(request.width, request.height);
    qa_shorten_deadline(cx.command, kWindowWait);
    return QaStep::resize(request.width, request.height);
}

QaVerbResult qa_verb(QaVerbContext& cx, const qa::SetPixelsPerPoint& request) {
    if (request.value == 0.0f) {
        cx.ui.set_zoom_factor(1.0f);
    } else {
        // The frame's pixels per point already include the zoom in force.
        const float platform = cx.ui.input().pixels_per_point() / cx.ui.zoom_factor();
        cx.ui.set_zoom_factor(request.value / (platform > 0.0f ? platform : 1.0f));
    }
    return QaStep::settle();
}

QaVerbResult qa_verb(QaVerbContext& cx, const qa::StandardView& request) {
    if (!request.target.standard) {
        if (!normal_to_selection(ViewContext{cx.state})) {
            return std::unexpected("normal_to needs a selected planar face or sketch: " + cx.state.status_text);
        }
        return QaStep::settle();
    }
    if (auto run = qa_run_app_command(cx.state, command::standard_view(*request.target.standard)); !run) {
        return std::unexpected(run.error());
    }
    return QaStep::settle();
}

QaVerbResult qa_verb(QaVerbContext& cx, const qa::Orbit& request) {
    NavigationStep step;
    step.orbit = points(request.dx, request.dy);
    return navigate(cx, step, "viewport middle-drag camera call (Camera::orbit)");
}

QaVerbResult qa_verb(QaVerbContext& cx, const qa::Pan& request) {
    NavigationStep step;
    step.pan = points(request.dx, request.dy);
    return navigate(cx, step, "viewport pan-drag camera call (Camera::pan)");
}

QaVerbResult qa_verb(QaVerbContext& cx, const qa::Zoom& request) {
    const auto size = qa_viewport_size(cx.ui, cx.access);
    NavigationStep step;
    step.zoom_notches = request.notches;
    step.zoom_at = points(size[0] * 0.5, size[1] * 0.5);
    return navigate(cx, step, "viewport wheel camera call (Camera::zoom_toward at the centre)");
}

}  // namespace cad::ui
