// The page object of Draft: its section of both pages (the angle, the neutral plane with the
// standard-plane buttons, the pull and its reversal, the faces to draft), the rules of its
// Neutral Plane box (a plane pick sets the plane or clears it when picked again; a cleared box
// holds an empty face) and the value rule of the angle.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "cad_core/vec_checks.h"
#include "document/feature_def.h"
#include "document/reference_labels.h"
#include "features/plane_eval.h"
#include "geometry/reference_resolve.h"
#include "ui/kit/page_text.h"
#include "ui/kit/style.h"
#include "ui/kit/widgets.h"
#include "ui/part/core/draft_planes.h"
#include "ui/part/core/feature_kind_page.h"
#include "ui/part/feature_checks.h"
#include "ui/part/feature_rows.h"
#include "ui/part/option_panes.h"
#include "ui/part/pm_boxes.h"
#include "ui/part/pm_boxes_support.h"
#include "ui/state/app_state.h"
#include "ui/state/session_results.h"
#include "ui/view3d/normal_to.h"
#include "ui/view3d/plane_drag.h"

namespace cad::ui {

// The vector arithmetic of model points, hidden here by the interface's own point operators.
using cad::operator-;

namespace {

// The normal the rebuild gives a standard plane (the Front plane's points to -Y).
Vec3 rebuilt_plane_normal(const DocumentSession& session, const PlaneRef& plane) {
    const std::optional<Plane> frame = reference_plane_frame(session, plane);
    return frame ? frame->normal() : Vec3{0, 0, 1};
}

bool same_plane_entry(const DocumentSession& session, const PlaneRef& a, const PlaneRef& b) {
    const auto* ra = std::get_if<plane_ref::Reference>(&a.as_variant());
    const auto* rb = std::get_if<plane_ref::Reference>(&b.as_variant());
    if (ra && rb) return ra->value == rb->value;
    const auto* fa = std::get_if<plane_ref::Face>(&a.as_variant());
    const auto* fb = std::get_if<plane_ref::Face>(&b.as_variant());
    return fa && fb && geometry_ref_is_set(fa->value) && same_box_item(session, fa->value, fb->value);
}

// The plane is stored; when it resolves the stored origin and normal follow it, and the pull
// keeps its side of the plane.
void set_neutral_plane(const DocumentSession& session, Draft& draft, const PlaneRef& plane) {
    draft.neutral_plane = plane;
    const auto resolved = resolve_plane_ref(rebuild_plane_resolution(session), plane);
    if (!resolved) return;
    const bool against = dot(draft.pull_direction, draft.neutral_plane_normal) < 0;
    const Vec3 normal = normalized(cross(resolved->x_axis, resolved->y_axis));
    draft.neutral_plane_origin = resolved->origin;
    draft.neutral_plane_normal = normal;
    draft.pull_direction = against ? -normal : normal;
}

// A neutral plane cleared by the user: a face reference that names nothing.
bool neutral_plane_is_empty(const PlaneRef& plane) {
    const auto* face = std::get_if<plane_ref::Face>(&plane.as_variant());
    return face && !geometry_ref_is_set(face->value);
}

// The plane the Neutral Plane box shows: the stored one, the one its normal implies when none
// was ever set, or none when the user cleared it.
std::optional<PlaneRef> neutral_plane_entry(const Draft& draft) {
    if (!draft.neutral_plane) return plane_ref_from_direction(draft.neutral_plane_normal, draft.neutral_plane_origin);
    if (neutral_plane_is_empty(*draft.neutral_plane)) return std::nullopt;
    return *draft.neutral_plane;
}

// A cleared Neutral Plane: an empty face, not no plane at all, which would imply one from the
// stored normal.
PlaneRef no_neutral_plane() { return PlaneRef(plane_ref::Face{GeometryRef{}}); }

// The normals of the planar faces to draft, as the latest rebuild has them.
std::vector<Vec3> planar_face_normals(const DocumentSession& session, const Draft& draft) {
    std::vector<Vec3> normals;
    const FeatureOutcomes& results = session.rebuild_result().feature_results;
    for (const GeometryRef& ref : draft.faces) {
        const auto outcome = results.find(ref.owning_feature);
        if (outcome == results.end() || !outcome->second.topology.get()) continue;
        const TopologyDescription& topology = *outcome->second.topology.get();
        const std::uint32_t index = reference_index_in_owner(results, ref);
        if (index < topology.faces.size() && topology.faces[index].surface == SurfaceKind::Plane)
            normals.push_back(topology.faces[index].normal);
    }
    return normals;
}

// Every face runs along the pull: the kernel refuses a planar face whose normal leans toward it.
bool faces_run_along(std::span<const Vec3> normals, const Vec3& pull) {
    const Vec3 unit = normalized(pull);
    return std::ranges::all_of(normals, [&](const Vec3& n) { return std::abs(dot(normalized(n), unit)) <= 1e-6; });
}

class DraftKindPage final : public KindPageOf<Draft, AppliedKindPage> {
public:
    [[nodiscard]] TreeIcon tree_icon() const override { return TreeIcon::Draft; }
    [[nodiscard]] std::vector<SelectionBox> boxes(const FeatureDef& /*definition*/) const override {
        return {SelectionBox::NeutralPlane, SelectionBox::FacesToDraft};
    }
    std::vector<GeometryRef>* box_list(FeatureDef& definition, SelectionBox box) const override {
        return box == SelectionBox::FacesToDraft ? &of(definition).faces : nullptr;
    }
    void add_other_box_entries(const FeatureDef& definition, SelectionBox box,
                               std::vector<BoxItem>& entries) const override {
        if (box != SelectionBox::NeutralPlane) return;
        if (auto plane = neutral_plane_entry(of(definition))) entries.push_back({*plane});
    }
    [[nodiscard]] CheckMessage missing_selection(const FeatureDef& definition) const override {
        const Draft& d = of(definition);
        if (d.neutral_plane && neutral_plane_is_empty(*d.neutral_plane))
            return "Select a neutral plane: a plane or a planar face";
        if (d.faces.empty()) return "Select at least one face to draft";
        return std::nullopt;
    }
    [[nodiscard]] CheckMessage duplicate_references(const FeatureDef& definition) const override {
        return duplicate_reference_in(of(definition).faces, "Face");
    }

    // A plane pick goes to the Neutral Plane: picking the plane it shows clears it.
    std::optional<bool> take_pick(const DocumentSession& session, const BoxTarget& target, SelectionBox /*box*/,
                                  const BoxItem& item) const override {
        const PlaneRef* plane = item.plane();
        if (!plane) return std::nullopt;
        Draft& draft = std::get<Draft>(*target.definition);
        if (const auto shown = neutral_plane_entry(draft); shown && same_plane_entry(session, *shown, *plane)) {
            draft.neutral_plane = no_neutral_plane();
            return true;
        }
        set_neutral_plane(session, draft, *plane);
        return false;
    }

    bool clear_own_box(FeatureDef& definition, SelectionBox box) const override {
        if (box != SelectionBox::NeutralPlane) return false;
        std::get<Draft>(definition).neutral_plane = no_neutral_plane();
        return true;
    }

protected:
    void kind_sections(UiContext& ctx, PartContext context, KindPageFrame& frame, Draft& /*kind*/) const override {
        FeatureDef& def = frame.definition;
        const BoxTarget target{&def, frame.edited};
        bool changed = false;
        label(ctx, "Type of Draft: Neutral Plane", kHeadingStyle);
        Draft& d = std::get<Draft>(def);
        double degrees = d.angle * kRadToDeg;
        if (pm_angle_row(ctx, "Angle", degrees, -89, 89)) {
            d.angle = degrees * kDegToRad;
            changed = true;
        }
        changed |= selection_box_section(ctx, context, target, SelectionBox::NeutralPlane);
        std::uint8_t picked = kNoPlanePicked;
        neutral_plane_buttons(ctx, picked);
        Draft& draft = std::get<Draft>(def);
        if (picked != kNoPlanePicked) {
            const PlaneRef standard(plane_ref::Reference{static_cast<RefPlane>(picked)});
            draft.neutral_plane = standard;
            draft.neutral_plane_origin = {0, 0, 0};
            draft.neutral_plane_normal = rebuilt_plane_normal(context.session, standard);
            activate_selection_box(context, def, SelectionBox::FacesToDraft);
            changed = true;
        }
        // The pull and the plane as the rebuild will take them, once a plane is chosen.
        Vec3 pull = draft.pull_direction, normal = draft.neutral_plane_normal;
        if (draft.neutral_plane) {
            const auto resolved =
                neutral_plane_for_draft(context.session.rebuild_result().feature_results, draft.pull_direction,
                                        draft.neutral_plane_origin, draft.neutral_plane_normal, draft.neutral_plane);
            if (resolved) {
                pull = resolved->pull_direction;
                normal = resolved->normal;
            }
        }
        const bool reversed = dot(draft.pull_direction, normal) < 0;
        bool toggled = false;
        reverse_direction_toggle(ctx, reversed, draft.pull_direction, toggled, std::optional(pull));
        changed |= toggled;
        changed |= selection_box_section(ctx, context, target, SelectionBox::FacesToDraft);
        // Faces added to a new draft whose plane was never chosen may not run along the implied
        // one. An existing draft keeps what it stores: the edit changes only what the user does.
        if (!frame.edited) changed |= fit_default_neutral_plane(context.session, std::get<Draft>(def));
        frame.changed |= changed;
    }
};

}  // namespace

bool fit_default_neutral_plane(const DocumentSession& session, Draft& draft) {
    if (draft.neutral_plane) return false;
    const std::vector<Vec3> normals = planar_face_normals(session, draft);
    if (faces_run_along(normals, draft.pull_direction)) return false;
    for (const RefPlane plane : {RefPlane::XZ, RefPlane::XY, RefPlane::YZ}) {
        const Vec3 normal = rebuilt_plane_normal(session, PlaneRef(plane_ref::Reference{plane}));
        if (!faces_run_along(normals, normal)) continue;
        draft.neutral_plane_origin = {0, 0, 0};
        draft.neutral_plane_normal = normal;
        draft.pull_direction = normal;
        return true;
    }
    draft.neutral_plane = no_neutral_plane();
    return true;
}

std::string default_neutral_plane_text(const Draft& draft) {
    if (draft.neutral_plane) return neutral_plane_is_empty(*draft.neutral_plane) ? "none" : "the chosen plane";
    const Vec3 pull = normalized(draft.pull_direction);
    std::string axis = "along its normal";
    for (std::size_t i = 0; i < 3; ++i)
        if (std::abs(std::abs(pull[i]) - 1) < 1e-9) axis = fmt::format("{}{}", pull[i] > 0 ? '+' : '-', "XYZ"[i]);
    return fmt::format(
        "{} (pull {})",
        plane_ref_description(plane_ref_from_direction(draft.neutral_plane_normal, draft.neutral_plane_origin)), axis);
}

const AppliedKindPage& kind_page(KindTag<Draft>) {
    static const DraftKindPage page;
    return page;
}

}  // namespace cad::ui
