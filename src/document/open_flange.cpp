/*
 * Turns an open sketch line into the cross-section of a bent sheet. open_flange_profile collects
 * the sketch's lines and arcs, links them end to end into one chain and gives it a fixed
 * direction; build_open_profile_flange then rounds the corners with bends, offsets the resulting
 * face by the thickness and closes both into an outline. Along the way it records straight lengths
 * and bends alternately. Directions and signs are shared throughout: a positive turn or sweep is
 * to the left of travel, and side +1 puts the thickness on the left. Refusals come back as message
 * texts.
 */
#include "document/open_flange.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "cad_core/vec_checks.h"
#include "geometry/polygon.h"
#include "sketch/profile_extract.h"

namespace cad {

namespace {

// Used both as a length in millimetres, for points, and as an angle in radians, for tangency.
constexpr double kPointTol = 1e-6;           // point coincidence, smallest sketch piece, tangency
constexpr double kDegenerate = 1e-9;         // degenerate pieces, left-over length, orientation
constexpr double kFold = 3.141591653589793;  // pi - 1e-6
constexpr double kTwoPi = 2 * std::numbers::pi;

// Merges several lambdas into one visitor, so std::visit picks by type and an alternative without
// a handler fails to compile.
template <class... F>
struct overloaded : F... {
    using F::operator()...;
};

// A quarter turn counter-clockwise that keeps the length: (1, 0) becomes (0, 1).
Vec2 left_normal(const Vec2& u) { return {-u[1], u[0]}; }
Vec2 rotated(const Vec2& v, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    return {v[0] * c - v[1] * s, v[0] * s + v[1] * c};
}

std::unexpected<std::string> refuse(std::string message) { return std::unexpected(std::move(message)); }
std::unexpected<std::string> no_profile() { return refuse(kOpenFlangeNoProfile); }

Vec2 piece_start(const FlangeSegment& s) {
    return std::visit([](const auto& p) { return p.start; }, s);
}
Vec2 piece_end(const FlangeSegment& s) {
    return std::visit([](const auto& p) { return p.end; }, s);
}

// The unit direction of travel at the start (at_end false) or end of a piece.
Vec2 direction_at(const FlangeSegment& s, bool at_end) {
    // Divides by the piece's length, or by its radius for an arc, so degenerate pieces must be
    // ruled out before this is called.
    return std::visit(overloaded{[](const flange_segment::Straight& line) {
                                     const Vec2 d = line.end - line.start;
                                     return d * (1.0 / norm(d));
                                 },
                                 [at_end](const flange_segment::Arc& arc) {
                                     const Vec2 r = (at_end ? arc.end : arc.start) - arc.center;
                                     const Vec2 tangent = left_normal(r * (1.0 / norm(r)));
                                     // left_normal of the radius is the counter-clockwise tangent;
                                     // a negative sweep travels the other way. At (1, 0) around
                                     // the origin that gives (0, 1) or (0, -1).
                                     return tangent * (arc.sweep < 0 ? -1.0 : 1.0);
                                 }},
                      s);
}

// The signed angle from a's final direction to b's first one, from -pi to pi, left positive.
// Travelling (1, 0) and then (0, 1) gives cross 1, dot 0 and so +pi/2.
double joint_turn(const FlangeSegment& a, const FlangeSegment& b) {
    const Vec2 t = direction_at(a, true);
    const Vec2 next = direction_at(b, false);
    return std::atan2(cross(t, next), dot(t, next));
}

Vec2 face_start(const FaceSegment& s) {
    return std::visit([](const auto& p) { return p.start; }, s);
}
Vec2 face_end(const FaceSegment& s) {
    return std::visit([](const auto& p) { return p.end; }, s);
}

// Points along a face piece after its first one, walked forwards or backwards.
void sample_piece(const FaceSegment& piece, bool backwards, std::vector<Vec2>& out) {
    std::visit(overloaded{[&](const face_segment::Line& line) { out.push_back(backwards ? line.start : line.end); },
                          [&](const face_segment::Arc& arc) {
                              // 128 steps for a full turn and at least 4: a quarter arc gets 32
                              // points, a very short one 4. The starting point is left out because
                              // the previous piece, or the caller, has already added it.
                              const auto n = static_cast<std::size_t>(
                                  std::max(4.0, std::ceil(std::abs(arc.sweep) / kTwoPi * 128.0)));
                              const Vec2 from = (backwards ? arc.end : arc.start) - arc.center;
                              const double sweep = backwards ? -arc.sweep : arc.sweep;
                              for (std::size_t k = 1; k <= n; ++k)
                                  out.push_back(arc.center + rotated(from, sweep * double(k) / double(n)));
                          }},
               piece);
}

// Samples the face forwards and the offset backwards into one ring and lets the polygon check find
// crossings. Arcs are tested as chords, so the result is as fine as the sampling. Both lists must
// be non-empty.
bool section_overlaps(const std::vector<FaceSegment>& face, const std::vector<FaceSegment>& offset) {
    std::vector<Vec2> raw;
    raw.push_back(face_start(face.front()));
    for (const FaceSegment& piece : face) sample_piece(piece, false, raw);
    // The jump from the face's end to the offset's end is the end cap; the start cap is the ring's
    // implicit closing edge.
    raw.push_back(face_end(offset.back()));
    for (auto it = offset.rbegin(); it != offset.rend(); ++it) sample_piece(*it, true, raw);
    std::vector<Vec2> ring;
    ring.reserve(raw.size());
    for (const Vec2& p : raw) {
        // Non-finite points and rings of fewer than three distinct points count as overlapping, so
        // the caller refuses them.
        if (!finite(p)) return true;
        // Neighbouring pieces meet in shared points; dropping the repeats keeps zero-length edges
        // out of the ring.
        if (!ring.empty() && distance(p, ring.back()) <= kDegenerate) continue;
        ring.push_back(p);
    }
    while (ring.size() > 1 && distance(ring.back(), ring.front()) <= kDegenerate) ring.pop_back();
    if (ring.size() < 3) return true;
    return polygon_invalid_reason(polygon_from_ring(std::move(ring))).has_value();
}

// One per pair of neighbouring pieces. setback, arc and bend mean something only when bends is
// true; a tangent joint keeps the zeros, so its neighbours are not trimmed.
struct Joint {
    double turn = 0;
    bool bends = false;
    double setback = 0;
    face_segment::Arc arc;
    SectionBend bend;
};

}  // namespace

// Three outcomes: an empty optional when the sketch has a closed profile, the ordered chain when
// its pieces form a single open line, and a message otherwise.
std::expected<std::optional<std::vector<FlangeSegment>>, std::string> open_flange_profile(
    const sketch::Sketch& sketch) {
    if (auto closed = sketch::sketch_profile(sketch, Plane::xy()); closed && !closed->contours.empty())
        return std::nullopt;

    std::vector<FlangeSegment> pieces;
    for (const auto& [id, entity] : sketch.entities) {
        // Construction geometry and points are not part of the profile and do not make it invalid.
        if (entity.construction || std::holds_alternative<sketch::Point>(entity.geo)) continue;
        if (const auto* line = std::get_if<sketch::Line>(&entity.geo)) {
            if (!finite(line->start) || !finite(line->end) || !(distance(line->start, line->end) > kPointTol))
                return no_profile();
            pieces.emplace_back(flange_segment::Straight{line->start, line->end});
        } else if (const auto* arc = std::get_if<sketch::Arc>(&entity.geo)) {
            if (!finite(arc->center) || !finite(arc->start) || !finite(arc->end)) return no_profile();
            const Vec2 a = arc->start - arc->center;
            const Vec2 b = arc->end - arc->center;
            const double r = norm(a);
            // Start and end must lie at the same distance from the centre, within kPointTol.
            if (!(r > kPointTol) || !(std::abs(norm(b) - r) <= kPointTol)) return no_profile();
            // Sketch arcs run counter-clockwise from start to end, but atan2 gives -pi to pi. An
            // arc from 0 to -90 degrees yields -pi/2 and becomes 3pi/2; one whose ends coincide
            // becomes a full turn instead of nothing.
            double sweep = std::fmod(std::atan2(cross(a, b), dot(a, b)), kTwoPi);
            if (sweep < 0) sweep += kTwoPi;
            if (sweep <= kDegenerate) sweep = kTwoPi;
            pieces.emplace_back(flange_segment::Arc{sweep, arc->center, arc->start, arc->end});
        } else {
            return no_profile();
        }
    }
    if (pieces.empty()) return no_profile();

    // Counts the piece ends at a point, the asking piece's own end included: 1 is a free end, 2 a
    // joint, and 3 or more a branch, which is refused.
    auto touching = [&](const Vec2& p) {
        std::size_t count = 0;
        for (const FlangeSegment& piece : pieces)
            count += (distance(piece_start(piece), p) <= kPointTol) + (distance(piece_end(piece), p) <= kPointTol);
        return count;
    };
    std::vector<Vec2> chain_ends;
    for (const FlangeSegment& piece : pieces) {
        for (const Vec2& p : {piece_start(piece), piece_end(piece)}) {
            const std::size_t count = touching(p);
            if (count == 1) chain_ends.push_back(p);
            else if (count != 2) return no_profile();
        }
    }
    // An open chain has exactly two free ends; a closed loop has none and two separate chains have
    // four.
    if (chain_ends.size() != 2) return no_profile();

    std::vector<FlangeSegment> chain;
    chain.reserve(pieces.size());
    std::vector<bool> used(pieces.size(), false);
    Vec2 current = chain_ends.front();
    // Each step takes an unused piece touching the current point and moves on to its other end, so
    // pieces may be drawn in any order and direction.
    for (std::size_t step = 0; step < pieces.size(); ++step) {
        bool found = false;
        for (std::size_t i = 0; i < pieces.size() && !found; ++i) {
            if (used[i]) continue;
            const Vec2 start = piece_start(pieces[i]);
            const Vec2 end = piece_end(pieces[i]);
            const bool forward = distance(start, current) <= kPointTol;
            if (!forward && !(distance(end, current) <= kPointTol)) continue;
            const Vec2 next = forward ? end : start;
            std::visit(overloaded{[&](const flange_segment::Straight&) {
                                      // Starting from current instead of the stored point closes
                                      // gaps of up to kPointTol, so neighbours share identical
                                      // coordinates.
                                      chain.emplace_back(flange_segment::Straight{current, next});
                                  },
                                  [&](const flange_segment::Arc& arc) {
                                      // Walking an arc from its end to its start reverses the
                                      // turning, hence the negated sweep.
                                      chain.emplace_back(flange_segment::Arc{forward ? arc.sweep : -arc.sweep,
                                                                             arc.center, current, next});
                                  }},
                       pieces[i]);
            used[i] = true;
            current = next;
            found = true;
        }
        // Catches a closed loop lying beside the open chain: it adds no free ends, but the walk
        // never reaches it.
        if (!found) return no_profile();
    }

    const Vec2 s = piece_start(chain.front());
    const Vec2 e = piece_end(chain.back());
    const double dx = e[0] - s[0];
    // The chain runs towards larger x, or upwards when both ends share an x, so the default
    // thickness side does not depend on drawing order. From (10, 0) to (0, 0), dx is -10 and the
    // chain is reversed.
    if (dx > kDegenerate || (std::abs(dx) <= kDegenerate && e[1] >= s[1])) return chain;
    return reverse_chain(chain);
}

std::expected<OpenFlangeSection, std::string> build_open_profile_flange(const std::vector<FlangeSegment>& chain,
                                                                        double bend_radius, double thickness,
                                                                        bool reverse_thickness) {
    if (!(std::isfinite(thickness) && thickness > 0))
        return refuse("Sheet thickness must be finite and greater than zero");
    if (!(std::isfinite(bend_radius) && bend_radius > 0))
        return refuse("Bend radius must be finite and greater than zero");
    // Must precede the joint array: with no pieces, n - 1 would wrap round to a huge size.
    if (chain.empty()) return no_profile();
    for (const FlangeSegment& piece : chain) {
        // These checks come before joint_turn, which divides by lengths and radii. An arc must
        // also stay short of a full turn.
        const bool sound = std::visit(overloaded{[](const flange_segment::Straight& line) {
                                                     return finite(line.start) && finite(line.end) &&
                                                            distance(line.start, line.end) > kDegenerate;
                                                 },
                                                 [](const flange_segment::Arc& arc) {
                                                     return finite(arc.center) && finite(arc.start) &&
                                                            finite(arc.end) && std::isfinite(arc.sweep) &&
                                                            std::abs(arc.sweep) > kPointTol &&
                                                            std::abs(arc.sweep) < kTwoPi &&
                                                            distance(arc.start, arc.center) > kDegenerate;
                                                 }},
                                      piece);
        if (!sound) return refuse("The Base Flange profile has a degenerate segment");
    }

    const std::size_t n = chain.size();
    std::vector<Joint> joints(n - 1);
    // The net turn, corners plus arc sweeps, decides the side: the sheet goes to the inside of the
    // overall curve. A straight line, or an S whose turns cancel, falls to +1.
    double total_turn = 0;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        joints[i].turn = joint_turn(chain[i], chain[i + 1]);
        total_turn += joints[i].turn;
    }
    for (const FlangeSegment& piece : chain)
        if (const auto* arc = std::get_if<flange_segment::Arc>(&piece)) total_turn += arc->sweep;
    double side = total_turn < -kDegenerate ? -1.0 : 1.0;
    if (reverse_thickness) side = -side;

    for (std::size_t i = 0; i + 1 < n; ++i) {
        Joint& joint = joints[i];
        const double magnitude = std::abs(joint.turn);
        // Nearly tangent pieces simply run on into each other and get no bend.
        if (magnitude <= kPointTol) continue;
        // The corner rounding below trims straight pieces only, so a real corner at an arc cannot
        // be built.
        if (std::holds_alternative<flange_segment::Arc>(chain[i]) ||
            std::holds_alternative<flange_segment::Arc>(chain[i + 1])) {
            return refuse(fmt::format(
                "The Base Flange profile's arc meets its neighbour at {:.1f} degrees; arcs must join tangentially",
                magnitude * 180.0 / std::numbers::pi));
        }
        if (magnitude >= kFold)
            return refuse("The Base Flange profile folds straight back on itself; use a Hem for a 180 degree fold");
        const double sign = joint.turn > 0 ? 1.0 : -1.0;
        // Turning towards the thickness puts the sheet inside the bend: the sketch line is then
        // the bend's outer face.
        const double R = sign == side ? bend_radius + thickness : bend_radius;
        const Vec2 t = direction_at(chain[i], true);
        const Vec2 next = direction_at(chain[i + 1], false);
        const Vec2 corner = piece_end(chain[i]);
        joint.bends = true;
        // Distance from the corner to where the bend begins. With bend radius 2, thickness 1 and a
        // 90 degree turn towards the thickness, R is 3 and so is the setback: for a corner at (10,
        // 0) going right and then up, the arc runs from (7, 0) to (10, 3) around (7, 3).
        joint.setback = R * std::tan(magnitude / 2);
        const Vec2 p1 = corner - t * joint.setback;
        const Vec2 p2 = corner + next * joint.setback;
        const Vec2 center = p1 + left_normal(t) * (sign * R);
        joint.arc = face_segment::Arc{R, joint.turn, center, p1, p2};
        // Records the inner radius whichever face was sketched; the last value is true when the
        // sketch line is the inside face.
        joint.bend = SectionBend{center, bend_radius, magnitude, sign, sign != side};
    }

    std::vector<FaceSegment> face;
    face.reserve(2 * n);
    // straights starts with one zero and gains another with every bend, so it stays one longer
    // than bends: straight, bend, straight. A zero entry means two bends touch or a bend sits at
    // an end.
    OpenFlangeSection section{.outline = {}, .straights = {0.0}, .bends = {}, .side = side, .thickness = thickness};
    for (std::size_t i = 0; i < n; ++i) {
        if (const auto* line = std::get_if<flange_segment::Straight>(&chain[i])) {
            const double at_start = i > 0 && joints[i - 1].bends ? joints[i - 1].setback : 0.0;
            const double at_end = i + 1 < n && joints[i].bends ? joints[i].setback : 0.0;
            const double length = distance(line->start, line->end);
            // What both bends leave of the line. A 10 mm end leg with a setback of 3 keeps 7; a 5
            // mm middle leg between two such bends would need 6 and is refused. A remainder within
            // kDegenerate of zero adds no piece.
            const double rem = length - at_start - at_end;
            if (rem < -kDegenerate) {
                return refuse(fmt::format(
                    "A {:.3f} mm segment of the Base Flange profile is too short for its bends: they need {:.3f} mm",
                    length, at_start + at_end));
            }
            if (rem > kDegenerate) {
                const Vec2 u = (line->end - line->start) * (1.0 / length);
                face.emplace_back(face_segment::Line{line->start + u * at_start, line->end - u * at_end});
                // Added, not assigned: tangent straight pieces with no bend between them count as
                // one length.
                section.straights.back() += rem;
            }
        } else {
            const auto& arc = std::get<flange_segment::Arc>(chain[i]);
            const double R = distance(arc.start, arc.center);
            const double s = arc.sweep < 0 ? -1.0 : 1.0;
            // A sketched arc keeps its own radius; bend_radius does not apply to it. If it curves
            // towards the thickness the sheet lies inside it: radius 5 with thickness 2 leaves 3,
            // while radius 2 with thickness 3 leaves nothing and is refused.
            const double inner = s != side ? R : R - thickness;
            if (!(inner > kDegenerate)) {
                return refuse(
                    fmt::format("A {:.3f} mm arc of the Base Flange profile cannot wrap the {:.3f} mm "
                                "sheet on its inside; enlarge the arc or reverse the thickness",
                                R, thickness));
            }
            face.emplace_back(face_segment::Arc{R, arc.sweep, arc.center, arc.start, arc.end});
            section.bends.push_back(SectionBend{arc.center, inner, std::abs(arc.sweep), s, s != side});
            section.straights.push_back(0.0);
        }
        // The bend follows the piece before it, keeping face, bends and straights in order of
        // travel.
        if (i + 1 < n && joints[i].bends) {
            face.emplace_back(joints[i].arc);
            section.bends.push_back(joints[i].bend);
            section.straights.push_back(0.0);
        }
    }
    // The outline below reads the first and last face pieces, so at least one must exist.
    if (face.empty()) return no_profile();

    // The outline is one closed loop: the face forwards, a cap across the thickness, the offset
    // backwards, and a cap back to the start.
    const std::vector<FaceSegment> offset = offset_open_profile(face, thickness, side);
    std::vector<CurveSeg> outline = directed_segments(face);
    std::vector<CurveSeg> back = directed_segments_reversed(offset);
    outline.reserve(outline.size() + back.size() + 2);
    outline.emplace_back(CurveSeg::Line{face_end(face.back()), face_end(offset.back())});
    outline.insert(outline.end(), back.begin(), back.end());
    outline.emplace_back(CurveSeg::Line{face_start(offset.front()), face_start(face.front())});

    if (section_overlaps(face, offset))
        return refuse("The thickened Base Flange profile overlaps itself; spread the profile or reduce the thickness");
    section.outline = std::move(outline);
    return section;
}

// Uses the same tangency tolerance as the builder, so both agree on what is a corner. An empty
// chain has no bends; pieces must have length, since joint_turn divides by it.
bool open_chain_has_bends(const std::vector<FlangeSegment>& chain) {
    for (std::size_t i = 0; i < chain.size(); ++i) {
        if (std::holds_alternative<flange_segment::Arc>(chain[i])) return true;
        if (i + 1 < chain.size() && std::abs(joint_turn(chain[i], chain[i + 1])) > kPointTol) return true;
    }
    return false;
}

}  // namespace cad
