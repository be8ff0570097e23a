#pragma once
// The sheet-metal features: the Base Flange that makes the sheet, and the flanges, hems, jogs
// and sketched bends that fold it. Each kind is built in a file of its own.

#include <expected>
#include <utility>

#include "cad_core/error.h"
#include "document/check_message.h"
#include "document/document.h"
#include "document/feature_sheet_metal.h"
#include "document/rebuild_records.h"

namespace cad {

// The part's (bend radius, thickness) for a folding feature, or "{label} requires sheet params;
// use Set Sheet Params first", "{label} sheet thickness must be greater than zero", "{label} bend
// radius must be greater than zero". The K-factor is not looked at.
std::expected<std::pair<double, double>, CadError> require_sheet_params(const Document& document,
                                                                        const FeatureNode& node);

// The evaluator's overload set: evaluate_kind for each kind this family builds.
FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node, const BaseFlange& def);
FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node, const EdgeFlange& def);
FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node, const MiterFlange& def);
FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node, const Hem& def);
FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node, const Jog& def);
FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node, const SketchedJog& def);
FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node, const SketchedBend& def);
// Solids turned into sheet metal (convert_sheet_eval.cpp) and opened at their corners (rip_eval.cpp).
FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node,
                                 const ConvertToSheetMetal& def);
FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node, const InsertBends& def);
FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node, const Rip& def);

// The value rules of each kind built here, which feature_value_refusal (evaluator.h) reaches:
// none when the values are fit to build, else the first failing rule's text; a kind whose values
// need no rule passes.
CheckMessage kind_value_rules(const EdgeFlange& def);
CheckMessage kind_value_rules(const MiterFlange& def);
CheckMessage kind_value_rules(const Hem& def);
CheckMessage kind_value_rules(const Jog& def);
CheckMessage kind_value_rules(const SketchedJog& def);
CheckMessage kind_value_rules(const SketchedBend& def);
CheckMessage kind_value_rules(const ConvertToSheetMetal& def);
CheckMessage kind_value_rules(const InsertBends& def);
CheckMessage kind_value_rules(const Rip& def);
inline CheckMessage kind_value_rules(const BaseFlange&) { return std::nullopt; }

}  // namespace cad
