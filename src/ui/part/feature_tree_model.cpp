/*
 * Works out from the document and the last rebuild how a feature row looks and which menu entries
 * it offers, then carries out the chosen entry. Suppress and rollback go through the undo
 * functions and then request a rebuild, whereas selecting, renaming and collapsing change only
 * session or tree state. The row index passed in is a history index, compared with the same
 * rollback position when the menu is built and when the action runs. Feature and sketch editing go
 * through hooks that may be unset.
 */
#include "ui/part/feature_tree_model.h"

#include <fmt/format.h>

#include <algorithm>
#include <numbers>

#include "cad_core/format.h"
#include "document/bodies.h"
#include "document/feature_deps.h"
#include "document/feature_kind_traits.h"
#include "document/history.h"
#include "document/part_edits.h"
#include "document/undo.h"
#include "ui/part/core/feature_kind_look.h"
#include "ui/part/feature_edit.h"
#include "ui/part/feature_tree.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/state/app_command_dispatch.h"
#include "ui/state/app_state.h"
#include "ui/state/delete_targets.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/requests.h"
#include "ui/state/session_results.h"

namespace cad::ui {

namespace {

constexpr std::string_view kAlreadyRollbackPoint = "This row is already the rollback point";

}  // namespace

TreeIcon feature_tree_icon(const FeatureDef& def) {
    if (const auto* revolve = std::get_if<Revolve>(&def); revolve && revolve->cut) return TreeIcon::Cut;
    // Adds the operation's value to CombineAdd, so the combine icons have to stay consecutive and
    // in the order of the operation enum: value 0 gives CombineAdd, value 1 the icon after it.
    if (const auto* combine = std::get_if<Combine>(&def))
        return static_cast<TreeIcon>(static_cast<std::uint8_t>(TreeIcon::CombineAdd) +
                                     static_cast<std::uint8_t>(combine->op));
    return feature_kind_look(def).icon;
}

FeatureNameLook feature_name_look(std::uint8_t status, bool marked) {
    // Tested first, so a suppressed or rolled-back row stays muted even when it is marked.
    if (status == 3) return FeatureNameLook::MutedItalic;
    return marked ? FeatureNameLook::ErrorBold : FeatureNameLook::Plain;
}

std::array<TreeMenuEntry, 12> feature_menu_entries(const DocumentSession& session, const FeatureNode& node,
                                                   std::size_t index, bool produced_body) {
    using M = FeatureMenu;
    const Document& doc = session.part;
    // A reason is kept only for a disabled entry. It is a view, so the text has to outlive the
    // entry, as the literals here do.
    const auto when = [](M id, bool ok, std::string_view reason) {
        return ok ? TreeMenuEntry{id, true, std::nullopt} : TreeMenuEntry{id, false, reason};
    };
    // Listed in the order of FeatureMenu, so an entry's position equals its id's value. With the
    // rollback position at 4, rows 0 to 3 can be rolled back to; with five features, row 4 has
    // nothing to collapse.
    return {
        when(M::EditFeature, true, {}),
        when(M::EditSketch, feature_kind_look(node.def).page.family == PageFamily::Profile,
             "This feature has no editable source sketch"),
        when(M::Suppress, true, {}),
        when(M::RollbackToHere, index < rollback_position(doc), kAlreadyRollbackPoint),
        when(M::Rename, true, {}),
        when(M::Delete, true, {}),
        when(M::Configure, !doc.configurations.empty(), "Create a configuration before configuring features"),
        when(M::Properties, true, {}),
        when(M::Appearance, produced_body, "Appearance is available after this feature produces a body"),
        when(M::Transparency, false, "Transparency is not supported for features yet"),
        when(M::CreateFolder, false, "Feature folders are not supported yet"),
        when(M::CollapseItems, index + 1 < doc.features.size(), "This feature has no later items to collapse"),
    };
}

void apply_feature_row_action(AppState& app, const FeatureId& feature, std::size_t index, FeatureMenu action) {
    using M = FeatureMenu;
    // Looked up by id rather than by index; a feature no longer in the part makes the action do
    // nothing.
    const FeatureNode* node = find_feature(app.active_session().part, feature);
    if (!node) return;
    FeatureTreeState& tree = part_live_tab(app.active_session().wings).tree;
    const auto select_alone = [&] {
        app.active_session().selection = {SelectionItem::feature(feature)};
        app.active_session().hovered.reset();
        tree.current_key.reset();
    };
    switch (action) {
        case M::EditFeature: {
            const auto& hooks = app.edit_hooks;
            // The hook goes first, and when it returns true nothing below runs.
            if (hooks.edit_feature && hooks.edit_feature(app, feature)) return;
            const FeatureEdit* editing = part_live_tab(app.active_session().wings).open_edit();
            // An open edit of another feature keeps the selection as it is.
            if (editing && editing->feature != feature) return;
            select_alone();
            // A kind without an edit of its own still has its page: it opens on the feature now
            // selected, also when that feature was the one just accepted.
            if (!editing && !feature_kind_editable(node->def)) {
                app.active_session().part_mode->panel_edit.page_requested = feature;
                app.active_session().part_mode->panel_edit.last_accepted.reset();
            }
            return;
        }
        case M::EditSketch: {
            const auto sketches = feature_sketch_ids(node->def);
            // Opens only the first of the feature's sketches.
            if (!sketches.empty() && app.edit_hooks.open_sketch) app.edit_hooks.open_sketch(app, sketches.front());
            return;
        }
        case M::Suppress: {
            // Worded before the edit, from the old flag: a node that is suppressed now is reported
            // as "unsuppressed".
            const std::string said = node->name + (node->suppressed ? " unsuppressed" : " suppressed");
            undo_suppress_feature(app.active_session().part_history(), app.active_session().part, feature,
                                  node->suppressed);
            request_rebuild(app.active_session());
            app.status_text = said;
            return;
        }
        case M::RollbackToHere:
            // The same test that enables the menu entry, so a row at or past the rollback position
            // adds no undo step and no rebuild.
            if (index < rollback_position(app.active_session().part)) {
                undo_set_rollback(app.active_session().part_history(), app.active_session().part, index);
                request_rebuild(app.active_session());
            }
            return;
        case M::Rename: begin_rename(tree, RenameKind::Feature, feature.bytes(), node->name); return;
        case M::Delete: {
            const std::vector<DeleteTarget> targets =
                tree_item_delete_targets(app.active_session(), DeleteTarget::feature(feature));
            request_delete(app.active_session(), targets);
            return;
        }
        case M::Configure:
            tree.configure_feature_request = true;
            tree.current_key.reset();
            return;
        case M::Properties: select_alone(); return;
        case M::Appearance:
        case M::Transparency:
        case M::CreateFolder: return;
        case M::CollapseItems:
            // Choosing the entry again on the collapse point expands the list; on another row it
            // moves the point there.
            if (tree.collapse_point == feature) tree.collapse_point.reset();
            else tree.collapse_point = feature;
            return;
    }
}

// Centres have to ascend and run parallel to the indices. For centres 10, 30, 50 with indices 0,
// 1, 2, y = 35 gives target 2 and a line at 40; y = 60 gives target 3 and a line at 60.
DropPosition drop_position(std::span<const float> centres, std::span<const std::size_t> indices, float y,
                           std::size_t feature_count, float layout_y) {
    const std::size_t rows = centres.size();
    std::size_t w = rows;
    // The first centre strictly below the pointer wins, so a pointer exactly on a centre counts as
    // past that row.
    for (std::size_t i = 0; i < rows; ++i)
        if (centres[i] > y) {
            w = i;
            break;
        }
    DropPosition d;
    // Targets are history indices, not row numbers, so rows missing from the list do not shift the
    // drop. Without rows the drop goes to the end.
    if (rows == 0) d.target = feature_count;
    else d.target = w < rows ? indices[w] : indices.back() + 1;
    d.effective = std::min(d.target, feature_count);
    // Half the mean row spacing, which puts the line midway between evenly spaced rows; one row or
    // none has no spacing to measure, so 10 is used.
    const float g = rows >= 2 ? (centres.back() - centres.front()) / static_cast<float>(rows - 1) * 0.5f : 10.0f;
    if (w < rows) d.line_y = centres[w] - g;
    else d.line_y = rows ? centres.back() + g : layout_y + g;
    return d;
}

FeatureBodyLists feature_body_lists(const DocumentSession& session) {
    FeatureBodyLists lists;
    const auto& results = session.rebuild_result().feature_results;
    const auto& bodies = session.rebuild_result().bodies;
    for (const FeatureNode& f : session.part.features) {
        if (!std::holds_alternative<feature_status::Error>(f.status)) continue;
        std::optional<BodyId> shown;
        if (auto it = results.find(f.id); it != results.end() && it->second.body) {
            // Matched by shape, so the body found may carry another feature's id. A hidden body
            // counts as not shown, which sends the feature to the other list.
            auto entry = std::find_if(bodies.begin(), bodies.end(),
                                      [&](const BodyEntry& b) { return b.shape == *it->second.body; });
            if (entry != bodies.end() && is_body_visible(session.part, entry->body)) shown = entry->body;
        }
        if (!shown) {
            // Each failed feature ends up in one place: here, or through its visible body, which
            // several features may share and which is added once.
            lists.features.push_back(f.id);
        } else if (std::find(lists.bodies.begin(), lists.bodies.end(), *shown) == lists.bodies.end()) {
            lists.bodies.push_back(*shown);
        }
    }
    return lists;
}

void sheet_metal_row_action(AppState& app, const FeatureId& base) {
    app.active_session().selection = {SelectionItem::feature(base)};
    app.active_session().hovered.reset();
    part_live_tab(app.active_session().wings).tree.current_key = TreeKey::feature(base);
    // The base feature is already selected by now and stays so when the hook refuses; without a
    // hook no message appears.
    const auto& edit = app.edit_hooks.edit_feature;
    if (edit && !edit(app, base)) app.status_text = "Sheet-Metal: finish the open feature first";
}

void flat_pattern_row_action(AppState& app) { dispatch_app_command(app, CommandKind::ToggleFlatPattern); }

}  // namespace cad::ui
