/*
 * Turns placed source solids into section geometry and puts that geometry on a drawing page.
 * Kernel work and page work are separate calls: a new section goes from cut_new_section to
 * section_on_page, an edited one from edited_section_spec through cut_edited_section to
 * recut_section_on_page. Both halves must be given the same request or edited spec, or the plane
 * and steps stored on the page would not be those of the cut.
 */
#include "drawing/section_view_cuts.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

#include "drawing/new_view_placement.h"
#include "drawing/page_view_projection.h"
#include "drawing/section_caps.h"
#include "drawing/section_projection.h"
#include "drawing/sheet_fit.h"
#include "drawing/view_section_place.h"

namespace cad {

namespace {

// A section placed from a plane is always hatched at 45 degrees.
constexpr double kSectionHatchAngle = std::numbers::pi / 4;

// The returned handles refer to copies held by `created`, so that owner has to live until the cut
// or projection has used them.
std::expected<std::vector<ShapeHandle>, std::string> copy_into_place(GeometryKernel& kernel,
                                                                     std::span<const PlacedShape> shapes,
                                                                     OwnedShapes& created) {
    auto placed = place_shapes(kernel, shapes, created);
    if (!placed) return std::unexpected("Section component transform failed: " + placed.error().to_string());
    return std::move(*placed);
}

}  // namespace

// `created` belongs to the caller, so the moved copies outlive this call, unlike in the two
// cutting functions below, which own theirs.
std::expected<regenerated_view::Section, std::string> transform_and_reproject_section(
    GeometryKernel& kernel, std::span<const PlacedShape> shapes, OwnedShapes& created, const SectionViewSpec& section) {
    auto placed = copy_into_place(kernel, shapes, created);
    if (!placed) return std::unexpected(std::move(placed.error()));
    return reproject_section_view(kernel, *placed, section);
}

// The frame is worked out first, so a plane without one is refused before any shape is copied.
std::expected<regenerated_view::Section, std::string> cut_new_section(GeometryKernel& kernel,
                                                                      const NewSectionRequest& request) {
    const auto frame = section_plane_frame(request.plane);
    if (!frame) return std::unexpected(frame.error());
    // A local owner: the placed copies are released at each return below, once the cut no longer
    // needs them.
    OwnedShapes created(kernel);
    auto placed = copy_into_place(kernel, request.shapes, created);
    if (!placed) return std::unexpected(std::move(placed.error()));
    return cut_and_project_section(kernel, *placed, request.plane, request.steps, *frame, kSectionMissesSolid);
}

// Measures the cut, asks for an offset on the active page and draws the section there into a new
// document; `document` itself is only read.
std::expected<PlacedSection, std::string> section_on_page(const DrawingDocument& document, SheetFormatStyle style,
                                                          const NewSectionRequest& request,
                                                          regenerated_view::Section cut) {
    regenerated_view::Section* section = &cut;
    // Measured before the projected edges are moved into the placement below, after which the cut
    // no longer holds them.
    const auto box = projection_extent(section->projected);
    if (!box) return std::unexpected(std::string("Section placement failed: the section has no geometry"));
    const SectionViewSpec definition{request.plane, request.hatch_spacing, kSectionHatchAngle, {},
                                     request.steps, std::nullopt};
    // at() throws for an active index past the sheets, so the caller has to pass a document whose
    // active page exists.
    const DrawingSheetPage& page = document.sheets.at(document.active_sheet);
    const ClearSectionPlacement clear =
        section_view_offset_clear(page, request.name, definition, box->min, box->max, request.target);
    const Point2 origin = clear.offset;
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y))
        return std::unexpected(std::string("Section name, offset, placement and positive hatch spacing must be valid"));

    SectionPlacementRequest placement;
    placement.hatch_spacing = request.hatch_spacing;
    placement.hatch_angle = kSectionHatchAngle;
    placement.name = request.name;
    placement.segments = request.steps;
    placement.projected_edges = std::move(section->projected);
    placement.cut_regions = std::move(section->cap_groups);
    placement.plane = request.plane;
    PageViewProjectors projectors;
    auto drawn = project_section_layers(style, document, origin.x, origin.y, placement, projectors);
    if (!drawn) return std::unexpected(std::move(drawn.error()));
    // The message reads the scale label from the new document, so it is built before that document
    // is moved into the result.
    std::string status = placement_fit_message(
        drawn->document, drawn->fits_paper,
        moved_clear_status(fmt::format("Placed {} \u2014 reference-plane section snapshot", request.name), page,
                           clear.cleared));
    return PlacedSection{std::move(drawn->document), std::move(status)};
}

// Starts from a copy of the view's stored section and overwrites only the plane and spacing, so
// the placement carries over along with the steps and angle. The new name is not part of the spec;
// it goes to recut_section_on_page separately.
std::expected<SectionViewSpec, std::string> edited_section_spec(const DrawingSheetPage& page,
                                                                const EditedSectionRequest& request) {
    const auto view = std::ranges::find(page.views, request.view, &DrawingView::id);
    if (view == page.views.end() || !view->section)
        return std::unexpected(std::string("The selected section view is not editable"));
    SectionViewSpec edited = *view->section;
    edited.plane = request.plane;
    edited.hatch_spacing = request.hatch_spacing;
    // The check needs the edited plane, so it follows the assignments. Its frame is dropped here,
    // and cut_edited_section works it out again from the spec.
    if (const auto frame = section_view_frame(edited); !frame) return std::unexpected(frame.error());
    return edited;
}

std::expected<regenerated_view::Section, std::string> cut_edited_section(GeometryKernel& kernel,
                                                                         std::span<const PlacedShape> shapes,
                                                                         const SectionViewSpec& edited) {
    const auto frame = section_view_frame(edited);
    if (!frame) return std::unexpected(frame.error());
    OwnedShapes created(kernel);
    auto placed = copy_into_place(kernel, shapes, created);
    if (!placed) return std::unexpected(std::move(placed.error()));
    return cut_and_project_section(kernel, *placed, edited.plane, edited.segments, *frame, kSectionMissesSolid);
}

std::expected<void, std::string> recut_section_on_page(DrawingSheetPage& page, ViewId id, const std::string& name,
                                                       const SectionViewSpec& edited, regenerated_view::Section cut) {
    const regenerated_view::Section* section = &cut;
    // The recut works on copies, which replace the page's sheet and views only after it has
    // succeeded; a refusal therefore leaves both as they were.
    DrawingSheet sheet = page.sheet;
    std::vector<DrawingView> views = page.views;
    auto recut = recut_section_view(sheet, views, page.dimensions, id, name, section->projected, section->cap_groups,
                                    edited.hatch_spacing, edited.hatch_angle, edited.plane, edited.segments);
    if (!recut) return std::unexpected("Section edit failed: " + recut.error().to_string());

    // The refresh places a section by its projection origin: it moved with the new geometry,
    // whose lower-left corner stayed where the old one was.
    const auto kept = drop_jog_edges(section->projected, edited.plane, edited.segments);
    // The box is measured without the jog edges. If they cannot be dropped, or nothing is left to
    // measure, the origin already stored for the view stays.
    const auto new_box = kept ? projection_extent(*kept) : std::nullopt;
    page.sheet = std::move(sheet);
    page.views = std::move(views);
    // The origin is chosen so that the box's lower-left corner lands 10 units right of and above
    // the placement. With placement.x at 50 and min.x at -20 the origin's x is 80, and the left
    // edge falls at 80 - 20 = 60.
    if (new_box)
        page.view_origins.insert_or_assign(
            id, Point2{edited.placement.x + 10 - new_box->min.x, edited.placement.y + 10 - new_box->min.y});
    return {};
}

}  // namespace cad
