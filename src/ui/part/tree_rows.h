#pragma once
// The rows of the feature tree: the row frame that every row is drawn in (a full-width 20-point
// band whose hit target reaches into the gaps between rows without overlapping a neighbour, and
// its selected or hovered background), and the pieces rows are composed of left to right
// (indent and expander, kind icon, name, badges, the Show/Hide eye, the rename field).
//
// Rows never act where they are drawn: they answer with what the user did (clicked, toggled,
// double-clicked, dragged, renamed) and the tree applies it after the row. Renames and eyes are
// the exception the tree view commits itself. UI thread only, inside the tree panel's window.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ui/kit/theme_visuals.h"
#include "ui/kit/widgets.h"
#include "ui/part/core/tree_icons.h"
#include "ui/part/feature_tree_state.h"

namespace cad::ui {

class Painter;

// Colour with its HSL lightness raised by 0.04; the input is straight alpha, the result is
// premultiplied as the toolkit stores it. Transparent stays transparent.
Color32 lighten_colour(Color32 straight);

// The row bands of the last frame and of this one, in drawing order, and where each id stands
// in the last frame's list.
struct RowHitRegistry {
    std::uint64_t pass = 0;
    std::vector<std::pair<WidgetId, Rect>> previous;
    std::vector<std::pair<WidgetId, Rect>> current;
    std::unordered_map<WidgetId, std::size_t> previous_index;
};
// The hit rectangle of a row band: 2 points taller on both sides, cut back to the midpoint of a
// gap shared with a neighbour of the last frame while the row stands where it stood.
Rect tree_row_hit_target(RowHitRegistry& registry, std::uint64_t pass, WidgetId id, const Rect& band);
// The same with the registry kept in the context's storage for the current frame.
Rect tree_row_hit_target(UiContext& ctx, WidgetId id, const Rect& band);

std::string_view tree_icon_name(TreeIcon icon);
int tree_icon_atlas_cell(TreeIcon icon);
// The words of the kind's name spaced apart ("Reference Mesh"), as the icon names itself.
std::string tree_icon_words(TreeIcon icon);
// "Reference Mesh icon".
WidgetDescription tree_icon_accessible_info(TreeIcon icon);

// The palette entries of row texts: primary and muted.
inline constexpr std::size_t kTreeText = 6;
inline constexpr std::size_t kTreeMuted = 7;

// What one tree frame shares between its rows.
struct TreeFrame {
    UiContext& ctx;
    FeatureTreeState& tree;
    const TreePalette& palette;
    Painter& painter;
    bool dark = false;
    int row_counter = 0;
};

struct TreeRowState {
    std::uint64_t depth = 1;
    std::uint8_t expander = 2;  // 0 closed, 1 open, 2 none
    bool selected = false;
    bool highlighted = false;
};

// One row being drawn: the band, the combined response, and the pen position of its content.
struct TreeRow {
    WidgetId id = 0;
    Rect band;
    Response response;  // the hit target's, with accessibility clicks folded in
    bool hovered = false;
    bool primary_pressed = false;  // a press landed on the row this frame
    bool drag_started = false;
    bool visible = false;   // the band shows in the scroll area: rows out of view paint nothing
    bool describe = false;  // hovered, or the accessibility table is on: its hover text is wanted
    float x = 0.0f;         // where the next piece goes
    std::string label;
    std::string hover_text;
};

// Reserves the band, registers the hit target and its accessibility node (TreeItem, named by
// `label`) and paints the background.
TreeRow tree_row_begin(TreeFrame& frame, const TreeRowState& state, std::string label);
// The row's hover text, kept only when someone will read it.
inline void set_hover(TreeRow& row, std::string_view text) {
    if (row.describe) row.hover_text = text;
}
// Advances the tree's cursor past the band and shows the hover text.
void tree_row_end(TreeFrame& frame, TreeRow& row);

// Indent by depth and the expander; true when the expander was clicked.
bool row_prologue(TreeFrame& frame, TreeRow& row, const TreeRowState& state);
void row_gap(TreeRow& row, float points);
void row_icon(TreeFrame& frame, TreeRow& row, TreeIcon icon);
// Text at `size` points in `colour`; its rectangle.
// `face`: a named font family of the program's (the italic or bold cut); the row's own font when
// none is given or the font system does not know it yet.
Rect row_text(TreeFrame& frame, TreeRow& row, std::string_view text, Color32 colour, float size = 12.5f,
              const FontFamily* face = nullptr);
// The Show/Hide eye: drawn only for hidden items and hovered rows; true when clicked.
bool row_eye(TreeFrame& frame, TreeRow& row, bool item_shown, std::string_view hover = {});

// The rename field in place of the name. The answer: still open, ended with no change, or a new
// trimmed name to commit. Escape ends it; losing focus commits a changed, non-blank name.
struct RenameAnswer {
    bool open = true;
    std::optional<std::string> new_name;
};
RenameAnswer row_rename_field(TreeFrame& frame, TreeRow& row, RenameSlot& slot, float width,
                              std::string_view current_name, std::string_view hint = {});
// The decision of the rename field once it has lost focus or saw Escape.
RenameAnswer rename_outcome(std::string_view buffer, std::string_view current_name, bool escape, bool lost_focus);

// A primary or secondary click on the row: either selects its item.
inline bool row_clicked(const TreeRow& row) { return row.response.clicked || row.response.secondary_clicked; }

// The end of a row that stands for a document item: its row id, and the scroll and focus
// requests that name it (a body row never takes the keyboard focus).
void row_epilogue(TreeFrame& frame, TreeRow& row, const TreeKey& key);

// The rename field of an item row while the slot of its kind names the item; true while it is
// shown (the row then draws nothing else). A changed name goes to `commit`.
template <class Commit>
bool rename_in_row(TreeFrame& frame, TreeRow& row, RenameKind kind, const UuidBytes& id, float width,
                   std::string_view current, std::string_view hint, Commit commit) {
    RenameSlot& slot = frame.tree.rename_slot(kind);
    if (slot.id != id) return false;
    const RenameAnswer answer = row_rename_field(frame, row, slot, width, current, hint);
    if (answer.new_name) commit(*answer.new_name);
    if (!answer.open) slot.id.reset();
    return true;
}

}  // namespace cad::ui
