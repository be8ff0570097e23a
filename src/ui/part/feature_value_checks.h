#pragma once
// The value rule chain the feature pages run for OK, for the live preview and when an edited
// definition is taken back from a page: a kind with a page object by its object's rules, the
// others by theirs in document/feature_value_checks.h, whose value tests the page objects use.
// Pure; user-interface thread.

#include "document/feature_def.h"
#include "document/feature_value_checks.h"

namespace cad::ui {

// The first failing rule of the definition's kind, or none. Kinds without rules always pass.
CheckMessage validate_feature_def(const FeatureDef& def);

// The chain of one hole form (an up-to-next hole is checked as the through hole it stands for);
// Hole's value rules (hole_kind_page.cpp).
CheckMessage check_hole_kind(const HoleKind& kind);

}  // namespace cad::ui
