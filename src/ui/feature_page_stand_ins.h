#pragma once
// STAND-IN: the sheet-metal sections of the feature pages, called under their own names. Each
// draws nothing and reports no change until its own code lands. UI thread only.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cad_core/units.h"
#include "document/feature_def.h"
#include "document/members.h"

namespace cad::ui {

struct AppState;
class UiContext;

// STAND-IN: convert_to_sheet_metal_section, sheet_metal_setup_section, flange_relief_section,
// miter_flange_options, sketched_bend_section, sketched_jog_section, pm_selection_prompt
// (sheet metal)
bool convert_to_sheet_metal_section(UiContext& ctx, AppState& state, FeatureDef& definition, SheetParams* params,
                                    bool& relief_flag, std::size_t history_index);
bool sheet_metal_setup_section(UiContext& ctx, SheetParams& params, bool& relief_flag, UnitSystem units);
bool flange_relief_section(UiContext& ctx, FeatureDef& definition, double bend_radius_mm, Relief relief);
bool miter_flange_options(UiContext& ctx, MiterFlange& definition, double bend_radius_mm);
bool sketched_bend_section(UiContext& ctx, SketchedBend& definition, std::string_view sketch_name);
bool sketched_jog_section(UiContext& ctx, SketchedJog& definition, std::string_view sketch_name);
void pm_selection_prompt(UiContext& ctx, const AppState& state, std::uint8_t box);

}  // namespace cad::ui
