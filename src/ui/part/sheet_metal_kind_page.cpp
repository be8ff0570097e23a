// What the Sheet Metal family's page objects share: what their pages prepare on opening, the
// sheet parameters the pages that set up sheet metal type, and the rules those parameters must
// pass.

#include <cmath>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "document/feature_def.h"
#include "document/history.h"
#include "document/sheet_params.h"
#include "ui/part/core/feature_kind_page.h"
#include "ui/part/feature_checks.h"
#include "ui/part/page_openers.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/pm_boxes.h"
#include "ui/part/pm_boxes_support.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

bool relief_follows(const SheetParams& p) {
    return std::abs(p.relief_width_mm - p.thickness_mm) <= 1e-9 && std::abs(p.relief_depth_mm - p.thickness_mm) <= 1e-9;
}

}  // namespace

// The pages that set up sheet metal start from the part's sheet parameters (or the defaults).
void SheetMetalKindPage::open_new(const DocumentSession& session, FeatureDraft& draft) const {
    if (!sets_up_sheet_metal(draft.definition)) return;
    draft.sheet_params = effective_sheet_params(session.part, std::nullopt);
    draft.relief_follows_thickness = relief_follows(*draft.sheet_params);
}

void SheetMetalKindPage::open_edit(const DocumentSession& session, FeatureEdit& edit) const {
    if (edits_allowance()) edit.allowance_text = starting_allowance(session.part, edit.feature);
    if (sets_up_sheet_metal(edit.definition)) {
        // The part's own value is kept as it stands, possibly absent, while the working copy
        // beside it is filled in so that the rows have numbers to edit.
        edit.sheet_before = session.part.sheet_params;
        edit.sheet_working = effective_sheet_params(session.part, std::nullopt);
        edit.relief_follows_thickness = relief_follows(*edit.sheet_working);
    }
}

// Gives the rows a pointer into the frame's own sheet, so edits land there directly. Null means
// there is nothing to type into: the frame carries no sheet slot, or an edit's slot is empty.
SheetParams* SheetMetalKindPage::typed_sheet(ConstPartContext context, KindPageFrame& frame) {
    if (!frame.sheet) return nullptr;
    std::optional<SheetParams>& sheet = *frame.sheet;
    // Only a new feature fills an empty slot, starting from the draft's parameters when a draft is
    // open. An edit is left empty, since open_edit has already filled the kinds that set up sheet
    // metal.
    if (!frame.is_edit() && !sheet) {
        const FeatureDraft* draft = part_live_tab(context.session.wings).draft();
        sheet = effective_sheet_params(context.session.part, draft ? draft->sheet_params : std::nullopt);
    }
    return sheet ? &*sheet : nullptr;
}

CheckMessage SheetMetalKindPage::sheet_setup_rules(const Document& document, const FeatureDef& definition,
                                                   const SheetParams& sheet, const std::optional<FeatureId>& edited) {
    const bool bends = any_active_feature_matches(document, definition, edited);
    return validate_sheet_params_ui(sheet, document.gauge_table, bends);
}

CheckMessage SheetMetalKindPage::typed_sheet_setup_rules(const Document& document, const FeatureDef& definition,
                                                         const std::optional<SheetParams>& typed,
                                                         const std::optional<FeatureId>& edited) {
    return sheet_setup_rules(document, definition, effective_sheet_params(document, typed), edited);
}

// The sheet-metal edits see the model as it stands before them: what they and later features
// built is not on the body they receive.
CheckMessage SheetMetalKindPage::rolled_back_refusal(const DocumentSession& session, const BoxTarget& target,
                                                     const SelectionItem& item) {
    // No message means the pick is allowed. The rule concerns topology picks made while an
    // existing feature is edited, so a new feature passes here.
    if (!target.edited || !is_topology_pick(item)) return std::nullopt;
    const auto at = history_position(session, FeatureId(item.id));
    const auto edited = history_position(session, *target.edited);
    // The edited feature's own position counts as too late: while editing position 4, a face made
    // by 3 is accepted and one made by 4 or 6 is refused. A feature without a history position is
    // let through.
    if (!at || !edited || *at < *edited) return std::nullopt;
    const FeatureNode* node = find_feature(session.part, *target.edited);
    const std::string name = node ? node->name : std::string();
    return fmt::format("the model shows {}'s result; roll back above {} to pick on the body it receives", name, name);
}

CheckMessage SheetMetalKindPage::fixed_face_body_refusal(const DocumentSession& session, const GeometryRef& fixed,
                                                         SelectionBox box, const SelectionItem& item) {
    // The fixed face box is exempt because a pick there replaces the very face the others are
    // compared with, and before a face is set there is no body to hold them to.
    if (box == SelectionBox::FixedFace || !geometry_ref_is_set(fixed)) return std::nullopt;
    if (recorded_body(session, FeatureId(item.id)) == recorded_body(session, fixed.owning_feature)) return std::nullopt;
    return "that edge is not on the fixed face's body";
}

CheckMessage SheetMetalKindPage::flange_wall_rule(const Document& document, const EdgeFlange& flange) {
    return check_flange_wall(document, flange.length_reference, flange.length_mm, flange.angle_deg,
                             flange.options.radius_mm);
}

CheckMessage SheetMetalKindPage::flange_wall_rule(const Document& document, const MiterFlange& flange) {
    return check_flange_wall(document, flange.length_reference, flange.length_mm, flange.angle_deg, flange.radius_mm);
}

}  // namespace cad::ui
