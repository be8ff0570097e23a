#pragma once
// Section views from the drawing's source solids: the solids copied into place and cut
// (drawing/section_projection.h), a new section put on a page from a plane, and an edited section
// cut again in place. The kernel's part runs on any thread; the page's part reads and writes the
// page it is handed and nothing else.
//
// Every piece the cut makes is released before these return, on every path; shapes the caller
// copied into place stay the caller's, to be released by its owner.

#include <expected>
#include <span>
#include <string>
#include <vector>

#include "drawing/drawing_ir.h"
#include "drawing/placed_shapes.h"
#include "drawing/section_projection.h"
#include "drawing/view_placement.h"
#include "drawing/view_refresh.h"
#include "drawing/view_section.h"
#include "geometry/kernel.h"
#include "geometry/owned_shape.h"

namespace cad {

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

// A section is placed in two parts: the kernel's cut and projection (the frame's failure, then
// those of cut_and_project_section), and the placement of that cut on the active page of
// `document` (a page of the style `style`): the drawing with the section on it and "Placed {name}
// — reference-plane section snapshot", with the sheet-fit warning when the sheet outgrew its
// paper. The request's shapes are not read by the second part; refusals leave nothing behind.
std::expected<regenerated_view::Section, std::string> cut_new_section(GeometryKernel& kernel,
                                                                      const NewSectionRequest& request);
struct PlacedSection {
    DrawingDocument document;
    std::string status;
};
std::expected<PlacedSection, std::string> section_on_page(const DrawingDocument& document, SheetFormatStyle style,
                                                          const NewSectionRequest& request,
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
// shapes are not read), the kernel's cut of it, and the cut put on the page in place of the
// view's old one (the page as it was on a refusal).
std::expected<SectionViewSpec, std::string> edited_section_spec(const DrawingSheetPage& page,
                                                                const EditedSectionRequest& request);
std::expected<regenerated_view::Section, std::string> cut_edited_section(GeometryKernel& kernel,
                                                                         std::span<const PlacedShape> shapes,
                                                                         const SectionViewSpec& edited);
std::expected<void, std::string> recut_section_on_page(DrawingSheetPage& page, ViewId id, const std::string& name,
                                                       const SectionViewSpec& edited, regenerated_view::Section cut);

}  // namespace cad
