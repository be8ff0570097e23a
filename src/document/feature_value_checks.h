#pragma once
// The value tests the feature kinds' rule chains are made of (each kind's chain sits with its
// evaluator, features/<family>_eval.h, reached through feature_value_refusal in
// features/evaluator.h), and two small services that read values only: the placeholder texts for
// references that no longer resolve, and whether an edited hole still has the hole-wizard size it
// was made from.
//
// Every check is a pure function. Its result is a CheckMessage: none when every rule passes,
// else the text of the first rule that fails, exactly as the user reads it. The chain stops at
// the first failure.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cad_core/ids.h"
#include "document/check_message.h"
#include "document/document.h"
#include "document/feature_def.h"

namespace cad {

// ---- the recurring value tests

// Finite and greater than zero (zeros of either sign fail, subnormal positives pass), else
// "{label} must be finite and greater than zero".
CheckMessage check_positive(std::string_view label, double value);
// Neither infinite nor NaN, else "{label} must be finite".
CheckMessage check_value_finite(std::string_view label, double value);
// A turn in (0, 2 pi], as revolves and circular patterns allow.
bool within_full_turn(double angle);

// Every member equal by value (NaN never equals; optional members by presence and value).
bool topo_hint_eq(const TopoHint& a, const TopoHint& b);
// Same owning feature, topology kind and hint.
bool geometry_refs_same(const GeometryRef& a, const GeometryRef& b);

// ---- placeholders for items that are gone

enum class MissingItem : std::uint8_t { Sketch, Helix, Feature, DeletedFeature };

// "(missing sketch)", "(missing helix)", "(missing feature)", "(deleted feature)".
std::string_view missing_item_placeholder(MissingItem item);

// The sketch's name, or the placeholder when the document holds no such sketch.
std::string sketch_name_or_placeholder(const Document& document, const SketchId& sketch);
// The feature's name, or the given placeholder (Feature, DeletedFeature or Helix) when the
// history holds no such feature.
std::string feature_name_or_placeholder(const Document& document, const FeatureId& feature,
                                        MissingItem placeholder = MissingItem::Feature);

// ---- the hole-wizard size of an edited hole

// The hole form the wizard's size produces for a hole shaped like `current`, or none when the
// size gives no such hole. The hole-wizard size rules answer it; the caller passes them in.
using HoleKindBuilder = std::function<std::optional<HoleKind>(const HoleKind& current, const HoleWizardSpec&)>;

// True when the hole no longer has its wizard size: the builder gives nothing, or a form that
// differs from `edited` in any variant or field (numbers exactly; NaN never equals). The page
// then forgets the chosen size.
bool hole_left_wizard_size(const HoleKind& edited, const HoleWizardSpec& wizard, const HoleKindBuilder& builder);

}  // namespace cad
