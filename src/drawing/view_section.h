#pragma once
// Section views: the projection frame of a cut, the refusal of edits that cannot be rebuilt, the
// edges that only trace the jogs of a stepped cut, and the cutting plane drawn on the parent view
// with arrows and letters. Model millimetres in, sheet millimetres (y up) out.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "drawing/drawing_geometry.h"
#include "drawing/drawing_ir.h"
#include "geometry/kernel_values.h"

namespace cad {

struct ProjectionFrame {
    Vec3 right;      // the sheet's x direction
    Vec3 up;         // right x direction: the sheet's y direction
    Vec3 direction;  // the viewing direction, the plane normal
    Vec3 eye;        // 1000 mm before the plane origin
    Vec3 stored_right;
    Vec3 stored_sight;
    friend bool operator==(const ProjectionFrame&, const ProjectionFrame&) = default;
};

// Appends the two barbs of an arrowhead with its tip at p pointing along the unit vector d, each
// 3.5 mm long and turned 0.35 rad off the shaft.
void push_arrow_barbs(Layer& layer, Point2 p, Point2 d);

std::expected<ProjectionFrame, std::string> section_plane_frame(const Plane& plane);
std::expected<ProjectionFrame, std::string> section_view_frame(const SectionViewSpec& section_def);

std::expected<void, std::string> check_section_view_editable(std::span<const DrawingView> views,
                                                             std::span<const Dimension> dimensions, ViewId id);

// Copies of the polylines less those of two or more points lying, every point within 1e-6, on one
// of the lines b·p = x given by their offsets x.
std::vector<HlrPolyline> drop_polylines_on_lines(std::span<const HlrPolyline> polylines, Vec2 b,
                                                 std::span<const double> offsets);

// The polylines less those that lie, seen in the section view, on the line of one step.
std::expected<std::vector<HlrPolyline>, std::string> drop_jog_edges(std::span<const HlrPolyline> polylines,
                                                                    const Plane& plane,
                                                                    std::span<const SectionStep> steps);

struct CuttingLine {
    std::vector<Point2> points;
    std::vector<std::pair<Point2, Point2>> thick_segments;
    ViewId parent = 0;
    Point2 start;
    Point2 start_direction;
    Point2 end;
    Point2 end_direction;
    char letter = 'A';
    friend bool operator==(const CuttingLine&, const CuttingLine&) = default;
};

// The cutting line on a parent view (already unbroken; `breaks` its section_def when it is broken) whose
// projection axes are `right` and `up`; `line_direction` and `normal` are the plane's x axis (or
// the line's model direction) and normal, `anchor` the sheet point of the plane origin.
std::optional<CuttingLine> build_cutting_line(const DrawingView& unbroken_parent,
                                              const std::optional<BrokenViewSpec>& breaks, const Vec3& right,
                                              const Vec3& up, const Vec3& line_direction, const Vec3& normal,
                                              std::optional<Point2> anchor, std::span<const SectionStep> steps,
                                              std::string_view section_name);

// Composer step: the cutting plane, its thick ends and jogs, arrowheads and the two letters placed
// clear of other texts. Never fails.
void cutting_plane_layer(DrawingSheet& sheet, const CuttingLine& line, double paper_scale);

// The anchor when the label there overlaps no box; else the first free place stepping out along
// t1 then t2, up to 12 steps; else the anchor.
Point2 place_label_clear(double width, double height, double step, std::span<const SheetBox> occupied, Point2 anchor,
                         Point2 t1, Point2 t2);

// A section plane as the section panels choose it: one of the planes XY, YZ and ZX (0, 1, 2),
// an offset along that plane's reference normal (XY +Z, YZ +X, ZX -Y), and whether the cut looks
// against that normal.
struct SectionPlaneChoice {
    std::uint8_t plane = 0;
    double offset = 0;
    bool flip = false;
};

// The section plane a plane choice, offset and flip stand for: its origin the offset
// along the choice's reference normal (XY +Z, YZ +X, ZX -Y), its axes those of the choice (XY:
// x, y; YZ: y, z; ZX: x, z), the x axis reversed for a flipped cut so that the normal turns round.
Plane section_plane_from_fields(std::uint8_t plane, double offset, bool flip);

// The choice a plane comes nearest: the plane across which its normal mostly runs (XY when |z|
// is not below the others, else YZ when |y| < |x|, else ZX), the offset of its origin along that
// plane's reference normal, flipped when the normal points against it.
SectionPlaneChoice section_plane_choice(const Plane& plane);

}  // namespace cad
