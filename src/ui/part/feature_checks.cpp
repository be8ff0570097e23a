// The draft and edit checks of a feature against its part, each one pass down (the values, then
// the kind's page object once), a new feature's check as its OK takes it, and the process-wide
// check services. The sheet-metal rules live in feature_checks_sheet.cpp, a kind's own checks in
// its page object's file (feature_kind_page.h).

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
#include "features/evaluator.h"
#include "geometry/contour.h"
#include "sketch/profile_extract.h"
#include "ui/part/core/feature_kind_page.h"
#include "ui/part/page_openers.h"
#include "ui/part/sheet_metal_sections.h"
#include "ui/state/app_state.h"
#include "ui/state/part_context.h"

namespace cad::ui {

// Some header of this module declares its own vector operators, which hide the core ones.
using cad::operator-;
using cad::operator*;

namespace {

// The pick prompt is the page's own rule, so it is there from the start; the sheet-metal
// rules over rebuild results come with sheet_check_services.
FeatureCheckServices& services_slot() {
    static FeatureCheckServices services = [] {
        FeatureCheckServices s;
        s.end_condition_prompt = [](const FeatureKindPage& page, const FeatureDef& def) {
            return page.missing_selection(def);
        };
        return s;
    }();
    return services;
}

}  // namespace

const FeatureCheckServices& feature_check_services() { return services_slot(); }
void install_feature_check_services(FeatureCheckServices services) { services_slot() = std::move(services); }

CheckMessage check_feature_draft(const Document& document, const FeatureDef& def,
                                 const std::optional<SheetParams>& typed, const FeatureCheckServices& services) {
    if (auto m = feature_value_refusal(def)) return m;
    // The kinds without a page object (Rib, Helix, the bodies and surfaces) pass on their values
    // alone.
    const FeatureKindPage* kind = feature_kind_page(def);
    return kind ? kind->draft_refusal(document, def, typed, services) : std::nullopt;
}

CheckMessage check_feature_edit_state(const Document& document, const FeatureEdit& edit,
                                      const std::optional<SheetParams>& typed, const FeatureCheckServices& services) {
    if (auto m = feature_value_refusal(edit.definition)) return m;
    // The kind's page, looked up once for the whole edit; the kinds without one pass on their
    // values and the allowance text.
    if (const FeatureKindPage* kind = feature_kind_page(edit.definition)) {
        if (auto m = kind->edit_refusal(document, edit.definition, services)) return m;
        if (auto m = kind->edit_state_checks(document, edit, typed)) return m;
    }
    if (auto allowance = allowance_override_check(edit); !allowance) return allowance.error();
    return std::nullopt;
}

CheckMessage check_feature_edit_conversion(ConstPartContext context, const FeatureEdit& edit) {
    const auto target = sheet_conversion_target(context.session.editor_mode, context.session.part, nullptr, &edit);
    if (!target) return std::nullopt;
    return cached_sheet_conversion_message(context.session, *target->definition, target->params, target->position);
}

std::optional<AcceptRefusal> check_new_feature(ConstPartContext context, const FeatureDef& def,
                                               const std::optional<SheetParams>& typed) {
    if (auto m = check_feature_draft(context.session.part, def, typed)) return AcceptRefusal{std::move(*m), true};
    if (context.session.editor_mode != EditorMode::Part) return std::nullopt;
    const auto target = new_feature_conversion_target(context.session.part, def, typed);
    if (!target) return std::nullopt;
    // The answer comes from the cache the page's own check line fills, so the conversion runs
    // once per definition and rebuild though OK's availability asks every frame.
    if (auto m = cached_sheet_conversion_message(context.session, def, target->params, target->position))
        return AcceptRefusal{std::move(*m)};
    return std::nullopt;
}

}  // namespace cad::ui
