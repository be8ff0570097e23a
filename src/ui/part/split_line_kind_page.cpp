// The page object of Split Line: its section of both pages (the type of split; the splitting
// plane, the direction of pull or the sketch to project with its direction; the faces to split),
// the body the split line names, which follows its first face, and the projection direction
// that points from the sketch towards the faces.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>
#include <imgui.h>

#include "cad_core/vec_checks.h"
#include "document/feature_def.h"
#include "document/item_labels.h"
#include "ui/kit/list_building.h"
#include "ui/kit/style.h"
#include "ui/kit/widgets.h"
#include "ui/part/core/feature_kind_page.h"
#include "ui/part/create_page.h"
#include "ui/part/feature_options.h"
#include "ui/part/option_panes.h"
#include "ui/part/pm_boxes.h"
#include "ui/part/pm_boxes_support.h"
#include "ui/state/app_state.h"
#include "ui/state/session_results.h"
#include "ui/view3d/normal_to.h"

namespace cad::ui {

using cad::operator+;
using cad::operator-;
using cad::operator*;

namespace {

// Serves as the starting direction of a fresh projection or silhouette, and as the projection
// direction when no sketch plane can be found.
constexpr Vec3 kSplitLineUp{0, 0, 1};

// The index is cast without a range check, so callers must pass the number of an existing
// `RefPlane` value.
PlaneRef standard_plane_ref(std::uint8_t index) { return PlaneRef(plane_ref::Reference{static_cast<RefPlane>(index)}); }

// Empty for a plane that is not one of the standard ones, which leaves the plane rows without a
// current choice.
std::optional<std::uint8_t> standard_plane_index(const PlaneRef& plane) {
    if (const auto* r = std::get_if<plane_ref::Reference>(&plane)) return static_cast<std::uint8_t>(r->value);
    return std::nullopt;
}

// The position of the alternative in the variant doubles as the number of the type choice.
// `fresh_split_mode` maps the numbers back, so reordering the variant means changing its cases
// too.
std::uint8_t split_mode_index(const SplitLineMode& mode) { return static_cast<std::uint8_t>(mode.index()); }

// Builds a mode from defaults and carries nothing over: going from Projection to Silhouette and
// back loses the chosen sketch. The faces belong to the split line, not to the mode, and are kept.
SplitLineMode fresh_split_mode(std::uint8_t index) {
    switch (index) {
        case 0: return split_line_mode::Projection{SketchId{}, kSplitLineUp};
        case 1: return split_line_mode::Intersection{standard_plane_ref(0)};
        default: return split_line_mode::Silhouette{kSplitLineUp};
    }
}

std::string projected_sketch_name(const Document& part, const SketchId& id) {
    const auto found = part.sketches.find(id);
    return found == part.sketches.end() ? std::string() : found->second.name;
}

// Edits the definition in place and returns whether anything changed. The type comes first, since
// it decides which of the three blocks follows; each block ends up offering the same box of faces.
bool split_line_section(UiContext& ctx, PartContext context, FeatureDef& def, const std::optional<FeatureId>& edited) {
    bool changed = false;
    label(ctx, "Type of Split", kHeadingStyle);
    std::uint8_t mode = split_mode_index(std::get<SplitLine>(def).mode);
    const std::uint8_t mode_before = mode;
    split_line_type_choice(ctx, mode);
    // Choosing the type that is already set must not get here, or it would reset the plane,
    // direction or sketch of the current mode.
    if (mode != mode_before) {
        SplitLine& s = std::get<SplitLine>(def);
        s.mode = fresh_split_mode(mode);
        // Matters only for a fresh projection; for the other two modes the call returns at once.
        split_line_sketch_plane(context.session, s, false);
        changed = true;
    }
    ImGui::Dummy(ImVec2(0, 6));
    // Pointers into the mode are taken only from here on, because assigning another alternative
    // above destroys the one they would refer to.
    SplitLine& split = std::get<SplitLine>(def);
    if (auto* cut = std::get_if<split_line_mode::Intersection>(&split.mode)) {
        label(ctx, "Splitting plane");
        std::uint8_t picked = kNoPlanePicked;
        standard_plane_rows(ctx, standard_plane_index(cut->plane), picked);
        // The current index may be empty, and an empty optional differs from any number, so a
        // picked standard plane also replaces a plane of another kind.
        if (picked != kNoPlanePicked && standard_plane_index(cut->plane) != picked) {
            cut->plane = standard_plane_ref(picked);
            changed = true;
        }
        changed |= selection_box_section(ctx, context, BoxTarget{&def, edited}, SelectionBox::FacesToSplit);
    } else if (auto* sil = std::get_if<split_line_mode::Silhouette>(&split.mode)) {
        label(ctx, "Direction of pull");
        std::optional<Vec3> picked;
        pull_direction_axis_buttons(ctx, sil->direction, picked);
        if (picked && *picked != sil->direction) {
            sil->direction = *picked;
            changed = true;
        }
        changed |= selection_box_section(ctx, context, BoxTarget{&def, edited}, SelectionBox::FacesToSplit);
    } else {
        // Read before any edit below. Only the resulting direction is stored, not a reversed flag,
        // so once the sketch or the faces have changed, the user's choice could no longer be told
        // from the old direction.
        const bool reversed = split_line_direction_reversed(context.session, split);
        auto& projection = std::get<split_line_mode::Projection>(split.mode);
        const bool has_sketch = projection.sketch != SketchId{};
        label(ctx, "Sketch to Project");
        const std::string shown = has_sketch ? projected_sketch_name(context.session.part, projection.sketch)
                                             : "Choose a closed sketch below";
        bool sketch_changed = false;
        // Clicking the row of the chosen sketch clears it; without a sketch the row is only a
        // prompt and a click does nothing.
        if (selectable(ctx, fmt::format("{}##sketch-to-project", shown), has_sketch).clicked && has_sketch) {
            projection.sketch = SketchId{};
            sketch_changed = true;
        }
        const std::vector<SketchCandidate> candidates = closed_sketch_candidates(context.session);
        if (candidates.empty()) {
            weak_text(ctx, "No closed sketch to project. Sketch the split outline first.");
        } else {
            std::optional<SketchId> picked;
            projection_sketch_buttons(ctx, candidates,
                                      projection.sketch == SketchId{} ? std::nullopt : std::optional(projection.sketch),
                                      picked);
            if (picked && *picked != projection.sketch) {
                projection.sketch = *picked;
                sketch_changed = true;
            }
        }
        const bool box_changed =
            selection_box_section(ctx, context, BoxTarget{&def, edited}, SelectionBox::FacesToSplit);
        SplitLine& after = std::get<SplitLine>(def);
        // A new sketch or new faces can turn the automatic direction round, so it is worked out
        // again with the earlier choice reapplied. With the sketch normal +Z and faces below,
        // automatic is -Z and reversed +Z; once the faces lie above, reversed becomes -Z.
        if (sketch_changed || box_changed) split_line_sketch_plane(context.session, after, reversed);
        changed |= sketch_changed || box_changed;
        // Derived again after the update above, so the checkbox shows the state of the direction
        // now stored.
        bool reverse = split_line_direction_reversed(context.session, after);
        const bool reverse_before = reverse;
        checkbox(ctx, "Reverse direction", reverse);
        if (reverse != reverse_before) {
            split_line_sketch_plane(context.session, after, reverse);
            changed = true;
        }
    }
    return changed;
}

class SplitLineKindPage final
    : public OneListBoxKindPage<SplitLine, AppliedKindPage, SelectionBox::FacesToSplit, &SplitLine::faces> {
public:
    [[nodiscard]] TreeIcon tree_icon() const override { return TreeIcon::SplitLine; }
    // The missing sketch is reported before the missing faces. An empty sketch id matters only to
    // a projection; the other two modes need just the faces.
    [[nodiscard]] CheckMessage missing_selection(const FeatureDef& definition) const override {
        const SplitLine& s = of(definition);
        const auto* projection = std::get_if<split_line_mode::Projection>(&s.mode);
        if (projection && projection->sketch == SketchId{}) return "Select a sketch to project";
        if (s.faces.empty()) return "Select at least one face to split";
        return std::nullopt;
    }

    // The split line cuts the body of its first face.
    void after_list_pick(const DocumentSession& session, FeatureDef& definition) const override {
        SplitLine& split = std::get<SplitLine>(definition);
        // With no face left there is nothing to derive a body from, and the previous one stays.
        if (split.faces.empty()) return;
        const FeatureId first = split.faces.front().owning_feature;
        const FeatureOutcome* outcome = cached_outcome(session, first);
        // When the first face's feature has no cached outcome, or one without a body id, the body
        // id is built from the bytes of the feature's own id.
        split.body = outcome && outcome->body_id ? *outcome->body_id : BodyId(first.bytes());
    }

protected:
    void kind_sections(UiContext& ctx, PartContext context, KindPageFrame& frame, SplitLine& /*kind*/) const override {
        frame.changed |= split_line_section(ctx, context, frame.definition, frame.edited);
    }
};

}  // namespace

// Sketches whose contours cannot be counted are left out, just like those with none closed.
std::vector<SketchCandidate> closed_sketch_candidates(const DocumentSession& session) {
    std::vector<SketchCandidate> out;
    for (const auto& [id, node] : session.part.sketches) {
        const auto count = sketch_contour_count(session.part, id);
        if (count && *count > 0) out.push_back({id, node.name});
    }
    return out;
}

// Sets the projection direction in three steps: the sketch normal, turned towards the faces, then
// flipped if `reverse` is set. It has to be called again whenever the sketch, the faces or the
// choice of direction changes, as nothing here updates the stored vector by itself.
void split_line_sketch_plane(const DocumentSession& session, SplitLine& split, bool reverse) {
    auto* projection = std::get_if<split_line_mode::Projection>(&split.mode);
    if (!projection) return;
    Vec3 n = kSplitLineUp;
    const std::optional<Plane> frame =
        projection->sketch == SketchId{} ? std::nullopt : sketch_plane_frame(session, projection->sketch);
    if (frame) {
        // The normal follows from the order of the axes: x (1,0,0) and y (0,1,0) give (0,0,1).
        n = normalized(cross(frame->x_axis, frame->y_axis));
        if (!split.faces.empty()) {
            // Where the faces are now, after the last rebuild; a face it lost counts where it was picked.
            Vec3 sum{0, 0, 0};
            for (const Vec3& p : face_reference_points(split.faces, &session.rebuild_result().feature_results))
                sum = sum + p;
            // Dividing by the number of faces relies on one reference point per face: points at z
            // 4 and 6 give a centre at z 5.
            const Vec3 centre = sum * (1.0 / static_cast<double>(split.faces.size()));
            // A negative product means the faces lie behind the sketch: with n = +Z, origin z 0
            // and centre z -5 it is -5, so n becomes -Z. Faces centred in the sketch plane give 0
            // and keep the plain normal.
            if (dot(n, centre - frame->origin) < 0) n = -n;
        }
    }
    projection->direction = reverse ? -n : n;
}

// Recomputes the automatic direction on a copy, leaving the caller's split line untouched, and
// compares it with the stored one. Opposite directions give a negative product and count as
// reversed; a perpendicular pair gives 0 and does not.
bool split_line_direction_reversed(const DocumentSession& session, const SplitLine& split) {
    const auto* projection = std::get_if<split_line_mode::Projection>(&split.mode);
    if (!projection) return false;
    SplitLine copy = split;
    split_line_sketch_plane(session, copy, false);
    return dot(projection->direction, std::get<split_line_mode::Projection>(copy.mode).direction) < 0;
}

const AppliedKindPage& kind_page(KindTag<SplitLine>) {
    static const SplitLineKindPage page;
    return page;
}

}  // namespace cad::ui
