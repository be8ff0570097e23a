#pragma once
// The one interface through which the application does solid modelling. Callers pass profiles,
// numbers and shape handles and get back new handles, meshes, projections, measurements and
// files; shapes never leave the kernel. The operations are listed in their fixed slot order.
// Optional operations have a default here; implementations override what they offer.
//
// Every operation except kernel_name, supports_concurrent_builds and release_shape reports its
// failures as a KernelError value; nothing is thrown. Implementations are called from several
// threads at once and must be safe for that.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "cad_core/vec.h"
#include "geometry/kernel_values.h"
#include "geometry/lazy_topology.h"
#include "geometry/profile.h"

namespace cad {

template <class T>
using KernelResult = std::expected<T, KernelError>;
// Success without a value, or an error.
using KernelStatus = std::expected<void, KernelError>;

using IndexList = std::vector<std::uint32_t>;

class GeometryKernel {
public:
    virtual ~GeometryKernel() = default;

    // 0: the name shown where the application reports its kernel ("opencascade", "null").
    virtual std::string_view kernel_name() const = 0;
    // 1: true when callers may run feature builds on several threads at once.
    virtual bool supports_concurrent_builds() const = 0;
    // 2: gives a shape back; a handle that is not stored is ignored. Never fails.
    virtual void release_shape(ShapeHandle handle) = 0;

    // 3
    virtual KernelResult<ShapeHandle> extrude(const Profile& profile, const ExtrudeParams& params) = 0;
    // 4
    virtual KernelResult<ShapeHandle> extrude_up_to_next(const Profile& profile, ShapeHandle target, bool reverse);
    // 5
    virtual KernelResult<ShapeHandle> loft(const std::vector<Profile>& profiles, bool ruled) = 0;
    // 6: angle in radians, its sign giving the sense about the direction.
    virtual KernelResult<ShapeHandle> revolve(const Profile& profile, const Vec3& axis_origin,
                                              const Vec3& axis_direction, double angle) = 0;
    // 7
    virtual KernelResult<ShapeHandle> sweep(const Profile& profile, const Profile& path) = 0;
    // 8
    virtual KernelResult<ShapeHandle> sweep_along_wire(const Profile& profile, ShapeHandle spine);
    // 9
    virtual KernelResult<ShapeHandle> boolean(ShapeHandle body, ShapeHandle tool, BooleanOp op) = 0;
    // 10: none when the common volume is empty.
    virtual KernelResult<std::optional<ShapeHandle>> intersect_solids(ShapeHandle first, ShapeHandle second);
    // 11
    virtual KernelResult<BooleanOutcome> boolean_with_report(ShapeHandle body, ShapeHandle tool, BooleanOp op);
    // 12
    virtual KernelResult<ShapeHandle> split_line_by_projection(ShapeHandle body, const IndexList& faces,
                                                               const Profile& profile, const Vec3& direction);
    // 13
    virtual KernelResult<ShapeHandle> split_line_by_plane(ShapeHandle body, const Plane& plane);
    // 14
    virtual KernelResult<ShapeHandle> split_line_by_silhouette(ShapeHandle body, const Vec3& view_direction);
    // 15: section_cut_raw, with "nothing remains" turned into an error.
    virtual KernelResult<ShapeHandle> section_cut(ShapeHandle body, const Plane& plane, bool flip);
    // 16: none when nothing of the body remains on the kept side.
    virtual KernelResult<std::optional<ShapeHandle>> section_cut_raw(ShapeHandle body, const Plane& plane, bool flip);
    // section_cut with its history: where the body's faces and edges went in the cut: `body`
    // maps each face and edge of the body to those of the cut it became (none when it lies
    // wholly on the discarded side); a face or edge of the cut that no body face or edge became
    // is the section's own (a cap, an edge around one). `tool` stays empty. A kernel that cannot
    // tell answers Unsupported "section view".
    virtual KernelResult<BooleanOutcome> section_cut_with_report(ShapeHandle body, const Plane& plane, bool flip);
    // 17
    virtual KernelResult<ShapeHandle> stepped_section_cut(ShapeHandle body, const Plane& frame,
                                                          const std::vector<SectionStep>& steps, bool flip);
    // 18
    virtual KernelResult<std::optional<ShapeHandle>> stepped_section_cut_raw(ShapeHandle body, const Plane& frame,
                                                                             const std::vector<SectionStep>& steps,
                                                                             bool flip);
    // 19
    virtual KernelResult<ShapeHandle> fillet(ShapeHandle body, const IndexList& edges,
                                             const std::vector<double>& radii) = 0;
    // 20
    virtual KernelResult<ShapeHandle> variable_fillet(ShapeHandle body, const IndexList& edges,
                                                      const std::vector<double>& start_radii,
                                                      const std::vector<double>& end_radii);
    // 21: with its history: `body` maps each face and edge of the body to those of the result it
    // became (a drafted face to its tapered image, an edge the taper moved to the edge it moved
    // into); `tool` stays empty. A kernel that cannot tell leaves both maps empty.
    virtual KernelResult<BooleanOutcome> draft(ShapeHandle body, const IndexList& faces, const Vec3& pull_direction,
                                               double angle, const Vec3& neutral_point, const Vec3& neutral_normal) = 0;
    // 22
    virtual KernelResult<ShapeHandle> chamfer(ShapeHandle body, const IndexList& edges, double distance) = 0;
    // 23
    virtual KernelResult<ShapeHandle> chamfer_distance_angle(ShapeHandle body, const IndexList& edges, double distance,
                                                             double angle);
    // 24
    virtual KernelResult<ShapeHandle> shell_inward(ShapeHandle body, const IndexList& faces_to_remove,
                                                   double thickness) = 0;
    // 25
    virtual KernelResult<ShapeHandle> shell_outward(ShapeHandle body, const IndexList& faces_to_remove,
                                                    double thickness);
    // 26
    virtual KernelResult<ShapeHandle> move_face(ShapeHandle body, std::uint32_t face, double distance);
    // 27
    virtual KernelResult<ShapeHandle> transform_shape(ShapeHandle shape, const Matrix4& placement) = 0;
    // 28: the profile's contours swept along its normal as faces, not a solid; distance, reverse
    // and symmetric as for extrude.
    virtual KernelResult<ShapeHandle> extrude_surface(const Profile& profile, const ExtrudeParams& params);
    // 29
    virtual KernelResult<ShapeHandle> revolve_surface(const Profile& profile, const Vec3& axis_origin,
                                                      const Vec3& axis_direction, double angle);
    // 30
    virtual KernelResult<ShapeHandle> offset_surface(ShapeHandle body, std::uint32_t face, double distance);
    // 31: the faces of all the bodies (target first) sewn along edges that lie within the tolerance
    // (mm) of one another; a sewn shell that closes becomes a solid.
    virtual KernelResult<ShapeHandle> knit(const std::vector<ShapeHandle>& bodies, double tolerance);
    // 32: the solid of a surface body grown by the thickness (mm) along its faces' normals, against
    // them for a negative thickness, or by half of it to each side when symmetric.
    virtual KernelResult<ShapeHandle> thicken(ShapeHandle body, double thickness, bool symmetric);
    // 33
    virtual KernelResult<ShapeHandle> helix(const Plane& frame, double radius, double pitch, double revolutions,
                                            bool left_handed);
    // 34
    virtual KernelResult<ShapeBounds> conservative_bounds(ShapeHandle shape);
    // 34, exact: the smallest axis-aligned box of the shape's own curves and surfaces, neither
    // enlarged by tolerances nor taken from control points: the box a user reads. Fails as
    // conservative_bounds does, with "exact bounds: …" in its texts.
    virtual KernelResult<ShapeBounds> exact_bounds(ShapeHandle shape);
    // 35
    virtual KernelResult<ShapeDistance> minimum_distance(ShapeHandle first, ShapeHandle second);
    // 35, to one face: the shortest distance from a point to face `face` (an index of the body's
    // topology), to the face's true surface within its bounds, so that a curved face is not
    // mistaken for a plane. Fails on a stale handle or a face index out of range.
    virtual KernelResult<double> point_face_distance(ShapeHandle body, std::uint32_t face, const Vec3& point);
    // 36
    virtual KernelResult<TopologyDescription> topology(ShapeHandle shape) = 0;
    // 36, shared: the same description, read-only and shared, for callers that keep it or read
    // it more than once. A kernel that keeps the descriptions of its shapes hands out the one it
    // holds; the default describes the shape with `topology`.
    virtual KernelResult<std::shared_ptr<const TopologyDescription>> shared_topology(ShapeHandle shape);
    // 36, deferred: the same description, made on its first read (on whichever thread reads it
    // first) and shared with shared_topology's. Fails at once on a stale handle; a description
    // that cannot be made reads as none. The default describes the shape now.
    virtual KernelResult<LazyTopology> lazy_topology(ShapeHandle shape);
    // 37
    virtual KernelResult<BodyMesh> tessellate(ShapeHandle shape, double deflection) = 0;
    // 38
    virtual KernelResult<BodyMesh> tessellate_with_edge_deflection(ShapeHandle shape, double deflection,
                                                                   double edge_deflection);
    // A draft: a mesh of a shape that takes long to mesh, with coarser deflections than its
    // display mesh, shown until that one is made. It leaves nothing on the shape: a later
    // tessellation gives what it would have given without this call. Nothing for a shape that is
    // quick to mesh as it is (and from a kernel without drafts).
    virtual KernelResult<std::optional<BodyMesh>> tessellate_draft(ShapeHandle shape, double deflection,
                                                                   double edge_deflection);
    // The faces of a shape meshed for a picture made of them: triangles within `deflection` of
    // the faces, with their normals and face indices, and no edge polylines. It leaves nothing on
    // the shape (its display mesh stays what it was), and may triangulate a face differently from
    // `tessellate` where a face's boundary alone fixes its triangles. The default is `tessellate`.
    virtual KernelResult<BodyMesh> tessellate_faces(ShapeHandle shape, double deflection);
    // 39
    virtual KernelResult<std::vector<HlrPolyline>> hlr_project(ShapeHandle shape, const HlrView& view);
    // 40
    virtual KernelResult<std::vector<HlrPolyline>> hlr_project_many(const std::vector<ShapeHandle>& shapes,
                                                                    const HlrView& view);
    // 41
    virtual KernelResult<MassProperties> mass_properties(ShapeHandle shape) = 0;
    // 42
    virtual KernelResult<std::uint32_t> solid_count(ShapeHandle shape);
    // 43: one handle for the whole file.
    virtual KernelResult<std::vector<ShapeHandle>> import_step(const std::filesystem::path& path) = 0;
    // 44
    virtual KernelStatus export_step(const std::vector<ShapeHandle>& shapes, const std::filesystem::path& path) = 0;
    // 45
    virtual KernelStatus export_step_with_metadata(const std::vector<StepExportBody>& bodies,
                                                   const std::filesystem::path& path);
    // 46
    virtual KernelResult<StepImport> import_step_with_metadata(const std::filesystem::path& path);
    // 47: one handle per body.
    virtual KernelResult<std::vector<ShapeHandle>> import_step_bodies(const std::filesystem::path& path);
    // 48
    virtual KernelResult<std::vector<ShapeHandle>> import_step_text(std::string_view step_text);
    // 49
    virtual KernelStatus export_stl(ShapeHandle shape, const std::filesystem::path& path, double deflection) = 0;
    // 50: the body with every tool applied: Cut and Union in one operation where the kernel
    // offers it (an Intersect, and this default, apply the tools one after another in list
    // order). The `body` history maps the body to the result; `tool` stays empty. One operation
    // gives the same shape as one tool at a time, and the same numbering where the tools keep
    // apart from one another and each has a single side face (round bores, cones); callers that
    // need the numbering of the one-at-a-time order check that first.
    virtual KernelResult<BooleanOutcome> boolean_many_with_report(ShapeHandle body,
                                                                  const std::vector<ShapeHandle>& tools, BooleanOp op);
    // 51: for each pair, false only when the two shapes surely keep apart: meshed with a
    // deflection of `relative_deflection` times each shape's bounding diagonal, the meshes stay
    // further apart than the deflections allow for, and neither shape lies inside the other. A
    // cheap test to run before a Boolean; each shape is meshed once per call. A kernel that
    // cannot tell answers true.
    virtual std::vector<KernelResult<bool>> shapes_may_touch(
        const std::vector<std::pair<ShapeHandle, ShapeHandle>>& pairs, double relative_deflection);
    // 52: intersect_solids of every pair, one result per pair in pair order, the same results as
    // one call per pair. A kernel that can computes the commons at the same time.
    virtual std::vector<KernelResult<std::optional<ShapeHandle>>> intersect_solids_many(
        const std::vector<std::pair<ShapeHandle, ShapeHandle>>& pairs);
    // 53: the body with the union of the tools applied by `op` (Cut or Union; Intersect is
    // "invalid input: united tools cut or unite"): the tools are united two by two in a balanced
    // tree, then the body meets their union in one Boolean. For many tools that meet one another,
    // where one Boolean over all of them, or one tool after another on a body that grows with each,
    // costs far more. The same material, faces, edges and surfaces as one tool at a time, though
    // not always in its order (a kernel may merge the union's faces that lie on one surface only
    // outside the body). The tools stay with the caller; no tools is
    // "invalid input: a boolean needs at least one tool".
    virtual KernelResult<ShapeHandle> boolean_with_united_tools(ShapeHandle body, const std::vector<ShapeHandle>& tools,
                                                                BooleanOp op);
    // 54: whether a feature's result is a sound body: when `since` (the body the feature started
    // from) holds a solid, so does the result; every shell of its solids is closed; and every face
    // of it that `since` does not hold is consistent with its edges and surface (faces the result
    // took over unchanged were checked when they were made). A stale `since` checks every face. A
    // kernel that cannot tell answers sound. Fails with OperationFailed, the fault in the user's
    // words: "the result is not a solid", "the result is not a closed solid: its faces leave a
    // gap", "the result is not a valid solid: one of its faces is malformed".
    virtual KernelStatus check_body(ShapeHandle shape, std::optional<ShapeHandle> since);
    // 55: hlr_project_many of the shapes in each view, one list of lines per view in view order,
    // the same lines as one call per view; the first view that fails fails the call. A kernel
    // that can projects the views at the same time. The default makes one call per view.
    virtual KernelResult<std::vector<std::vector<HlrPolyline>>> hlr_project_views(
        const std::vector<ShapeHandle>& shapes, const std::vector<HlrView>& views);
};

}  // namespace cad
