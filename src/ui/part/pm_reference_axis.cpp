// The Axis command's picks from the selection (what the rows then do, build and prompt is
// features/axis_picks.h), and the kind's page object.
#include <fmt/format.h>

#include <type_traits>
#include <variant>

#include "document/feature_def.h"
#include "document/feature_deps.h"
#include "document/history.h"
#include "document/topology_labels.h"
#include "ui/kit/style.h"
#include "ui/kit/widgets.h"
#include "ui/part/core/feature_kind_page.h"
#include "ui/part/create_page.h"
#include "ui/part/feature_rows.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/pm_reference.h"
#include "ui/state/app_state.h"
#include "ui/state/session_results.h"

namespace cad::ui {

namespace {

using PickResult = std::optional<std::expected<AxisPick, std::string>>;

// Puts the text on the error side, so other_pick can return it straight as a refusal.
// apply_axis_pick adds the "Axis: " prefix later, so the texts here go without it.
std::expected<AxisPick, std::string> refused(std::string_view text) { return std::unexpected(std::string(text)); }

// Answers none rather than a refusal for a face that is not a cylinder, because apply_axis_pick
// then tries the same face as a plane. The caller must have checked that the item is a face: id is
// read as the owning feature and index as a position in its face list.
std::optional<AxisPick> cylindrical_face_pick(const SelectionItem& item, const PmPickContext& context) {
    const FeatureId feature(item.id);
    const auto found = context.results.feature_results.find(feature);
    if (found == context.results.feature_results.end() || !found->second.topology) return std::nullopt;
    const auto& faces = found->second.topology->faces;
    // The range test comes first, so a selection left from an earlier topology cannot read past
    // the list: with 6 faces, index 6 ends here.
    if (item.index >= faces.size() || faces[item.index].surface != SurfaceKind::Cylinder) return std::nullopt;
    const FaceInfo& info = faces[item.index];
    // Records the owning feature together with the face's centroid, normal, area and present index
    // as the hint, so the reference carries more than an index to know the face by.
    GeometryRef ref{
        .owning_feature = feature,
        .kind = TopoKind::Face,
        .hint = TopoHint{
            .point = info.centroid, .direction = info.normal, .measure = info.area, .index_at_creation = item.index}};
    return AxisPick{std::move(ref), topology_item_label(context.state.part, context.results.feature_results, "Face",
                                                        TopoKind::Face, feature, item.index)};
}

// Everything that is not a cylindrical face or a plane; none for an item to ignore silently.
PickResult other_pick(const SelectionItem& item, const PmPickContext& context) {
    const Document& document = context.state.part;
    switch (item.kind) {
        case SelectionKind::Edge:
            if (auto line = edge_line_ref(item, context))
                return AxisPick{std::get<LineRef>(line->ref), std::move(line->label)};
            return refused("pick a straight edge; a curved edge has no single axis");
        case SelectionKind::Vertex:
            if (auto point = vertex_point_ref(item, context)) {
                // vertex_point_ref puts a point_ref::Vertex inside a ModelPointRef whenever it
                // succeeds, so both gets hold. A new kind of result there would make them throw.
                const auto& vertex = std::get<point_ref::Vertex>(std::get<ModelPointRef>(point->ref));
                return AxisPick{AxisPoint(axis_point::Vertex{vertex.value}), std::move(point->label)};
            }
            return refused("that vertex is not rebuilt yet");
        case SelectionKind::SketchEntity: {
            const auto sketch = document.sketches.find(SketchId(item.id));
            if (sketch == document.sketches.end()) return std::nullopt;
            const auto entity = sketch->second.sketch.entities.find(SketchEntityId(item.entity));
            // The existence test guards the read of geo on the right of the "or", so an entity
            // that has been deleted gets the same refusal as a line or an arc.
            if (entity == sketch->second.sketch.entities.end() ||
                !std::holds_alternative<sketch::Point>(entity->second.geo))
                return refused("pick a sketch point; other sketch entities do not place an axis");
            // The reference takes its two ids from the map entries just found and keeps no
            // coordinates of the point.
            return AxisPick{AxisPoint(axis_point::SketchPoint{sketch->first, entity->first}),
                            fmt::format("Point of {}", sketch->second.name)};
        }
        case SelectionKind::Feature: {
            const FeatureNode* node = find_feature(document, FeatureId(item.id));
            if (node == nullptr) return std::nullopt;
            // A Reference Plane does not get this far, since item_plane_reference has already
            // answered for it. The other features that still exist are refused by name, a
            // Reference Axis among them.
            return refused(fmt::format("{} is not an edge, plane, point or cylindrical face", node->name));
        }
        default: return refused("pick a straight edge, two planes, two points or a cylindrical face");
    }
}

}  // namespace

// Tries the item as a cylindrical face, then as a plane, then as anything else, and stops at the
// first conversion that answers. None means the item was ignored; a text is a refusal, or whatever
// add_axis_pick has to say about a pick that did convert. The state is handed on for change only
// in that last step, so a refused item leaves it as it was.
std::optional<std::string> apply_axis_pick(AxisCommandState& state, const SelectionItem& item, PmPickContext& context) {
    PickResult made;
    if (item.kind == SelectionKind::Face) made = cylindrical_face_pick(item, context);
    if (!made) {
        // Two layers to read: an empty optional means the item is no plane at all and the search
        // goes on, while an error inside it ends the pick here.
        if (auto plane = item_plane_reference(item, context)) {
            if (!*plane) return std::string("Axis: pick a planar or cylindrical face");
            made = AxisPick{std::get<PlaneRef>((*plane)->ref), std::move((*plane)->label)};
        }
    }
    if (!made) made = other_pick(item, context);
    if (!made) return std::nullopt;
    if (!*made) return fmt::format("Axis: {}", made->error());
    // The first star opens the optional and the second the expected; the two tests above make both
    // valid.
    return add_axis_pick(state, std::move(**made));
}

// Runs the full check against the current rebuild results before building, and hands its error
// text back unchanged.
std::expected<FeatureDef, std::string> finish_reference_axis(const AxisCommandState& state,
                                                             const PmPickContext& context) {
    auto checked = check_reference_axis(state, context.state.part, context.results.feature_results);
    if (!checked) return std::unexpected(std::move(checked.error()));
    // The resolved axis from the check is dropped and just the source is stored. The star on
    // build_axis_source has no test of its own and relies on the check having passed.
    return FeatureDef(ReferenceAxis{*build_axis_source(state)});
}

// ---- the page object: the kind's value rules and checks

namespace {

std::string axis_source_line(const AxisSource& source) {
    return std::visit(
        [](const auto& s) -> std::string {
            using T = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<T, axis_source::TwoPoints>) return "Through two points.";
            else if constexpr (std::is_same_v<T, axis_source::Edge>) return "Along a straight edge.";
            else if constexpr (std::is_same_v<T, axis_source::CylindricalFace>)
                return "Down a cylindrical face's center.";
            else {
                // A new alternative in AxisSource fails to compile here until it gets a line of
                // its own, instead of being shown as two planes.
                static_assert(std::is_same_v<T, axis_source::TwoPlanes>, "every axis source has its line");
                return "Where two planes meet.";
            }
        },
        source);
}

// Holds no data of its own: what it draws comes in through the frame, the definition and the
// session, which lets kind_page share one const object.
class ReferenceAxisKindPage final : public KindPageOf<ReferenceAxis, CommandKindPage> {
public:
    [[nodiscard]] TreeIcon tree_icon() const override { return TreeIcon::Axis; }

protected:
    // The command's page; the Edit Feature page: what the axis runs along, and whether it shows.
    // A new one's page opened without its command closes.
    void kind_sections(UiContext& ctx, PartContext app, KindPageFrame& frame, ReferenceAxis& d) const override {
        if (frame.command) {
            // The lookup is null when the open new command is not an Axis command, and then
            // nothing is drawn. Picks made on the page go to the frame's queue, not directly into
            // the command.
            if (AxisCommandState* axis = open_axis_command(part_live_tab(app.session.wings)))
                axis_command_page(ctx, app, *axis, frame.queued_picks);
            return;
        }
        if (!frame.is_edit()) {
            family_sections(ctx, app, frame);
            return;
        }
        label(ctx, "Reference Axis", kHeadingStyle);
        weak_text(ctx, axis_source_line(d.source));
        weak_text(ctx, "The source geometry re-resolves on every rebuild.");
        // Needs the edited feature's id, which is why it comes after the is_edit test.
        datum_visible_toggle(ctx, app.session, *frame.edited);
    }
};

}  // namespace

// The tag's type selects this overload. The page is built on the first call and lives until the
// program ends, so callers may keep the reference.
const CommandKindPage& kind_page(KindTag<ReferenceAxis>) {
    static const ReferenceAxisKindPage page;
    return page;
}

}  // namespace cad::ui
