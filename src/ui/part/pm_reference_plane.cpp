// The Plane command's decisions: how a pick fills its boxes, what the boxes build, its prompt and
// the pruning of references whose features were deleted; and the kind's page object (the value
// rules of its chain of planes).
#include <fmt/format.h>
#include <imgui.h>

#include <cmath>
#include <optional>
#include <type_traits>
#include <variant>

#include "document/feature_def.h"
#include "document/feature_deps.h"
#include "document/feature_value_checks.h"
#include "document/history.h"
#include "document/plane_summary.h"
#include "ui/kit/page_widgets.h"
#include "ui/kit/style.h"
#include "ui/kit/widgets.h"
#include "ui/part/core/feature_kind_page.h"
#include "ui/part/feature_edit_panes.h"
#include "ui/part/feature_rows.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/pm_boxes.h"
#include "ui/part/pm_reference.h"
#include "ui/sketch/sketch_commands.h"
#include "ui/state/app_state.h"
#include "ui/state/session_results.h"

namespace cad::ui {

namespace {

// The references that are not planes, by item kind; none for an item to ignore silently.
std::optional<std::expected<PickedReference, std::string>> other_reference(const SelectionItem& item,
                                                                           const PmPickContext& context) {
    using Result = std::expected<PickedReference, std::string>;
    switch (item.kind) {
        case SelectionKind::Edge:
            if (auto line = edge_line_ref(item, context)) return Result(std::move(*line));
            return Result(std::unexpected(std::string("pick a straight edge; a curved edge does not define a plane")));
        case SelectionKind::Vertex:
            if (auto point = vertex_point_ref(item, context)) return Result(std::move(*point));
            return Result(std::unexpected(std::string("that vertex is not rebuilt yet")));
        case SelectionKind::SketchEntity:
            return Result(std::unexpected(
                std::string("a sketch point cannot place a plane; pick a model vertex or a Reference Point")));
        case SelectionKind::Feature: {
            const FeatureId id(item.id);
            const FeatureNode* node = find_feature(context.state.part, id);
            if (node == nullptr) return std::nullopt;
            if (std::holds_alternative<ReferenceAxis>(node->def))
                return Result(PickedReference{LineRef(line_ref::ReferenceAxis{id}), node->name});
            if (std::holds_alternative<ReferencePoint>(node->def))
                return Result(PickedReference{ModelPointRef(point_ref::ReferencePoint{id}), node->name});
            return Result(std::unexpected(
                fmt::format("{} is not a plane, axis or point; pick those, or faces, edges and vertices", node->name)));
        }
        default:
            return Result(
                std::unexpected(std::string("pick planes, planar faces, straight edges, axes, vertices or points")));
    }
}

}  // namespace

std::optional<std::string> apply_plane_pick(PlaneCommandState& state, const SelectionItem& item,
                                            PmPickContext& context) {
    std::optional<std::expected<PickedReference, std::string>> made = item_plane_reference(item, context);
    if (!made) made = other_reference(item, context);
    if (!made) return std::nullopt;
    if (!*made) return fmt::format("Plane: {}", made->error());
    return add_plane_reference(state, std::move(**made));
}

std::expected<FeatureDef, std::string> finish_reference_plane(const PlaneCommandState& state,
                                                              const PmPickContext& context) {
    std::expected<Plane, std::string> checked =
        check_reference_plane(state, context.state.part, context.results.feature_results);
    if (!checked) return std::unexpected(std::move(checked.error()));
    return FeatureDef(ReferencePlane{*build_plane_ref(state)});
}

// ---- the page object: the kind's value rules and checks

namespace {

class ReferencePlaneKindPage final : public KindPageOf<ReferencePlane, CommandKindPage> {
public:
    [[nodiscard]] TreeIcon tree_icon() const override { return TreeIcon::Plane; }

protected:
    // The command's page; the Edit Feature page: what the plane is, whether it shows, the
    // standard plane and distance of an offset one or the angle of an angled one, and a sketch on
    // it, refused while an edit is open. A new one's page opened without its command closes.
    void kind_sections(UiContext& ctx, PartContext app, KindPageFrame& frame, ReferencePlane& d) const override {
        if (frame.command) {
            if (PlaneCommandState* plane = open_plane_command(part_live_tab(app.session.wings)))
                plane_command_page(ctx, app, *plane, frame.queued_picks);
            return;
        }
        if (!frame.is_edit()) {
            family_sections(ctx, app, frame);
            return;
        }
        const FeatureId& feature = *frame.edited;
        bool& c = frame.changed;
        label(ctx, "Reference Plane", kHeadingStyle);
        label(ctx, plane_definition_summary(d.plane));
        datum_visible_toggle(ctx, app.session, feature);
        if (auto* offset = std::get_if<plane_ref::Offset>(&d.plane)) {
            if (auto* base = std::get_if<plane_ref::Reference>(&*offset->base)) {
                // The choice's index is the standard plane's (0 Top, 1 Right, 2 Front).
                auto index = static_cast<std::uint8_t>(base->value);
                ImGui::PushID("edit-plane-base");
                reference_plane_base_choice(ctx, index, c);
                ImGui::PopID();
                base->value = static_cast<RefPlane>(index);
            }
            c |= pm_signed_length_row(ctx, "Offset", offset->distance, app.session.part.units);
        } else if (auto* angled = std::get_if<plane_ref::AtAngle>(&d.plane)) {
            c |= pm_angle_row(ctx, "Angle", angled->angle_deg, -360, 360);
        }
        const bool can_sketch = !part_live_tab(app.session.wings).open_edit();
        const Response sketch = button(ctx, "New Sketch on This Plane", can_sketch);
        if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
            ImGui::SetTooltip("%s", can_sketch ? "Start a sketch on this datum plane"
                                               : "Accept or cancel this feature edit before starting a sketch");
        if (sketch.clicked && can_sketch) frame.sketch_on_plane = feature;
    }

    // Each offset, and their running sum, down the chain of bases; the angle where the walk stops.
};

}  // namespace

const CommandKindPage& kind_page(KindTag<ReferencePlane>) {
    static const ReferencePlaneKindPage page;
    return page;
}

}  // namespace cad::ui
