#include "ui/view3d/viewport_panel.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "cad_core/log.h"
#include "document/bodies.h"
#include "ui/kit/access_descriptions.h"
#include "ui/kit/draw_list_painter.h"
#include "ui/kit/input_queries.h"
#include "ui/kit/widget_records.h"
#include "ui/kit/widgets.h"
#include "ui/state/app_state.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/part_questions.h"
#include "ui/state/requests.h"
#include "ui/state/selection.h"
#include "ui/state/session_results.h"
#include "ui/state/session_services.h"
#include "ui/state/tab_in_context.h"
#include "ui/view3d/box_selection.h"
#include "ui/view3d/core/pick_candidates.h"
#include "ui/view3d/explorer_geometry.h"
#include "ui/view3d/floating_bars.h"
#include "ui/view3d/in_context_scene.h"
#include "ui/view3d/named_view_window.h"
#include "ui/view3d/overlays.h"
#include "ui/view3d/plane_drag.h"
#include "ui/view3d/pointer_routing.h"
#include "ui/view3d/reference_planes.h"
#include "ui/view3d/section_handle.h"
#include "ui/view3d/view3d_kept_state.h"
#include "ui/view3d/viewport_menus.h"
#include "ui/view3d/viewport_mode.h"
#include "ui/view3d/viewport_windows_state.h"
#include "ui/view3d/zoom_fit.h"
#include "viewport/paint_callback.h"
#include "viewport/pick.h"

namespace cad::ui {

// ---- navigation ------------------------------------------------------------------------------

NavigationStep navigation_step(const NavigationInput& in, MiddleLatch latch) {
    NavigationStep step;
    // The latch is decided when a drag starts with the middle button; until then (and outside a
    // middle drag) it reads from where the pointer is.
    if (in.drag_started && in.middle_down) {
        latch = (in.over_heads_up || in.over_explorer) ? MiddleLatch::Blocked
                                                       : (in.busy ? MiddleLatch::Blocked : MiddleLatch::Allowed);
    }
    bool latch_blocks = false;
    if (latch == MiddleLatch::Unset) {
        latch_blocks = in.over_heads_up || in.over_explorer || in.busy;
    } else {
        latch_blocks = latch == MiddleLatch::Blocked;
    }
    step.latch = latch;

    const bool orbit_input = in.focused && in.dragged && in.middle_down && !latch_blocks && !in.busy;
    const bool pan_input =
        in.focused && in.dragged && in.right_down && !in.over_heads_up && !in.over_explorer && !in.busy;
    if (orbit_input && !in.shift) {
        step.orbit = in.pointer_delta;
        step.activity = ViewportActivity::Orbiting;
    } else if (orbit_input || pan_input) {
        step.pan = in.pointer_delta;
        step.activity = ViewportActivity::Panning;
    }

    const bool zoom = in.scroll_y != 0.0f && in.hovered && !in.busy && !in.over_heads_up && !in.over_tree_overlay &&
                      !in.over_explorer;
    if (zoom) {
        step.zoom_notches = static_cast<double>(in.scroll_y) / 50.0;
        step.zoom_at = in.hover_pos;
    }

    if (step.activity == ViewportActivity::Idle) {
        if (zoom) {
            step.activity = ViewportActivity::Zooming;
        } else if (in.interaction_holds_pointer) {
            step.activity = in.sketch_mode ? ViewportActivity::Sketching : ViewportActivity::Selecting;
        } else if (in.sketch_mode && in.sketch_tool_active) {
            step.activity = ViewportActivity::SketchTool;
        }
    }
    return step;
}

void apply_navigation(Camera& camera, const NavigationStep& step, Pos2 view_size) {
    if (step.orbit) camera_orbit(camera, step.orbit->x, step.orbit->y);
    if (step.pan) camera_pan(camera, step.pan->x, step.pan->y, view_size.y);
    if (step.zoom_notches) {
        if (step.zoom_at) {
            camera_zoom_at_cursor(camera, *step.zoom_notches, step.zoom_at->x, step.zoom_at->y, view_size.x,
                                  view_size.y);
        } else {
            camera_zoom(camera, *step.zoom_notches);
        }
    }
}

namespace {

constexpr std::array<std::string_view, 5> kActivityTexts{"Orbiting viewport", "Panning viewport", "Zooming viewport",
                                                         "Selecting", "Sketching"};
constexpr std::string_view kReady = "Ready";
}  // namespace

std::optional<std::string_view> activity_status_text(ViewportActivity activity) {
    const auto i = static_cast<std::size_t>(activity);
    if (i >= 1 && i <= kActivityTexts.size()) return kActivityTexts[i - 1];
    return std::nullopt;
}

void update_activity_status(std::string& status, ViewportActivity activity) {
    if (auto text = activity_status_text(activity)) {
        if (status != *text) status = std::string(*text);
        return;
    }
    if (std::find(kActivityTexts.begin(), kActivityTexts.end(), status) != kActivityTexts.end()) {
        status = std::string(kReady);
    }
}

ViewportCursor viewport_cursor(ViewportActivity activity, bool over_controls) {
    if (over_controls) return ViewportCursor::PointingHand;
    switch (activity) {
        case ViewportActivity::Idle: return ViewportCursor::Grab;
        case ViewportActivity::Orbiting:
        case ViewportActivity::Panning:
        case ViewportActivity::Selecting: return ViewportCursor::Grabbing;
        case ViewportActivity::Zooming: return ViewportCursor::AllScroll;
        case ViewportActivity::Sketching:
        case ViewportActivity::SketchTool: return ViewportCursor::Crosshair;
    }
    return ViewportCursor::Grab;
}

// ---- explorer band and fit aspect -------------------------------------------------------------

float explorer_band_width(float pixels_per_point, float view_width) {
    float ppp = std::isfinite(pixels_per_point) ? pixels_per_point : 1.0f;
    ppp = std::max(ppp, 0.25f);
    float band = 44.0f / ppp;
    // The band must cover 44 whole pixels: a quotient that rounds below that is raised one step.
    if (band * ppp < 44.0f) band = std::nextafter(band, INFINITY);
    band = std::max(band, 32.0f);
    return std::min(band, std::max(view_width, 0.0f));
}

double viewport_fit_aspect(float width, float height, float explorer_width) {
    const double free_width = std::max<double>(width - 2.0 * explorer_width, 0.4 * width);
    return std::max(free_width, 1.0) / std::max<double>(height, 1.0);
}

// ---- theme -------------------------------------------------------------------------------------

ViewportTheme viewport_theme(bool dark) {
    if (dark) {
        return {Color32::opaque(4, 6, 11), Color32::opaque(0, 2, 7), {76, 85, 97}, {154, 166, 180}, 0.45f, 0.35f};
    }
    return {
        Color32::opaque(212, 219, 227), Color32::opaque(188, 195, 203), {228, 232, 236}, {138, 148, 160}, 0.62f, 0.25f};
}

ViewportAppearance viewport_appearance(bool dark) {
    const ViewportTheme t = viewport_theme(dark);
    auto unit = [](std::uint8_t c) { return static_cast<float>(c) / 255.0f; };
    ViewportAppearance a;
    a.background = {unit(t.background_top.r), unit(t.background_top.g), unit(t.background_top.b)};
    a.material = {unit(t.color_a[0]), unit(t.color_a[1]), unit(t.color_a[2])};
    a.face_floor = t.scalar_a;
    a.grid_color = {unit(t.color_b[0]), unit(t.color_b[1]), unit(t.color_b[2]), t.scalar_b};
    return a;
}

// ---- the busy flag --------------------------------------------------------------------------------

namespace {

// The palette, a context menu of the view, or a click that only closed a toolbar menu.
bool viewport_busy(const AppState& app, bool click_closed_menu) {
    // Each menu counts in the mode that draws it (and closes it when its pop-up is gone).
    const EditorMode mode = app.active_session().editor_mode;
    const bool face_menu = mode == EditorMode::Part && app.active_session().face_menu_item.has_value();
    const bool component_menu =
        mode == EditorMode::Assembly && viewport_windows(app.active_session()).component_menu.has_value();
    return app.command_palette_open || face_menu || component_menu || click_closed_menu;
}

}  // namespace

// ---- ending interactions ------------------------------------------------------------------------

namespace {

void cancel_viewport_drags(AppState& app) {
    if (app.active_session().section_drag_active) {
        app.active_session().section_drag_active = false;
        app.active_session().section_status_text.reset();
        app.status_text = "Section drag cancelled";
    }
    if (view3d_app_state(app).box_selection.active) {
        view3d_app_state(app).box_selection.active = false;
        app.status_text = "Selection cancelled";
    }
    cancel_plane_drag(ViewContext{app});
    // The modes' drags: a feature handle's, then a sketch drag or selection box (the sketch is
    // put back).
    for (EditorMode mode : {EditorMode::Part, EditorMode::Sketch, EditorMode::Sketch3d, EditorMode::Assembly})
        viewport_mode(mode).cancel_drags(app);
}

}  // namespace

void viewport_drag_end(AppState& app, bool focused, bool escape, bool primary_released, bool middle_released) {
    if (!focused || escape) {
        app.middle_drag_latch = MiddleLatch::Unset;
        cancel_viewport_drags(app);
        return;
    }
    if (middle_released) app.middle_drag_latch = MiddleLatch::Unset;
    if (primary_released) cancel_viewport_drags(app);
}

// ---- display meshes ------------------------------------------------------------------------------

namespace {

// The rebuild result's outcomes lent to a RebuildState for one lookup pass, and given back.
class BorrowedOutcomes {
public:
    explicit BorrowedOutcomes(PartRebuildResult& result) : result_(result) {
        state_.bodies = result.bodies;
        state_.body_shapes = result.shapes;
        state_.outcomes.swap(result.feature_results);
    }
    ~BorrowedOutcomes() { state_.outcomes.swap(result_.feature_results); }
    BorrowedOutcomes(const BorrowedOutcomes&) = delete;
    BorrowedOutcomes& operator=(const BorrowedOutcomes&) = delete;
    const RebuildState& state() const { return state_; }

private:
    PartRebuildResult& result_;
    RebuildState state_;
};

}  // namespace

void complete_display_meshes(ViewContext context) {
    PartRebuildResult& result = context.session.rebuild_result();
    std::vector<std::pair<BodyEntry, FeatureId>> missing;
    {
        std::optional<BorrowedOutcomes> borrowed;
        for (const BodyEntry& body : result.bodies) {
            if (context.session.body_mesh_cache().contains(body.key)) continue;
            std::optional<FeatureId> owner = body_owner(context.session, body);
            if (!owner) {
                if (!borrowed) borrowed.emplace(result);
                owner = feature_owning_body(borrowed->state(), context.session.part, body.body);
            }
            if (owner) missing.emplace_back(body, *owner);
        }
    }
    for (const auto& [body, owner] : missing) {
        auto mesh = context.kernel().tessellate(body.shape, 0.1);
        if (!mesh) {
            log_target("ui::viewport_panel")->warn("tessellation unavailable error={}", mesh.error().to_string());
            continue;
        }
        auto shared = std::make_shared<const BodyMesh>(std::move(*mesh));
        result.meshes_by_body.insert_or_assign(body.key, *shared);
        result.meshes_by_feature.insert_or_assign(owner, *shared);
        result.body_owners.insert_or_assign(body.key, owner);
        context.session.feature_mesh_cache().insert_or_assign(owner, shared);
        context.session.body_mesh_cache().insert_or_assign(body.key, std::move(shared));
    }
}

// ---- the scene -----------------------------------------------------------------------------------

namespace {

constexpr std::array<float, 4> kPreviewColor{0.894f, 0.910f, 0.925f, 1.0f};

// The flat pattern stands for the whole part; it takes no picks, since its faces name no face
// of the folded body.
SceneInstance flat_pattern_instance(const DocumentSession& session) {
    SceneInstance flat;
    flat.mesh = session.flat_pattern.mesh;
    flat.vertex_points = std::make_shared<const std::vector<Vec3f>>();
    flat.key = session.instance_key;
    flat.pickable = 0;
    flat.display_mode = kFrameDisplayMode;
    return flat;
}

// Notes the first frame whose scene draws a mesh of the model and, in a later frame, when the
// window presented it.
void note_model_on_screen(DocumentSession& session, const UiContext& ctx, const ViewportScene& scene) {
    if (session.model_shown_at) return;
    if (session.model_drawn_frame) {
        const auto& presented = ctx.last_presented();
        if (presented && presented->frame >= *session.model_drawn_frame) session.model_shown_at = presented->at;
        return;
    }
    if (std::ranges::any_of(scene.instances, [](const SceneInstance& i) { return i.mesh && !i.mesh->indices.empty(); }))
        session.model_drawn_frame = ctx.frame_number();
}

}  // namespace

ViewportResponse sketch_input_response(const ViewportResponse& response, bool pick_opened_sketch) {
    ViewportResponse out = response;
    if (pick_opened_sketch) out.clicked = false;
    return out;
}

ViewportScene part_viewport_scene(ConstViewContext state) {
    ViewportScene scene;
    const PartSceneContext context{
        .state = state.session,
        .selection = state.session.selection,
        .hovered = state.session.hovered.value_or(SelectionItem{}),
        .highlight = true,
        .tint = std::nullopt,
        .highlight_ids =
            [&state](const FeatureId& owner) {
                HighlightLists lists = part_body_highlights(state.session, owner);
                return PartSceneContext::HighlightIds{std::move(lists.faces), std::move(lists.edges)};
            },
        .feature_faces = [&state](const FeatureId& feature) { return feature_faces_on_body(state.session, feature); }};
    if (state.session.flat_pattern.shown && state.session.flat_pattern.mesh) {
        scene.instances.push_back(flat_pattern_instance(state.session));
        return scene;
    }
    for (const BodyEntry& body : state.session.rebuild_result().bodies) {
        if (!is_body_visible(state.session.part, body.body)) continue;
        if (auto instance = part_scene_instances(context, body)) scene.instances.push_back(std::move(*instance));
    }
    // A part edited in its assembly is shown where it sits among the other components; they are
    // drawn only, and a click on one is refused by the pointer routing.
    for (SceneInstance& instance : assembly_scene_instances(state.session).instances) {
        instance.pickable = 0;
        scene.instances.push_back(std::move(instance));
    }
    if (state.session.preview_display() && state.session.preview_display()->mesh) {
        SceneInstance preview;
        preview.mesh = state.session.preview_display()->mesh;
        preview.vertex_points = std::make_shared<const std::vector<Vec3f>>();
        preview.key = state.session.preview_display()->instance.bytes();
        preview.color = kPreviewColor;
        preview.pickable = 0;
        preview.ghost = true;
        preview.display_mode = kFrameDisplayMode;
        scene.instances.push_back(std::move(preview));
    }
    // Reference meshes are shown beside the bodies; they take no picks, naming no face of the part.
    for (const auto& [id, ref] : state.session.part.reference_meshes) {
        if (!ref.visible) continue;
        std::shared_ptr<const BodyMesh> loaded = viewport_mode(EditorMode::Part).reference_mesh(state.session, id);
        if (!loaded) continue;
        SceneInstance mesh;
        mesh.mesh = std::move(loaded);
        mesh.vertex_points = std::make_shared<const std::vector<Vec3f>>();
        mesh.key = id.bytes();
        mesh.pickable = 0;
        mesh.display_mode = kFrameDisplayMode;
        scene.instances.push_back(std::move(mesh));
    }
    return scene;
}

// ---- the panel -----------------------------------------------------------------------------------

namespace {

ImU32 imgui_color(Color32 c) { return to_imgui_color(c); }

void set_cursor(ViewportCursor cursor) {
    // The toolkit knows no grab or crosshair shapes; these are the nearest it has.
    switch (cursor) {
        case ViewportCursor::Grab:
        case ViewportCursor::Crosshair: ImGui::SetMouseCursor(ImGuiMouseCursor_Arrow); break;
        case ViewportCursor::Grabbing:
        case ViewportCursor::AllScroll: ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeAll); break;
        case ViewportCursor::PointingHand: ImGui::SetMouseCursor(ImGuiMouseCursor_Hand); break;
    }
}

ViewportResponse view_interaction(UiContext& ctx, const Rect& rect) {
    ViewportResponse r;
    r.rect = rect;
    ImGui::SetCursorScreenPos(ImVec2(rect.min.x, rect.min.y));
    const ImVec2 size(std::max(rect.width(), 1.0f), std::max(rect.height(), 1.0f));
    ImGui::InvisibleButton(
        "##viewport", size,
        ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight | ImGuiButtonFlags_MouseButtonMiddle);
    const bool active = ImGui::IsItemActive();
    const bool was_active = active || ImGui::IsItemDeactivated();
    r.hovered = ImGui::IsItemHovered();
    // The view's accessible node and widget rectangle: the test mode finds the viewport by them
    // and checks that its clicks land on it.
    {
        const Response item = last_item_response(ctx, true);
        record_drawn_widget(ctx, item.id, rect);
        describe_widget(ctx, item, [] { return describe_area_image(kViewportImageName); });
    }
    const InputState& in = ctx.input();
    for (PointerButton b : {PointerButton::Primary, PointerButton::Secondary, PointerButton::Middle}) {
        const ButtonFrame& f = in.button(b);
        if (was_active && f.drag_started) r.drag_started = true;
        if (was_active && f.dragging) r.dragged = true;
        if (was_active && f.drag_stopped) r.drag_stopped = true;
    }
    r.clicked = was_active && in.button(PointerButton::Primary).clicked;
    r.secondary_clicked = was_active && in.button(PointerButton::Secondary).clicked;
    r.pointer = in.interact_pos();
    return r;
}

bool sketch_mode(EditorMode mode) { return mode == EditorMode::Sketch || mode == EditorMode::Sketch3d; }

}  // namespace

ViewportResponse show_viewport_panel(UiContext& ctx, const Rect& region, AppState& app) {
    if (app.active_session().editor_mode == EditorMode::Drawing) return {};

    // What the last frame opened (the value box of a feature handle): a box opened by this frame's
    // double click first shows next frame, so that the click stays the view's.
    viewport_mode(app.active_session().editor_mode).begin_frame(ctx, app);

    // 2. The whole region senses hover, clicks and drags.
    ViewportResponse response = view_interaction(ctx, region);
    const Rect& rect = response.rect;

    // 3. Background: the theme's vertical gradient.
    const bool dark = app.theme == ThemeMode::dark;
    const ViewportTheme theme = viewport_theme(dark);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->PushClipRect(ImVec2(rect.min.x, rect.min.y), ImVec2(rect.max.x, rect.max.y), true);
    draw->AddRectFilledMultiColor(ImVec2(rect.min.x, rect.min.y), ImVec2(rect.max.x, rect.max.y),
                                  imgui_color(theme.background_top), imgui_color(theme.background_top),
                                  imgui_color(theme.background_bottom), imgui_color(theme.background_bottom));

    // 4. Input, read once.
    const ViewportInput input = ctx_viewport_input(ctx);
    const InputState& in = ctx.input();

    // 5. Camera animation.
    const bool animating = camera_advance_animation(app.active_session().camera, in.delta_time());

    // 6-8. Hover position, the band the explorer takes and the fit aspect.
    std::optional<Pos2> hover;
    if (response.hovered) {
        if (auto p = in.hover_pos()) hover = *p - rect.min;
    }
    const bool explorer_open = session_services().explorer_open(app);
    const float explorer_width =
        explorer_panel_rect(rect, explorer_geometry(rect.width(), in.pixels_per_point()), explorer_open).width();
    const bool over_explorer =
        response.hovered && pointer_over_explorer(rect, in.hover_pos(), explorer_open, in.pixels_per_point());
    app.viewport_aspect = viewport_fit_aspect(rect.width(), rect.height(), explorer_width);
    app.viewport_height_px = static_cast<double>(in.pixels_per_point()) * std::max(rect.height(), 0.0f);

    // The heads-up toolbar and the view cube take the pointer and the click before navigation
    // and picking see them; a click they used is no click on the model.
    const bool escape = input.escape && !ImGui::GetIO().WantTextInput;
    const std::optional<Pos2> pointer = response.hovered ? in.hover_pos() : std::nullopt;
    const bool primary_click = response.clicked;
    const Rect uncovered{rect.min, {std::max(rect.min.x, rect.max.x - explorer_width), rect.max.y}};
    const ViewOverlayState overlays = view_overlays_early(app, rect, pointer, primary_click, escape, uncovered);
    if (overlays.took_click) response.clicked = false;

    // 9. Busy: a window or menu standing over the view keeps the pointer from navigating it. The
    // value box of a feature handle does too, but its handle stays live: the box hangs on it and
    // follows the value the handle shows.
    const bool handles_busy = viewport_busy(app, overlays.closed_menu);
    const bool busy = handles_busy || viewport_mode(EditorMode::Part).value_box_open(app.active_session());

    // 10-11. Escape while no text field holds the keyboard, and focus loss, end the drags before
    // navigation.
    viewport_drag_end(app, input.has_focus, escape, false, false);
    ViewportMode& mode = viewport_mode(app.active_session().editor_mode);
    ViewportFrame frame{.ctx = ctx,
                        .state = app,
                        .response = response,
                        .rect = rect,
                        .hover = hover,
                        .escape = escape,
                        .busy = handles_busy,
                        .over_controls = overlays.over_controls(),
                        .over_explorer = over_explorer,
                        .activity = ViewportActivity::Idle,
                        .handles = {},
                        .held = false,
                        .opened_sketch = false};
    mode.before_navigation(frame);

    // 12. Navigation and the status text.
    NavigationInput nav;
    nav.hovered = response.hovered;
    nav.drag_started = response.drag_started;
    nav.dragged = response.dragged;
    nav.middle_down = in.button(PointerButton::Middle).down;
    nav.right_down = in.button(PointerButton::Secondary).down;
    nav.shift = input.shift;
    nav.focused = input.has_focus;
    nav.pointer_delta = in.pointer_delta();
    nav.scroll_y = input.scroll_y;
    nav.hover_pos = hover;
    nav.size = rect.size();
    nav.busy = busy;
    nav.over_heads_up = overlays.over_heads_up;
    nav.over_explorer = over_explorer;
    nav.sketch_mode = sketch_mode(app.active_session().editor_mode);
    // A component move waiting to become an undo step does not count: a position typed or dragged
    // in the component's properties leaves one pending while its field is held, with the pointer
    // away from the view, and "Selecting" would stand on the status line all that while. The
    // gizmo drag that makes one reports its move when it ends.
    nav.interaction_holds_pointer = app.active_session().section_drag_active ||
                                    view3d_app_state(app).box_selection.active ||
                                    view3d_live_tab(app).plane_drag.has_value() ||
                                    viewport_mode(EditorMode::Part).drag_under_way(app.active_session());
    // Sketch mode: a drag or selection box of the Select tool holds the pointer; a drawing tool
    // keeps the primary button for itself.
    nav.interaction_holds_pointer =
        nav.interaction_holds_pointer || viewport_mode(EditorMode::Sketch).drag_under_way(app.active_session());
    nav.sketch_tool_active = viewport_mode(EditorMode::Sketch).tool_holds_primary(app.active_session());
    const NavigationStep step = navigation_step(nav, app.middle_drag_latch);
    app.middle_drag_latch = step.latch;
    apply_navigation(app.active_session().camera, step, rect.size());
    // A sketch drag that can move nothing leaves its reason on the status line.
    const bool held_still = viewport_mode(EditorMode::Sketch).drag_explains_status(app.active_session());
    if (!held_still) update_activity_status(app.status_text, step.activity);
    if (response.hovered) set_cursor(viewport_cursor(step.activity, overlays.over_controls() || over_explorer));

    // 13. Escape in part mode empties the selection, unless the feature tree holds the keys or
    // the New Document window is open.
    if (escape && app.active_session().editor_mode == EditorMode::Part &&
        !part_questions().tree_has_keyboard(app.active_session().wings) && !app.new_document_open)
        clear_selection(PartContext{app});

    // 15. Display meshes and the section view.
    if (app.active_session().editor_mode != EditorMode::Assembly) {
        complete_display_meshes(ViewContext{app});
        sync_in_context_bodies(app.active_session());
        request_section_clip(app.active_session());
        viewport_mode(EditorMode::Part).prepare_display(app);
    }

    // 16-20. The pointer in a part: hover, clicks and the window selection, over the instances
    // drawn this frame. The scene is made again when they changed what it highlights.
    ViewportScene scene = app.active_session().editor_mode == EditorMode::Assembly
                              ? ViewportScene{}
                              : part_viewport_scene(ConstViewContext{app});
    frame.activity = step.activity;
    // Project Geometry picks the model's edges and faces from inside the sketch.
    const bool picks_model = app.active_session().editor_mode == EditorMode::Part ||
                             viewport_mode(app.active_session().editor_mode).picks_part_model(app.active_session());
    if (picks_model) {
        const ButtonFrame& primary = in.button(PointerButton::Primary);
        const Modifiers& keys = in.modifiers();
        PartPointerInput part_pointer;
        part_pointer.hover = over_explorer ? std::nullopt : hover;
        if (response.clicked && response.pointer) part_pointer.click = *response.pointer - rect.min;
        part_pointer.box.drag_started = response.drag_started && primary.drag_started;
        part_pointer.box.drag_stopped = primary.drag_stopped || !primary.down;
        if (in.press_origin() && part_pointer.box.drag_started)
            part_pointer.box.pointer = *in.press_origin() - rect.min;
        if (!part_pointer.box.drag_started && in.hover_pos()) part_pointer.box.pointer = *in.hover_pos() - rect.min;
        part_pointer.view_size = rect.size();
        part_pointer.shift = keys.shift;
        part_pointer.ctrl = keys.ctrl || keys.command;
        // The toolbar and the cube hold the pointer they are under.
        part_pointer.blocked = busy || overlays.over_controls() || over_explorer;
        part_pointer.holds_pointer =
            step.activity != ViewportActivity::Idle && step.activity != ViewportActivity::Zooming;
        // A Ctrl-drag from a plane or planar face makes an offset plane instead of a window.
        PlaneDragInput plane_input;
        plane_input.drag_started = part_pointer.box.drag_started;
        plane_input.drag_stopped = part_pointer.box.drag_stopped;
        if (in.press_origin()) plane_input.press = *in.press_origin() - rect.min;
        if (in.hover_pos()) plane_input.pointer = *in.hover_pos() - rect.min;
        plane_input.view_size = rect.size();
        plane_input.ctrl = part_pointer.ctrl;
        plane_input.blocked = part_pointer.blocked;
        // The section handle, then a Ctrl-drag plane, then the feature handles take the pointer
        // before picking does.
        HandlePointer handle_input;
        handle_input.pointer = in.hover_pos();
        handle_input.press = in.press_origin();
        handle_input.drag_started = part_pointer.box.drag_started;
        handle_input.dragging = primary.dragging;
        handle_input.drag_stopped = part_pointer.box.drag_stopped;
        handle_input.double_clicked = response.hovered && primary.double_clicked;
        handle_input.escape = escape;
        handle_input.pixels_per_point = in.pixels_per_point();
        const bool part_mode = app.active_session().editor_mode == EditorMode::Part;
        bool held = part_mode && !busy && section_handle_step(app.active_session(), rect, handle_input);
        if (!held) held = plane_drag_step(app, scene.instances, plane_input);
        // The mode's handles take the pointer next (the part's feature handles).
        if (part_mode) {
            frame.handles = handle_input;
            frame.held = held;
            held = mode.pointer_step(frame, scene);
        } else {
            viewport_mode(EditorMode::Part).pointer_elsewhere(app.active_session());
        }
        if (held) {
            part_pointer.box.drag_started = false;
            part_pointer.click.reset();
            part_pointer.holds_pointer = true;
        }
        const std::vector<SelectionItem> selection_before = app.active_session().selection;
        const std::optional<SelectionItem> hovered_before = app.active_session().hovered;
        const EditorMode mode_before = app.active_session().editor_mode;
        route_part_pointer(app, scene.instances, part_pointer);
        frame.opened_sketch =
            mode_before != EditorMode::Sketch && app.active_session().editor_mode == EditorMode::Sketch;
        const bool same_hover =
            hovered_before.has_value() == app.active_session().hovered.has_value() &&
            (!hovered_before || same_selection_item(*hovered_before, *app.active_session().hovered));
        const bool same_selection =
            std::equal(selection_before.begin(), selection_before.end(), app.active_session().selection.begin(),
                       app.active_session().selection.end(), same_selection_item);
        if (!same_hover || !same_selection) scene = part_viewport_scene(ConstViewContext{app});
        // A right-click on a face opens its menu; the menu acts after it was drawn.
        std::optional<SelectionItem> menu_face;
        const bool right_click = response.secondary_clicked && !overlays.over_controls() && !over_explorer;
        // The face menu is the part's: in a sketch the right click ends Project Geometry instead.
        if (right_click && part_mode && app.active_session().hovered &&
            app.active_session().hovered->kind == SelectionKind::Face) {
            menu_face = app.active_session().hovered;
            // The face the menu acts on is the selection from the right click on.
            app.active_session().selection = {*menu_face};
        } else if (right_click && part_mode && response.pointer) {
            // Empty space of a part edited in its assembly: the component under the pointer says
            // why it cannot be picked.
            in_context_component_click(ViewContext{app}, *response.pointer - rect.min, rect.size());
        }
        viewport_face_menu(ctx, app, menu_face);
    } else {
        // A mode that draws its own model steps the pointer over it (the assembly).
        mode.pointer_step(frame, scene);
        mode.context_menu(frame);
        app.active_session().hovered.reset();
        view3d_app_state(app).box_selection.active = false;
    }

    // 21-22. The scene, handed to the renderer, with the shown planes behind the solids they cross.
    const std::vector<ScenePlane> planes = reference_plane_scene(ConstViewContext{app});
    add_viewport_callback(draw, ImVec2(rect.min.x, rect.min.y), ImVec2(rect.max.x, rect.max.y), scene,
                          app.active_session().camera, app.active_session().display_mode, viewport_appearance(dark),
                          planes);
    note_model_on_screen(app.active_session(), ctx, scene);
    if (view3d_app_state(app).box_selection.active) {
        DrawListPainter painter(ctx, draw);
        paint_box_selection(painter, rect.min, view3d_app_state(app).box_selection);
    }
    if (app.active_session().editor_mode == EditorMode::Part) {
        DrawListPainter painter(ctx, draw);
        paint_section_handle(painter, app.active_session(), rect, pointer);
    }
    // The mode's own paint: the part's handles, the assembly's picks, the sketch being edited with
    // its hover, tools and clicks.
    {
        DrawListPainter painter(ctx, draw);
        viewport_mode(app.active_session().editor_mode).paint(frame, painter);
    }
    // The finer mesh is asked for by the view's height in physical pixels, as the screen shows it.
    if (app.active_session().editor_mode != EditorMode::Assembly)
        request_lod_retessellation(app.active_session(), app.viewport_height_px);
    {
        DrawListPainter painter(ctx, draw);
        view_overlays_paint(ctx, painter, app, rect, pointer, primary_click, overlays);
    }
    draw->PopClipRect();
    // The bars keep clear of the task pane over the view's right edge, which would cut them.
    show_floating_bars(ctx, app, uncovered);
    named_view_window(ctx, ViewContext{app});

    // 27-28. The end of a middle drag frees the latch; drags still open after a release end.
    if (response.drag_stopped && in.button(PointerButton::Middle).released) app.middle_drag_latch = MiddleLatch::Unset;
    viewport_drag_end(app, input.has_focus, false, input.primary_released, input.middle_released);

    // 29. Another frame while the camera moves by itself or the view is dragged.
    if (animating || app.active_session().camera.animation || response.dragged ||
        view3d_app_state(app).box_selection.active || view3d_live_tab(app).plane_drag ||
        viewport_mode(EditorMode::Part).drag_under_way(app.active_session()) ||
        app.active_session().section_drag_active)
        ctx.request_repaint();
    return response;
}

}  // namespace cad::ui
