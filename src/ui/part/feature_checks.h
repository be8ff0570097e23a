#pragma once
// The checks a feature goes through against the part it will live in, before it is previewed or
// created and before the edit of an existing feature is accepted: its values
// (validate_feature_def), its sketches and source features still there, its profile closed, no
// reference named twice, the sheet parameters allowing it, a conversion fitting its place in the
// history. The feature pages and the commit call them several times per frame.
//
// Every check is pure and runs on the user-interface thread: it reads the document and the
// definition and gives a CheckMessage (none: passes; a text: the first failing rule's message,
// shown as it stands). No kernel work beyond turning a sketch into its profile, and that is
// remembered per sketch until the sketch changes.
//
// The rules that need more than the document (the sheet-metal conversions over the last
// rebuild) and the pages' pick prompts are reached through FeatureCheckServices, so tests can
// hand in their own; a rule left unset passes.

#include <cstddef>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/document.h"
#include "document/history.h"
#include "document/rebuild_planes.h"
#include "document/sketch_checks.h"
#include "sheet_metal/flange_value_checks.h"
#include "ui/part/feature_value_checks.h"
#include "ui/state/document_session.h"
#include "ui/state/feature_page_state.h"
#include "ui/state/part_context.h"

namespace cad::ui {

struct AppState;

// The numbers of bend edges and rip edges a conversion would use.
struct SheetEdgeCounts {
    std::size_t bend_edges = 0;
    std::size_t rip_edges = 0;
    friend bool operator==(const SheetEdgeCounts&, const SheetEdgeCounts&) = default;
};

// The process-wide ones start with the pick prompt (missing_selection_prompt); the main window
// adds the conversion, rip and wall rules over its rebuild (sheet_check_services.h). An empty
// one passes its rule.
struct FeatureCheckServices {
    // The prompt of the next pick a page's definition still needs, or none.
    std::function<std::optional<std::string>(const FeatureDef&)> end_condition_prompt;
    // A Convert to Sheet Metal or Insert Bends evaluated at the history position.
    std::function<std::expected<SheetEdgeCounts, std::string>(const Document&, std::size_t position, const FeatureDef&,
                                                              const SheetParams&)>
        convert_to_sheet_metal;
    // A Rip with edges at the history position: its sheet body looked up in the rebuild results
    // before the position, each edge resolved on it ("edge {} no longer matches the model"), the
    // rip evaluated; the number of rips or the first failure.
    std::function<std::expected<std::size_t, std::string>(const Document&, std::size_t position, const Rip&)> rip_count;
    // The wall thickness (mm) behind the fixed face of a Convert to Sheet Metal or Insert Bends at
    // the history position, measured on the rebuilt solid, or why it cannot be measured.
    std::function<std::expected<double, std::string>(const Document&, std::size_t position, const FeatureDef&,
                                                     const SheetParams&)>
        preview_convert_to_sheet_metal;
};

// The process-wide services; empty until a subsystem installs its rules (once, at start-up).
const FeatureCheckServices& feature_check_services();
void install_feature_check_services(FeatureCheckServices services);

// ---- the draft and edit checks

// A new feature's definition: values, duplicate references, flange length, pending picks, the
// sketched jog, then the rules of its kind (profiles, sheet parameters, jog offset, bend line);
// a kind with a page object (feature_kind_page.h) runs its own checks around the pending picks.
CheckMessage check_feature_draft(const Document& document, const FeatureDef& def,
                                 const std::optional<SheetParams>& typed,
                                 const FeatureCheckServices& services = feature_check_services());

// An existing feature's working definition: values, duplicates, pending picks, then the checks
// of the kind's page object (loft profiles, sweep profile, sketch-pattern sources, ...), else
// flange length and the sketched jog.
CheckMessage check_feature_edit(const Document& document, const FeatureDef& def,
                                const FeatureCheckServices& services = feature_check_services());

// The open edit as a whole: check_feature_edit first, then the sheet-parameter and Base Flange
// sketch rules of the sheet kinds, then the allowance-override text.
CheckMessage check_feature_edit_state(const Document& document, const FeatureEdit& edit,
                                      const std::optional<SheetParams>& typed,
                                      const FeatureCheckServices& services = feature_check_services());

// A non-blank allowance-override text must read as a finite number of at least 0, else
// "Allowance override must be blank or a finite non-negative value". The value, or none when
// the text is blank or absent.
std::expected<std::optional<double>, std::string> allowance_override_check(const FeatureEdit& edit);

// ---- the rules the checks are made of

// "{Edge|Face} {i} is the same as {Edge|Face} {j}{suffix}; remove the duplicate" for the first
// edge or face list entry that repeats an earlier one.
CheckMessage check_duplicate_references(const FeatureDef& def);
// A SketchedJog's jog-line sketch, its line, the sheet parameters and the jog geometry (with its
// page object, sketched_jog_kind_page.cpp).
CheckMessage check_sketched_jog(const Document& document, const SketchedJog& jog,
                                const FeatureCheckServices& services = feature_check_services());

// The profile sketch exists, is not the path sketch and holds exactly one closed contour.
CheckMessage check_sweep_profile(const Document& document, const SketchId& profile, bool path_is_sketch,
                                 const SketchId& path);

// No entry repeats, every profile exists and is one closed contour, no two lie on one plane. In
// pm_loft.cpp, with the rest of Loft's checks.
CheckMessage check_loft_profiles(const Document& document, const std::vector<SketchId>& profiles);

// ---- sheet conversions and their place in the history

// What the conversion block reports: silence (a pick is still needed, or a kind without
// edges), the bend and rip edge counts of a conversion, the number of rips, or a failure.
struct SheetEdgeFailure {
    std::string message;
    friend bool operator==(const SheetEdgeFailure&, const SheetEdgeFailure&) = default;
};
using SheetEdgeAnswer = std::variant<std::monostate, SheetEdgeCounts, std::size_t, SheetEdgeFailure>;

SheetEdgeAnswer sheet_edge_candidates(const Document& document, const FeatureDef& def, const SheetParams& params,
                                      std::size_t position,
                                      const FeatureCheckServices& services = feature_check_services());

// What a Convert to Sheet Metal, Insert Bends or Rip in the draft (a new feature) or else in the
// open edit (of a feature still in the history) is checked with; none outside part mode and for
// every other kind.
struct SheetConversionTarget {
    const FeatureDef* definition = nullptr;
    SheetParams params;
    std::size_t position = 0;
};
std::optional<SheetConversionTarget> sheet_conversion_target(EditorMode mode, const Document& document,
                                                             const FeatureDraft* draft, const FeatureEdit* edit);

// The draft (a new feature) or else the open edit (of a feature still in the history) of a
// Convert to Sheet Metal, Insert Bends or Rip, checked at its history position through the
// pages' edge cache ("{kind label}: {complaint}"); passes outside part mode and for every other
// kind.
CheckMessage check_sheet_conversion_draft(ConstPartContext state);

}  // namespace cad::ui
