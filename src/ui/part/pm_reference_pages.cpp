// The Plane and Axis commands as the page frame holds them, their openers, their pages and the
// reference geometry the 3D view previews while one of them is open.
#include <imgui.h>

#include <fmt/format.h>

#include <array>
#include <map>
#include <memory>
#include <string>

#include "document/plane_summary.h"
#include "ui/kit/context.h"
#include "ui/kit/page_widgets.h"
#include "ui/kit/style.h"
#include "ui/kit/widgets.h"
#include "ui/part/create_page.h"
#include "ui/part/feature_edit_panes.h"
#include "ui/part/feature_openers.h"
#include "ui/part/feature_rows.h"
#include "ui/part/option_panes.h"
#include "ui/part/page_equations.h"
#include "ui/part/page_openers.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/pm_command.h"
#include "ui/part/pm_mirror_pattern.h"
#include "ui/part/pm_reference.h"
#include "ui/sketch/sketch_commands.h"
#include "ui/state/app_state.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/session_results.h"

namespace cad::ui {

namespace {

// Half the length of the previewed axis, in millimetres on each side of its origin.
constexpr double kPreviewAxisHalfLength = 50.0;

// Adapts the free functions that work on PlaneCommandState to the PmCommand interface. The command
// owns the boxes' state, and open_plane_command hands out a pointer to it.
class PlaneCommand final : public PmCommand {
public:
    PlaneCommandState state;

    [[nodiscard]] PmCommandKind kind() const override { return PmCommandKind::Plane; }
    [[nodiscard]] std::string display_name() const override { return "Plane"; }
    [[nodiscard]] std::string name_prefix() const override { return "Plane"; }
    // Computed from the state on each call, so the prompt follows the boxes as they fill.
    [[nodiscard]] std::string opening_prompt() const override { return reference_plane_hint(state); }
    std::optional<std::string> apply_pick(const SelectionItem& item, PmPickContext& context) override {
        return apply_plane_pick(state, item, context);
    }
    [[nodiscard]] std::expected<FeatureDef, std::string> finish(const PmPickContext& context) const override {
        return finish_reference_plane(state, context);
    }
    void prune_references(PmPickContext& context) override { prune_plane_references(state, context.state.part); }
};

// The Axis counterpart of PlaneCommand, which also narrows what can be picked once the way of
// making the axis is known.
class AxisCommand final : public PmCommand {
public:
    AxisCommandState state;

    [[nodiscard]] PmCommandKind kind() const override { return PmCommandKind::Axis; }
    [[nodiscard]] std::string display_name() const override { return "Axis"; }
    [[nodiscard]] std::string name_prefix() const override { return "Axis"; }
    [[nodiscard]] std::string opening_prompt() const override { return reference_axis_hint(state); }
    std::optional<std::string> apply_pick(const SelectionItem& item, PmPickContext& context) override {
        return apply_axis_pick(state, item, context);
    }
    [[nodiscard]] std::expected<FeatureDef, std::string> finish(const PmPickContext& context) const override {
        return finish_reference_axis(state, context);
    }
    void prune_references(PmPickContext& context) override { prune_axis_picks(state, context.state.part); }
    // What the way the axis is made takes: an edge, or faces for two planes or a cylinder; points
    // (and the first pick that chooses the way) may be anything.
    [[nodiscard]] std::optional<PickFilter> pick_filter() const override {
        // Before a kind is set an edge, a face or a point may still decide it, so no filter is
        // applied.
        if (!state.kind) return std::nullopt;
        switch (*state.kind) {
            case AxisKind::OneLineEdge: return PickFilter::Edges;
            case AxisKind::TwoPlanes:
            case AxisKind::CylindricalFace: return PickFilter::Faces;
            case AxisKind::TwoPoints: return std::nullopt;
        }
        // The switch returns for the four named kinds; this line covers a value outside them and
        // leaves picking unfiltered.
        return std::nullopt;
    }
};

// Opens the command with the selection taken over as if picked; what the picks say is not shown.
template <class Command, class Pick, class Settle>
bool begin_on_selection(PartContext state, std::string_view title, Pick pick, Settle settle) {
    // A refusal goes to the status text and ends here, before a command is created or a page is
    // opened.
    if (auto refusal = part_mode_refusal(state.session, title)) {
        state.status_text = std::move(*refusal);
        return false;
    }
    auto command = std::make_unique<Command>();
    PmPickContext context = pm_pick_context(state.session);
    // A copy, so the loop walks a fixed list even if the session's selection changes while the
    // picks are applied.
    const std::vector<SelectionItem> selection = state.session.selection;
    for (const SelectionItem& item : selection) pick(command->state, item, context);
    // Runs once after the whole selection has been taken over, not after each item, so the
    // command's state is put in order before its page opens.
    settle(command->state);
    // The page takes ownership of the command, so the local pointer is empty from here on.
    return open_feature_page(state, NewCommandPage{std::move(command), std::nullopt});
}

// A row of selectable labels sized to their texts; the clicked index, or none.
std::optional<std::size_t> label_row(UiContext& ctx, std::span<const std::string_view> labels,
                                     std::optional<std::size_t> current) {
    std::optional<std::size_t> clicked;
    // The whole row is drawn even after a click is found, so no label drops out of that frame. The
    // last argument is false just for the first label.
    for (std::size_t i = 0; i < labels.size(); ++i)
        if (row_choice(ctx, labels[i], current == i, i > 0)) clicked = i;
    return clicked;
}

// The standard planes in the page lists' order (Front, Top, Right) as their plane indices.
constexpr std::array<std::uint8_t, 3> kListedStandardPlanes{2, 0, 1};

// Two lists kept in step: the index clicked among the labels is used directly to fetch the item,
// so an entry must be added to both.
struct ChoiceList {
    std::vector<std::string> labels;
    std::vector<SelectionItem> items;
};

// Lists the standard planes first, then the document's reference features in feature order. The
// Plane page asks for axes and points too; the Axis page asks for planes alone.
ChoiceList reference_choices(const Document& document, bool axes_and_points) {
    ChoiceList list;
    // The indices 2, 0, 1 give the labels Front Plane, Top Plane and Right Plane.
    for (std::uint8_t plane : kListedStandardPlanes) {
        list.labels.push_back(standard_plane_label(plane));
        list.items.push_back(SelectionItem::reference_plane(plane));
    }
    for (const FeatureNode& node : document.features) {
        const bool listed = std::holds_alternative<ReferencePlane>(node.def) ||
                            (axes_and_points && (std::holds_alternative<ReferenceAxis>(node.def) ||
                                                 std::holds_alternative<ReferencePoint>(node.def)));
        // Suppressed and rolled back features are not filtered out here; item_plane_reference
        // refuses such a plane when it is chosen.
        if (!listed) continue;
        list.labels.push_back(node.name);
        list.items.push_back(SelectionItem::feature(node.id));
    }
    return list;
}

// Edits the state in place. The distance and angle are separate fields with separate flip flags,
// and just the pair that belongs to the current constraint is drawn.
void plane_constraint_section(UiContext& ctx, DocumentSession& app, PlaneCommandState& plane) {
    ImGui::PushID("plane_constraint");
    ImGui::Indent();
    // The label's position is cast to and from PlaneConstraint, so kPlaneConstraintLabels must
    // keep the order of the enum. A click on the constraint already set is dropped and does not
    // reach set_plane_constraint.
    if (auto chosen = label_row(ctx, kPlaneConstraintLabels, static_cast<std::size_t>(plane.constraint));
        chosen && *chosen != static_cast<std::size_t>(plane.constraint))
        set_plane_constraint(plane, static_cast<PlaneConstraint>(*chosen));
    if (plane.constraint == PlaneConstraint::OffsetDistance) {
        // A negative distance is refused rather than made 0: the plane would lie on its base.
        // The other side is the Flip box's.
        const std::uint64_t mark = ctx.field_refusals().mark();
        length_field(ctx, "Offset distance", plane.offset_mm, app.part.units, OutOfRange::Refuse);
        // The mark was taken just before the length field, so a refusal recorded by an earlier
        // field on the page does not bring up this hint.
        if (ctx.field_refusals().first_since(mark)) label(ctx, "For the other side, tick Flip offset.");
        checkbox(ctx, "Flip offset", plane.flip_offset);
    } else if (plane.constraint == PlaneConstraint::AtAngle) {
        angle_field(ctx, "Angle", plane.angle_deg);
        checkbox(ctx, "Flip", plane.flip_angle);
    }
    ImGui::Unindent();
    ImGui::PopID();
}

}  // namespace

// Draws the reference boxes, puts the constraint controls under the first plane and the choice
// list under the active box. Values are changed in the state directly, but new references go into
// choices for the frame to apply.
void plane_command_page(UiContext& ctx, PartContext app, PlaneCommandState& plane,
                        std::vector<SelectionItem>& choices) {
    // The offset distance follows the equation typed into it, as the new plane's; an edit keeps
    // its equations with the edit.
    ActivePmCommand* open = part_live_tab(app.session.wings).command();
    // Null without an open command, and then both equation steps are skipped. An edit uses the map
    // kept with the edit, a new command its own.
    std::map<std::string, std::string>* equations = !open          ? nullptr
                                                    : open->edited ? &open->edited->equations
                                                                   : &open->equations;
    // Ties the name PlaneOffset to the offset's address in the command's state. The same list
    // serves the offer before the fields and the take after them, and the erase at the end must
    // use the same name.
    const std::array<CommandValue, 1> bindable{{{&plane.offset_mm, "PlaneOffset"}}};
    if (equations) offer_command_equations(ctx, bindable, *equations);
    // Read once before the loop, so a reference removed while drawing changes the number of boxes
    // from the next frame on.
    const std::size_t shown = plane_boxes_shown(plane);
    // Found before drawing, because the place of the constraint controls depends on all the boxes:
    // a plane in box 0 must already know whether boxes 1 and 2 hold points.
    std::optional<std::size_t> first_plane;
    std::size_t points = 0;
    for (std::size_t j = 0; j < plane.references.size(); ++j) {
        if (!plane.references[j]) continue;
        if (!first_plane && std::holds_alternative<PlaneRef>(plane.references[j]->ref)) first_plane = j;
        if (std::holds_alternative<ModelPointRef>(plane.references[j]->ref)) ++points;
    }
    for (std::size_t j = 0; j < shown; ++j) {
        // The boxes hold the same widgets, so the box number keeps their ImGui ids apart.
        ImGui::PushID(static_cast<int>(j));
        std::vector<ListEntry> entries;
        // A box holds at most one reference, so the list has no entry or one, and a Remove action
        // needs no look at its row index.
        if (plane.references[j]) entries.push_back(ListEntry{plane.references[j]->label, std::nullopt});
        const SelectionFrameResult frame =
            pm_selection_frame(ctx, kPlaneBoxTitles[j], "Select a plane, face, edge, axis, vertex or point.",
                               j == plane.active_box, entries, false);
        if (frame.activate) plane.active_box = j;
        if (frame.action && frame.action->kind == RowAction::Kind::Remove) {
            plane.references[j].reset();
            // Emptying a box can leave a gap before a filled one, so the references are put in
            // order again right after the removal.
            normalise_plane_references(plane);
        }
        // Shown under the first plane while fewer than two points are picked. With a plane and an
        // edge, points is 0 and the controls appear; with a plane and two points it is 2 and they
        // do not. Without a plane first_plane is empty and equals no box number.
        if (first_plane == j && points < 2) plane_constraint_section(ctx, app.session, plane);
        if (j == plane.active_box) {
            const ChoiceList list = reference_choices(app.session.part, true);
            if (auto chosen = pm_choice_list(ctx, "Planes, axes and points:", list.labels))
                choices.push_back(list.items[*chosen]);
            wrapped_label(ctx, "Or pick faces, edges and vertices in the graphics area.");
        }
        ImGui::Dummy(ImVec2(0, 4));
        ImGui::PopID();
    }
    if (equations) {
        // Comes after the boxes, so an equation typed into the offset field in this frame is
        // already there to be taken.
        take_command_equations(ctx, bindable, *equations);
        // A plane of another kind has no offset for the equation to drive.
        if (plane.constraint != PlaneConstraint::OffsetDistance) equations->erase("PlaneOffset");
    }
    // Last: the picks may reach the command through the frame, like picks in the graphics area.
}

// Unlike the Plane page, keeps the picks in one list and lets the kind be chosen by hand. Removing
// a pick and setting the kind act on the state at once, while a plane chosen from the list is
// queued for the frame.
void axis_command_page(UiContext& ctx, PartContext app, AxisCommandState& axis, std::vector<SelectionItem>& choices) {
    std::vector<ListEntry> entries;
    for (const AxisPick& pick : axis.picks) entries.push_back(ListEntry{pick.label, std::nullopt});
    const SelectionFrameResult frame =
        pm_selection_frame(ctx, "Selections", "Select a straight edge, two planes, two points or a cylindrical face.",
                           true, entries, false);
    // The index comes back from the widget, so it is tested against the picks before the erase;
    // past the end, the erase would be undefined.
    if (frame.action && frame.action->kind == RowAction::Kind::Remove && frame.action->index < axis.picks.size())
        axis.picks.erase(axis.picks.begin() + static_cast<std::ptrdiff_t>(frame.action->index));

    // Empty while no kind is set, so no label is shown as chosen and any click below counts as a
    // change. The kind's value is the label's position, so kAxisKindLabels must keep the order of
    // AxisKind.
    std::optional<std::size_t> current;
    if (axis.kind) current = static_cast<std::size_t>(*axis.kind);
    ImGui::PushID("axis_kind");
    if (auto chosen = label_row(ctx, kAxisKindLabels, current); chosen && chosen != current)
        set_axis_kind(axis, static_cast<AxisKind>(*chosen));
    ImGui::PopID();

    // The list offers planes alone, so it is hidden once the kind is an edge, two points or a
    // cylindrical face.
    if (!axis.kind || *axis.kind == AxisKind::TwoPlanes) {
        const ChoiceList list = reference_choices(app.session.part, false);
        if (auto chosen = pm_choice_list(ctx, "Planes:", list.labels)) choices.push_back(list.items[*chosen]);
    }
    wrapped_label(ctx, "Pick edges, faces, vertices or sketch points in the graphics area.");
}

// Selected items go through the same apply_plane_pick as later picks, and its messages are
// dropped. An item that does not fit is therefore left out without stopping the command from
// opening.
bool begin_reference_plane(PartContext state) {
    return begin_on_selection<PlaneCommand>(
        state, "Plane",
        [](PlaneCommandState& plane, const SelectionItem& item, PmPickContext& context) {
            apply_plane_pick(plane, item, context);
        },
        normalise_plane_references);
}

// As for the plane, with nothing to settle afterwards: the axis keeps a plain list of picks and
// has no boxes to put in order.
bool begin_reference_axis(PartContext state) {
    return begin_on_selection<AxisCommand>(
        state, "Axis",
        [](AxisCommandState& axis, const SelectionItem& item, PmPickContext& context) {
            apply_axis_pick(axis, item, context);
        },
        [](AxisCommandState&) {});
}

// The argument serves just to select the overload by the definition's type; the command returned
// has a freshly made state.
std::unique_ptr<PmCommand> edit_command_for(const ReferencePlane& /*existing*/) {
    return std::make_unique<PlaneCommand>();
}

std::unique_ptr<PmCommand> edit_command_for(const ReferenceAxis& /*existing*/) {
    return std::make_unique<AxisCommand>();
}

// Null when no new command is open or when it is of another kind, which the dynamic_cast tells.
// The pointer leads into the command itself, so it must not be kept once that command is closed or
// replaced.
PlaneCommandState* open_plane_command(PartLiveTabState& part_mode) {
    const ActivePmCommand* open = part_mode.new_command();
    if (!open) return nullptr;
    auto* command = dynamic_cast<PlaneCommand*>(open->command.get());
    return command != nullptr ? &command->state : nullptr;
}
// Casts const away to share the lookup above, which changes nothing, and returns the result as
// const again.
const PlaneCommandState* open_plane_command(const PartLiveTabState& part_mode) {
    return open_plane_command(const_cast<PartLiveTabState&>(part_mode));
}
// The Axis counterpart of open_plane_command, with the same null cases and the same limit on how
// long the pointer holds.
AxisCommandState* open_axis_command(PartLiveTabState& part_mode) {
    const ActivePmCommand* open = part_mode.new_command();
    if (!open) return nullptr;
    auto* command = dynamic_cast<AxisCommand*>(open->command.get());
    return command != nullptr ? &command->state : nullptr;
}
const AxisCommandState* open_axis_command(const PartLiveTabState& part_mode) {
    return open_axis_command(const_cast<PartLiveTabState&>(part_mode));
}

// Resolves the open command's picks afresh on each call with the check that finishing also uses,
// so what is previewed is what would be accepted. Picks that do not resolve yet give no preview
// and no message.
std::optional<ReferenceGeometryPreview> reference_geometry_preview(ConstPartContext app) {
    // The overlay hook hands the whole state; the preview reads only part mode's.
    const ConstPartContext state{app};
    if (!part_live_tab(state.session.wings).new_command()) return std::nullopt;
    const FeatureOutcomes& results = state.session.rebuild_result().feature_results;
    if (const PlaneCommandState* plane = open_plane_command(part_live_tab(state.session.wings))) {
        auto resolved = check_reference_plane(*plane, state.session.part, results);
        if (!resolved) return std::nullopt;
        // The geometry has a slot for an axis and one for a plane; exactly one is filled, and the
        // name is the one the command would give its feature.
        return ReferenceGeometryPreview{std::nullopt, *resolved,
                                        part_live_tab(state.session.wings).command()->feature_name};
    }
    if (const AxisCommandState* axis = open_axis_command(part_live_tab(state.session.wings))) {
        auto resolved = check_reference_axis(*axis, state.session.part, results);
        if (!resolved) return std::nullopt;
        // The direction is scaled and laid off both ways from the origin. With a direction of
        // length 1, an origin at (0, 0, 10) and direction (0, 0, 1) give a line from (0, 0, -40)
        // to (0, 0, 60), 100 mm in all.
        const Vec3 reach = cad::operator*(resolved->direction, kPreviewAxisHalfLength);
        return ReferenceGeometryPreview{
            PreviewAxis{cad::operator-(resolved->origin, reach), cad::operator+(resolved->origin, reach)}, std::nullopt,
            part_live_tab(state.session.wings).command()->feature_name};
    }
    // A new command of another kind is open, which has no reference geometry to preview here.
    return std::nullopt;
}

}  // namespace cad::ui
