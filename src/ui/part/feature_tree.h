#pragma once
// The feature tree's rules over plain state: the filter, which rows the tree lists and in which order, what a click on
// a row does to the selection, double clicks and the starts of renames. The tree view and the keyboard
// (feature_tree_panel.h) call these; so do tests, without a window. UI thread only.
#include <compare>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "document/document.h"
#include "document/sketch_order.h"
#include "ui/kit/keys.h"
#include "ui/part/feature_tree_state.h"
#include "ui/state/part_context.h"
#include "ui/state/selection_item.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;

// The filter's characters appear in the label in order, ignoring case; a blank filter takes all.
bool filter_text_matches(std::string_view filter, std::string_view label);

// A feature row also lights up for the body it created, whose id is the feature's.
bool tree_item_selected(std::span<const SelectionItem> selection, TreeKeyKind kind, const UuidBytes& id);

// The rebuilt bodies of one kind (surface or not), each with its name numbered within its kind.
struct TreeBody {
    BodyId id;
    std::string name;
    std::uint64_t ordinal = 0;
};
std::vector<TreeBody> tree_bodies(const DocumentSession& session, bool surface);

// The body rows the tree shows under the filter, appended to `out`.
void visible_body_keys(const DocumentSession& session, std::string_view filter, std::vector<TreeKey>& out,
                       bool surface);
// Every row a click or an arrow key can reach, in display order: bodies, features (stopping after
// the collapse point, with the sketches of expanded features), free sketches, 3D sketches.
std::vector<TreeKey> visible_tree_keys(ConstPartContext context, std::string_view filter);

// The selection becomes exactly the key's item; the anchor moves there.
void select_tree_key(PartContext context, const TreeKey& key);
// A click on a row: Ctrl toggles, Shift selects the visible range from the anchor, a plain click
// (or a secondary click outside a multiple selection holding the row) selects the row alone.
// True for the plain path.
bool tree_row_click(PartContext context, const TreeKey& key, const Modifiers& modifiers, bool secondary);
// Whether a click completes a double click on the same row within 0.3 seconds.
bool tree_row_double_clicked(FeatureTreeState& tree, const TreeKey& key, double now, bool clicked,
                             bool toolkit_double_click);

// Renames: starting one clears the other slots and fills the buffer with the current name.
void begin_rename(FeatureTreeState& tree, RenameKind kind, const UuidBytes& id, std::string name);
// False when the body is not among the rebuilt bodies.
bool begin_body_rename(PartContext context, const BodyId& body);
// F2 on the first selected item.
void begin_rename_of_selection(PartContext context);

}  // namespace cad::ui
