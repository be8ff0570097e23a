/*
 * Draws the tree's fixed rows on both sides of the feature list: the part, origin, standard
 * planes, reference meshes and body folders above it, the undo history and annotations below. Each
 * row runs from tree_row_begin through its pieces to tree_row_end, and the answers of eyes, folder
 * toggles and the plane menu are applied only after the row is closed. Selection and body renames
 * are the exceptions that act inside the row. Both entry points need the same TreeFrame, because
 * its row counter keeps the row ids distinct.
 */
#include "ui/part/tree_rows_folders.h"

#include <imgui.h>

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "document/bodies.h"
#include "document/part_edits.h"
#include "document/undo.h"
#include "ui/part/body_material_menu.h"
#include "ui/part/feature_tree.h"
#include "ui/part/part_commands.h"
#include "ui/part/tree_menus.h"
#include "ui/sketch/sketch_commands.h"
#include "ui/state/app_command_dispatch.h"
#include "ui/state/app_state.h"
#include "ui/state/part_context.h"

namespace cad::ui {

namespace {

constexpr std::size_t kText = kTreeText;
constexpr std::size_t kMuted = kTreeMuted;

// Indexed by plane number, in the order plane_visible and the eye of standard_plane_row use: 0 is
// xy, 1 is yz, 2 is xz.
constexpr std::array<std::string_view, 3> kPlaneNames{"Top", "Right", "Front"};

bool plane_visible(const StandardPlaneVisibility& v, std::uint8_t plane) {
    return plane == 0 ? v.xy : plane == 1 ? v.yz : v.xz;
}

// A row that only shows its icon and label: clicks are not looked at, and it has no menu or eye.
void simple_row(TreeFrame& frame, std::uint64_t depth, TreeIcon icon, std::string_view label) {
    const TreeRowState rs{depth, 2, false, false};
    TreeRow row = tree_row_begin(frame, rs, std::string(label));
    row_prologue(frame, row, rs);
    row_icon(frame, row, icon);
    row_text(frame, row, label, frame.palette[kText]);
    tree_row_end(frame, row);
}

// Opens the row's menu on a secondary click; pair a true answer with end_row_menu().
template <class Bytes>
bool begin_row_menu(const TreeRow& row, std::string_view what, const Bytes& id) {
    // Rows of one kind share the same name, so the bytes of the id tell their menus apart. The
    // overload below is for a row that is the only one of its kind.
    return begin_tree_row_popup(what, std::span<const std::uint8_t>(id), row.response.secondary_clicked);
}
bool begin_row_menu(const TreeRow& row, std::string_view what) {
    return begin_tree_row_popup(what, {}, row.response.secondary_clicked);
}
void end_row_menu() { ImGui::EndPopup(); }

void part_row(TreeFrame& frame, DocumentSession& session) {
    const TreeRowState rs{0, 2, false, false};
    const std::string& name = session.part.meta.name;
    TreeRow row = tree_row_begin(frame, rs, name);
    row_prologue(frame, row, rs);
    row_icon(frame, row, TreeIcon::Document);
    row_text(frame, row, name, frame.palette[kText]);
    // The suffix appears only if the part has configurations; with none active it reads "Default".
    if (!session.part.configurations.empty()) {
        row_gap(row, 4);
        row_text(frame, row, "\u00b7 " + session.part.active_config.value_or("Default"), frame.palette[kMuted]);
    }
    set_hover(row, "Right-click for part options");
    MaterialChoice material;
    if (begin_row_menu(row, "part")) {
        part_row_menu(frame.ctx, session, material);
        end_row_menu();
    }
    tree_row_end(frame, row);
    // Runs on every frame, also with a choice the menu never touched.
    apply_material_choice(session, material);
}

void standard_plane_row(TreeFrame& frame, AppState& app, std::uint8_t plane) {
    const std::string_view name = kPlaneNames[plane];
    const auto& sel = app.active_session().selection;
    const bool selected = std::any_of(sel.begin(), sel.end(), [&](const SelectionItem& i) {
        return i.kind == SelectionKind::ReferencePlane && i.plane == plane;
    });
    const TreeRowState rs{1, 2, selected, false};
    TreeRow row = tree_row_begin(frame, rs, std::string(name));
    row_prologue(frame, row, rs);
    row_icon(frame, row, TreeIcon::Plane);
    row_text(frame, row, name, frame.palette[kText]);
    set_hover(row, "Click to select this reference plane");
    // Either button replaces the whole selection with this plane. The row's background was painted
    // before this, so it shows as selected from the next frame.
    if (row_clicked(row)) {
        SelectionItem item;
        item.kind = SelectionKind::ReferencePlane;
        item.plane = plane;
        app.active_session().selection = {item};
        app.active_session().hovered.reset();
    }
    // Taken before the menu and the eye, so that both work from the visibility this row shows.
    const StandardPlaneVisibility before = app.active_session().part.standard_plane_visibility;
    const bool shown = plane_visible(before, plane);
    PendingCommand insert_sketch;
    bool menu_toggle = false;
    if (begin_row_menu(row, "plane", std::array<std::uint8_t, 1>{plane})) {
        plane_visibility_menu(frame.ctx, ConstPartContext{app}, plane, shown, insert_sketch, menu_toggle);
        end_row_menu();
    }
    // The menu's answer is applied once the row is closed, and a sketch command takes precedence
    // over the toggle. Returning here skips the eye, so one frame cannot toggle the plane twice.
    if (insert_sketch || menu_toggle) {
        tree_row_end(frame, row);
        if (insert_sketch) dispatch_app_command(app, *insert_sketch);
        else toggle_reference_plane_visibility(app, plane);
        return;
    }
    if (row_eye(frame, row, shown, fmt::format("{} the {} plane", shown ? "Hide" : "Show", name))) {
        // Only this plane's flag is flipped and the full set is handed on: for plane 2 while
        // shown, after.xz becomes false and the other two keep their values.
        StandardPlaneVisibility after = before;
        (plane == 0 ? after.xy : plane == 1 ? after.yz : after.xz) = !shown;
        tree_row_end(frame, row);
        undo_hide_reference_planes(app.active_session().part_history(), app.active_session().part, after);
        return;
    }
    tree_row_end(frame, row);
}

void reference_mesh_rows(TreeFrame& frame, AppState& app) {
    // Iterates over a copy, because the menu and the toggle inside the loop can change the part
    // that owns the meshes.
    std::vector<std::pair<MeshRefId, MeshRef>> meshes(app.active_session().part.reference_meshes.begin(),
                                                      app.active_session().part.reference_meshes.end());
    for (const auto& [id, mesh] : meshes) {
        // The filter text hides meshes and bodies; planes, folders and history entries in this
        // file do not consult it.
        if (!filter_text_matches(frame.tree.filter_text, mesh.name)) continue;
        const TreeRowState rs{1, 2, false, false};
        TreeRow row = tree_row_begin(frame, rs, mesh.name);
        row_prologue(frame, row, rs);
        row_icon(frame, row, TreeIcon::ReferenceMesh);
        row_text(frame, row, mesh.name, frame.palette[kText]);
        const bool eye = row_eye(frame, row, mesh.visible);
        if (begin_row_menu(row, "mesh", id.bytes())) {
            reference_mesh_row_menu(frame.ctx, app, id);
            end_row_menu();
        }
        tree_row_end(frame, row);
        if (eye) toggle_reference_mesh_visibility(app.active_session(), id);
    }
}

void body_row(TreeFrame& frame, PartContext context, const TreeBody& body) {
    FeatureTreeState& tree = frame.tree;
    const TreeKey key = TreeKey::body(body.id);
    const bool selected = tree_item_selected(context.session.selection, TreeKeyKind::Body, body.id.bytes());
    const bool renaming = tree.rename_slot(RenameKind::Body).id == body.id.bytes();
    // A selected body, or one being renamed, stays in spite of the filter; otherwise typing a
    // filter could take the open rename field away.
    if (!filter_text_matches(tree.filter_text, body.name) && !selected && !renaming) return;
    const TreeRowState rs{2, 2, selected, tree.current_key == key};
    TreeRow row = tree_row_begin(frame, rs, body.name);
    row_prologue(frame, row, rs);
    row_icon(frame, row, TreeIcon::Body);
    // Refers to the last ImGui item, so it must directly follow row_icon; an item added in between
    // would be tested instead.
    const bool over_icon = ImGui::IsItemHovered();
    if (is_sheet_body(context.session.part, body.id)) {
        row_text(frame, row, "SM", frame.palette[kMuted]);
        row_gap(row, 4);
    }
    const std::string hint = "Body" + std::to_string(body.ordinal);
    // While the field is shown the rest of the row is skipped: no selection, menu or eye, and no
    // row_epilogue, so a scroll or focus request for this body waits until the rename ends.
    if (rename_in_row(frame, row, RenameKind::Body, body.id.bytes(), 100, body.name, hint, [&](const std::string& n) {
            undo_rename_body(context.session.part_history(), context.session.part, body.id, n);
        })) {
        tree_row_end(frame, row);
        return;
    }
    row_text(frame, row, body.name, frame.palette[kText]);
    set_hover(row, over_icon ? "Select body" : "Click to select; double-click or F2 to rename");
    // A secondary click selects too, so the menu it opens belongs to the selected body. Anchor and
    // current key move along with the selection.
    if (row_clicked(row)) {
        context.session.selection = {SelectionItem::body(body.id)};
        context.session.hovered.reset();
        tree.anchor = key;
        tree.current_key = key;
        tree.has_keyboard_focus = true;
    }
    // rename_in_row has already run for this row, so a rename begun here can show its field from
    // the next frame at the earliest.
    if (tree_row_double_clicked(tree, key, frame.ctx.input().time(), row.response.clicked, row.response.double_clicked))
        begin_body_rename(context, body.id);
    const bool visible = is_body_visible(context.session.part, body.id);
    const bool eye = row_eye(frame, row, visible);
    if (begin_row_menu(row, "body", body.id.bytes())) {
        body_material_menu(frame.ctx, context, body.id);
        end_row_menu();
    }
    row_epilogue(frame, row, key);
    tree_row_end(frame, row);
    if (eye) undo_toggle_body_visibility(context.session.part_history(), context.session.part, body.id, visible);
}

void body_folder(TreeFrame& frame, PartContext context, std::string_view title, std::size_t folder,
                 const std::vector<TreeBody>& bodies) {
    // An empty folder draws no row at all.
    if (bodies.empty()) return;
    bool& collapsed = frame.tree.body_folder_collapsed[folder];
    // Counts all the folder's bodies, before the filter: "Solid Bodies(5)" may open to fewer rows.
    const std::string label = std::string(title) + "(" + std::to_string(bodies.size()) + ")";
    const TreeRowState rs{1, static_cast<std::uint8_t>(collapsed ? 0 : 1), false, false};
    TreeRow row = tree_row_begin(frame, rs, label);
    bool toggle = row_prologue(frame, row, rs);
    row_icon(frame, row, TreeIcon::Folder);
    row_text(frame, row, label, frame.palette[kText]);
    // The cut list holds the sheet-metal bodies; its header says with which sheet.
    if (folder == 2)
        set_hover(row, "Sheet-metal bodies. " +
                           sheet_metal_summary_text(context.session.part.sheet_params, context.session.part.units));
    // A click on the expander is reported by the row as well. Joining the two with "or" makes it a
    // single toggle; flipping for each would cancel out.
    toggle = toggle || row.response.clicked;
    tree_row_end(frame, row);
    // Flipped before the bodies are drawn, so the folder opens or closes in the same frame, while
    // its expander glyph changes in the next.
    if (toggle) collapsed = !collapsed;
    if (collapsed) return;
    for (const TreeBody& body : bodies) body_row(frame, context, body);
}

void history_folder(TreeFrame& frame, const DocumentSession& session) {
    FeatureTreeState& tree = frame.tree;
    const TreeRowState rs{1, static_cast<std::uint8_t>(tree.history_expanded ? 1 : 0), false, false};
    TreeRow row = tree_row_begin(frame, rs, "History");
    bool toggle = row_prologue(frame, row, rs);
    row_icon(frame, row, TreeIcon::History);
    row_text(frame, row, "History", frame.palette[kText]);
    toggle = toggle || row.response.clicked;
    tree_row_end(frame, row);
    if (toggle) tree.history_expanded = !tree.history_expanded;
    if (!tree.history_expanded) return;
    const auto& labels = session.part_history().undo_entries;
    const auto entry = [&](std::string_view text) {
        const TreeRowState es{2, 2, false, false};
        TreeRow r = tree_row_begin(frame, es, std::string(text));
        row_prologue(frame, r, es);
        // Stands in for the missing icon, 16 points plus its gap of 6, so the text lines up with
        // rows that have one.
        row_gap(r, 22);
        row_text(frame, r, text, frame.palette[kMuted]);
        tree_row_end(frame, r);
    };
    if (labels.empty()) entry("(no edits yet)");
    // Walks backwards, so the last undo entry is listed first.
    for (auto it = labels.rbegin(); it != labels.rend(); ++it) entry(it->label);
}

}  // namespace

void tree_rows_above_history(TreeFrame& frame, AppState& app) {
    part_row(frame, app.active_session());
    simple_row(frame, 1, TreeIcon::Origin, "Origin");
    // Drawn as Front, Top, Right, which differs from the numeric order of the planes.
    for (std::uint8_t plane : {std::uint8_t{2}, std::uint8_t{0}, std::uint8_t{1}})
        standard_plane_row(frame, app, plane);
    reference_mesh_rows(frame, app);
    std::vector<TreeBody> solid, sheet;
    // Splits the list in one pass, keeping its order within each group. The id is read to choose
    // the group before the body is moved into it.
    for (TreeBody& b : tree_bodies(app.active_session(), false))
        (is_sheet_body(app.active_session().part, b.id) ? sheet : solid).push_back(std::move(b));
    // The numbers are the folders' places in body_folder_collapsed, not their drawing order, and 2
    // also selects the sheet-metal hover text. Renumbering would swap the folders' open states.
    body_folder(frame, PartContext{app}, "Cut list", 2, sheet);
    body_folder(frame, PartContext{app}, "Solid Bodies", 0, solid);
    body_folder(frame, PartContext{app}, "Surface Bodies", 1, tree_bodies(app.active_session(), true));
}

void tree_rows_below_history(TreeFrame& frame, DocumentSession& session) {
    history_folder(frame, session);
    simple_row(frame, 1, TreeIcon::Annotations, "Annotations");
}

}  // namespace cad::ui
