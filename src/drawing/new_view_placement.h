#pragma once
// A freshly projected view put on the active sheet of a copy of the drawing: a section cut by a
// reference plane, a model view of the live source, a section placed by a click, and the flat
// pattern of a sheet-metal part. Each operation hands the active page's layers and views to the
// projector of its kind, records where the new view went and says whether the page still fits its
// paper; on failure the copy is dropped and only the text comes back. The projectors are passed
// in, so the placement rules stay apart from how views are projected. `style` is that of the page
// being edited, which sheet_fits_paper (sheet_fit.h) reads. Any thread.

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cad_core/error.h"
#include "drawing/drawing_ir.h"
#include "drawing/section_caps.h"
#include "geometry/kernel_values.h"
#include "geometry/profile.h"
#include "sheet_metal/flat_pattern.h"

namespace cad {

// The edited copy of the drawing (same active index and format version) and whether its active
// page still fits its paper.
struct PlacedDrawing {
    DrawingDocument document;
    bool fits_paper = true;
};

// Where a projected model view landed.
struct ModelViewPlacement {
    ViewId id = 0;
    Point2 origin;
    friend bool operator==(const ModelViewPlacement&, const ModelViewPlacement&) = default;
};

// The projectors of new views. Each appends its view to `views` and its geometry to the layers
// of `sheet`, and answers the new view's id or why it cannot.
class ViewProjectors {
public:
    virtual ~ViewProjectors() = default;

    // A section view from the hidden-line projection of the cut model and its cut-face regions,
    // hatched at `hatch_spacing` and `hatch_angle` (radians), at (x, y).
    virtual std::expected<ViewId, CadError> section(DrawingSheet& sheet, std::vector<DrawingView>& views,
                                                    const std::string& name,
                                                    std::span<const HlrPolyline> projected_edges,
                                                    std::span<const std::vector<CapLoop>> cut_regions,
                                                    double hatch_spacing, double hatch_angle, double x, double y,
                                                    const Plane& plane, std::span<const SectionStep> segments) = 0;

    // A model view of the edges the caller projected from the source model at `scale`.
    virtual std::expected<ModelViewPlacement, CadError> model_view(DrawingSheet& sheet, std::vector<DrawingView>& views,
                                                                   const std::string& name,
                                                                   std::span<const HlrPolyline> source, double scale,
                                                                   const ModelViewSpec& view, double x, double y) = 0;

    // The flat pattern of a sheet-metal part at `scale` with its outline's corner at (x, y).
    virtual std::expected<ViewId, CadError> flat_pattern(DrawingSheet& sheet, std::vector<DrawingView>& views,
                                                         const std::string& name, const FlatPattern& pattern,
                                                         double scale, double x, double y) = 0;
};

struct SectionPlacementRequest {
    double hatch_spacing = 1.0;
    double hatch_angle = 0.0;  // radians; a click-placed section only
    std::string name;
    std::vector<SectionStep> segments;  // a section command's stepped cut only
    std::vector<HlrPolyline> projected_edges;
    std::vector<std::vector<CapLoop>> cut_regions;
    Plane plane;
    std::optional<SectionLineSpec> line;  // a click-placed section only: its cutting-line link
};

struct ModelViewPlacementRequest {
    std::string name;
    std::vector<HlrPolyline> source;
    double scale = 1.0;
    ModelViewSpec view;
    std::optional<ViewId>* placed_id = nullptr;  // receives the new view's id on success
};

// The section command's view: the name trimmed of white space, the request's hatch spacing at
// 45 degrees, the segment list; its origin becomes (x, y). "Section placement failed: {}".
std::expected<PlacedDrawing, std::string> project_section_layers(SheetFormatStyle style,
                                                                 const DrawingDocument& document, double x, double y,
                                                                 const SectionPlacementRequest& request,
                                                                 ViewProjectors& projectors);

// A model view; its origin is the projector's and its id goes into the request's slot.
// "Model View placement failed: {}" and the slot untouched on failure.
std::expected<PlacedDrawing, std::string> project_model_view_layers(SheetFormatStyle style,
                                                                    const DrawingDocument& document, double x, double y,
                                                                    const ModelViewPlacementRequest& request,
                                                                    ViewProjectors& projectors);

// The Section View tool's view: the name as given, the request's hatch spacing and angle, no
// segments; the new view's section takes the request's cutting-line link, its origin (x, y).
// "Section placement failed: {}".
std::expected<PlacedDrawing, std::string> project_placed_view_layers(SheetFormatStyle style,
                                                                     const DrawingDocument& document, double x,
                                                                     double y, const SectionPlacementRequest& request,
                                                                     ViewProjectors& projectors);

// The "Flat Pattern" view; the page's flat-pattern record names it, with the scale and (x, y).
// "Flat Pattern placement failed: {}".
std::expected<PlacedDrawing, std::string> project_flat_pattern_layers(SheetFormatStyle style,
                                                                      const DrawingDocument& document, double x,
                                                                      double y, const FlatPattern& pattern,
                                                                      double scale, ViewProjectors& projectors);

}  // namespace cad
