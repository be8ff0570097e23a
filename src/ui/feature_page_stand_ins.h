#pragma once
// STAND-IN: the operations the feature pages call on the page frame and commit road (commit),
// the draft checks (checks), the extrude section and value rows (sections), the profile
// commands (road) and the selection boxes (boxes), which land beside these pages. Each
// declaration carries the name the pages call; the bodies in feature_page_stand_ins.cpp do the
// least that lets the pages open, preview and commit. Delete this file when those slices are in
// and include their headers instead. UI thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/units.h"
#include "document/feature_def.h"
#include "document/members.h"
#include "ui/feature_page_state.h"
#include "ui/pick_candidates.h"

namespace cad {
struct Document;
}

namespace cad::ui {

struct AppState;
class UiContext;

// ---- checks (STAND-IN: check_feature_draft, check_feature_edit_state, sheet_conversion_message,
// validate_feature_def (checks))
std::optional<std::string> check_feature_draft(const Document& document, const FeatureDef& definition,
                                               const std::optional<SheetParams>& typed);
std::optional<std::string> check_feature_edit_state(const AppState& state, const FeatureEdit& edit,
                                                    const std::optional<SheetParams>& typed);
std::optional<std::string> sheet_conversion_message(const AppState& state, const FeatureDef& definition,
                                                    const SheetParams& params, std::size_t history_index);
std::optional<std::string> validate_feature_def(const Document& document, const FeatureDef& definition);

// ---- commit (STAND-IN: open_property_manager, close_property_manager, commit_active_pm,
// cancel_property_manager, edit_feature_from_tree, commit_feature_edit, cancel_feature_edit,
// draft_preview_error, fold_legacy_extrude_flags (commit))
void open_property_manager(AppState& state, FeatureDef definition, std::string name);
void close_property_manager(AppState& state);
void commit_active_pm(AppState& state);
void cancel_property_manager(AppState& state);
bool edit_feature_from_tree(AppState& state, const FeatureId& feature);
void commit_feature_edit(AppState& state, const FeatureId& feature);
void cancel_feature_edit(AppState& state, const FeatureId& feature);
// The last applied preview of this same definition failed: its message.
std::optional<std::string> draft_preview_error(const AppState& state, const FeatureDef& definition);
void fold_legacy_extrude_flags(FeatureDef& definition);

// ---- sections (STAND-IN: extrude_page_section, pm_length_row, pm_positive_length_row,
// pm_signed_length_row, pm_angle_row (sections))
bool extrude_page_section(UiContext& ctx, const AppState& state, ExtrudeBoss& def, bool& edit_sketch);
bool extrude_page_section(UiContext& ctx, const AppState& state, ExtrudeCut& def, bool& edit_sketch);
bool pm_length_row(UiContext& ctx, std::string_view label, double& value_mm, UnitSystem units);
bool pm_positive_length_row(UiContext& ctx, std::string_view label, double& value_mm, UnitSystem units);
bool pm_signed_length_row(UiContext& ctx, std::string_view label, double& value_mm, UnitSystem units);
bool pm_angle_row(UiContext& ctx, std::string_view label, double& degrees, double min_deg, double max_deg);

// ---- road (STAND-IN: create_profile_sketch, edit_extrude_profile, edit_feature_source_sketch (road))
bool create_profile_sketch(AppState& state);
bool edit_extrude_profile(AppState& state, const SketchId& sketch);
bool edit_feature_source_sketch(AppState& state, const FeatureId& feature);

// ---- boxes (STAND-IN: pm_selection_boxes, pm_selection_box_list, set_active_box (boxes))
// The item converted for that box of the page, or the box's refusal.
std::optional<GeometryRef> pm_selection_boxes(const AppState& state, const FeatureDef& definition,
                                              std::uint8_t box, const SelectionItem& item);
void pm_selection_box_list(FeatureDef& definition, std::uint8_t box, const GeometryRef& ref);
bool init_pm_selection_boxes(const FeatureDef& definition, std::uint8_t box);
void set_active_box(AppState& state, std::optional<std::uint8_t> box);
std::optional<std::uint8_t> active_box(const AppState& state);

// ---- sections of later issues: each draws nothing and reports no change.
// STAND-IN: feature_option_sections (issue 36)
bool feature_option_sections(UiContext& ctx, AppState& state, FeatureDef& definition);
// STAND-IN: convert_to_sheet_metal_section, sheet_metal_setup_section, flange_relief_section,
// miter_flange_options, sketched_bend_section, sketched_jog_section (sheet metal)
bool convert_to_sheet_metal_section(UiContext& ctx, AppState& state, FeatureDef& definition, SheetParams* params,
                                    bool& relief_flag, std::size_t history_index);
bool sheet_metal_setup_section(UiContext& ctx, SheetParams& params, bool& relief_flag, UnitSystem units);
bool flange_relief_section(UiContext& ctx, FeatureDef& definition, double bend_radius_mm, Relief relief);
bool miter_flange_options(UiContext& ctx, MiterFlange& definition, double bend_radius_mm);
bool sketched_bend_section(UiContext& ctx, SketchedBend& definition, std::string_view sketch_name);
bool sketched_jog_section(UiContext& ctx, SketchedJog& definition, std::string_view sketch_name);
// STAND-IN: direction_thickness_section, hem_type_and_size, length_reference_help,
// face_reference_list (sections)
bool direction_thickness_section(UiContext& ctx, BaseFlange& definition, bool open_profile, UnitSystem units);
bool hem_type_and_size(UiContext& ctx, Hem& definition, UnitSystem units);
bool length_reference_help(UiContext& ctx, std::string_view id, FeatureDef& definition);
bool face_reference_list(UiContext& ctx, AppState& state, std::string_view title, std::vector<GeometryRef>& faces);
// STAND-IN: hole_wizard_page (issue 36)
bool hole_wizard_page(UiContext& ctx, AppState& state, Hole& definition);
// STAND-IN: pm_selection_prompt (boxes)
void pm_selection_prompt(UiContext& ctx, const AppState& state, std::uint8_t box);

}  // namespace cad::ui
