#pragma once
// The single rows the feature page of a selected feature is built from: the name field, the
// reference drop-downs of patterns and mirrors, the sweep's profile and the sketch pattern's
// source feature, short choices (handedness, mirror plane, reference-plane base, Combine's
// operation), the imported body's label and path, Combine's tools and Split's plane. Each draws into the current layout
// and touches only the values it is handed; a change is reported through the page's changed flag or by the page
// comparing values. The lists and texts they show are the document's (document/feature_candidates.h).
// UI thread only.
//
// The feature page (feature_page.h), which both the left panel and the Properties panel show,
// draws the name row; the Edit Feature sections of each kind draw its other panes. Vectors are
// drawn by pm_vector_row (feature_rows.h), whose fields carry the row's name ("Translation X"), so
// that two vectors on one page stay apart for the test mode and assistive tools.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/units.h"
#include "cad_core/vec.h"
#include "document/document.h"
#include "document/feature_candidates.h"

namespace cad::ui {

class UiContext;

// "Name" and the page's name buffer; true when it changed.
bool feature_name_row(UiContext& ctx, std::string& name);
// "Allowance override" with the hint "blank = table / analytic"; an edit sets `changed`.
void allowance_override_row(UiContext& ctx, std::string& text, bool& changed);

// ---- reference drop-downs -----------------------------------------------------------------------

// "Axis source" (`none_text`, "World direction" unless the page names the direction it holds,
// first) and "Plane source" ("Base plane" first). Picking another entry writes it and sets
// `changed`. (The circular pattern's axis chooser, which offers the world axes as well, is its
// page's own.)
void pattern_axis_refs(UiContext& ctx, std::span<const FeatureCandidate> candidates, std::optional<FeatureId>& ref,
                       bool& changed, std::string_view none_text = "World direction");
void mirror_plane_ref(UiContext& ctx, std::span<const FeatureCandidate> candidates, std::optional<FeatureId>& ref,
                      bool& changed);

// "Feature": the source's name, or `fallback` when it is not among the candidates.
void sketch_pattern_pane(UiContext& ctx, const Document& part, const FeatureId& pattern, FeatureId& source,
                         std::string_view fallback, bool& changed);

// The sketches that pass the sweep's profile check, in sketch-map order (so never the path sketch).
std::vector<SketchRefCandidate> sweep_profile_candidates(const Document& part, bool path_is_sketch,
                                                         const SketchId& path);
// "Profile sketch" showing `shown`; a pick writes the sketch and sets `changed`.
void sweep_profile_pane(UiContext& ctx, std::string_view shown, const Document& part, bool path_is_sketch,
                        const SketchId& path, bool& changed, SketchId& profile);

// ---- short choices ------------------------------------------------------------------------------

// "Right-handed" (false) and "Left-handed" (true).
void helix_handedness_choice(UiContext& ctx, bool& left_handed, bool& changed);
// "Plane", then "Front Plane" (2), "Top Plane" (0), "Right Plane" (1).
void mirror_standard_plane_choice(UiContext& ctx, std::uint8_t& plane, bool& changed);
// "Base", then "Front" (2), "Top" (0), "Right" (1).
void reference_plane_base_choice(UiContext& ctx, std::uint8_t& plane, bool& changed);
// "Add", "Subtract", "Intersect" with their icons, the current one selected.
void combine_operation_buttons(UiContext& ctx, CombineOp& op);

// ---- labelled rows ------------------------------------------------------------------------------

// "Label" and the imported body's label; an edit sets `changed`.
void imported_label_row(UiContext& ctx, std::string& body_label, bool& changed);
// "Path" and the file path in a field that shows but does not edit it.
void imported_path_row(UiContext& ctx, std::string_view path);
void combine_tools_row(UiContext& ctx, std::span<const std::string> tools);
void split_plane_row(UiContext& ctx, const PlaneRef& plane, UnitSystem units);

}  // namespace cad::ui
