// The drawings of the part features, patterns and reference geometry (and of the sketch and
// drawing commands that share them).
#include <cmath>

#include "ui/kit/vector_icons.h"

namespace cad::ui {

namespace {

// The block with its corner rounded (fillet) or cut off (chamfer); the two share the outline.
void corner_block(IconPen& p, bool rounded) {
    // Both fills follow the same three corners and differ only in how they get from (11, 4) to
    // (19, 12). The fill comes first so that the strokes lie on top of it.
    if (rounded) {
        std::vector<Pos2> shape{{19, 20}, {4, 20}, {4, 4}};
        // The arc's points continue from (4, 4) through (11, 4) to (19, 12), and the fill closes
        // back to (19, 20). The result stays convex, as fill_curve needs.
        icon_quarter_arc_points(shape, 0, 8);
        p.fill_curve(shape, Ink::Tint18);
    } else {
        p.fill({{19, 20}, {4, 20}, {4, 4}, {11, 4}, {19, 12}}, Ink::Tint18);
    }
    // Left open on purpose: the gap from (11, 4) to (19, 12) is the worked corner, which is drawn
    // in the accent below.
    p.polyline({{19, 12}, {19, 20}, {4, 20}, {4, 4}, {11, 4}}, 0.7f);
    if (rounded) {
        // Has the same centre, radius and ends as the fill's arc, so the three have to change
        // together. The line below is a radius mark that stops at about 7.35 of the 8 units.
        p.arc({11, 12}, 8, -90, 0, 1.2f, Ink::Accent);
        p.line({11, 12}, {16.2f, 6.8f}, 0.5f, Ink::Accent);
        p.dot({11, 12}, 1.0f);
    } else {
        p.line({11, 4}, {19, 12}, 1.2f, Ink::Accent);
        // Four short dashes trace the removed corner, along the top edge to (19, 4) and then down
        // the side.
        p.line({13, 4}, {15, 4}, 0.5f, Ink::Accent);
        p.line({17, 4}, {19, 4}, 0.5f, Ink::Accent);
        p.line({19, 4}, {19, 6}, 0.5f, Ink::Accent);
        p.line({19, 8}, {19, 10}, 0.5f, Ink::Accent);
    }
}

void reference_plane(IconPen& p) {
    p.fill({{8, 6}, {21, 6}, {16, 18}, {3, 18}}, Ink::Tint18);
    p.polygon({{8, 6}, {21, 6}, {16, 18}, {3, 18}});
    // Repeats the polygon's lower edge in the accent, so it has to come after the outline to cover
    // it.
    p.line({3, 18}, {16, 18}, 1.0f, Ink::Accent);
}

// The halves are symmetric about x = 12: 4 pairs with 20 and 8 with 16. Only the left one is
// filled, which sets the source apart from its image.
void mirror(IconPen& p) {
    p.rect_fill({4, 8}, {8, 16}, Ink::Tint18);
    p.polygon({{4, 8}, {4, 16}, {8, 16}, {8, 8}}, 0.8f);
    p.polygon({{16, 8}, {16, 16}, {20, 16}, {20, 8}}, 0.8f);
    p.line({12, 3}, {12, 21}, 1.0f, Ink::Accent);
}

}  // namespace

// The case numbers are icon ids, and ids that share a drawing share a case. A case that draws must
// return true; otherwise the dispatcher goes on to the next family.
bool paint_feature_shape(IconPen& p, VectorIconId id) {
    switch (id) {
        case 25:  // extrude
            p.rect_tinted({4, 13}, {10, 19}, 0.7f);
            p.arrow({7, 12}, {7, 4}, 1.0f, Ink::Accent);
            return true;
        case 26:  // cut
            p.rect_tinted({4, 6}, {10, 12}, 0.7f);
            p.line({4, 9}, {10, 9}, 0.7f);
            p.arrow({7, 13}, {7, 20}, 1.0f, Ink::Accent);
            return true;
        case 27:  // revolve
            p.line({12, 2}, {12, 22}, 0.7f);
            p.line({5, 8}, {5, 16}, 1.0f, Ink::Accent);
            // The half circle bulges to the right, from (5, 8) through (9, 12) to (5, 16), and so
            // closes on the ends of the line before it.
            p.arc({5, 12}, 4, -90, 90, 1.0f, Ink::Accent);
            return true;
        case 28: {  // sweep
            std::vector<Pos2> path;
            for (int i = 0; i <= 16; ++i) {
                const float t = static_cast<float>(i) / 16.0f;
                // A parabola sampled at 17 points: it starts at (3, 19), under the dot, passes
                // (10, 16.25) at t = 0.5 and ends at (17, 8), beside the arrowhead.
                path.push_back({3 + 14 * t, 19 - 11 * t * t});
            }
            p.curve(path, false);
            p.fill({{17, 7.4f}, {13, 7}, {14.5f, 11}}, Ink::Accent);
            p.dot({3, 19}, 1.5f);
            return true;
        }
        case 29:  // loft
            p.disc({12, 6}, 5, Ink::Tint18);
            p.ring({12, 6}, 5);
            p.disc({12, 17}, 3.2f, Ink::Tint18);
            p.ring({12, 17}, 3.2f);
            // The side lines start and end on the circles' outermost points: 12 - 5 = 7 above and
            // 12 - 3.2 = 8.8 below, mirrored on the right. Changing a radius means changing these
            // too.
            p.line({7, 6}, {8.8f, 17}, 0.7f, Ink::Accent);
            p.line({17, 6}, {15.2f, 17}, 0.7f, Ink::Accent);
            return true;
        case 30:  // fillet
            corner_block(p, true);
            return true;
        case 70:  // sketch fillet
            corner_block(p, true);
            // This dot is the sole difference from the feature fillet's icon.
            p.dot({8, 8}, 1.4f);
            return true;
        case 31:
        case 71:
        case 113:  // chamfer, sketch chamfer, weld symbol
            corner_block(p, false);
            return true;
        case 32:  // shell
            p.rect_tinted({4, 4}, {20, 20});
            p.rect({8, 8}, {16, 16}, 0.7f, Ink::Accent);
            return true;
        case 33:
        case 112:  // draft, surface finish
            p.fill({{4, 6}, {20, 6}, {17, 18}, {7, 18}}, Ink::Tint18);
            p.polygon({{4, 6}, {20, 6}, {17, 18}, {7, 18}});
            // A quarter arc about the lower right corner, from (17, 15.4) to (19.6, 18), marks the
            // angle of the slanted side.
            p.arc({17, 18}, 2.6f, -90, 0, 1.0f, Ink::Accent);
            return true;
        case 35:
        case 126:  // hole wizard, hole callouts
            p.ring({12, 12}, 6);
            // The cross reaches 7 units from the centre, one beyond the ring's radius of 6, so its
            // ends show outside the circle.
            p.line({12, 5}, {12, 19}, 0.7f, Ink::Accent);
            p.line({5, 12}, {19, 12}, 0.7f, Ink::Accent);
            return true;
        case 36:  // mirror
            mirror(p);
            return true;
        case 38:  // linear pattern
            p.rect({3.5f, 8}, {6.5f, 11});
            p.rect({8.5f, 8}, {11.5f, 11});
            p.rect({13.5f, 8}, {16.5f, 11});
            p.arrow({4, 17}, {20, 17}, 1.0f, Ink::Accent);
            return true;
        case 39:  // circular pattern
            p.dot({12, 12}, 1.5f);
            for (Pos2 v :
                 {Pos2{12, 4.5f}, Pos2{18.5f, 8}, Pos2{18.5f, 16}, Pos2{12, 19.5f}, Pos2{5.5f, 16}, Pos2{5.5f, 8}}) {
                // The colour is passed because dot defaults to the accent, which is kept for the
                // centre.
                p.dot(v, 1.5f, Ink::Colour);
            }
            // Sweeps 295 degrees clockwise and leaves a gap of 65 degrees at the top.
            p.arc({12, 12}, 8.5f, -65, 230);
            p.fill({{18.9f, 5.8f}, {17.2f, 9.5f}, {20.4f, 8.4f}}, Ink::Accent);
            return true;
        case 40:  // sketch pattern
            p.ring({5, 7}, 2.2f);
            p.ring({12, 7}, 2.2f);
            p.ring({19, 7}, 2.2f);
            p.line({5, 15}, {19, 15}, 1.0f, Ink::Accent);
            p.arrow({7, 19}, {17, 19}, 0.8f, Ink::Accent);
            return true;
        case 42:
        case 111:
        case 127:  // plane, datum letter, load source model
            reference_plane(p);
            p.ring({12, 12}, 4, 0.8f, Ink::Accent);
            return true;
        case 65:  // reference planes
            reference_plane(p);
            return true;
        case 43:  // axis
            p.rect({8, 7}, {16, 17}, 0.8f);
            // Runs 5 units past the body at both ends, and is drawn after the outline so that it
            // stays visible where they cross.
            p.line({12, 2}, {12, 22}, 1.0f, Ink::Accent);
            return true;
        case 44:
        case 95:
        case 110:
        case 115:  // a table: sheet-metal tables, configurations, feature control frame, BOM
            p.rect({3, 5}, {21, 19}, 0.8f);
            p.line({3, 9}, {21, 9}, 0.8f);
            p.line({3, 14}, {21, 14}, 0.8f);
            p.line({9, 5}, {9, 19}, 0.8f);
            p.line({15, 5}, {15, 19}, 0.8f);
            // The accent corner comes last because it covers part of the frame and rises one unit
            // above its top edge.
            p.fill({{17, 4}, {21, 4}, {21, 8}}, Ink::Accent);
            return true;
        // Nothing has been drawn at this point, so the next family can start from an untouched
        // icon.
        default: return false;
    }
}

}  // namespace cad::ui
