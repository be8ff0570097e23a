#pragma once
// The section views of the live drawing, on the cut and projection of
// drawing/section_projection.h: the source's solids copied into place and cut, a new section
// placed on the active sheet from a plane, an edited section cut again in place, and a stored
// section recomputed from components copied into place.
//
// UI thread. Every piece the cut makes is released before these return, on every path; shapes
// the caller copied into place stay the caller's, to be released by its owner.

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/drawing_ir.h"
#include "drawing/section_projection.h"
#include "drawing/view_placement.h"
#include "drawing/view_refresh.h"
#include "drawing/view_section.h"
#include "geometry/kernel.h"
#include "geometry/owned_shape.h"
#include "ui/drawing/drawing_source_shapes.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;

// The shapes copied into place ("Section component transform failed: {}" at the first that
// cannot be, every copy in `created` as soon as it exists), then reproject_section_view.
std::expected<regenerated_view::Section, std::string> transform_and_reproject_section(
    GeometryKernel& kernel, std::span<const PlacedShape> shapes, OwnedShapes& created, const SectionViewSpec& section);

// A new section view cut by `plane` from the drawing's source shapes.
struct NewSectionRequest {
    std::span<const PlacedShape> shapes;
    std::string name;  // trimmed
    Plane plane;
    std::vector<SectionStep> steps;
    double hatch_spacing = 1.0;
    PlacementTarget target;  // the click, or only the x of the view's left edge
};

// A section is placed in two parts: the kernel's cut and projection on any thread (the frame's
// failure, then those of cut_and_project_section), and the frame's placement of that cut on the
// active sheet (one undo step; the request's shapes are not read): "Placed {name} — reference-plane
// section snapshot", with the sheet-fit warning when the sheet outgrew its paper. Refusals leave
// the drawing as it was; every shape made is released.
std::expected<regenerated_view::Section, std::string> cut_new_section(GeometryKernel& kernel,
                                                                      const NewSectionRequest& request);
std::expected<std::string, std::string> place_section_view(DocumentSession& state, const NewSectionRequest& request,
                                                           regenerated_view::Section cut);

// An existing section view cut again with an edited plane, name and hatch spacing; its steps and
// hatch angle stay. "Section edit failed: {}" when the sheet refuses the new geometry.
struct EditedSectionRequest {
    std::span<const PlacedShape> shapes;
    ViewId view = 0;
    std::string name;  // trimmed
    Plane plane;
    double hatch_spacing = 1.0;
};
// It is cut in three parts: the view's section as edited (the refusals above; the request's
// shapes are not read), the kernel's cut of it on any thread, and the frame's step that puts the
// cut on the sheet as one undo step.
std::expected<SectionViewSpec, std::string> edited_section_spec(const DrawingSheetPage& page,
                                                                const EditedSectionRequest& request);
std::expected<regenerated_view::Section, std::string> cut_edited_section(GeometryKernel& kernel,
                                                                         std::span<const PlacedShape> shapes,
                                                                         const SectionViewSpec& edited);
std::expected<void, std::string> place_edited_section(DocumentSession& state, ViewId id, const std::string& name,
                                                      const SectionViewSpec& edited, regenerated_view::Section cut);

}  // namespace cad::ui
