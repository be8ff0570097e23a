/*
 * Rewrites a kernel error from a failed draft as a message that names the face, the cause and a
 * way out. Known phrases in the kernel's text pick the case, and the face number in it is traced
 * to the user's own reference and, through the results of earlier features, to the feature that
 * made the face. Where a smaller angle might be the advice, a trial draft decides whether it may
 * be given. No value means that nothing more helpful could be said than the kernel's text.
 */
#include "features/draft_failure.h"

#include <array>
#include <charconv>
#include <cmath>
#include <span>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "cad_core/format.h"
#include "cad_core/vec_checks.h"
#include "document/history.h"
#include "document/reference_labels.h"
#include "features/fillet_eval.h"
#include "features/plane_eval.h"
#include "geometry/owned_shape.h"
#include "geometry/reference_resolve.h"

namespace cad {

namespace {

// The face number of the kernel's text ("draft: face 12 is …", "draft failed on face 12: …").
std::optional<std::uint32_t> kernel_face_number(std::string_view text) {
    // Only the first "face " counts, and digits must follow it directly; a number too large for 32
    // bits also gives no answer. The number is a zero-based index into the body's faces.
    const std::size_t at = text.find("face ");
    if (at == std::string_view::npos) return std::nullopt;
    const char* first = text.data() + at + 5;
    std::uint32_t k = 0;
    const auto [end, ec] = std::from_chars(first, text.data() + text.size(), k);
    if (ec != std::errc{} || end == first) return std::nullopt;
    return k;
}

// The feature whose result first holds the face (a face that later features leave alone keeps
// its place, centroid and area in every result after it), with the face's index there.
struct FaceMaker {
    // Points into the document's feature list, so it is valid only while that list is unchanged.
    const FeatureNode* feature = nullptr;
    std::uint32_t index = 0;
};

// Tolerances grow with the size of the values: areas 100 and 100.0001 agree, as the difference
// 0.0001 is below 1e-6 * 201.
bool same_face(const TopoHint& a, const TopoHint& b) {
    const auto close = [](double x, double y) { return std::abs(x - y) <= 1e-6 * (1.0 + std::abs(x) + std::abs(y)); };
    if (norm(a.point - b.point) > 1e-6 * (1.0 + norm(a.point))) return false;
    if (!close(a.measure, b.measure)) return false;
    // Faces without a direction never match, and opposite normals do not either, since the sign of
    // the dot product counts.
    return a.direction && b.direction && dot(*a.direction, *b.direction) > 1.0 - 1e-9;
}

std::optional<FaceMaker> face_maker(const FeatureBuildContext& context, const FeatureNode& node,
                                    const TopologyDescription& body, std::uint32_t face) {
    const std::optional<TopoHint> hint = topology_hint(body, TopoKind::Face, face);
    if (!hint) return std::nullopt;
    // Walks in document order and stops at the draft itself, so the first match is the earliest
    // feature showing the face as it is now.
    for (const FeatureNode& earlier : context.document.features) {
        if (earlier.id == node.id) break;
        const auto outcome = context.results.find(earlier.id);
        if (outcome == context.results.end()) continue;
        const TopologyDescription* topology = outcome->second.topology.get();
        if (!topology) continue;
        const auto found = resolve_geometry_ref(GeometryRef{earlier.id, TopoKind::Face, *hint}, *topology);
        if (!found) continue;
        // The resolver's answer is only a candidate: the face it finds must also agree in place,
        // area and direction, or the search moves on to the next feature.
        if (const auto there = topology_hint(*topology, TopoKind::Face, *found); there && same_face(*there, *hint))
            return FaceMaker{&earlier, *found};
    }
    return std::nullopt;
}

// The standard planes a face with normal `normal` stands square to, as the page's buttons
// name them: a draft about any of them pulls along the face.
std::string square_standard_planes(const Vec3& normal) {
    constexpr std::array<std::pair<std::string_view, Vec3>, 3> planes{{
        {"Front Plane", Vec3{0, 1, 0}},
        {"Top Plane", Vec3{0, 0, 1}},
        {"Right Plane", Vec3{1, 0, 0}},
    }};
    // Normal (1, 0, 0) gives ", such as Front Plane or Top Plane"; a normal slanted in x and y
    // leaves only Top Plane, and one slanted in all three gives an empty text. The leading comma
    // lets the callers insert the result straight after "square to it".
    std::vector<std::string_view> fitting;
    for (const auto& [name, plane_normal] : planes)
        if (std::abs(dot(normal, plane_normal)) <= 1e-6) fitting.push_back(name);
    if (fitting.empty()) return {};
    if (fitting.size() == 1) return fmt::format(", such as {}", fitting[0]);
    return fmt::format(", such as {} or {}", fitting[0], fitting[1]);
}

std::string_view surface_words(SurfaceKind kind) {
    switch (kind) {
        case SurfaceKind::Sphere: return "a spherical face";
        case SurfaceKind::Torus: return "a toroidal face";
        case SurfaceKind::Other: return "a free-form face";
        case SurfaceKind::Plane:
        case SurfaceKind::Cylinder:
        case SurfaceKind::Cone: break;
    }
    // Planes, cylinders and cones get their own messages in draft_failure_text, so this is just
    // the fallback.
    return "a face of this kind";
}

// Whether the same draft at a tenth of its angle builds: only then is a smaller Angle advice
// that works.
bool smaller_angle_builds(const FeatureBuildContext& context, const Draft& draft, ShapeHandle body,
                          const std::vector<std::uint32_t>& faces, const DraftNeutralPlane& neutral) {
    // A draft of 5 degrees is tried at 0.5, with the same body, faces and neutral plane.
    auto probe =
        context.kernel.draft(body, faces, neutral.pull_direction, draft.angle / 10, neutral.origin, neutral.normal);
    if (!probe) return false;
    // Owns the trial's shape so that it is released on return; only the fact that it built
    // matters.
    const OwnedShape released(context.kernel, probe->result);
    return true;
}

}  // namespace

std::optional<std::string> draft_failure_text(const FeatureBuildContext& context, const FeatureNode& node,
                                              const Draft& draft, ShapeHandle body, const DraftNeutralPlane& neutral,
                                              const KernelError& error) {
    const std::string& text = error.text();
    auto resolved = resolve_faces(context, node, draft.faces);
    if (!resolved) return std::nullopt;
    const std::vector<std::uint32_t>& faces = resolved->faces;

    // Handled before the face number is looked for, since this case speaks of the selected faces
    // as a whole. If the trial fails too, blaming the angle would mislead, so no text is given.
    if (text.find("could not rebuild the tapered shape") != std::string::npos) {
        if (!smaller_angle_builds(context, draft, body, faces, neutral)) return std::nullopt;
        return std::string("draft failed: the taper is infeasible at this angle for the selected faces");
    }

    const std::optional<std::uint32_t> k = kernel_face_number(text);
    auto shared = context.kernel.shared_topology(body);
    // The number comes from parsed text, so it is checked against the face count before it is used
    // as an index.
    if (!k || !shared || !*shared || *k >= (*shared)->faces.size()) return std::nullopt;
    const TopologyDescription& topology = **shared;
    const FaceInfo& face = topology.faces[*k];

    // The face as the page lists it: the entry of Faces to Draft that resolved to it.
    std::string name = fmt::format("Face {} of the body", std::uint64_t{*k} + 1);
    // Each reference is resolved on its own, because the joint result above does not tell which
    // entry gave which face. An entry resolving to several faces is passed over; without a match,
    // index 11 stays "Face 12 of the body".
    for (const GeometryRef& ref : draft.faces) {
        auto one = resolve_faces(context, node, std::span<const GeometryRef>(&ref, 1));
        if (one && one->faces.size() == 1 && one->faces.front() == *k) {
            name = reference_label(context.document, context.results, ref);
            break;
        }
    }
    // Begins with "or " because it follows other advice; the last message of this function cuts
    // those three characters off, so the two must change together.
    const std::string way_out = fmt::format("or take {} out of Faces to Draft", name);

    if (error.kind() == KernelError::Kind::InvalidInput && text.find("already inclined") != std::string::npos) {
        const Vec3 pull = normalized(neutral.pull_direction);
        // Asked first because the geometric messages below would also fit a face tapered by an
        // earlier draft, but would hide that its Angle is the thing to change.
        if (const auto maker = face_maker(context, node, topology, *k);
            maker && std::holds_alternative<Draft>(maker->feature->def))
            return fmt::format(
                "draft: {} is already tapered by {}, and a second draft would replace that taper, not add to it: "
                "change {}'s Angle, {}",
                name, maker->feature->name, maker->feature->name, way_out);
        // The sine of the face's lean from the pull direction: 0 for a face running along the
        // pull, 1 for one lying across it.
        const double across = std::abs(dot(normalized(face.normal), pull));
        const std::string planes = square_standard_planes(face.normal);
        if (across >= 1.0 - 1e-6)
            return fmt::format(
                "draft: {} lies across the pull direction, parallel to the neutral plane, so no draft can tilt it: "
                "choose a neutral plane square to it{}, {}",
                name, planes, way_out);
        // Degrees to two decimals: 0.5 gives 30.
        const double lean = std::round(std::asin(std::min(1.0, across)) * kRadToDeg * 100) / 100;
        return fmt::format(
            "draft: {} leans {}\u00b0 off the pull direction, so no draft about this neutral plane can taper it: "
            "choose a neutral plane square to it{}, {}",
            name, format_number(lean), planes, way_out);
    }

    if (text.find("draft failed on face") == std::string::npos) return std::nullopt;
    // A rounded neighbour along a tangent edge goes with the face into the taper (the draft keeps
    // tangent faces together), and a blend whose axis crosses the pull cannot be tapered at all.
    for (std::uint32_t e : face.edges) {
        // Only smooth edges matter here, and indices outside the topology are skipped instead of
        // followed.
        if (e >= topology.edges.size() || topology.edges[e].edge_class != EdgeClass::Smooth) continue;
        for (std::uint32_t n : topology.edges[e].faces) {
            // The first curved neighbour decides the message; flat ones, and the face itself,
            // which its own edge lists too, are passed over.
            if (n == *k || n >= topology.faces.size() || topology.faces[n].surface == SurfaceKind::Plane) continue;
            const auto maker = face_maker(context, node, topology, n);
            // No earlier result holds the rounded face in its present form, so the advice cannot
            // name the feature to roll back.
            if (!maker)
                return fmt::format(
                    "draft failed on {}: it meets a rounded face along a tangent edge, which no draft angle can "
                    "taper with it: draft {} before that edge is rounded, {}",
                    name, name, way_out);
            const std::string& rounding = maker->feature->name;
            // The index is the face's place in the maker's own result, which may differ from its
            // place `n` in the present body.
            return fmt::format(
                "draft failed on {}: it meets a rounded face (Face {} of {}) along a tangent edge, which no draft "
                "angle can taper with it: draft it before {} rounds that edge (roll back above {} and add the "
                "draft there), {}",
                name, std::uint64_t{maker->index} + 1, rounding, rounding, rounding, way_out);
        }
    }
    // Reached only when no curved tangent neighbour explains the failure, so the face's own
    // surface is blamed.
    switch (face.surface) {
        case SurfaceKind::Cylinder:
        case SurfaceKind::Cone:
            return fmt::format(
                "draft failed on {}: its axis does not run along the pull direction: choose a neutral plane square "
                "to that axis, {}",
                name, way_out);
        case SurfaceKind::Sphere:
        case SurfaceKind::Torus:
        case SurfaceKind::Other:
            return fmt::format("draft failed on {}: {} cannot be drafted: take it out of Faces to Draft", name,
                               surface_words(face.surface));
        case SurfaceKind::Plane: break;
    }
    // Flat faces alone get here. The trial runs the kernel's draft once more, and its outcome
    // decides whether the angle may be named as the cause.
    if (smaller_angle_builds(context, draft, body, faces, neutral))
        return fmt::format("draft failed on {}: the taper is infeasible at this angle", name);
    return fmt::format("draft failed on {}: no taper of it builds, even at a tenth of the angle: {}", name,
                       way_out.substr(3));
}

}  // namespace cad
