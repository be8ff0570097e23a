/*
 * Draws the feature tree's rows for one frame and completes the tree's two drags. The panel
 * contents reset the per-frame row lists, draw the rows above, in and below the history, and leave
 * behind the row centres and history indices that the drag code turns into a drop position. The
 * history part works from a snapshot of facts and feature ids taken before the first row, because
 * a row's menu, eye or double-click can change the part while later rows are still to be drawn.
 * Row functions therefore collect the user's choice while drawing and apply it only after the row
 * is closed.
 */
#include "ui/part/feature_tree_view.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "document/bodies.h"
#include "document/feature_deps.h"
#include "document/feature_kind_traits.h"
#include "document/history.h"
#include "document/part_edits.h"
#include "document/undo.h"
#include "ui/kit/access_descriptions.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/painter.h"
#include "ui/kit/symbol_assets.h"
#include "ui/kit/widget_records.h"
#include "ui/part/feature_tree.h"
#include "ui/part/feature_tree_model.h"
#include "ui/part/part_commands.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/tree_menus.h"
#include "ui/part/tree_rows_folders.h"
#include "ui/sketch/sketch_commands.h"
#include "ui/state/app_state.h"
#include "ui/state/command_services.h"
#include "ui/state/mode_facts.h"
#include "ui/state/part_context.h"
#include "ui/state/requests.h"
#include "ui/state/session_results.h"

namespace cad::ui {

namespace {

constexpr std::size_t kText = kTreeText;
constexpr std::size_t kMuted = kTreeMuted;
constexpr std::size_t kAccentLight = 11;

// A row's problems are written in the theme's own error and warning colours, as every other
// refusal and warning of the window is: a fixed red reads poorly on one of the two themes.
Color32 error_colour(UiContext& ctx) { return ctx.style().visuals.error_fg_color; }
Color32 warning_colour(UiContext& ctx) { return ctx.style().visuals.warn_fg_color; }

ImU32 view_colour(Color32 c) { return IM_COL32(c.r, c.g, c.b, c.a); }

// What the frame computes once for all rows: no row searches the history or the result lists.
struct ViewFacts {
    // Feature id to history index, used to find the row of the collapse point.
    FeatureIndex positions;
    std::unordered_set<BodyId> result_bodies;
    // feature_row also requires the index to lie before the rollback position, so a feature below
    // the bar gets no mark even when its id is here.
    std::unordered_set<FeatureId> marked;  // failed, and their bodies not shown
    std::unordered_map<FeatureId, std::string> warnings;
    // Parallel to part.features as it stood when the snapshot was taken. Indexing it with j is
    // right only while the feature at j still has the id recorded for it, which feature_history
    // checks.
    std::vector<std::vector<SketchId>> feature_sketches;  // by history index
    std::unordered_set<SketchId> used_sketches;
    std::unordered_map<FeatureId, std::vector<BendRecord>> bends;
    // History index of the first unsuppressed sheet-metal base. Empty when the part has no sheet
    // bodies or no such feature, and then neither the Sheet-Metal nor the Flat-Pattern row is
    // drawn.
    std::optional<std::size_t> sheet_metal_base;
    // Features at indices below this are in effect. With 5 features, 2 means that features 0 and 1
    // are, and the bar is drawn above the row of index 2.
    std::size_t rollback = 0;
};

// Taken once per frame, before any row. Nothing refreshes it when a row's action edits the part,
// so code that runs after a row must read the session again for anything that may have moved.
ViewFacts view_facts(const DocumentSession& session) {
    ViewFacts f;
    f.positions = index_features(session.part);
    for (const BodyEntry& b : session.rebuild_result().bodies) f.result_bodies.insert(b.body);
    for (const FeatureId& id : feature_body_lists(session).features) f.marked.insert(id);
    for (const FeatureMessage& w : session.rebuild_warnings) {
        // operator[] creates an empty string for the first message of a feature. Later messages
        // are joined with a newline, so one hover text carries all warnings of that feature.
        std::string& text = f.warnings[w.feature];
        if (!text.empty()) text += '\n';
        text += w.message;
    }
    f.feature_sketches.reserve(session.part.features.size());
    for (const FeatureNode& node : session.part.features) {
        // One entry is pushed for every feature, even one without sketches, so that the indices
        // stay in step with the history.
        f.feature_sketches.push_back(feature_sketch_ids(node.def));
        f.used_sketches.insert(f.feature_sketches.back().begin(), f.feature_sketches.back().end());
    }
    for (const BendRecord& b : session.part.bends) f.bends[b.feature].push_back(b);
    // The search runs only when sheet bodies exist and stops at the first match, so later bases do
    // not move the Sheet-Metal row.
    if (!session.part.sheet_bodies.empty()) {
        const auto& features = session.part.features;
        for (std::size_t j = 0; j < features.size(); ++j)
            if (!features[j].suppressed && is_sheet_metal_base(features[j].def)) {
                f.sheet_metal_base = j;
                break;
            }
    }
    f.rollback = rollback_position(session.part);
    return f;
}

bool is_datum(const FeatureDef& def) { return feature_kind_traits(def).group == FeatureGroup::Reference; }

// A click on a row's selection path: every kind of click selects, and the tree takes the keys.
struct RowClick {
    bool any = false;
    bool secondary = false;
};
RowClick row_click(const TreeRow& row) { return {row_clicked(row), row.response.secondary_clicked}; }

// Sketch, 3D sketch and feature rows: every kind of click goes through the tree's click rule,
// and the tree takes the keys.
void click_selects(TreeFrame& frame, PartContext context, const TreeRow& row, const TreeKey& key) {
    const RowClick click = row_click(row);
    if (!click.any) return;
    // The modifiers go to the click rule together with the secondary flag, so that it can tell a
    // plain, an extending and a context-menu click apart.
    tree_row_click(context, key, frame.ctx.input().modifiers(), click.secondary);
    frame.tree.has_keyboard_focus = true;
}

// ---- the rows' menus ---------------------------------------------------------------------------

// Opens the row's popup on a secondary click, or at the row when Shift+F10 asked for it.
bool begin_row_menu(TreeFrame& frame, const TreeRow& row, std::string_view what, const std::optional<TreeKey>& key) {
    FeatureTreeState& tree = frame.tree;
    bool open = row.response.secondary_clicked;
    // The test of key comes first because two empty optionals compare equal: without it, a row
    // that has no key would open its menu on every frame in which no request is pending.
    if (key && tree.context_menu_key == key) {
        // The request is used up by the first row that matches. A sketch listed under two features
        // has the same key in both places, so the keyboard opens one menu, not two.
        tree.context_menu_key.reset();
        // The position applies to the next window begun, so no other window may start before the
        // popup below. The menu then hangs from the row's lower left corner instead of from the
        // mouse.
        ImGui::SetNextWindowPos(ImVec2(row.band.min.x, row.band.max.y));
        open = true;
        tree.has_keyboard_focus = true;
    }
    // The key's bytes are part of the popup's identity, which keeps rows of the same kind apart.
    // When this returns true the caller must call ImGui::EndPopup, and only then.
    return begin_tree_row_popup(what, key ? std::span<const std::uint8_t>(key->id) : std::span<const std::uint8_t>(),
                                open);
}

FeatureMenuChoice feature_row_menu(TreeFrame& frame, const TreeRow& row, PartContext context, const FeatureNode& node,
                                   std::size_t index, bool produced_body) {
    // Stays empty unless the popup is open and an item is picked. The model is built only while
    // the menu is open, so closed menus cost a row nothing, and the choice is returned for the
    // caller to apply after the row.
    FeatureMenuChoice choice;
    if (begin_row_menu(frame, row, "feature", TreeKey::feature(node.id))) {
        const FeatureMenuModel model = feature_menu_model(context, node, index, produced_body);
        feature_context_menu(frame.ctx, context, model, node.id, choice);
        ImGui::EndPopup();
    }
    return choice;
}

// ---- rows ---------------------------------------------------------------------------------------

void badge(TreeFrame& frame, TreeRow& row, std::string_view text, Color32 colour, std::string_view hover) {
    // The hover text is replaced only while the pointer is on the badge itself and the text is not
    // empty; otherwise the row keeps the hover it already has.
    row_gap(row, 4);
    const Rect r = row_text(frame, row, text, colour, 14.0f);
    const auto pointer = frame.ctx.input().hover_pos();
    if (!hover.empty() && pointer && r.contains(*pointer)) set_hover(row, hover);
}

// The order inside matters: fold triangle, then the rename field, which may replace the rest, then
// name, badges, clicks and menu, and last the chosen action, which may invalidate node.
void feature_row(TreeFrame& frame, AppState& app, const ViewFacts& facts, std::size_t j) {
    const FeatureNode& node = app.active_session().part.features[j];
    const FeatureId id = node.id;  // the actions after the row may move or delete the node
    FeatureTreeState& tree = frame.tree;
    const TreeKey key = TreeKey::feature(node.id);
    const bool has_children =
        !facts.feature_sketches[j].empty() || (is_bend_feature(node.def) && facts.bends.contains(node.id));
    const bool expanded = tree.expanded_features.contains(node.id);
    // The second value is the fold state: 0 folded, 1 expanded, 2 nothing to fold. A feature kept
    // in expanded_features that has no sketches or bends therefore shows 2.
    const TreeRowState rs{1, static_cast<std::uint8_t>(has_children ? (expanded ? 1 : 0) : 2),
                          tree_item_selected(app.active_session().selection, TreeKeyKind::Feature, node.id.bytes()),
                          tree.current_key == key};
    TreeRow row = tree_row_begin(frame, rs, node.name);
    const bool toggled = row_prologue(frame, row, rs);
    // The triangle was drawn from the old state, but feature_history reads expanded_features again
    // after this row, so the children appear or vanish in this same frame.
    if (toggled) {
        if (expanded) tree.expanded_features.erase(node.id);
        else tree.expanded_features.insert(node.id);
    }
    row_icon(frame, row, feature_tree_icon(node.def));
    const bool renaming = rename_in_row(
        frame, row, RenameKind::Feature, node.id.bytes(), 140, node.name, {}, [&](const std::string& name) {
            undo_rename_feature(app.active_session().part_history(), app.active_session().part, id, name);
        });
    if (renaming) {
        // While the name is being edited the row ends here, without clicks, menu or drag. Its
        // centre and index are still recorded, because the drags measure against each feature row
        // that was drawn.
        tree_row_end(frame, row);
        tree.row_centres.push_back(row.band.center().y);
        tree.row_indices.push_back(j);
        return;
    }
    // The value picks both the name's look and the badge below: 1 is pending, 2 is an error, and 0
    // is the only one that lets a warning badge appear.
    const std::uint8_t status = feature_row_status(node, j, facts.rollback);
    const bool marked = j < facts.rollback && facts.marked.contains(node.id);
    // Null unless the feature's status holds an error; the hover and badge code below tests it
    // before reading the message.
    const auto* error = std::get_if<feature_status::Error>(&node.status);
    const auto warn = facts.warnings.find(node.id);
    const std::string* warnings = warn == facts.warnings.end() ? nullptr : &warn->second;
    // Built once and kept, since making a family needs a string and this code runs for each row of
    // each frame.
    static const FontFamily italic = FontFamily::named(std::string(kItalicFace));
    static const FontFamily bold = FontFamily::named(std::string(kSemiboldFace));
    switch (feature_name_look(status, marked)) {
        case FeatureNameLook::Plain: row_text(frame, row, node.name, frame.palette[kText]); break;
        case FeatureNameLook::MutedItalic:
            row_text(frame, row, node.name, frame.palette[kMuted], 12.5f, &italic);
            break;
        case FeatureNameLook::ErrorBold: row_text(frame, row, node.name, error_colour(frame.ctx), 12.5f, &bold); break;
    }
    // One text wins: the error message, then the joined warnings, then the usage hint. An error
    // with an empty message falls through to the next one.
    if (error && !error->message.empty()) set_hover(row, error->message);
    else if (warnings) set_hover(row, *warnings);
    else set_hover(row, "Click to select; double-click to edit; drag to reorder");
    if (status == 1) badge(frame, row, "\u23f3", warning_colour(frame.ctx), "Pending rebuild");
    else if (status == 2)
        badge(frame, row, "!", error_colour(frame.ctx), error ? std::string_view(error->message) : "");
    else if (status == 0 && warnings) badge(frame, row, "!", warning_colour(frame.ctx), *warnings);
    if (std::holds_alternative<Weldment>(node.def)) {
        row_gap(row, 4);
        row_text(frame, row, "Weldment Group", frame.palette[kMuted]);
    }
    // A drag is taken up only when none is in progress, so the two drags exclude each other;
    // finish_tree_drags relies on that when it handles the bar first and returns. The id is stored
    // rather than the index, which can change before the drop.
    if (row.drag_started && !tree.drags.feature && !tree.drags.rollback_bar) tree.drags.feature = node.id;

    std::optional<FeatureMenu> action;
    // A click that folded the row is not also a selection, and below it does not count towards a
    // double-click either.
    if (!toggled) click_selects(frame, PartContext{app}, row, key);
    // The double-click test stands first in the condition, so it runs for this row even while an
    // edit is open; only the resulting edit action is held back then.
    if (tree_row_double_clicked(tree, key, frame.ctx.input().time(), row.response.clicked && !toggled,
                                row.response.double_clicked) &&
        !part_live_tab(app.active_session().wings).open_edit())
        action = FeatureMenu::EditFeature;
    bool eye = false;
    // Only reference features get an eye here; it shows the visibility read from the part at this
    // moment.
    if (is_datum(node.def)) eye = row_eye(frame, row, is_datum_visible(app.active_session().part, node.id));
    // A body is looked up under the feature's own id bytes: if the result holds a body with the
    // same bytes, the menu is told that this feature produced one.
    FeatureMenuChoice choice =
        feature_row_menu(frame, row, PartContext{app}, node, j, facts.result_bodies.contains(BodyId(id.bytes())));
    // A menu choice takes precedence over a double-click made in the same frame, so at most one
    // action is carried out.
    if (action && !choice.any()) choice.action = action;
    // The eye and the menu item lead to the same request, so using either gives one toggle.
    choice.datum_toggle = choice.datum_toggle || eye;
    row_epilogue(frame, row, key);
    tree_row_end(frame, row);
    // Both lists must grow together: entry n of row_indices is the history index of the row whose
    // centre is entry n of row_centres.
    tree.row_centres.push_back(row.band.center().y);
    tree.row_indices.push_back(j);

    // A three-pixel stripe at the left edge, drawn after the row's contents so that they do not
    // cover it.
    if (marked) {
        ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(row.band.min.x, row.band.min.y),
                                                  ImVec2(row.band.min.x + 3, row.band.max.y),
                                                  view_colour(error_colour(frame.ctx)));
    }
    // The row's answers, now that it is drawn.
    apply_feature_menu_choice(app, id, j, choice);
}

// Draws a sketch either under the feature that uses it, when parent is set, or as a row of its
// own. The id refers to a list held by feature_history, so it stays valid even if an action
// deletes the sketch.
void sketch_row(TreeFrame& frame, AppState& app, const SketchId& id, const std::optional<FeatureId>& parent) {
    // The sketch may be gone by now, for instance through the action of a row drawn earlier in
    // this frame; then no row is drawn.
    auto it = app.active_session().part.sketches.find(id);
    if (it == app.active_session().part.sketches.end()) return;
    FeatureTreeState& tree = frame.tree;
    const TreeKey key = TreeKey::sketch(id);
    const bool selected = tree_item_selected(app.active_session().selection, TreeKeyKind::Sketch, id.bytes());
    const bool renaming = tree.rename_slot(RenameKind::Sketch).id == id.bytes();
    // Name and visibility are copied so that the rest of the row does not depend on the map entry,
    // which a rename or another action can change.
    const std::string name = it->second.name;
    const bool visible = it->second.visible;
    // A selected sketch, or one being renamed, stays in view whatever the filter says; otherwise
    // the rename field could disappear under the user's typing.
    if (!filter_text_matches(tree.filter_text, name) && !selected && !renaming) return;
    const TreeRowState rs{parent ? 2u : 1u, 2, selected, tree.current_key == key};
    TreeRow row = tree_row_begin(frame, rs, name);
    row_prologue(frame, row, rs);
    row_icon(frame, row, TreeIcon::Sketch);
    // The callback looks the sketch up again before renaming, so a name accepted for a sketch that
    // no longer exists is dropped.
    if (rename_in_row(frame, row, RenameKind::Sketch, id.bytes(), 140, name, {}, [&](const std::string& n) {
            if (app.active_session().part.sketches.contains(id))
                undo_rename_sketch(app.active_session().part_history(), app.active_session().part, id, n);
        })) {
        tree_row_end(frame, row);
        return;
    }
    row_text(frame, row, name, frame.palette[kText]);
    set_hover(row, "Click to select; double-click to edit this sketch");
    const SketchWarnings warnings = sketch_row_warnings(app.active_session(), id);
    // One badge at most: a dangling relation hides a missing reference until it is repaired.
    if (warnings.dangling_relation)
        badge(frame, row, "!", error_colour(frame.ctx),
              "Dangling relation: a model vertex this sketch is held to could not be found again. Edit this sketch "
              "and open the Relations panel to repair it.");
    else if (warnings.missing_reference)
        badge(frame, row, "!", warning_colour(frame.ctx),
              "Missing projected reference: a Convert Entities link could not be re-projected. Edit this sketch and "
              "open the Relations panel to repair it.");
    // Selection comes before the double-click test, so a double-click both selects the sketch and
    // asks to open it.
    click_selects(frame, PartContext{app}, row, key);
    const bool open = tree_row_double_clicked(tree, key, frame.ctx.input().time(), row.response.clicked,
                                              row.response.double_clicked) &&
                      !part_live_tab(app.active_session().wings).open_edit();
    const bool eye = row_eye(frame, row, visible);
    std::optional<SketchRowAction> action;
    // A sketch listed under two features has a menu under each.
    const std::string where = parent ? "sketch under " + std::to_string(std::hash<FeatureId>{}(*parent)) : "sketch";
    if (begin_row_menu(frame, row, where, key)) {
        sketch_row_menu(frame.ctx, ConstPartContext{app}, sketch_row_model(app.active_session(), id, parent), action);
        ImGui::EndPopup();
    }
    row_epilogue(frame, row, key);
    tree_row_end(frame, row);
    if (eye) toggle_sketch_visibility(app, id);  // hiding the open sketch also leaves it
    // Opening goes through a hook and is skipped when none is installed. It runs after the row is
    // closed and after the eye's toggle.
    if (open && app.edit_hooks.open_sketch) app.edit_hooks.open_sketch(app, id);
    if (action) apply_sketch_row_action(app, id, parent, *action);
}

// Same course as sketch_row, but without a parent or warning badges. Its key and selection use the
// sketch kind as well; the rename slot is separate, so that the name goes to the 3D sketch's own
// undo step.
void sketch_3d_row(TreeFrame& frame, AppState& app, const SketchId& id) {
    auto it = app.active_session().part.sketches_3d.find(id);
    if (it == app.active_session().part.sketches_3d.end()) return;
    FeatureTreeState& tree = frame.tree;
    const TreeKey key = TreeKey::sketch(id);
    const bool selected = tree_item_selected(app.active_session().selection, TreeKeyKind::Sketch, id.bytes());
    const bool renaming = tree.rename_slot(RenameKind::Sketch3d).id == id.bytes();
    const std::string name = it->second.name;
    const bool visible = it->second.visible;
    if (!filter_text_matches(tree.filter_text, name) && !selected && !renaming) return;
    const TreeRowState rs{1, 2, selected, tree.current_key == key};
    TreeRow row = tree_row_begin(frame, rs, name);
    row_prologue(frame, row, rs);
    row_icon(frame, row, TreeIcon::Sketch);
    row_text(frame, row, "3D", frame.palette[kMuted]);
    row_gap(row, 4);
    if (rename_in_row(frame, row, RenameKind::Sketch3d, id.bytes(), 120, name, {}, [&](const std::string& n) {
            if (app.active_session().part.sketches_3d.contains(id))
                undo_rename_3d_sketch(app.active_session().part_history(), app.active_session().part, id, n);
        })) {
        // The row must be closed on this early path too, because tree_row_end pairs with
        // tree_row_begin.
        tree_row_end(frame, row);
        return;
    }
    row_text(frame, row, name, frame.palette[kText]);
    set_hover(row, "Click to select; double-click to edit this 3D sketch");
    click_selects(frame, PartContext{app}, row, key);
    const bool eye = row_eye(frame, row, visible);
    std::optional<SketchRowAction> action;
    if (begin_row_menu(frame, row, "3d sketch", key)) {
        sketch3d_row_menu(frame.ctx, ConstPartContext{app}, sketch3d_row_model(app.active_session(), id), action);
        ImGui::EndPopup();
    }
    row_epilogue(frame, row, key);
    tree_row_end(frame, row);
    // Sets the opposite of the state read before the row was drawn, so the result is what the eye
    // showed, reversed.
    if (eye) set_3d_sketch_visibility(app, id, !visible);
    if (action) apply_sketch3d_row_action(app, id, *action);
}

// A row without a key: it cannot be selected, renamed or reached by Shift+F10, and its menu opens
// by secondary click only. The base feature is passed on for the edit, which waits until the row
// is closed.
void sheet_metal_row(TreeFrame& frame, AppState& app, const FeatureId& base) {
    const TreeRowState rs{1, 2, false, false};
    TreeRow row = tree_row_begin(frame, rs, "Sheet-Metal");
    row_prologue(frame, row, rs);
    row_icon(frame, row, TreeIcon::SheetMetal);
    row_text(frame, row, "Sheet-Metal", frame.palette[kText]);
    set_hover(row, sheet_metal_summary_text(app.active_session().part.sheet_params, app.active_session().part.units) +
                       "\nRight-click to edit the sheet-metal parameters");
    bool edit = false;
    if (begin_row_menu(frame, row, "sheet-metal", std::nullopt)) {
        sheet_metal_folder_menu(frame.ctx, ConstPartContext{app}, edit);
        ImGui::EndPopup();
    }
    tree_row_end(frame, row);
    if (edit) sheet_metal_row_action(app, base);
}

// Display only: the rows have no key, click or menu. The gap stands where other rows have their
// icon, and the text is made from the bend's place in this feature's list.
void bend_rows(TreeFrame& frame, const std::vector<BendRecord>& bends) {
    for (std::size_t i = 0; i < bends.size(); ++i) {
        const std::string text = bend_row_text(i, bends[i]);
        const TreeRowState rs{2, 2, false, false};
        TreeRow row = tree_row_begin(frame, rs, text);
        row_prologue(frame, row, rs);
        row_gap(row, 22);
        row_text(frame, row, text, frame.palette[kMuted]);
        tree_row_end(frame, row);
    }
}

void flat_pattern_row(TreeFrame& frame, AppState& app) {
    const bool flattened = flat_pattern_shown(app.active_session());
    const AppCommand toggle{CommandKind::ToggleFlatPattern};
    // Folding a flattened part back is always offered; whether the command is available is asked
    // only when the part is not flattened.
    const bool available = flattened || command_services().is_available(app, toggle);
    const TreeRowState rs{1, 2, false, false};
    TreeRow row = tree_row_begin(frame, rs, "Flat-Pattern");
    row_prologue(frame, row, rs);
    row_icon(frame, row, TreeIcon::Folder);
    row_text(frame, row, "Flat-Pattern", frame.palette[flattened ? kText : kMuted]);
    set_hover(row, flattened ? "The part is flattened. Right-click to fold it." : "Right-click to flatten the part.");
    bool chosen = false;
    if (begin_row_menu(frame, row, "flat-pattern", std::nullopt)) {
        // Kept in a local string because the menu receives only a view of it; the text has to live
        // until the menu call returns. It is empty when the command is available, and the menu
        // then gets no reason at all.
        const std::string reason =
            available ? std::string() : std::string(command_services().unavailable_reason(app, toggle));
        flat_pattern_folder_menu(frame.ctx, ConstPartContext{app}, flattened,
                                 available ? std::nullopt : std::optional<std::string_view>(reason), chosen);
        ImGui::EndPopup();
    }

    tree_row_end(frame, row);
    if (chosen) flat_pattern_row_action(app);
}

// An ImGui item built by hand: a band eight pixels high across the window's work area, so that the
// grab area is larger than the two-pixel line drawn through its middle.
void rollback_bar(TreeFrame& frame, DocumentSession& session) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const ImVec2 at = window->DC.CursorPos;
    const Rect band{{window->WorkRect.Min.x, at.y}, {window->WorkRect.Max.x, at.y + 8}};
    const ImGuiID id = window->GetID("rollback-bar");
    const ImRect bb(ImVec2(band.min.x, band.min.y), ImVec2(band.max.x, band.max.y));
    // ItemSize moves the cursor on so that the next row starts below the band, and ItemAdd
    // registers the band under its id before ButtonBehavior asks about it.
    ImGui::ItemSize(bb);
    ImGui::ItemAdd(bb, id);
    bool hovered = false, held = false;
    ImGui::ButtonBehavior(bb, id, &hovered, &held);
    const Color32 accent = frame.palette[kTreeAccent];
    const float cy = band.center().y;
    window->DrawList->AddLine(ImVec2(band.min.x + 16, cy), ImVec2(band.max.x - 4, cy), view_colour(accent), 2.0f);
    paint_symbol_icon(frame.ctx, frame.painter, Rect::from_min_size({band.min.x, cy - 7}, {14, 14}), 71, 2, accent);
    if (hovered && !frame.tree.drags.rollback_bar) ImGui::SetTooltip("Drag to roll the model back");
    record_drawn_widget(frame.ctx, id, band);
    if (frame.ctx.access().active()) {
        AccessNode& n = frame.ctx.access().node(id, current_window_id());
        n.role = AccessRole::Slider;
        n.label = std::string(kRollbackBarName);
        n.description = "Drag to roll the model back";
        n.bounds = AccessBounds::from(band);
    }
    // Pressing the bar alone does nothing; the drag begins once the pointer has moved far enough
    // to count as one, and not while a feature row is being dragged. The drop itself is handled in
    // finish_tree_drags.
    if (held && frame.ctx.input().button(PointerButton::Primary).drag_started && !frame.tree.drags.feature)
        frame.tree.drags.rollback_bar = true;
    (void)session;
}

// Walks the history by the ids saved at the start and draws, around each feature, the rows that
// belong at that place: loose sketches, the rollback bar, the Sheet-Metal row, then the feature
// and its children.
void feature_history(TreeFrame& frame, AppState& app) {
    const ViewFacts facts = view_facts(app.active_session());
    FeatureTreeState& tree = frame.tree;
    // Ids first: an action applied after a row may reorder or delete features.
    std::vector<FeatureId> ids;
    ids.reserve(app.active_session().part.features.size());
    for (const FeatureNode& f : app.active_session().part.features) ids.push_back(f.id);
    tree.row_centres.reserve(ids.size());
    tree.row_indices.reserve(ids.size());
    const FeatureIndex& positions = facts.positions;
    // A collapse point whose feature has been deleted is not found and counts as none, so the rows
    // come back by themselves.
    const auto collapse = tree.collapse_point ? positions.find(*tree.collapse_point) : positions.end();
    // The rows after the collapse point are hidden; without one, none is.
    const std::size_t last_shown = collapse == positions.end() ? ids.size() : collapse->second;
    // With 5 features and the collapse point at index 1, rows 0 and 1 are shown and 5 - 1 - 1 = 3
    // are hidden. A collapse point on the last feature hides nothing, so no Expand button appears.
    const bool collapsed = last_shown + 1 < ids.size();
    // The sketches no feature consumes, each where it stands among the features.
    const std::vector<std::pair<std::size_t, SketchId>> loose =
        loose_sketches_in_place(app.active_session().part, facts.rollback);
    // A single cursor moves through the loose sketches, so none is drawn twice. This relies on the
    // list being in order of position: with positions 0 and 2, the first is drawn above feature 0
    // and the second above feature 2.
    auto next_loose = loose.begin();
    const auto loose_rows_up_to = [&](std::size_t position) {
        for (; next_loose != loose.end() && next_loose->first <= position; ++next_loose)
            sketch_row(frame, app, next_loose->second, std::nullopt);
    };
    for (std::size_t j = 0; j < ids.size(); ++j) {
        if (j > last_shown) break;
        loose_rows_up_to(j);
        // The bar comes before the filter test, so it is drawn even when the feature below it is
        // filtered out.
        if (j == facts.rollback) rollback_bar(frame, app.active_session());
        // Checked after the loose sketches, because their actions may have edited the history. On
        // a mismatch the facts indexed by j no longer describe this row, so the loop stops and the
        // next frame draws the tree afresh.
        if (j >= app.active_session().part.features.size() || app.active_session().part.features[j].id != ids[j])
            break;  // the history changed
        if (facts.sheet_metal_base == j && filter_text_matches(tree.filter_text, "Sheet-Metal"))
            sheet_metal_row(frame, app, ids[j]);
        const FeatureNode& node = app.active_session().part.features[j];
        const bool selected = tree_item_selected(app.active_session().selection, TreeKeyKind::Feature, node.id.bytes());
        const bool renaming = tree.rename_slot(RenameKind::Feature).id == node.id.bytes();
        // Skipping a feature skips its children too, even a sketch whose own name matches. Skipped
        // rows record no centre, which is why the indices are kept: if only features 1 and 4 are
        // drawn, row_indices is {1, 4}.
        if (!filter_text_matches(tree.filter_text, node.name) && !selected && !renaming) continue;
        feature_row(frame, app, facts, j);
        // The row's action may have changed the history: children only while it stands.
        const auto& features = app.active_session().part.features;
        if (j < features.size() && features[j].id == ids[j] && tree.expanded_features.contains(ids[j])) {
            // Read before the sketch rows are drawn, since their actions may change the feature
            // list. The bend records come from the snapshot, so bend_rows needs nothing from the
            // part.
            const bool bends = is_bend_feature(features[j].def);
            for (const SketchId& s : facts.feature_sketches[j]) sketch_row(frame, app, s, ids[j]);
            if (auto b = facts.bends.find(ids[j]); bends && b != facts.bends.end()) bend_rows(frame, b->second);
        }
    }
    // Draws what remains: sketches that stand after the last feature and, when the tree is
    // collapsed, those whose place lies among the hidden rows.
    loose_rows_up_to(ids.size());
    for (const SketchId& s : sorted_3d_sketch_ids(app.active_session().part)) sketch_3d_row(frame, app, s);
    const std::size_t count = app.active_session().part.features.size();
    // Covers a bar at the end of the history, which the loop never reaches: with 3 features and
    // rollback 3, 3 > 2 holds. While rows are collapsed the bar is left out here.
    if (count > 0 && facts.rollback > count - 1 && !collapsed) rollback_bar(frame, app.active_session());
    if (facts.sheet_metal_base && filter_text_matches(tree.filter_text, "Flat-Pattern")) flat_pattern_row(frame, app);
    if (collapsed) {
        const std::size_t hidden = ids.size() - last_shown - 1;
        const std::string text = std::to_string(hidden) + " item(s) collapsed \u2014 Expand";
        if (button(frame.ctx, text).clicked) tree.collapse_point.reset();
    }
    // Marks the lower edge of the history's rows for the drop calculation, so it has to be read
    // after the last of them.
    tree.rows_end_y = ImGui::GetCursorScreenPos().y;
}

}  // namespace

void tree_panel_contents(TreeFrame& frame, AppState& app) {
    FeatureTreeState& tree = frame.tree;
    // Emptied before any row is drawn, so that the drags do not measure against rows of an earlier
    // frame.
    tree.row_ids.clear();
    tree.row_centres.clear();
    tree.row_indices.clear();
    tree.row_hovered = false;
    // Rows touch each other without a gap. The matching pop below must be reached on every path,
    // or the style would leak into whatever is drawn next.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
    tree_rows_above_history(frame, app);
    feature_history(frame, app);
    tree_rows_below_history(frame, app.active_session());
    ImGui::PopStyleVar();
    tree.rows_drawn = true;
}

// Runs a drag in progress: draws the drop line while the button is held and carries out the move
// on release. It measures against the centres stored by the latest tree_panel_contents call and
// draws into the current ImGui window.
void finish_tree_drags(UiContext& ctx, PartContext context, bool drawn) {
    FeatureTreeState& tree = part_live_tab(context.session.wings).tree;
    TreeDrags& drags = tree.drags;
    if (!drags.rollback_bar && !drags.feature) return;
    const InputState& in = ctx.input();
    // Escape ends either drag without changing the model, and is tested before the release so that
    // it wins when both fall in one frame.
    if (in.key_pressed(Key::Escape)) {
        drags = {};
        return;
    }
    const bool released = in.any_released();
    const auto pointer = in.hover_pos();
    if (!drawn || !pointer) {
        // Nowhere to drop: a release still ends the drag, so that the next click drops nothing.
        if (released) drags = {};
        return;
    }
    const std::size_t count = context.session.part.features.size();
    // Only the vertical pointer position matters. The line is drawn at the same result that the
    // drop uses, so the user sees where the release will land.
    const DropPosition d = drop_position(tree.row_centres, tree.row_indices, pointer->y, count, tree.rows_end_y);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 left(ImGui::GetWindowPos().x, d.line_y);
    const ImVec2 right(ImGui::GetWindowPos().x + ImGui::GetWindowWidth(), d.line_y);
    const TreePalette& palette = tree_palette(ctx.dark_mode());
    if (drags.rollback_bar) {
        dl->AddLine(left, right, view_colour(palette[kAccentLight]), 2.0f);
        if (!released) return;
        // Cleared before the move, so the drag is over whether or not the position changed.
        // Dropping the bar where it already stands issues no command.
        drags = {};
        if (d.effective != rollback_position(context.session.part)) {
            // A drop beyond the last feature is passed as no position instead of an index: with 5
            // features, target 5 gives nullopt, while a target of 2 passes the effective index.
            const std::optional<std::size_t> position =
                d.target < count ? std::optional<std::size_t>(d.effective) : std::nullopt;
            move_rollback_bar(context.session, position);
        }
        return;
    }
    // Copied out because the drag state is reset below, before the id is used for the move.
    const FeatureId feature = *drags.feature;
    const auto at = feature_position(context.session.part, feature);
    // The dragged feature may have left the history since the drag began; the drag then simply
    // ends.
    if (!at) {
        drags = {};
        return;
    }
    // Both sides of the feature's own place count as staying put: for a feature at index 2, target
    // 2 or effective position 3 changes nothing.
    const bool no_op = d.target == *at || d.effective == *at + 1;
    const bool allowed = !no_op && can_move_feature(context.session.part, feature, d.effective);
    // The line's colour announces the outcome: accent for a permitted move, light accent for no
    // change, the error colour for a move the history would reject.
    dl->AddLine(left, right,
                view_colour(allowed ? palette[kTreeAccent]
                            : no_op ? palette[kAccentLight]
                                    : error_colour(ctx)),
                2.0f);
    if (!released) return;
    drags = {};
    // The command refuses a move the history rejects and says why.
    if (!no_op) reorder_feature_from_tree(context, feature, d.effective);
}

}  // namespace cad::ui
