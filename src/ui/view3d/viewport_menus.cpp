/*
 * Builds menu entries as data, draws them as rows and turns a click into an action number, which
 * becomes a command or a flag. For the face menu the path runs from the clicked face through the
 * facts of the last rebuild to the entries and the choice. The session remembers the face between
 * frames, while the facts are looked up anew in each one, so the menu goes away when a rebuild
 * removes the face. The choice runs only after the popup has ended.
 */
#include "ui/view3d/viewport_menus.h"

#include <imgui.h>

#include <array>
#include <cmath>

#include "assembly/assembly_edits.h"
#include "ui/kit/context.h"
#include "ui/kit/menu_items.h"
#include "ui/kit/widgets.h"
#include "ui/state/app_command_dispatch.h"
#include "ui/state/app_state.h"
#include "ui/state/command_icon_ids.h"
#include "ui/state/requests.h"
#include "ui/state/session_results.h"
#include "ui/view3d/viewport_windows_state.h"

namespace cad::ui {

namespace {

using K = CommandKind;

CommandIconId icon_of(CommandKind kind) { return command_icon_id(AppCommand(kind)); }

// The hover text of the row just drawn: a tooltip, and the description the test mode reads.
void hover_text(UiContext& ctx, const std::string& text) {
    // Must come straight after the row is drawn, because ImGui answers for the last item. Without
    // the flag a disabled row would not count as hovered and could not say why it is disabled.
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) show_hover_text(text);
    if (!ctx.access().active()) return;
    // Written whether or not the row is hovered, so the description can be read without moving the
    // pointer there.
    if (AccessNode* n = ctx.access().find(last_item_response(ctx, true).id)) n->description = text;
}

}  // namespace

ContextMenuEntry menu_entry(std::string label, std::uint8_t action, CommandKind icon) {
    return ContextMenuEntry{std::nullopt, std::nullopt, std::move(label), action, false, icon_of(icon)};
}

std::optional<std::uint8_t> context_menu_rows(UiContext& ctx, ConstViewContext context,
                                              std::span<const ContextMenuEntry> entries) {
    std::optional<std::uint8_t> chosen;
    for (const ContextMenuEntry& e : entries) {
        const bool enabled = !e.disabled_hover.has_value();
        const bool clicked = menu_row_with_icon(ctx, context.theme == ThemeMode::dark,
                                                MenuRowLook{e.label, std::nullopt, e.selected, e.icon, enabled});
        if (const std::optional<std::string>& text = enabled ? e.hover : e.disabled_hover) hover_text(ctx, *text);
        // The first click wins, and the loop goes on so that the remaining rows are still drawn in
        // this frame.
        if (clicked && !chosen) chosen = e.action;
    }
    // Closes the popup being drawn, so the rows have to be drawn between its begin and end calls.
    if (chosen) ImGui::CloseCurrentPopup();
    return chosen;
}

// ---- the face menu ------------------------------------------------------------------------------

std::optional<std::uint8_t> reference_plane_direction(const Vec3& normal) {
    const double length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
    // Written as a negation so that a NaN length is turned away together with zero, before the
    // division below.
    if (!(length > 0.0)) return std::nullopt;
    // The standard planes by their normals: XY along z, YZ along x, XZ along y.
    constexpr std::array<std::size_t, 3> axis_of_plane{2, 0, 1};
    for (std::uint8_t plane = 0; plane < 3; ++plane) {
        // The sign is dropped, so both sides of a plane count. For the normal (0, 0, -2) the
        // length is 2 and the z share is 1, which gives plane 0. The tolerance allows a tilt of
        // only about 0.00004 radians, and no direction can pass for two planes.
        if (std::abs(normal[axis_of_plane[plane]]) / length >= 1.0 - 1e-9) return plane;
    }
    return std::nullopt;
}

std::vector<ContextMenuEntry> face_menu_entries(bool planar, std::optional<std::uint8_t> plane_direction) {
    // The action numbers 0 and 1 must equal the FaceMenuAction values, because
    // face_context_actions casts the chosen number back to that type.
    ContextMenuEntry sketch = menu_entry("Sketch on This Face", 0, K::NewSketchOnSelectedFace);
    if (!planar) {
        sketch.disabled_hover = "Sketches can only be attached to planar faces";
        return {sketch};
    }
    ContextMenuEntry section = menu_entry("Section on This Face", 1, K::ToggleSectionView);
    if (!plane_direction) section.disabled_hover = "Section view currently supports reference-plane directions";
    return {sketch, section};
}

void face_context_actions(UiContext& ctx, ConstViewContext context, bool planar,
                          std::optional<std::uint8_t> plane_direction, PendingCommand& pending,
                          bool& section_requested) {
    const std::vector<ContextMenuEntry> entries = face_menu_entries(planar, plane_direction);
    const std::optional<std::uint8_t> chosen = context_menu_rows(ctx, context, entries);
    if (!chosen) return;
    switch (static_cast<FaceMenuAction>(*chosen)) {
        case FaceMenuAction::SketchOnFace: pending = AppCommand(K::NewSketchOnSelectedFace); return;
        case FaceMenuAction::SectionOnFace: section_requested = true; return;
    }
}

std::optional<FaceMenuFacts> face_menu_facts(const DocumentSession& session, const SelectionItem& face) {
    if (face.kind != SelectionKind::Face) return std::nullopt;
    const auto found = session.rebuild_result().feature_results.find(FeatureId(face.id));
    if (found == session.rebuild_result().feature_results.end() || !found->second.topology) return std::nullopt;
    const std::vector<FaceInfo>& faces = found->second.topology->faces;
    // The item can be kept over several frames, and a rebuild in between may leave fewer faces, so
    // the index is checked before use.
    if (face.index >= faces.size()) return std::nullopt;
    const FaceInfo& info = faces[face.index];
    FaceMenuFacts facts;
    facts.planar = info.surface == SurfaceKind::Plane;
    if (facts.planar) facts.plane_direction = reference_plane_direction(info.normal);
    if (facts.plane_direction) {
        // Must list the axes in the same order as the table in reference_plane_direction. A face
        // square to z with its centroid at (4, 2, 10) has direction 0 and so offset 10; any point
        // of the face would give the same value.
        constexpr std::array<std::size_t, 3> axis_of_plane{2, 0, 1};
        facts.offset = info.centroid[axis_of_plane[*facts.plane_direction]];
    }
    return facts;
}

void viewport_face_menu(UiContext& ctx, AppState& app, const std::optional<SelectionItem>& open_for) {
    constexpr const char* kPopup = "##viewport-face-menu";
    // A right-click on something without face facts opens nothing and leaves the remembered item
    // as it was.
    if (open_for && face_menu_facts(app.active_session(), *open_for)) {
        app.active_session().face_menu_item = *open_for;
        ImGui::OpenPopup(kPopup);
    }
    if (!app.active_session().face_menu_item) return;
    // A copy, because the session's item is reset before the choice runs and the face is still
    // needed for the selection.
    const SelectionItem face = *app.active_session().face_menu_item;
    const std::optional<FaceMenuFacts> facts = face_menu_facts(app.active_session(), face);
    PendingCommand pending;
    bool section = false;
    // The facts are tested first, so the popup is not begun for a face that is gone. EndPopup may
    // be called only when BeginPopup returned true.
    if (facts && ImGui::BeginPopup(kPopup)) {
        face_context_actions(ctx, ConstViewContext{app}, facts->planar, facts->plane_direction, pending, section);
        ImGui::EndPopup();
    } else {
        // Closed, or the face went away with a rebuild.
        app.active_session().face_menu_item.reset();
        return;
    }
    if (!pending && !section) return;
    app.active_session().face_menu_item.reset();
    if (pending) {
        // The right-clicked face need not be the selected one, so it becomes the whole selection
        // before the command that works on the selected face is dispatched.
        app.active_session().selection = {face};
        dispatch_app_command(app, *pending);
    } else {
        // Reading the direction relies on the Section row being enabled only when there is one.
        // The cast relies on RefPlane numbering the planes as reference_plane_direction does.
        set_section_plane(app.active_session(), static_cast<RefPlane>(*facts->plane_direction), facts->offset);
    }
}

// ---- the shortcut bar's menu --------------------------------------------------------------------

void customize_menu_entry(UiContext& ctx, ConstViewContext context, bool& customize_requested) {
    const ContextMenuEntry customize = menu_entry("Customize\u2026", 0, K::Customize);
    // With a single row any choice means that row, so the action number is not looked at. The flag
    // is only raised here, never lowered.
    if (context_menu_rows(ctx, context, std::span(&customize, 1))) customize_requested = true;
}

// ---- the named-view windows' buttons ------------------------------------------------------------

void ok_cancel_buttons_b(UiContext& ctx, bool& accept, bool& cancel) {
    if (button(ctx, "OK").clicked) accept = true;
    ImGui::SameLine();
    if (button(ctx, "Cancel").clicked) cancel = true;
}

}  // namespace cad::ui
