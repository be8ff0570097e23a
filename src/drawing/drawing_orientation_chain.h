#pragma once
// The 3D orientation of any view of a page: model views store theirs, standard views take it
// from the page's standard-view metadata, projected views derive it from their parent one
// projection step per link. Also the single projection step used when a projected view is made,
// the axes of a section view seen across a cutting line or of an auxiliary view seen across a
// picked edge, and the axes of a view seen from a camera's eye. Pure functions; any thread.

#include <expected>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cad_core/vec.h"
#include "document/document.h"
#include "drawing/drawing_ir.h"
#include "drawing/drawing_sheets.h"

namespace cad {

// A view's right, up and sight are a StandardViewBasis (the name ViewBasis is the kernel's).
// right and sight only, as model views store them.
using ViewAxes = ModelViewBasis;

// The orientation of a view projected from a parent, and the unit direction on the sheet in which
// it lies from that parent.
struct ProjectionStep {
    Vec3 right{};
    Vec3 sight{};
    Point2 offset_direction;
    friend bool operator==(const ProjectionStep&, const ProjectionStep&) = default;
};

// Nothing when the view is not on the page, is neither a model, standard nor projected view, or
// its chain of parents loops.
std::optional<StandardViewBasis> compose_view_transform_chain(const std::vector<DrawingView>& views,
                                                              const std::optional<StandardViews>& standard_views,
                                                              ProjectionConvention convention, ViewId view);
std::optional<ViewAxes> view_transform(const std::vector<DrawingView>& views,
                                       const std::optional<StandardViews>& standard_views,
                                       ProjectionConvention convention, ViewId view);

ProjectionStep project_view_basis(ViewFrames frames, const Vec3& right, const Vec3& sight, ProjectionSide side,
                                  ProjectionConvention convention);
ProjectionStep project_model_view_basis(const Vec3& right, const Vec3& sight, ProjectionSide side,
                                        ProjectionConvention convention);

// The axes of a section view whose cutting line runs along `line` in the parent's view plane,
// seen from the side `side` points to; nothing for a line along the sight or a side in the plane
// of sight and line.
std::optional<ViewAxes> view_basis_from_points(const StandardViewBasis& parent, const Vec3& line, const Vec3& side);

// The axes of an auxiliary view of `parent` looking across its edge along `edge_direction` (model
// space) from the side `sheet_direction` points to on the parent's sheet plane (x along the
// parent's right, y along its up); nothing when the two do not span a view.
std::optional<ViewAxes> auxiliary_view_basis(const StandardViewBasis& parent, const Vec3& edge_direction,
                                             Point2 sheet_direction);

// The axes of a view from `eye` towards `target` with `up` as the sheet's upward direction: the
// sight is the unit eye-to-target direction, right the unit sight x up (the horizontal direction
// square to the sight when up runs along it, the x axis for a sight straight up or down). Nothing for an eye on the
// target or anything not finite.
std::optional<ViewAxes> basis_from_eye(const Vec3& eye, const Vec3& target, const Vec3& up);

// The axes of a model view of `orientation`: the fixed ones of a standard orientation, those of
// the view the model is seen in now (`current`: its eye, target and up) for Current, the model's
// named view for Named. "Model View: the model's current view has no usable orientation", "Model
// View: the model has no named view '{}'", "Model View: the named view '{}' has no usable
// orientation".
std::expected<ViewAxes, std::string> model_view_axes(const ModelViewOrientation& orientation, const NamedView& current,
                                                     const std::map<std::string, NamedView>& named_views);

}  // namespace cad
