// The drawings of the sketch tools and sketch commands (and of the drawing tools that share them).
#include <cmath>
#include <numbers>

#include "ui/kit/vector_icons.h"

namespace cad::ui {

namespace {

// A full turn in radians, for the sampled curves below. The pen's arcs take degrees instead.
constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// The arrowheads have their tips at x 8 and 16 and share one base at x 12, so the two triangles
// fill the whole span between the extension lines. The drawing dimension adds to this shape, so
// moving the line tops at (6, 4) and (18, 6) would detach its additions.
void dimension(IconPen& p) {
    p.line({6, 4}, {6, 20}, 0.6f);
    p.line({18, 6}, {18, 20}, 0.6f);
    p.line({8, 13}, {16, 13}, 1.0f, Ink::Accent);
    p.fill({{8, 13}, {12, 11.4f}, {12, 14.6f}}, Ink::Accent);
    p.fill({{16, 13}, {12, 11.4f}, {12, 14.6f}}, Ink::Accent);
}

// The lids are arcs of two circles of radius 10.5 whose centres lie 6.5 below and above the
// middle. They peak at y 8 and y 16 and meet near y 12 at both corners, because 10.5 times the
// sine of 38 degrees is about 6.5.
void eye(IconPen& p) {
    p.arc({12, 18.5f}, 10.5f, -142, -38);
    p.arc({12, 5.5f}, 10.5f, 38, 142);
    p.ring({12, 12}, 2.8f);
    p.dot({12, 12}, 1.2f);
}

// A square of side 5 centred on (12, 12). The rotate and move drawings place their arcs and arrows
// around it.
void small_square_tinted(IconPen& p) { p.rect_tinted({9.5f, 9.5f}, {14.5f, 14.5f}); }

}  // namespace

// Ids that share a case share one drawing. Returns false without touching the pen when the id has
// no case here.
bool paint_sketch_shape(IconPen& p, VectorIconId id) {
    switch (id) {
        case 6:  // sketch on a plane
            p.rect({3, 3}, {11, 11}, 0.6f);
            p.line({7, 20}, {16, 10}, 1.4f);
            p.fill({{16, 10}, {20, 7}, {15.5f, 8}}, Ink::Accent);
            p.line({7, 20}, {5, 21}, 0.6f);
            return true;
        case 7:  // 3D sketch
            p.line({8, 15}, {3.5f, 18.5f}, 0.75f);
            p.line({8, 15}, {8, 7}, 0.75f);
            p.line({8, 15}, {14, 18}, 0.75f);
            p.dot({8, 15}, 1.4f);
            p.line({10, 14}, {18, 6}, 1.35f);
            p.fill({{18, 6}, {21, 3.5f}, {17, 4.5f}}, Ink::Accent);
            p.line({10, 14}, {8.5f, 16}, 0.75f);
            return true;
        case 8:  // line
            p.line({5, 19}, {19, 5});
            p.dot({5, 19}, 1.6f);
            p.dot({19, 5}, 1.6f);
            return true;
        case 9:  // centerline
            // All three strokes lie on the diagonal from (4, 20) to (20, 4), long, short, long,
            // with gaps of 2 units in x and y between them.
            p.line({4, 20}, {9, 15});
            p.line({11, 13}, {13, 11});
            p.line({15, 9}, {20, 4});
            p.dot({4, 20}, 1.6f);
            p.dot({20, 4}, 1.6f);
            return true;
        case 10:  // midpoint line
            p.line({4, 20}, {20, 4});
            p.line({4, 20}, {4, 16}, 0.8f);
            p.line({4, 20}, {8, 20}, 0.8f);
            p.line({20, 4}, {20, 8}, 0.8f);
            p.line({20, 4}, {16, 4}, 0.8f);
            // The larger dot sits halfway between (4, 20) and (20, 4).
            p.dot({12, 12}, 2.2f);
            return true;
        case 11:  // centre rectangle
            p.rect_tinted({4, 5}, {20, 19});
            // The diagonals are broken to leave the centre dot free. Each stroke covers 10 to 36
            // percent of a diagonal, or 64 to 90 percent: 4 + 16 * 0.1 = 5.6 and 4 + 16 * 0.36 =
            // 9.76 in x.
            p.line({5.6f, 6.4f}, {9.76f, 10.04f}, 0.65f);
            p.line({14.24f, 13.96f}, {18.4f, 17.6f}, 0.65f);
            p.line({18.4f, 6.4f}, {14.24f, 10.04f}, 0.65f);
            p.line({9.76f, 13.96f}, {5.6f, 17.6f}, 0.65f);
            p.dot({12, 12}, 2.4f);
            return true;
        case 12:  // three-point rectangle
            // The fourth corner follows from the three dotted ones, as (3.5 + 20.5 - 14, 13.2 +
            // 11.8 - 4.2) = (10, 20.8). Moving one dot means working it out again here and in the
            // outline.
            p.fill({{3.5f, 13.2f}, {14, 4.2f}, {20.5f, 11.8f}, {10, 20.8f}}, Ink::Tint18);
            p.polygon({{3.5f, 13.2f}, {14, 4.2f}, {20.5f, 11.8f}, {10, 20.8f}});
            p.dot({3.5f, 13.2f}, 1.6f);
            p.dot({14, 4.2f}, 1.6f);
            p.dot({20.5f, 11.8f}, 1.6f);
            return true;
        case 13:  // select pointer
            p.polygon({{5, 3}, {5, 18}, {9, 14}, {13, 20}, {16, 18}, {12, 12}, {18, 12}});
            // The fill reuses four corners of the outline, so only the pointer's left part is
            // solid.
            p.fill({{5, 3}, {5, 18}, {9, 14}, {12, 12}}, Ink::Accent);
            return true;
        case 14:
        case 108:  // rectangle, note
            p.rect_tinted({4, 5}, {20, 19});
            p.dot({4, 5}, 1.4f);
            p.dot({20, 19}, 1.4f);
            return true;
        case 15:
        case 109:  // circle, balloon
            p.disc({12, 12}, 7, Ink::Tint18);
            p.ring({12, 12}, 7);
            p.dot({19, 12}, 1.5f);
            return true;
        case 16:
        case 114:  // point, centre mark
            p.line({12, 4}, {12, 20}, 0.8f);
            p.line({4, 12}, {20, 12}, 0.8f);
            p.dot({12, 12}, 2.2f);
            return true;
        case 17:
        case 93:  // arc, angular dimension
            p.arc({12, 13}, 7, 205, 335);
            p.dot({12, 13}, 1.4f);
            p.dot({5.6f, 9}, 1.4f);
            p.dot({18.4f, 9}, 1.4f);
            return true;
        case 18:  // polyline
            p.polyline({{4, 18}, {9, 7}, {14, 16}, {20, 5}});
            // The dots repeat the polyline's corners by hand, so both lists have to change
            // together.
            for (Pos2 v : {Pos2{4, 18}, Pos2{9, 7}, Pos2{14, 16}, Pos2{20, 5}}) p.dot(v, 1.4f);
            return true;
        case 19: {  // spline
            std::vector<Pos2> pts;
            // Takes 25 samples of one sine wave across x 3 to 21. Step 6 has t = 0.25 and gives
            // (7.5, 8), a crest because y grows downward. The last step has t = 1 and lands on the
            // end dot at (21, 13).
            for (int i = 0; i <= 24; ++i) {
                const float t = static_cast<float>(i) / 24.0f;
                pts.push_back({3 + 18 * t, 13 - 5 * std::sin(kTau * t)});
            }
            p.curve(pts, false);
            p.dot({3, 13}, 1.4f);
            p.dot({21, 13}, 1.4f);
            return true;
        }
        case 20:  // slot
            // Each half circle sweeps its outer side, the left one through 180 degrees and the
            // right one through 0. They end at y 8 and 16, where the straight sides join.
            p.arc({7, 12}, 4, 90, 270);
            p.arc({17, 12}, 4, -90, 90);
            p.line({7, 8}, {17, 8});
            p.line({7, 16}, {17, 16});
            p.dot({7, 12}, 1.2f);
            p.dot({17, 12}, 1.2f);
            return true;
        case 21:  // polygon
            p.fill({{12, 3.5f}, {19.4f, 8}, {19.4f, 16}, {12, 20.5f}, {4.6f, 16}, {4.6f, 8}}, Ink::Tint18);
            p.polygon({{12, 3.5f}, {19.4f, 8}, {19.4f, 16}, {12, 20.5f}, {4.6f, 16}, {4.6f, 8}});
            p.ring({12, 12}, 2, 0.7f, Ink::Accent);
            return true;
        case 22:
        case 94:
        case 118:
        case 119:  // smart dimension, ordinate, baseline, chained
            dimension(p);
            return true;
        case 56:  // drawing dimension
            dimension(p);
            // Lengthens both extension lines to the same height, y 2.5, with a thinner stroke.
            p.line({6, 4}, {6, 2.5f}, 0.5f);
            p.line({18, 6}, {18, 2.5f}, 0.5f);
            return true;
        case 23:  // convert entities
            p.rect({3.5f, 5}, {10, 19}, 0.8f);
            p.ring({17, 8}, 3);
            // The arrow starts inside the rectangle and ends inside the ring, whose left edge is
            // at 17 - 3 = 14.
            p.arrow({8, 12}, {16, 12}, 1.0f, Ink::Accent);
            return true;
        case 24:
        case 123:  // exit, close document
            p.rect({3, 5}, {14, 19}, 0.8f);
            // The arrow starts inside the frame and crosses its right side at x 14, which shows
            // the way out.
            p.arrow({10, 12}, {21, 12}, 1.0f, Ink::Exit);
            return true;
        case 37:  // a dotted grid moved along an arrow
            for (Pos2 v : {Pos2{6, 6}, Pos2{18, 6}, Pos2{6, 12}, Pos2{18, 12}}) p.dot(v, 1.8f, Ink::Colour);
            p.arrow({14, 14}, {19, 19}, 1.0f, Ink::Accent);
            return true;
        case 66:
        case 116:  // trim, break view
            // Both lines have their midpoint at (12, 12), so the dot marks where they cross.
            p.line({3, 17}, {21, 7});
            p.line({8, 5}, {16, 19}, 1.0f, Ink::Accent);
            p.dot({12, 12}, 1.8f);
            return true;
        case 67:  // extend
            p.line({3, 18}, {13, 9});
            // The arrow begins at the line's end, (13, 9), and so reads as its continuation.
            p.arrow({13, 9}, {21, 3}, 1.0f, Ink::Accent);
            return true;
        case 68:
        case 120:
        case 121:  // offset, copy, scale
            p.line({4, 8}, {20, 8});
            p.line({4, 16}, {20, 16});
            p.arrow({8, 12}, {16, 12}, 1.0f, Ink::Accent);
            return true;
        case 69:  // mirror entities
            // Borrows the drawing of id 36 and adds a centre dot. The result is ignored, so if
            // that id were no longer drawn there, only the dot would remain.
            paint_feature_shape(p, 36);
            p.dot({12, 12}, 1.3f);
            return true;
        case 72:
        case 87:  // rotate
            small_square_tinted(p);
            p.arc({12, 12}, 8, -160, 60, 1.0f, Ink::Accent);
            // The arrowhead is a separate triangle centred on the arc's end: 60 degrees at radius
            // 8 is (16, 18.9). A change of the arc's angle or radius has to move it too.
            p.fill({{14.2f, 20.7f}, {18.3f, 19.6f}, {15.4f, 16.6f}}, Ink::Accent);
            return true;
        case 73:
        case 86:  // move
            small_square_tinted(p);
            // Each arrow starts one unit outside the square's edge, at 8.5 or 15.5, and is 5 units
            // long.
            p.arrow({12, 8.5f}, {12, 3.5f}, 1.0f, Ink::Accent);
            p.arrow({12, 15.5f}, {12, 20.5f}, 1.0f, Ink::Accent);
            p.arrow({8.5f, 12}, {3.5f, 12}, 1.0f, Ink::Accent);
            p.arrow({15.5f, 12}, {20.5f, 12}, 1.0f, Ink::Accent);
            return true;
        case 74:
        case 117: {  // ellipse, detail view
            std::vector<Pos2> pts;
            for (int i = 0; i <= 24; ++i) {
                const float t = kTau * static_cast<float>(i) / 24.0f;
                // Half axes of 8 and 5 around the centre. The first sample, at t = 0, is (20, 12),
                // where the second dot sits.
                pts.push_back({12 + 8 * std::cos(t), 12 + 5 * std::sin(t)});
            }
            p.curve(pts, true);
            p.dot({12, 12}, 1.2f);
            p.dot({20, 12}, 1.4f);
            return true;
        }
        case 75: {  // conic
            std::vector<Pos2> pts;
            for (int i = 0; i <= 24; ++i) {
                const float t = static_cast<float>(i) / 24.0f, s = 1 - t;
                // A quadratic Bézier curve with the control points (4, 18), (12, 4) and (20, 18).
                // At t = 0.5 it passes through (12, 11), so the small dot at (12, 4) marks the
                // control point and not a point of the curve.
                pts.push_back({s * s * 4 + 2 * s * t * 12 + t * t * 20, s * s * 18 + 2 * s * t * 4 + t * t * 18});
            }
            p.curve(pts, false);
            p.dot({4, 18}, 1.4f);
            p.dot({20, 18}, 1.4f);
            p.dot({12, 4}, 1.2f);
            return true;
        }
        case 89:  // shown
            eye(p);
            return true;
        case 97:  // hidden
            eye(p);
            // The stroke comes after the eye so that it crosses over it.
            p.line({4, 20}, {20, 4});
            return true;
        case 96:  // a cross with its centre
            p.line({12, 3}, {12, 21});
            p.line({3, 12}, {21, 12});
            p.dot({12, 12}, 1.6f);
            return true;
        default: return false;
    }
}

}  // namespace cad::ui
