#pragma once
// What the tree knows about each feature row before it is drawn, and what the row's answers do
// afterwards: the row's icon and state, its twelve menu entries with their reasons, the
// suppress texts, the actions of the menu, the drop position of the two drags and the refusal
// of a move, and which failed features have their bodies shown. Plain functions over the
// application state; the view (feature_tree_view.cpp) calls them once per row. UI thread only.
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
#include "ui/part/tree_rows.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;

TreeIcon feature_tree_icon(const FeatureDef& def);

// 0 built, 1 pending rebuild, 2 failed, 3 suppressed or rolled back.
std::uint8_t feature_row_status(const FeatureNode& node, std::size_t index, std::size_t rollback_position);
// How a row writes the feature's name: muted italic when suppressed or rolled back (status 3),
// bold in the error colour when the tree marks the feature (its rebuild left a message and its
// body is not shown), else plain.
enum class FeatureNameLook : std::uint8_t { Plain, MutedItalic, ErrorBold };
FeatureNameLook feature_name_look(std::uint8_t status, bool marked);
// The rollback position: the bar's index when rolled back, else the number of features.
std::size_t rollback_position(const Document& document);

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
std::array<TreeMenuEntry, 12> feature_menu_entries(const DocumentSession& state, const FeatureNode& node,
                                                   std::size_t index, bool produced_body);

// "Suppress" / "Unsuppress", or "Unfold" / "Fold" for the bend kinds; the long forms say
// "... feature".
struct SuppressTexts {
    std::string_view short_label;
    std::string_view long_label;
};
SuppressTexts suppress_texts(const FeatureNode& node);

// Carries out a menu entry (or a double click's Edit Feature) chosen on the row of the feature at
// `index`. Entries that need a page not yet built say so on the status line.
void apply_feature_row_action(AppState& state, const FeatureId& feature, std::size_t index, FeatureMenu action);

// Where a drag would drop for the pointer at y, given the feature rows drawn this frame.
struct DropPosition {
    std::size_t target = 0;     // t: the history index the pointer points before
    std::size_t effective = 0;  // min(t, number of features)
    float line_y = 0.0f;        // where the feedback line goes
};
DropPosition drop_position(std::span<const float> centres, std::span<const std::size_t> indices, float y,
                           std::size_t feature_count, float layout_y);

// "Cannot move Fillet1: depends on Extrude1".
std::string move_refusal_text(const Document& document, const FeatureId& moved, const FeatureId& blocking);

// Features that carry a rebuild message: their visible bodies (each once), and the features whose
// result shows no body.
struct FeatureBodyLists {
    std::vector<BodyId> bodies;
    std::vector<FeatureId> features;
};
FeatureBodyLists feature_body_lists(const DocumentSession& state);

// "Thickness 1 mm, bend radius 1 mm, K-factor 0.44, rectangular relief 1 mm x 1 mm" in the
// display unit; a part without sheet parameters reads the defaults.
std::string sheet_metal_summary_text(const std::optional<SheetParams>& params, UnitSystem unit);
// Whether the kind starts sheet metal (the Sheet-Metal row stands before the first such feature).
bool is_sheet_metal_base(const FeatureDef& def);
bool is_bend_feature(const FeatureDef& def);
// "Bend1 — 90.0° R1.00".
std::string bend_row_text(std::size_t index, const BendRecord& bend);

// The Sheet-Metal row's Edit Feature on the base feature, and the Flat-Pattern row's toggle.
void sheet_metal_row_action(AppState& state, const FeatureId& base);
void flat_pattern_row_action(AppState& state);

// Positions of the features by id, built once per frame so that rows need no searches.
using FeatureIndex = std::unordered_map<FeatureId, std::size_t>;
FeatureIndex index_features(const Document& document);

}  // namespace cad::ui
