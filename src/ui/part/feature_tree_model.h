#pragma once
// What the tree knows about each feature row before it is drawn, and what the row's answers do
// afterwards: the row's icon and name look, its twelve menu entries with their reasons, the
// actions of the menu, the drop position of the two drags, and which failed features have their
// bodies shown. What a row stands for in the history (its state, the suppress words, the texts of
// the sheet-metal rows, a refused move) is the document's (document/history_rows.h). Plain
// functions over the application state; the view (feature_tree_view.cpp) calls them once per
// row. UI thread only.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cad_core/units.h"
#include "document/document.h"
#include "document/history_rows.h"
#include "ui/part/tree_rows.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;

TreeIcon feature_tree_icon(const FeatureDef& def);

// How a row writes the feature's name: muted italic when suppressed or rolled back (status 3),
// bold in the error colour when the tree marks the feature (its rebuild left a message and its
// body is not shown), else plain.
enum class FeatureNameLook : std::uint8_t { Plain, MutedItalic, ErrorBold };
FeatureNameLook feature_name_look(std::uint8_t status, bool marked);
// The menu entries of a feature row, by id.
enum class FeatureMenu : std::uint8_t {
    EditFeature = 0,
    EditSketch = 1,
    Suppress = 2,
    RollbackToHere = 3,
    Rename = 4,
    Delete = 5,
    Configure = 6,
    Properties = 7,
    Appearance = 8,
    Transparency = 9,
    CreateFolder = 10,
    CollapseItems = 11,
};
inline constexpr std::uint8_t kNoRowAction = 255;

struct TreeMenuEntry {
    FeatureMenu id = FeatureMenu::EditFeature;
    bool enabled = true;
    std::optional<std::string_view> reason;
    friend bool operator==(const TreeMenuEntry&, const TreeMenuEntry&) = default;
};
std::array<TreeMenuEntry, 12> feature_menu_entries(const DocumentSession& session, const FeatureNode& node,
                                                   std::size_t index, bool produced_body);

// Carries out a menu entry (or a double click's Edit Feature) chosen on the row of the feature at
// `index`. Entries that need a page not yet built say so on the status line.
void apply_feature_row_action(AppState& app, const FeatureId& feature, std::size_t index, FeatureMenu action);

// Where a drag would drop for the pointer at y, given the feature rows drawn this frame.
struct DropPosition {
    std::size_t target = 0;     // t: the history index the pointer points before
    std::size_t effective = 0;  // min(t, number of features)
    float line_y = 0.0f;        // where the feedback line goes
};
DropPosition drop_position(std::span<const float> centres, std::span<const std::size_t> indices, float y,
                           std::size_t feature_count, float layout_y);

// Features that carry a rebuild message: their visible bodies (each once), and the features whose
// result shows no body.
struct FeatureBodyLists {
    std::vector<BodyId> bodies;
    std::vector<FeatureId> features;
};
FeatureBodyLists feature_body_lists(const DocumentSession& session);

// The Sheet-Metal row's Edit Feature on the base feature, and the Flat-Pattern row's toggle.
void sheet_metal_row_action(AppState& app, const FeatureId& base);
void flat_pattern_row_action(AppState& app);

}  // namespace cad::ui
