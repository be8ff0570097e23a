// The draft and edit checks of a feature against its part, and the sketch rules they share:
// closed profiles and their contour counts, the single line of a bend sketch, duplicate
// references. The sheet-metal rules live in feature_checks_sheet.cpp, a kind's own checks in its
// page object's file (feature_kind_page.h).

#include "ui/part/feature_checks.h"

#include <cmath>
#include <map>
#include <numbers>

#include <fmt/format.h>

#include "cad_core/format.h"
#include "cad_core/variant.h"
#include "cad_core/vec_checks.h"
#include "document/edge_refs.h"
#include "document/model_lookups.h"
#include "document/sheet_params.h"
#include "geometry/contour.h"
#include "sketch/profile_extract.h"
#include "ui/part/feature_kind_page.h"
#include "ui/part/page_openers.h"
#include "ui/part/sheet_metal_sections.h"
#include "ui/state/app_state.h"
#include "ui/state/part_context.h"
#include "ui/state/part_mode_state.h"

namespace cad::ui {

// Some header of this module declares its own vector operators, which hide the core ones.
using cad::operator-;
using cad::operator*;

namespace {

CheckMessage pick_prompt_rule(const FeatureDef& def, const FeatureCheckServices& services) {
    if (!services.end_condition_prompt) return std::nullopt;
    return services.end_condition_prompt(def);
}

}  // namespace

CheckMessage check_duplicate_references(const FeatureDef& def) {
    const FeatureKindPage* kind = feature_kind_page(def);
    return kind ? kind->duplicate_references(def) : std::nullopt;
}

CheckMessage check_feature_draft(const Document& document, const FeatureDef& def,
                                 const std::optional<SheetParams>& typed, const FeatureCheckServices& services) {
    if (auto m = validate_feature_def(def)) return m;
    if (auto m = check_duplicate_references(def)) return m;
    // The kinds without a page object (Rib, Helix, the bodies and surfaces) pass on the general
    // rules alone.
    const FeatureKindPage* kind = feature_kind_page(def);
    if (kind) {
        if (auto m = kind->draft_checks(document, def, typed, services, DraftCheckStep::BeforePickPrompt)) return m;
    }
    if (auto m = pick_prompt_rule(def, services)) return m;
    if (kind) return kind->draft_checks(document, def, typed, services, DraftCheckStep::AfterPickPrompt);
    return std::nullopt;
}

CheckMessage check_feature_edit(const Document& document, const FeatureDef& def, const FeatureCheckServices& services) {
    if (auto m = validate_feature_def(def)) return m;
    if (auto m = check_duplicate_references(def)) return m;
    if (auto m = pick_prompt_rule(def, services)) return m;
    if (const FeatureKindPage* kind = feature_kind_page(def)) return kind->edit_checks(document, def, services);
    return std::nullopt;
}

CheckMessage check_feature_edit_state(const Document& document, const FeatureEdit& edit,
                                      const std::optional<SheetParams>& typed, const FeatureCheckServices& services) {
    const FeatureDef& def = edit.definition;
    if (auto m = check_feature_edit(document, def, services)) return m;
    if (const FeatureKindPage* kind = feature_kind_page(def)) {
        if (auto m = kind->edit_state_checks(document, edit, typed)) return m;
    }
    if (auto allowance = allowance_override_check(edit); !allowance) return allowance.error();
    return std::nullopt;
}

CheckMessage check_sheet_conversion_draft(ConstPartContext state) {
    // Asked on every frame by the OK button's availability: the answer comes from the cache the
    // page's own check line fills, so the conversion runs once per definition and rebuild.
    const auto target = sheet_conversion_target(state.session.editor_mode, state.session.part, state.part_mode.draft(),
                                                state.part_mode.record_edit());
    if (!target) return std::nullopt;
    return cached_sheet_conversion_message(state.session, *target->definition, target->params, target->position);
}

}  // namespace cad::ui
