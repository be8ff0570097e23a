#pragma once
// Carrying out a confirmed deletion of features, sketches and 3D sketches from the tree: the
// removal as one undo step, the tree state that named what went (collapse point, expanded rows,
// renames, the Shift anchor), the selection moved to the neighbouring row and the status line
// that says what happened. The delete routing (delete_routing.h) builds the request once the
// user confirmed; tests drive it without a window. UI thread only.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cad_core/ids.h"
#include "document/reference_takeover.h"
#include "ui/part/feature_tree_state.h"

namespace cad::ui {

struct AppState;

struct DeleteTreeRequest {
    std::vector<FeatureId> features{};           // history order
    std::vector<SketchId> sketches{};            // 2D sketches
    std::vector<SketchId> sketches_3d{};         // 3D sketches
    std::vector<SketchId> shown_again{};         // absorbed sketches that stay, shown as plain sketches
    std::optional<SketchId> select_sketch{};     // selected afterwards instead of the neighbour
    std::size_t dependent_features = 0;          // features that stay and will report rebuild errors
    std::vector<ReferenceTakeover> takeovers{};  // references handed to earlier features first

    [[nodiscard]] bool empty() const { return features.empty() && sketches.empty() && sketches_3d.empty(); }
};

// Whether the row's item goes with the request: a feature row, or the body row a feature made
// (whose id is the feature's), when its id is a deleted feature; a sketch row when its id is in
// either sketch list.
bool tree_key_deleted(const DeleteTreeRequest& request, const TreeKey& key);

// The row that takes the selection once the request's rows are gone: the first row after the
// first deleted feature or sketch row that stays, else the nearest earlier one that stays; none
// when no row is deleted (body rows alone never count) or every row goes.
std::optional<TreeKey> delete_neighbour(std::span<const TreeKey> rows, const DeleteTreeRequest& request);

// "Deleted 1 item", "Deleted {} items", or with dependants
// "Deleted {} item{}; {} dependent feature{} now report{} rebuild errors".
std::string delete_status_text(std::size_t items, std::size_t dependants);

// Removes the request's items in one undo step under `undo_label`, tidies the tree state,
// selects the requested sketch or the neighbour (or nothing), reports on the status line and asks
// for a rebuild. A request naming nothing changes nothing.
void delete_tree_items(AppState& app, const DeleteTreeRequest& request, std::string_view undo_label);

}  // namespace cad::ui
