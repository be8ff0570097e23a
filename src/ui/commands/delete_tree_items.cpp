/*
 * Carries one confirmed deletion from the part through to the screen. The request's id lists drive
 * every step: the same byte comparison decides which rows go, which tree state is stale and which
 * row may be selected next. delete_tree_items fixes the order: the neighbour is chosen, the undo
 * step changes the part, the tree state is tidied, the selection moves, and a running preview is
 * cancelled before the rebuild is requested.
 */
#include "ui/commands/delete_tree_items.h"

#include <algorithm>

#include <fmt/format.h>

#include "document/part_edits.h"
#include "document/undo.h"
#include "ui/part/feature_tree.h"
#include "ui/part/part_commands.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/state/app_state.h"
#include "ui/state/requests.h"

namespace cad::ui {

namespace {

// Compares raw bytes, because a tree row carries a plain id while the request keeps typed feature
// and sketch ids.
template <class Id>
bool holds(std::span<const Id> list, const UuidBytes& id) {
    return std::ranges::any_of(list, [&](const Id& x) { return x.bytes() == id; });
}

bool sketch_deleted(const DeleteTreeRequest& request, const UuidBytes& id) {
    return holds<SketchId>(request.sketches, id) || holds<SketchId>(request.sketches_3d, id);
}

bool feature_deleted(const DeleteTreeRequest& request, const UuidBytes& id) {
    return holds<FeatureId>(request.features, id);
}

// The rows that start the search for a neighbour: body rows stand for what a rebuild makes, not
// for an item of the request.
bool row_of_request(const DeleteTreeRequest& request, const TreeKey& key) {
    return key.kind != TreeKeyKind::Body && tree_key_deleted(request, key);
}

// Clears only state whose id the request deletes; a collapse point or a rename on a surviving item
// stays. It runs before reselect, which sets the anchor anew.
void tidy_tree_state(FeatureTreeState& tree, const DeleteTreeRequest& request) {
    const auto gone = [&](const std::optional<FeatureId>& f) { return f && feature_deleted(request, f->bytes()); };
    if (gone(tree.collapse_point)) tree.collapse_point.reset();
    if (gone(tree.keyboard_collapsed)) tree.keyboard_collapsed.reset();
    if (gone(tree.drags.feature)) tree.drags.feature.reset();
    for (const FeatureId& id : request.features) tree.expanded_features.erase(id);

    const auto end_rename = [&](RenameKind kind, auto deleted) {
        RenameSlot& slot = tree.rename_slot(kind);
        if (slot.id && deleted(*slot.id)) slot.id.reset();
    };
    end_rename(RenameKind::Feature, [&](const UuidBytes& id) { return feature_deleted(request, id); });
    // A rename slot does not know which sketch list its id came from.
    end_rename(RenameKind::Sketch, [&](const UuidBytes& id) { return sketch_deleted(request, id); });
    end_rename(RenameKind::Sketch3d, [&](const UuidBytes& id) { return sketch_deleted(request, id); });

    // tree_key_deleted also matches body rows, so a context menu opened on the body of a deleted
    // feature loses its key too.
    for (std::optional<TreeKey>* key : {&tree.anchor, &tree.context_menu_key}) {
        if (*key && tree_key_deleted(request, **key)) key->reset();
    }
}

void reselect(AppState& app, const std::optional<TreeKey>& key) {
    FeatureTreeState& tree = part_live_tab(app.active_session().wings).tree;
    if (!key) {
        app.active_session().selection.clear();
        app.active_session().hovered.reset();
        tree.current_key.reset();
        tree.scroll_to_key.reset();
        tree.focus_key.reset();
        return;
    }
    set_selected_feature(PartContext{app}, *key, tree_key_item(*key));
    tree.anchor = key;
    tree.scroll_to_key = key;
    tree.focus_key = key;
}

}  // namespace

bool tree_key_deleted(const DeleteTreeRequest& request, const TreeKey& key) {
    if (key.kind == TreeKeyKind::Sketch) return sketch_deleted(request, key.id);
    return feature_deleted(request, key.id);
}

// With rows A, B, C, D and both B and C deleted, the forward search yields D; if D goes as well,
// the backward walk yields A.
std::optional<TreeKey> delete_neighbour(std::span<const TreeKey> rows, const DeleteTreeRequest& request) {
    const auto first = std::ranges::find_if(rows, [&](const TreeKey& k) { return row_of_request(request, k); });
    if (first == rows.end()) return std::nullopt;
    // Body rows are judged here too: the body of a deleted feature is passed over, while that of a
    // surviving one can be picked.
    const auto stays = [&](const TreeKey& k) { return !tree_key_deleted(request, k); };
    if (const auto later = std::find_if(first + 1, rows.end(), stays); later != rows.end()) return *later;
    // The iterator steps back before it is read, so `first` itself is not tested and nothing
    // before the beginning is touched.
    for (auto earlier = first; earlier != rows.begin();) {
        if (stays(*--earlier)) return *earlier;
    }
    return std::nullopt;
}

// Two items and one dependant give "Deleted 2 items; 1 dependent feature now reports rebuild
// errors".
std::string delete_status_text(std::size_t items, std::size_t dependants) {
    const std::string_view item_s = items == 1 ? "" : "s";
    if (dependants == 0) return fmt::format("Deleted {} item{}", items, item_s);
    return fmt::format("Deleted {} item{}; {} dependent feature{} now report{} rebuild errors", items, item_s,
                       dependants, dependants == 1 ? "" : "s", dependants == 1 ? "s" : "");
}

void delete_tree_items(AppState& app, const DeleteTreeRequest& request, std::string_view undo_label) {
    if (request.empty()) return;
    // The neighbour is found among the rows as they stand, before any of them goes.
    const std::vector<TreeKey> rows =
        visible_tree_keys(ConstPartContext{app}, part_live_tab(app.active_session().wings).tree.filter_text);
    // When the filter leaves none of the deleted rows in the list, there is no neighbour, and the
    // selection ends up empty unless the request names a sketch.
    const std::optional<TreeKey> neighbour = delete_neighbour(rows, request);

    undo_delete_tree_items(app.active_session().part_history(), app.active_session().part, undo_label, request.features,
                           request.sketches, request.sketches_3d, request.shown_again, request.takeovers);

    tidy_tree_state(part_live_tab(app.active_session().wings).tree, request);
    reselect(app, request.select_sketch ? std::optional(TreeKey::sketch(*request.select_sketch)) : neighbour);

    // Sketches shown again and takeovers are not counted, since they remove nothing from the part.
    const std::size_t items = request.features.size() + request.sketches.size() + request.sketches_3d.size();
    app.status_text = delete_status_text(items, request.dependent_features);

    // Whatever the worker is building or previewing still holds the deleted items.
    cancel_feature_preview(app.active_session());
    request_rebuild(app.active_session());
}

}  // namespace cad::ui
