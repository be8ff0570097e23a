#pragma once
// The checks a feature goes through against the part it will live in, before it is previewed or
// created and before the edit of an existing feature is accepted: its values
// (feature_value_refusal), its sketches and source features still there, its profile closed, no
// reference named twice, the sheet parameters allowing it, a conversion fitting its place in the
// history. The feature pages and the commit call them several times per frame.
//
// Each check goes down once: the definition's values (feature_value_refusal, features/evaluator.h,
// each kind's rules beside its build), then the kind's page object looked up once, which runs the kind's rules in one
// call (FeatureKindPage::draft_refusal, edit_refusal).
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
#include "ui/part/core/edit_target_actions.h"
#include "ui/part/core/feature_check_services.h"
#include "ui/part/core/feature_page_state.h"
#include "ui/state/document_session.h"
#include "ui/state/part_context.h"

namespace cad::ui {

struct AppState;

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

// The open edit of an existing feature: its working definition's values, duplicates, pending
// picks, then the checks of the kind's page object (loft profiles, sweep profile, sketch-pattern
// sources, flange length, the sketched jog, ...), then the sheet-parameter and Base Flange sketch
// rules of the sheet kinds, then the allowance-override text.
CheckMessage check_feature_edit_state(const Document& document, const FeatureEdit& edit,
                                      const std::optional<SheetParams>& typed,
                                      const FeatureCheckServices& services = feature_check_services());

// A non-blank allowance-override text must read as a finite number of at least 0, else
// "Allowance override must be blank or a finite non-negative value". The value, or none when
// the text is blank or absent.
std::expected<std::optional<double>, std::string> allowance_override_check(const FeatureEdit& edit);

// ---- the rules the checks are made of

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
// The same for a new feature's definition `def` with the sheet parameters its page typed, in any
// mode; it points into `def`.
std::optional<SheetConversionTarget> new_feature_conversion_target(const Document& document, const FeatureDef& def,
                                                                   const std::optional<SheetParams>& typed);

// The edit of a feature still in the history, of a Convert to Sheet Metal, Insert Bends or Rip,
// checked at its history position through the pages' edge cache ("{kind label}: {complaint}");
// passes outside part mode and for every other kind.
CheckMessage check_feature_edit_conversion(ConstPartContext context, const FeatureEdit& edit);

// ---- a new feature as its OK takes it

// The definition `def` with the sheet parameters its page typed, checked once: check_feature_draft
// (what refuses there is a value error: the page's own fields), then a Convert to Sheet Metal,
// Insert Bends or Rip at its place in the history, as check_feature_edit_conversion checks an edit.
std::optional<AcceptRefusal> check_new_feature(ConstPartContext context, const FeatureDef& def,
                                               const std::optional<SheetParams>& typed);

}  // namespace cad::ui
