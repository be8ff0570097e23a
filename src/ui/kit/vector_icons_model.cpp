// The drawings of the sheet-metal, drawing, evaluation, view and assembly commands.
#include "ui/kit/vector_icons.h"

namespace cad::ui {

namespace {

// The sheet-metal icons: one function for the ten shapes, which differ only in their lines.
void sheet_metal(IconPen& p, VectorIconId id) {
    // Draws a broken vertical line at one x, where each pair is the top and bottom y of a dash.
    // The sketched bend passes 8-10, 12-14, 16-18 and 20-22, which gives four dashes of 2 units
    // with gaps of 2.
    const auto dashes_x = [&p](float x, std::initializer_list<std::pair<float, float>> spans) {
        for (auto [y0, y1] : spans) p.line({x, y0}, {x, y1}, 1.0f, Ink::Accent);
    };
    switch (id) {
        // The accent line repeats the lower edges 3 units further down, so (10, 19) becomes (10,
        // 22), and the face reads as a plate with thickness.
        case 45:  // base flange
            p.polygon({{3, 15}, {14, 8}, {21, 11}, {10, 19}});
            p.polyline({{3, 15}, {3, 18}, {10, 22}, {21, 14}, {21, 11}}, 1.0f, Ink::Accent);
            break;
        case 46:  // edge flange
            p.polyline({{3, 18}, {16, 18}, {16, 4}, {21, 2}});
            p.polyline({{3, 21}, {19, 21}, {19, 7}}, 1.0f, Ink::Accent);
            break;
        // The second outline lies 3 units inside the first, and the diagonal joins their left
        // corners, (3, 19) to (6, 16).
        case 47:  // miter flange
            p.polyline({{3, 5}, {3, 19}, {19, 19}, {19, 5}});
            p.polyline({{6, 5}, {6, 16}, {16, 16}, {16, 5}}, 1.0f, Ink::Accent);
            p.line({3, 19}, {6, 16}, 1.0f, Ink::Accent);
            break;
        // The outer line turns round x 21 and comes back at y 11 as a short return leg. The accent
        // line keeps 3 units inside it on both legs, at y 16 and y 14.
        case 48:  // hem
            p.polyline({{3, 19}, {19, 19}, {21, 17}, {21, 13}, {19, 11}, {10, 11}});
            p.polyline({{3, 16}, {18, 16}, {18, 14}, {10, 14}}, 1.0f, Ink::Accent);
            break;
        // The accent copy lies 3 units lower. Its bends also move 2 to the right, from x 10 and 14
        // to 12 and 16, while its ends stay at x 2 and 22.
        case 49:  // jog
            p.polyline({{2, 18}, {10, 18}, {14, 7}, {22, 7}});
            p.polyline({{2, 21}, {12, 21}, {16, 10}, {22, 10}}, 1.0f, Ink::Accent);
            break;
        // The dashes stand at x 12, the corner where the sheet turns upward, so the two must move
        // together.
        case 50:  // sketched bend
            p.polyline({{2, 18}, {12, 18}, {20, 6}});
            dashes_x(12, {{8, 10}, {12, 14}, {16, 18}, {20, 22}});
            break;
        // Bend lines at x 9 and 15 cut the outline, which runs from 3 to 21, into three equal
        // strips of 6.
        case 51:  // flat pattern
            p.polygon({{3, 6}, {21, 6}, {21, 19}, {3, 19}});
            dashes_x(9, {{7, 9}, {11, 13}, {15, 17}});
            dashes_x(15, {{7, 9}, {11, 13}, {15, 17}});
            break;
        // The top and right faces use the same offset of 6 right and 5 up, which keeps the box's
        // edges parallel. The accent line is the front face's left and bottom edges moved in by 2.
        case 52:  // convert to sheet metal
            p.polygon({{3, 9}, {9, 4}, {21, 4}, {15, 9}});
            p.polyline({{3, 9}, {3, 20}, {15, 20}, {15, 9}});
            p.polyline({{15, 20}, {21, 15}, {21, 4}});
            p.polyline({{5, 11}, {5, 18}, {13, 18}}, 1.0f, Ink::Accent);
            break;
        case 53:  // insert bends
            p.polyline({{3, 4}, {3, 20}, {21, 20}, {21, 4}});
            p.polyline({{6, 4}, {6, 17}, {18, 17}, {18, 4}});
            p.line({3, 20}, {6, 17}, 1.0f, Ink::Accent);
            p.line({21, 20}, {18, 17}, 1.0f, Ink::Accent);
            break;
        // The outline is left open between x 10 and 14 on the top edge, and the accent strokes run
        // down the middle of that gap at x 12.
        case 54:  // rip
            p.polyline({{3, 20}, {3, 4}, {10, 4}});
            p.polyline({{14, 4}, {21, 4}, {21, 20}});
            p.line({12, 2}, {12, 8}, 1.0f, Ink::Accent);
            p.line({12, 11}, {12, 14}, 1.0f, Ink::Accent);
            break;
        default: break;
    }
}

// A block seen from the front, with its top face.
void block(IconPen& p, Pos2 a, Pos2 b, float depth_x, float depth_y) {
    // The corner a is the front face's top left and b its bottom right. The y axis grows downward,
    // so the top face is raised by subtracting depth_y: for {4, 10}, {12, 19}, 3, 2.5 its back
    // edge runs from (7, 7.5) to (15, 7.5). The right side is not drawn here; a caller that wants
    // it adds the lines itself.
    p.rect_tinted(a, b);
    p.polygon({{a.x, a.y}, {b.x, a.y}, {b.x + depth_x, a.y - depth_y}, {a.x + depth_x, a.y - depth_y}});
}

}  // namespace

// Returns true once the id's shape is drawn, and false with the pen unused when the id has no
// drawing here, so the result tells the caller whether anything was painted.
bool paint_model_shape(IconPen& p, VectorIconId id) {
    // This range has to match the cases of sheet_metal. An id let through without a case there
    // would be reported as drawn and leave an empty icon.
    if (id >= 45 && id <= 54) {
        sheet_metal(p, id);
        return true;
    }
    switch (id) {
        case 1:  // the part kind: a box in the colour alone
            p.rect_tinted({6, 9}, {16, 19});
            p.polygon({{6, 9}, {16, 9}, {19, 6}, {9, 6}});
            p.line({16, 9}, {19, 6});
            p.line({16, 19}, {19, 16});
            p.line({19, 6}, {19, 16});
            return true;
        case 55:
        case 124:
        case 125:  // a drawing page: new drawing, PDF, DXF
            // The outline repeats (6, 3) at the end because a polyline does not close itself. It
            // cuts the corner from (17, 3) to (20, 6), and the second polyline adds the folded
            // flap there.
            p.polyline({{6, 3}, {17, 3}, {20, 6}, {20, 21}, {6, 21}, {6, 3}}, 0.8f);
            p.polyline({{17, 3}, {17, 6}, {20, 6}}, 0.8f);
            p.line({9, 10}, {17, 10}, 0.8f);
            p.line({9, 14}, {15, 14}, 0.8f);
            p.arrow({3, 17}, {10, 17}, 1.0f, Ink::Accent);
            return true;
        case 57:  // measure
            p.line({5, 6}, {5, 18});
            p.line({19, 6}, {19, 18});
            p.line({5, 8}, {12, 8});
            p.line({12, 16}, {19, 16});
            p.arrow({7, 12}, {17, 12}, 1.0f, Ink::Accent);
            return true;
        case 58:  // interference
            p.ring({9, 12}, 6);
            p.ring({15, 12}, 6, 1.0f, Ink::Accent);
            // Circles of radius 6 around x 9 and 15 overlap from x 9 to 15. The tint is a plain
            // hexagon laid over that region, not the exact lens.
            p.fill({{9, 8}, {15, 8}, {17, 12}, {15, 16}, {9, 16}, {7, 12}}, Ink::AccentTint35);
            return true;
        case 59:  // mass properties
            p.line({12, 4}, {12, 18});
            p.line({5, 7}, {19, 7});
            p.line({8, 7}, {5, 14});
            p.line({16, 7}, {19, 14});
            // Arc angles are in degrees and, with y downward, 0 to 180 passes through the bottom.
            // Each pan therefore hangs from y 15 to 18 below its strings.
            p.arc({5, 15}, 3, 0, 180, 1.0f, Ink::Accent);
            p.arc({19, 15}, 3, 0, 180, 1.0f, Ink::Accent);
            p.dot({12, 4}, 1.5f);
            return true;
        case 60:  // helix
            // Three lower half circles 5 units apart stand for the turns. Their ends lie at 12 - 6
            // and 12 + 6, which is where the two side lines run.
            p.arc({12, 7}, 6, 0, 180, 1.0f, Ink::Accent);
            p.arc({12, 12}, 6, 0, 180);
            p.arc({12, 17}, 6, 0, 180);
            p.line({6, 7}, {6, 17});
            p.line({18, 7}, {18, 17});
            return true;
        case 61:
        case 80:
        case 128:
        case 129:
        case 130:
        case 131:
        case 132:
        case 133:
        case 134:
        case 135:  // the view cube: standard views, normal to, projected views
            // The top face is a rhombus, and its left, front and right corners each drop 8 units
            // to form the two visible sides. The arrow starts at the lowest corner and ends at y
            // 3, just above the rhombus.
            p.polygon({{5, 8}, {12, 4}, {19, 8}, {12, 12}});
            p.line({5, 8}, {5, 16});
            p.line({12, 12}, {12, 20});
            p.line({19, 8}, {19, 16});
            p.line({5, 16}, {12, 20});
            p.line({19, 16}, {12, 20});
            p.arrow({12, 20}, {12, 3}, 0.7f, Ink::Accent);
            return true;
        case 62:
        case 81:
        case 82:
        case 83:  // display modes
            p.rect({4, 4}, {20, 20}, 0.8f);
            p.line({4, 4}, {20, 20}, 0.8f);
            p.line({20, 4}, {4, 20}, 0.8f);
            p.ring({12, 12}, 4, 1.0f, Ink::Accent);
            return true;
        case 63:  // section view
            // The three faces are filled before the outlines, because fills drawn later would
            // cover the inner half of the lines. All three meet at (9.6, 10.7), and the right one
            // takes the full accent as the cut face.
            p.fill({{4.8f, 8}, {14.4f, 2.6f}, {19.2f, 5.3f}, {9.6f, 10.7f}}, Ink::Tint18);
            p.fill({{4.8f, 8}, {9.6f, 10.7f}, {9.6f, 21.4f}, {4.8f, 18.8f}}, Ink::Tint35);
            p.fill({{9.6f, 10.7f}, {19.2f, 5.3f}, {19.2f, 16.1f}, {9.6f, 21.4f}}, Ink::Accent);
            p.polygon({{4.8f, 8}, {14.4f, 2.6f}, {19.2f, 5.3f}, {19.2f, 16.1f}, {9.6f, 21.4f}, {4.8f, 18.8f}}, 0.8f);
            p.polyline({{4.8f, 8}, {9.6f, 10.7f}, {19.2f, 5.3f}}, 0.5f);
            p.line({9.6f, 10.7f}, {9.6f, 21.4f}, 0.5f);
            return true;
        case 64:  // zoom to fit
            p.ring({10, 10}, 5.5f);
            // The handle starts about 5.7 units from the ring's centre, just outside its radius of
            // 5.5.
            p.line({14, 14}, {20, 20});
            p.line({3, 3}, {7, 3}, 0.7f, Ink::Accent);
            p.line({3, 3}, {3, 7}, 0.7f, Ink::Accent);
            p.line({21, 21}, {17, 21}, 0.7f, Ink::Accent);
            p.line({21, 21}, {21, 17}, 0.7f, Ink::Accent);
            return true;
        case 41:  // mate
            p.rect({3, 7}, {11, 17});
            p.rect({13, 7}, {21, 17});
            // The gap between the blocks is x 11 to 13. The accent piece reaches half a unit into
            // each block and is drawn last, so it covers both facing edges.
            p.rect_fill({10.5f, 9.5f}, {13.5f, 14.5f}, Ink::Accent);
            return true;
        case 84:  // new assembly, insert component
            block(p, {4, 10}, {12, 19}, 3, 2.5f);
            p.line({18, 5}, {18, 12}, 1.0f, Ink::Accent);
            p.line({14.5f, 8.5f}, {21.5f, 8.5f}, 1.0f, Ink::Accent);
            return true;
        case 85:  // fastener
            // The head's lowest point is 7 + 4 = 11, where the shank begins. The thread lines are
            // 2 units apart and rise 0.8 to the right.
            p.ring({12, 7}, 4);
            p.line({9.5f, 4.7f}, {14.5f, 9.3f}, 1.0f, Ink::Accent);
            p.polyline({{10.3f, 11}, {13.7f, 11}, {13.7f, 19.5f}, {10.3f, 19.5f}, {10.3f, 11}});
            p.line({10.3f, 13.8f}, {13.7f, 13});
            p.line({10.3f, 15.8f}, {13.7f, 15});
            p.line({10.3f, 17.8f}, {13.7f, 17});
            return true;
        case 88:  // exploded view
            p.rect_tinted({4, 13.5f}, {10.5f, 20});
            p.rect_tinted({13.5f, 4}, {20, 10.5f});
            p.arrow({10, 14}, {5.5f, 18.5f}, 1.0f, Ink::Accent);
            p.arrow({14, 10}, {18.5f, 5.5f}, 1.0f, Ink::Accent);
            return true;
        case 90:  // isolate
            p.rect({3.5f, 3.5f}, {9, 9});
            p.rect({15, 15}, {20.5f, 20.5f});
            // The middle square overlaps each neighbour by one unit, so it comes after them to lie
            // on top, with its tint under its own outline.
            p.rect_fill({8, 8}, {16, 16}, Ink::AccentTint18);
            p.rect({8, 8}, {16, 16}, 1.0f, Ink::Accent);
            return true;
        case 91:  // mate to origin
            p.line({3, 12}, {21, 12}, 1.0f, Ink::Accent);
            p.line({12, 3}, {12, 21}, 1.0f, Ink::Accent);
            // The square's lower left corner is placed exactly on the crossing of the axes, and
            // the dot drawn last marks that point.
            p.rect_tinted({12, 5}, {19, 12});
            p.dot({12, 12}, 1.4f);
            return true;
        case 92:  // edit part
            block(p, {3, 10}, {13, 20}, 3, 3);
            // These two lines close the right side that block leaves open, using the same depth of
            // 3 by 3.
            p.line({13, 20}, {16, 17});
            p.line({16, 17}, {16, 7});
            // The pencil's long edges are one line and its copy moved by (-2, -1.5). A short line
            // closes the back end, and the last two run together in the tip at (9.5, 14).
            p.line({21, 4}, {12.5f, 12.5f}, 1.0f, Ink::Accent);
            p.line({19, 2.5f}, {10.5f, 11}, 1.0f, Ink::Accent);
            p.line({21, 4}, {19, 2.5f}, 1.0f, Ink::Accent);
            p.line({12.5f, 12.5f}, {9.5f, 14}, 1.0f, Ink::Accent);
            p.line({10.5f, 11}, {9.5f, 14}, 1.0f, Ink::Accent);
            return true;
        case 122:  // save as: a disk
            p.rect({5, 4}, {19, 20});
            p.rect_fill({9, 4}, {15, 9}, Ink::Accent);
            p.rect_fill({6, 15}, {18, 19}, Ink::AccentTint35);
            p.line({9, 20}, {9, 15});
            p.line({15, 20}, {15, 15});
            p.line({9, 15}, {15, 15});
            return true;
        default: return false;
    }
}

}  // namespace cad::ui
