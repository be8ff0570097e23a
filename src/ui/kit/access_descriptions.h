#pragma once
// Accessible descriptions of the program's custom widgets whose names are built from a template
// or depend on the widget's state. A host calls these inside the builder it hands to
// describe_widget, so that nothing is formatted in frames that report nothing.
#include "ui/kit/accessibility.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cad::ui {

// Relation badge kinds painted by sketch mode, by code.
inline constexpr std::array<std::string_view, 14> kRelationBadgeKinds{
    "Horizontal", "Vertical",  "Parallel", "Perpendicular",   "Tangent",  "Equal",   "Coincident",
    "Concentric", "Collinear", "Midpoint", "Point on circle", "On curve", "On line", "Symmetric"};
// Empty for a code outside the table.
std::string_view relation_badge_kind_name(int code);

// Unique names of the document tabs from their labels: a label that another tab also has becomes
// "{label} #{position}" (1-based), on every tab that shares it; the others stay as they are.
// Never the unsaved mark of the visible text.
std::vector<std::string> document_tab_unique_names(std::span<const std::string_view> document_names);

WidgetDescription describe_document_tab(std::string_view unique_name, bool active);
WidgetDescription describe_document_tab_close(std::string_view unique_name);

// Rows of a reorderable list (and the remove button of a reference row).
WidgetDescription describe_list_move_up(std::string_view item, std::string_view list, bool first_row);
WidgetDescription describe_list_move_down(std::string_view item, std::string_view list, bool last_row);
WidgetDescription describe_list_remove(std::string_view item, std::string_view list);

// The visibility button of a tree row: "Hide" while the item is shown.
WidgetDescription describe_visibility_button(bool item_shown);

WidgetDescription describe_add_to_bar_button(std::string_view title, bool already_on_bar);
WidgetDescription describe_bar_chip(std::string_view title, bool picked);

WidgetDescription describe_selection_box(std::string_view title, std::size_t item_count, bool enabled);
WidgetDescription describe_relation_delete(std::string_view relation_label);

WidgetDescription describe_dimension_label(std::string_view shown_text, bool highlighted);
// Nothing for a code outside the badge table.
std::optional<WidgetDescription> describe_relation_badge(int code, bool in_selection);
WidgetDescription describe_fixed_geometry_badge();

// The named-view "Name" field in a frame in which a set-value request replaced its text: the
// previous value only when it differs, an empty hint, no name (the node's label is the host's).
WidgetDescription describe_named_view_name_change(std::string_view new_name, std::string_view old_name);

// The document kind tiles of the new-document window, by code 0 "Part", 1 "Assembly", 2 "Drawing".
std::optional<WidgetDescription> describe_document_kind_tile(int code, bool enabled, bool chosen);

WidgetDescription describe_pattern_edit(std::string_view pattern_name);

// Fixed names of single widgets, so that hosts and tests share one spelling.
inline constexpr std::string_view kRollbackBarName = "Rollback bar";
inline constexpr std::string_view kCloseTaskPaneName = "Close task pane";
inline constexpr std::string_view kViewportImageName = "3D viewport";
inline constexpr std::string_view kDrawingCanvasName = "Drawing canvas";
inline constexpr std::string_view kDismissSaveFailureName = "Dismiss save failure";
inline constexpr std::string_view kChangeTransparencyName = "Change transparency";
inline constexpr std::string_view kMeasureClearanceName = "Measure Clearance";
inline constexpr std::string_view kCenterMarkKindName = "Center mark or centerline";
inline constexpr std::string_view kExtrudeStartName = "Start";
inline constexpr std::array<std::string_view, 4> kHoleSpecificationNames{"Hole standard", "Hole size", "Hole fit",
                                                                         "Thread series"};
// The command-manager tabs by number.
inline constexpr std::array<std::string_view, 7> kCommandManagerTabs{"Features", "Sketch",   "Sheet Metal", "Assembly",
                                                                     "Drawing",  "Annotate", "Evaluate"};

// A tab of the command-manager strip: a radio button, selected while it is the current tab.
WidgetDescription describe_command_manager_tab(std::string_view label, bool current);
// The two step tabs of the Hole Wizard header (page 0 type, 1 positions); nothing for others.
std::optional<WidgetDescription> describe_hole_wizard_step(int page, bool shown);
// A full-area image such as the 3D viewport or the drawing canvas.
WidgetDescription describe_area_image(std::string_view name);

}  // namespace cad::ui
