#pragma once
// Small pure helpers of drawing layout that the dimension code and other drawing callers share:
// sheet-number and scale texts, the frame of a straight dimension, clipping of segments by boxes,
// view extents and the clearance search that keeps a dimension text off its view, text boxes,
// entity equality and a few list steps. No state; any thread.

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cad_core/error.h"
#include "drawing/drawing_geometry.h"
#include "drawing/drawing_ir.h"

namespace cad {

namespace sheet2d {
inline Point2 operator+(Point2 a, Point2 b) { return {a.x + b.x, a.y + b.y}; }
inline Point2 operator-(Point2 a, Point2 b) { return {a.x - b.x, a.y - b.y}; }
inline Point2 operator*(Point2 a, double k) { return {a.x * k, a.y * k}; }
inline Point2 operator*(double k, Point2 a) { return {a.x * k, a.y * k}; }
inline Point2 operator-(Point2 a) { return {-a.x, -a.y}; }
inline double dot(Point2 a, Point2 b) { return a.x * b.x + a.y * b.y; }
inline double cross(Point2 a, Point2 b) { return a.x * b.y - a.y * b.x; }
double length(Point2 a);
inline Point2 midpoint(Point2 a, Point2 b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }
}  // namespace sheet2d

// ---- numbers ----

// "2:1", "1.5:1", "1:2", "1:3.3333333333333335": the shortest round-trip decimal of the scale or
// of its inverse; a scale that is not a number takes the second form.
std::string format_scale_label(double scale);

// Six decimals, trailing zeros and point removed, never "-0"; empty when not finite.
std::string format_trimmed_number(double x);

// "PDF scale must be between 1:100 and 100:1" outside [0.01, 100] or when not finite.
std::expected<void, CadError> check_pdf_scale(double scale);

// ---- the frame of a straight dimension ----

struct LinearDimensionFrame {
    Point2 extension_1_start;
    Point2 extension_1_end;
    Point2 extension_2_start;
    Point2 extension_2_end;
    Point2 dimension_start;
    Point2 dimension_end;
    Point2 arrow_1_base;
    Point2 arrow_2_base;
    Point2 arrow_1_direction;
    Point2 arrow_2_direction;
    Point2 line_start;
    Point2 line_end;
    Point2 text_anchor;
    bool arrows_inside = false;
};

// Direction code 0: along p1 -> p2; 1: horizontal; any other: vertical. The dimension line runs
// through `placement`; extension lines start 3 from the measured points; arrows go inside when
// the span holds three arrow lengths, else outside with the line extended past both feet.
LinearDimensionFrame linear_dimension_frame(std::uint8_t code, Point2 p1, Point2 p2, Point2 placement,
                                            double arrow_length);

// ---- clipping ----

struct Segment2 {
    Point2 start;
    Point2 end;
    friend bool operator==(const Segment2&, const Segment2&) = default;
};

// The parts of the segment outside the rectangle: the whole segment when it misses it, the piece
// before the entry and the piece after the exit otherwise, nothing when it lies inside.
std::vector<Segment2> segment_outside_rect(Point2 start, Point2 end, Point2 rect_min, Point2 rect_max);

// Every segment replaced by its parts outside the box, in order.
std::vector<Segment2> segments_outside_box(std::span<const Segment2> segments, const SheetBox& box);

// ---- views ----

// The first view with the id, or null.
const DrawingView* find_view(std::span<const DrawingView> views, ViewId id);

// The points of the list whose coordinates are both finite, in order.
std::vector<Point2> finite_points(std::span<const Point2> points);

// The box of the view's finite edge points; nothing without one.
std::optional<SheetBox> view_extents(const DrawingView& view);

// The same search against known extents, for a label of `characters`.
double clear_text_offset(const SheetBox& extents, double offset, std::size_t characters, double scale, Point2 normal,
                         const std::function<Point2(double)>& label_corner);

// Same kind and equal members; numbers by value (a NaN equals nothing), loop starts by bits.
bool entities_equal(const DrawingEntity& a, const DrawingEntity& b);

// ---- label placement ----

enum class MeasureDirection : std::uint8_t { Aligned, Horizontal, Vertical };

struct LabelPlacement {
    enum class Kind : std::uint8_t { CenteredAbove, StartAbove, Beside };
    Kind kind = Kind::CenteredAbove;
    Point2 direction;  // Beside only
};

// The view whose box (grown by 1) holds the point, the smallest such; none for a non-finite point.
std::optional<ViewId> view_at_point(std::span<const DrawingView> views, Point2 point);

// "Deleted view A", "Deleted view A with its 1 dimension and 2 annotations".
std::string describe_deleted_view(std::string_view name, std::uint64_t dimensions, std::uint64_t annotations);

CadError iso_fit_no_measured_value();

}  // namespace cad
