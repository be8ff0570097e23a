#pragma once
// Steps between the developed outlines of a flat pattern and what is checked and drawn of it:
// outlines chained into point loops, contours checked as polygons, jog bend lines clipped to the
// base outline, miter cuts placed on their mapped edges, contours classified for the views and
// repeated points dropped. The failing steps stop at the first element that fails and return
// only that error (kind Other); nothing already produced is handed back.

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/vec.h"
#include "document/profile_transforms.h"
#include "geometry/polygon.h"
#include "geometry/profile.h"
#include "sheet_metal/flat_pattern.h"

namespace cad {

// Turns one outline segment into its points, or fails with its own error.
using OutlineSegmentSampler = std::function<std::expected<std::vector<Vec2>, CadError>(const CurveSeg&)>;

// Each outline (its segments in order) as one closed loop: the first point of a segment is
// dropped when it lies within 1e-7 of the previous segment's last point, and the last point of
// the loop when it lies within 1e-7 of the first. A loop left with fewer than three points fails
// with "flat pattern outline needs at least three points"; a sampler error is passed on.
std::expected<std::vector<ClosedPointLoop>, CadError> chain_outline_points(
    const std::vector<std::vector<CurveSeg>>& outlines, const OutlineSegmentSampler& sample);

// A drawable contour of the flat pattern.
struct FlatContour {
    std::vector<Vec2> points;
    std::uint8_t style = 0;
    bool closed = true;
    friend bool operator==(const FlatContour&, const FlatContour&) = default;
};

// Each contour as a polygon without holes (its ring closed). A contour that is open, has fewer
// than three points or a coordinate that is not finite fails with "flat pattern requires finite
// closed contours"; one the polygon check refuses with "invalid flat-pattern contour: {}".
std::expected<std::vector<Polygon>, CadError> validate_flat_contours(const std::vector<FlatContour>& contours);

// The bend values a jog hands to each of its bend lines, carried unchanged.
struct JogBendValue {
    double angle_deg = 0;
    double radius_mm = 0;
    friend bool operator==(const JogBendValue&, const JogBendValue&) = default;
};

// The bend lines of one jog: the k-th line passes through base + offsets[k] * step along
// `line_dir` (both unit) and carries kinds[k]; the shorter of the two lists sets the count.
struct JogBendLineRequest {
    std::vector<double> offsets;
    std::vector<std::uint8_t> kinds;
    Vec2 base{};
    Vec2 step{};
    Vec2 line_dir{};
    JogBendValue value{};
    std::vector<Vec2> base_outline;  // closed; edge i runs from point i to point (i + 1) mod n
};

struct JogBendLine {
    Vec2 start{};
    Vec2 end{};
    JogBendValue value{};
    std::uint8_t kind = 0;
    friend bool operator==(const JogBendLine&, const JogBendLine&) = default;
};

// Each line clipped to the span between its first and last crossing of the base outline. A line
// that crosses nowhere, or only in one point (a span of at most 1e-7), fails with
// "flat pattern: the jog's bend line does not cross the base outline".
std::expected<std::vector<JogBendLine>, CadError> clip_jog_bend_line(const JogBendLineRequest& request);

// A miter cut: a piece of width `width` of the edge `edge_key`, centred on the projection of
// `point` (flat coordinates) onto the edge.
struct MiterCutRecord {
    std::uint64_t edge_key = 0;
    Vec2 point{};
    double width = 0;
};

// Where an edge lies in the flat, or nothing when it cannot be mapped.
using MiterEdgeMapping = std::function<std::optional<FlatSegment>(std::uint64_t edge_key, Vec2 point, double width)>;

// Each record's piece of its mapped edge, clipped to the edge; the whole edge when the edge is
// shorter than 1e-9 or its length is not finite. An edge the mapping cannot place fails with
// "flat pattern miter edge is unresolved".
std::expected<std::vector<FlatSegment>, CadError> miter_cut_segment(const std::vector<MiterCutRecord>& records,
                                                                    const MiterEdgeMapping& map_edge);

// A developed contour that cut-outs and circles were made from.
struct ReferenceContour {
    std::vector<Vec2> points;
    bool closed = true;
};

// A cut-out whose view form is known; its words, value and payload are carried unchanged.
struct ViewCutoutRecord {
    std::array<std::uint64_t, 2> words{};
    std::size_t reference_index = 0;
    double value = 0;
    std::array<double, 2> payload{};
};

struct ViewCircleRecord {
    Vec2 center{};
    std::size_t reference_index = 0;
    double radius = 0;
};

enum class ViewContourKind : std::uint8_t { Polyline = 0, Circle = 1, Cutout = 2 };

// How a view draws one flat contour. Polyline: `points` and `style`; Circle: `center` and
// `radius`; Cutout: `words`, `value` and `payload`. The members of the other kinds stay default.
struct ClassifiedContour {
    ViewContourKind kind = ViewContourKind::Polyline;
    std::vector<Vec2> points;
    std::uint8_t style = 0;
    Vec2 center{};
    double radius = 0;
    std::array<std::uint64_t, 2> words{};
    double value = 0;
    std::array<double, 2> payload{};
    friend bool operator==(const ClassifiedContour&, const ClassifiedContour&) = default;
};

// One classified contour per flat contour, in order: a known cut-out when a matchable record's
// reference contour equals it up to rotation and reversal (1e-6); else a circle when it is a
// closed 64-point polygon matching exactly one matchable, non-excluded circle record that nothing
// else comes near; else a polyline. A reference index outside `references` disqualifies a record.
std::vector<ClassifiedContour> classify_view_contours(const std::vector<FlatContour>& contours,
                                                      const std::vector<ReferenceContour>& references,
                                                      const std::vector<ViewCutoutRecord>& cutouts,
                                                      const std::vector<ViewCircleRecord>& circles,
                                                      const std::vector<std::size_t>& matchable,
                                                      const std::vector<std::vector<std::size_t>>& excluded);

// Drops every point within 1e-9 of the last point kept; the first point always stays.
void drop_repeated_points(std::vector<Vec2>& points);

}  // namespace cad
