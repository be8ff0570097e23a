#pragma once
// What the feature tree keeps from one frame to the next: the filter, the rows the keyboard and
// the clicks point at, the renames under way, the expanded and collapsed features and the tree's
// keyboard focus. The part wing keeps it for the live tab (part_live_tab_state.h); the tree panel
// (feature_tree.h) reads and writes it on the UI thread, and the wings below ask the part wing
// what they need of it (ui/state/part_questions.h). Nothing here is saved. Ids that name items
// deleted meanwhile simply match no row.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "cad_core/ids.h"
#include "ui/kit/widget_id.h"
#include "ui/state/tree_key.h"

namespace cad::ui {

// The four independent renames; starting one clears the others that would fight for the keyboard.
enum class RenameKind : std::uint8_t { Body = 0, Feature = 1, Sketch = 2, Sketch3d = 3 };
struct RenameSlot {
    std::optional<UuidBytes> id;
    std::string buffer;  // keeps its text after the rename ends
};

// The two drags of the tree: the rollback bar, and a feature row being moved in the history.
struct TreeDrags {
    bool rollback_bar = false;
    std::optional<FeatureId> feature;
};

struct FeatureTreeState {
    // ---- the panel: its tab (0 Tree, 1 Configurations) and the filter row
    std::uint8_t tab = 0;
    std::string filter_text;
    bool filter_shown = false;
    bool filter_focus_request = false;
    bool filter_field_active = false;

    // ---- keyboard and pointer
    bool has_keyboard_focus = false;
    bool pointer_over_panel = false;

    // ---- rows named by clicks, keys and requests for the next frame
    std::optional<TreeKey> current_key;  // the row clicked or reached last
    std::optional<TreeKey> anchor;       // the start of Shift ranges
    std::optional<TreeKey> last_click_key;
    double last_click_time = -1e9;
    std::optional<TreeKey> scroll_to_key;
    std::optional<TreeKey> focus_key;
    std::optional<TreeKey> context_menu_key;

    // ---- folding: "Collapse Items" hides the rows after a feature; expanded features show
    // their sketches; Left and Right fold one feature's children from the keyboard
    std::optional<FeatureId> collapse_point;
    std::unordered_set<FeatureId> expanded_features;
    std::optional<FeatureId> keyboard_collapsed;
    bool history_expanded = false;
    std::array<bool, 3> body_folder_collapsed{};  // Solid Bodies, Surface Bodies, Cut list

    // ---- renames, by RenameKind
    std::array<RenameSlot, 4> rename;
    [[nodiscard]] const RenameSlot& rename_slot(RenameKind k) const { return rename[static_cast<std::size_t>(k)]; }
    RenameSlot& rename_slot(RenameKind k) { return rename[static_cast<std::size_t>(k)]; }

    // ---- requests read by the panel and drags in progress
    bool configure_feature_request = false;
    TreeDrags drags;

    // ---- the configuration drop-down's inline rows (configuration_dropdown.h)
    bool new_configuration_open = false;
    std::string new_configuration_name;
    std::optional<std::string> configuration_rename;  // the configuration being renamed
    std::string configuration_rename_buffer;

    // ---- per frame: rows drawn, whether the pointer is over one, the tree's text fields of this
    // frame and the last
    std::vector<WidgetId> row_ids;
    bool row_hovered = false;
    // The feature rows drawn (vertical centres and history indices) and where the rows ended:
    // what the drags drop against.
    std::vector<float> row_centres;
    std::vector<std::size_t> row_indices;
    float rows_end_y = 0.0f;
    bool rows_drawn = false;
    std::vector<WidgetId> text_fields;
    std::vector<WidgetId> text_fields_last;
};

}  // namespace cad::ui
