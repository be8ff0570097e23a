// The unfold of a converted sheet in four stages: place every panel across its bend and cut out
// the pieces (panel regions and bend strips, trimmed by the rips), weld the pieces' points so
// that touching pieces share their corners exactly, refuse overlapping pieces, and merge them
// into one outline. Everything is 2D in the fixed face's panel frame except the rip tests, which
// are made against the rip planes in the model.

#include "sheet_metal/convert_sheet_unfold.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "geometry/polygon.h"
#include "sheet_metal/convert_sheet.h"
#include "sheet_metal/flat_pattern_outputs.h"

namespace cad {
namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
// Bends crossed by a rip are sampled across their width so that the strip follows the rip
// plane's trace on the curved neutral surface.
constexpr int kRippedStripSteps = 24;
constexpr double kMergeSq = 1e-18;  // consecutive points closer than 1e-9 mm are one
constexpr double kWeldSq = 1e-14;   // points of different pieces within 1e-7 mm are one
constexpr double kWeld = 1e-7;
constexpr double kOverlapArea = 1e-9;  // mm^2 two pieces may share without overlapping
constexpr double kFlipDot = 0.999;

CadError message(std::string text) { return CadError::other(std::move(text)); }

double length_sq(Vec2 v) { return dot(v, v); }

// A panel's rigid motion from its panel coordinates into the flat.
struct Placement {
    bool placed = false;
    double tx = 0;
    double ty = 0;
    double cos = 1;
    double sin = 0;

    Vec2 turn(Vec2 v) const { return {cos * v[0] - sin * v[1], sin * v[0] + cos * v[1]}; }
    Vec2 apply(Vec2 q) const { return turn(q) + Vec2{tx, ty}; }
    // The panel point that lands on flat point f.
    Vec2 invert(Vec2 f) const {
        const Vec2 v = f - Vec2{tx, ty};
        return {cos * v[0] + sin * v[1], -sin * v[0] + cos * v[1]};
    }
};

enum class PieceKind : std::uint8_t { Panel, Bend };

struct FlatPiece {
    PieceKind kind = PieceKind::Panel;
    std::size_t index = 0;  // panel index or bend index
    std::vector<Vec2> points;
};

Vec2 panel_point(const ConvertedPanel& panel, const Vec3& p) {
    const Vec3 d = p - panel.origin;
    return {dot(d, panel.x_axis), dot(d, panel.y_axis)};
}

Vec2 panel_vector(const ConvertedPanel& panel, const Vec3& v) { return {dot(v, panel.x_axis), dot(v, panel.y_axis)}; }

Vec2 unit(Vec2 v) {
    const double n = norm(v);
    return n > 0 ? v * (1.0 / n) : v;
}

// v turned by `angle` about the unit `axis` (Rodrigues).
Vec3 rotate_about(const Vec3& v, const Vec3& axis, double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return v * c + cross(axis, v) * s + axis * (dot(axis, v) * (1 - c));
}

// Drops every point within 1e-9 of the one kept before it, and a last point repeating the first.
std::vector<Vec2> merge_close_points(const std::vector<Vec2>& points) {
    std::vector<Vec2> out;
    out.reserve(points.size());
    for (const Vec2& p : points) {
        if (out.empty() || length_sq(p - out.back()) > kMergeSq) out.push_back(p);
    }
    while (out.size() > 1 && length_sq(out.back() - out.front()) <= kMergeSq) out.pop_back();
    return out;
}

// A rip as one bend sees it: `direction` points into this bend's child side.
struct BendRip {
    Vec3 corner{};
    Vec3 direction{};
    double gap = 0;
};

std::vector<BendRip> rips_of_bend(const ConvertedSheet& sheet, std::size_t k) {
    std::vector<BendRip> out;
    for (const ConvertedRip& rip : sheet.rips) {
        if (rip.first_bend == k) out.push_back({rip.corner, rip.direction, rip.gap_mm});
        if (rip.second_bend == k) out.push_back({rip.corner, -rip.direction, rip.gap_mm});
    }
    return out;
}

// What one bend needs from its parent's placement and its allowance.
struct BendFrame {
    Vec2 s{};  // the bend edge's start in the flat
    Vec2 d{};  // unit, along the bend edge
    Vec2 w{};  // unit, from the parent across the bend
    double length = 0;
    double allowance = 0;
    double setback = 0;
    double rho = 0;  // neutral radius
};

struct StripExtent {
    double lo = 0;
    double hi = 0;
};

// The span of the bend strip along the bend line at fraction f (0: parent side, 1: child side)
// of its width: the whole edge with its end clearances, cut back by each rip plane where the
// strip's neutral surface crosses it.
std::expected<StripExtent, CadError> strip_extent(const ConvertedBend& bend, const BendFrame& frame,
                                                  const std::vector<BendRip>& rips, double f) {
    StripExtent e{-bend.start_clearance, frame.length + bend.end_clearance};
    if (!rips.empty()) {
        const Vec3 u = normalized(bend.end - bend.start);
        const Vec3 q = bend.axis_point + rotate_about(bend.parent_radial, u, f * bend.signed_angle) * frame.rho;
        for (const BendRip& rip : rips) {
            const double g = dot(u, rip.direction);
            const double side = dot(q - rip.corner, rip.direction) - rip.gap / 2;
            if (g > 1e-12) {
                e.lo = std::max(e.lo, -side / g);
            } else if (g < -1e-12) {
                e.hi = std::min(e.hi, -side / g);
            } else if (side < 0) {
                e.hi = e.lo;
            }
        }
    }
    if (!(e.hi - e.lo > 1e-6))
        return std::unexpected(message("flat pattern: a rip gap cuts through a whole bend of the converted sheet"));
    return e;
}

Vec2 strip_point(const BendFrame& frame, double along, double across) {
    return frame.s + frame.d * along + frame.w * (across - frame.setback);
}

// The bend strip: the parent-side edge at across = 0 up to the child-side edge at the allowance,
// as wide along the bend as strip_extent allows at each sample.
std::expected<std::vector<Vec2>, CadError> bend_strip(const ConvertedBend& bend, const BendFrame& frame,
                                                      const std::vector<BendRip>& rips) {
    const int steps = rips.empty() ? 1 : kRippedStripSteps;
    std::vector<Vec2> low_side;
    std::vector<Vec2> high_side;
    for (int j = 0; j <= steps; ++j) {
        const double f = static_cast<double>(j) / steps;
        auto extent = strip_extent(bend, frame, rips, f);
        if (!extent) return std::unexpected(extent.error());
        const double x = f * frame.allowance;
        low_side.push_back(strip_point(frame, extent->lo, x));
        high_side.push_back(strip_point(frame, extent->hi, x));
    }
    low_side.insert(low_side.end(), high_side.rbegin(), high_side.rend());
    return merge_close_points(low_side);
}

// The placed flat region of a child panel with the material beyond each rip plane cut away. A flat
// point is kept when the neutral layer under it lies on the side `direction` points to, at least
// half the gap from the plane. The side value is affine in the flat point, so cutting edge by edge
// with interpolated crossings is exact.
std::expected<std::vector<Vec2>, CadError> child_region(const ConvertedPanel& child, const Placement& placement,
                                                        const std::vector<BendRip>& rips, double neutral_offset) {
    std::vector<Vec2> points;
    points.reserve(child.flat_outline.size());
    for (const Vec2& q : child.flat_outline) points.push_back(placement.apply(q));
    const Vec3 material = normalized(cross(child.x_axis, child.y_axis));
    for (const BendRip& rip : rips) {
        auto side = [&](Vec2 f) {
            const Vec2 q = placement.invert(f);
            const Vec3 p = child.origin + child.x_axis * q[0] + child.y_axis * q[1] + material * neutral_offset;
            return dot(p - rip.corner, rip.direction) - rip.gap / 2;
        };
        std::vector<Vec2> kept;
        kept.reserve(points.size() + 2);
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Vec2 a = points[i];
            const Vec2 b = points[(i + 1) % points.size()];
            const double sa = side(a);
            const double sb = side(b);
            if (sa >= 0) kept.push_back(a);
            if ((sa >= 0) != (sb >= 0)) kept.push_back(a + (b - a) * (sa / (sa - sb)));
        }
        points = merge_close_points(kept);
        if (points.size() < 3) {
            return std::unexpected(message("flat pattern: a rip gap cuts away a whole flange of the converted sheet"));
        }
    }
    return points;
}

// ---- welding ------------------------------------------------------------------------------------

// Distinct points on a grid of cells a little larger than the weld distance, so that a point's
// neighbours within it lie in the 3 x 3 cells around its own.
class PointWelder {
public:
    Vec2 weld(Vec2 p) {
        const std::int64_t cx = cell(p[0]);
        const std::int64_t cy = cell(p[1]);
        std::size_t best = points_.size();
        for (std::int64_t dx = -1; dx <= 1; ++dx) {
            for (std::int64_t dy = -1; dy <= 1; ++dy) {
                auto it = cells_.find(key(cx + dx, cy + dy));
                if (it == cells_.end()) continue;
                for (std::size_t i : it->second) {
                    if (i < best && length_sq(points_[i] - p) <= kWeldSq) best = i;
                }
            }
        }
        if (best < points_.size()) return points_[best];
        cells_[key(cx, cy)].push_back(points_.size());
        points_.push_back(p);
        return p;
    }

private:
    static constexpr double kCell = 4 * kWeld;
    static std::int64_t cell(double v) { return static_cast<std::int64_t>(std::floor(v / kCell)); }
    static std::uint64_t key(std::int64_t x, std::int64_t y) {
        return (static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull) ^ static_cast<std::uint64_t>(y);
    }
    std::vector<Vec2> points_;
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> cells_;
};

void weld_pieces(std::vector<FlatPiece>& pieces) {
    PointWelder welder;
    for (FlatPiece& piece : pieces) {
        std::vector<Vec2> out;
        out.reserve(piece.points.size());
        for (const Vec2& p : piece.points) {
            const Vec2 q = welder.weld(p);
            if (out.empty() || out.back() != q) out.push_back(q);
        }
        while (out.size() > 1 && out.back() == out.front()) out.pop_back();
        piece.points = std::move(out);
    }
}

struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

Box box_of(const std::vector<Vec2>& points) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    Box b{inf, inf, -inf, -inf};
    for (const Vec2& p : points) {
        b.x0 = std::min(b.x0, p[0]);
        b.y0 = std::min(b.y0, p[1]);
        b.x1 = std::max(b.x1, p[0]);
        b.y1 = std::max(b.y1, p[1]);
    }
    return b;
}

// The area two boxes share, or a negative number when they are apart by more than `margin`.
double box_overlap(const Box& a, const Box& b, double margin) {
    const double w = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
    const double h = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
    if (w < -margin || h < -margin) return -1;
    return std::max(w, 0.0) * std::max(h, 0.0);
}

// Inserts into every piece's edges the points of the other pieces that lie on them, so that
// pieces touching along an edge share all their corner points and merge without slivers.
void join_edges(std::vector<FlatPiece>& pieces) {
    std::vector<Box> boxes;
    boxes.reserve(pieces.size());
    for (const FlatPiece& piece : pieces) boxes.push_back(box_of(piece.points));
    const std::vector<FlatPiece> welded = pieces;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::vector<Vec2>& own = welded[i].points;
        std::vector<Vec2> candidates;
        for (std::size_t j = 0; j < welded.size(); ++j) {
            if (j == i || box_overlap(boxes[i], boxes[j], kWeld) < 0) continue;
            for (const Vec2& p : welded[j].points) {
                if (std::find(own.begin(), own.end(), p) == own.end()) candidates.push_back(p);
            }
        }
        if (candidates.empty()) continue;
        std::vector<Vec2> out;
        out.reserve(own.size() + candidates.size());
        for (std::size_t e = 0; e < own.size(); ++e) {
            const Vec2 a = own[e];
            const Vec2 b = own[(e + 1) % own.size()];
            out.push_back(a);
            const Vec2 ab = b - a;
            const double len_sq = length_sq(ab);
            if (len_sq <= kWeldSq) continue;
            std::vector<std::pair<double, Vec2>> on_edge;
            for (const Vec2& p : candidates) {
                const double t = dot(p - a, ab) / len_sq;
                if (!(t > 0 && t < 1)) continue;
                if (length_sq(p - (a + ab * t)) <= kWeldSq) on_edge.emplace_back(t, p);
            }
            std::sort(on_edge.begin(), on_edge.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
            for (std::size_t k = 0; k < on_edge.size(); ++k) {
                if (k > 0 && on_edge[k].second == on_edge[k - 1].second) continue;
                if (out.back() != on_edge[k].second) out.push_back(on_edge[k].second);
            }
        }
        pieces[i].points = std::move(out);
    }
}

// ---- overlap and merge ----------------------------------------------------------------------------

// A bend strip meets its own two panels along their shared edges; every other pair of pieces
// must not share material.
bool exempt_pair(const ConvertedSheet& sheet, const FlatPiece& a, const FlatPiece& b) {
    auto strip_with_own_panel = [&](const FlatPiece& strip, const FlatPiece& panel) {
        if (strip.kind != PieceKind::Bend || panel.kind != PieceKind::Panel) return false;
        const ConvertedBend& bend = sheet.bends[strip.index];
        return panel.index == bend.parent || panel.index == bend.child;
    };
    return strip_with_own_panel(a, b) || strip_with_own_panel(b, a);
}

std::expected<void, CadError> check_overlaps(const ConvertedSheet& sheet, const std::vector<FlatPiece>& pieces) {
    const CadError overlap =
        message("flat pattern developed tabs overlap; shorten or reposition the flanges before exporting");
    std::vector<Box> boxes;
    boxes.reserve(pieces.size());
    for (const FlatPiece& piece : pieces) boxes.push_back(box_of(piece.points));
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        for (std::size_t j = i + 1; j < pieces.size(); ++j) {
            if (exempt_pair(sheet, pieces[i], pieces[j])) continue;
            // The shared area is at most that of the boxes' overlap: no need to intersect when
            // the boxes share less than the allowed area.
            if (box_overlap(boxes[i], boxes[j], 0) <= kOverlapArea) continue;
            auto common =
                polygon_intersection({polygon_from_ring(pieces[i].points)}, {polygon_from_ring(pieces[j].points)});
            if (!common) return std::unexpected(overlap);
            auto area = polygon_set_area(*common);
            if (!area || !std::isfinite(*area) || *area > kOverlapArea) return std::unexpected(overlap);
        }
    }
    return {};
}

// The union of the pieces, merged pairwise so that no operand holds two overlapping pieces (the
// polygon operations read each operand even-odd, which would turn an overlap into a hole).
std::expected<PolygonSet, CadError> merge_pieces(const std::vector<FlatPiece>& pieces) {
    std::vector<PolygonSet> sets;
    sets.reserve(pieces.size());
    for (const FlatPiece& piece : pieces) sets.push_back({polygon_from_ring(piece.points)});
    // A single piece still goes through the operation, which orients its ring and drops repeats.
    if (sets.size() == 1) return polygon_union(sets.front(), {});
    while (sets.size() > 1) {
        std::vector<PolygonSet> next;
        next.reserve((sets.size() + 1) / 2);
        for (std::size_t i = 0; i + 1 < sets.size(); i += 2) {
            auto merged = polygon_union(sets[i], sets[i + 1]);
            if (!merged) return std::unexpected(merged.error());
            next.push_back(std::move(*merged));
        }
        if (sets.size() % 2 == 1) next.push_back(std::move(sets.back()));
        sets = std::move(next);
    }
    if (sets.empty()) return PolygonSet{};
    return std::move(sets.front());
}

// ---- laying out ---------------------------------------------------------------------------------

std::expected<void, CadError> check_allowances(const ConvertedSheet& sheet, std::span<const double> allowances) {
    if (allowances.size() != sheet.bends.size()) {
        return std::unexpected(
            message("flat pattern bend graph for the converted sheet is incomplete; rebuild the part"));
    }
    // A zero allowance is a bend that adds no length, as the sheet parameters and the development
    // accept it; only a negative or non-finite one is refused.
    for (double allowance : allowances) {
        if (!std::isfinite(allowance) || allowance < 0) {
            return std::unexpected(message("flat pattern bend allowance of the converted sheet is invalid"));
        }
    }
    return {};
}

}  // namespace

std::expected<FlatPattern, CadError> unfold_converted_sheet(const ConvertedSheet& sheet,
                                                            std::span<const double> allowances) {
    if (auto checked = check_allowances(sheet, allowances); !checked) return std::unexpected(checked.error());
    if (sheet.panels.empty()) return std::unexpected(message("flat pattern converted sheet is out of order"));

    const double t = sheet.thickness_mm;
    const double r = sheet.bend_radius_mm;
    std::vector<Placement> placements(sheet.panels.size());
    placements[0].placed = true;

    std::vector<FlatPiece> pieces;
    pieces.reserve(2 * sheet.bends.size() + 1);
    pieces.push_back({PieceKind::Panel, 0, merge_close_points(sheet.panels[0].flat_outline)});
    std::vector<BendLine> bend_lines;
    bend_lines.reserve(sheet.bends.size());

    for (std::size_t k = 0; k < sheet.bends.size(); ++k) {
        const ConvertedBend& bend = sheet.bends[k];
        if (bend.parent >= sheet.panels.size() || bend.child >= sheet.panels.size() ||
            !placements[bend.parent].placed || placements[bend.child].placed) {
            return std::unexpected(message("flat pattern converted sheet is out of order"));
        }
        const ConvertedPanel& parent = sheet.panels[bend.parent];
        const ConvertedPanel& child = sheet.panels[bend.child];
        const Placement& pp = placements[bend.parent];

        BendFrame frame;
        frame.length = norm(bend.end - bend.start);
        frame.allowance = allowances[k];
        frame.setback = bend.setback;
        frame.rho = frame.allowance / bend.angle;
        frame.s = pp.apply(panel_point(parent, bend.start));
        const Vec2 e = pp.apply(panel_point(parent, bend.end));
        frame.d = (e - frame.s) * (1.0 / frame.length);
        frame.w = pp.turn(unit(panel_vector(parent, bend.parent_inward))) * -1.0;

        // The child turns so that its copy of the bend edge runs along the parent's.
        const Vec2 s_c = panel_point(child, bend.start);
        const Vec2 v = panel_point(child, bend.end) - s_c;
        const double phi = std::atan2(frame.d[1], frame.d[0]) - std::atan2(v[1], v[0]);
        Placement& cp = placements[bend.child];
        cp.cos = std::cos(phi);
        cp.sin = std::sin(phi);
        if (dot(cp.turn(unit(panel_vector(child, bend.child_inward))), frame.w) < kFlipDot) {
            return std::unexpected(message("flat pattern of the converted sheet turned a panel over; this is a bug"));
        }
        // Both flat regions stop a setback short of the sharp edge, so the child's edge goes
        // allowance - 2 setback beyond the parent's and the gap between the regions is the allowance.
        const Vec2 shift = frame.s + frame.w * (frame.allowance - 2 * frame.setback) - cp.turn(s_c);
        cp.tx = shift[0];
        cp.ty = shift[1];
        cp.placed = true;

        const std::vector<BendRip> rips = rips_of_bend(sheet, k);
        auto strip = bend_strip(bend, frame, rips);
        if (!strip) return std::unexpected(strip.error());
        auto middle = strip_extent(bend, frame, rips, 0.5);
        if (!middle) return std::unexpected(middle.error());
        bend_lines.push_back({strip_point(frame, middle->lo, frame.allowance / 2),
                              strip_point(frame, middle->hi, frame.allowance / 2), bend.angle * kDegreesPerRadian, r,
                              !bend.outside});

        const double rho = frame.rho;
        const double neutral_offset = std::clamp(bend.outside ? (t + r) - rho : rho - r, 0.0, t);
        auto region = child_region(child, cp, rips, neutral_offset);
        if (!region) return std::unexpected(region.error());

        // A bend of zero allowance adds no material: its strip is a line between the two regions.
        if (frame.allowance > 0) pieces.push_back({PieceKind::Bend, k, std::move(*strip)});
        pieces.push_back({PieceKind::Panel, bend.child, std::move(*region)});
    }

    weld_pieces(pieces);
    join_edges(pieces);
    if (auto checked = check_overlaps(sheet, pieces); !checked) return std::unexpected(checked.error());

    auto merged = merge_pieces(pieces);
    if (!merged) return std::unexpected(merged.error());
    if (merged->size() != 1) {
        return std::unexpected(
            message(fmt::format("flat pattern of the converted sheet came apart into {} pieces", merged->size())));
    }

    FlatPattern pattern;
    const Polygon& outline = merged->front();
    pattern.loops.push_back({outline.exterior, true});
    for (const PolygonRing& hole : outline.holes) pattern.loops.push_back({hole, true});
    pattern.outline_loop_count = pattern.loops.size();
    pattern.bend_lines = std::move(bend_lines);
    // The outputs read the pattern through its rings; a pattern they cannot read is refused here.
    if (auto rings = flat_pattern_rings(pattern); !rings) return std::unexpected(rings.error());
    return pattern;
}

}  // namespace cad
