/*
 * Builds the four corners of a turned text from its anchor, estimated width and height, then takes
 * their axis-aligned bounds.
 */
#include "support/text_box.h"

#include <cmath>

namespace cad {

SheetBox text_box(const drawing_entity::Text& text, double scale) {
    // Only the anchor is scaled; width and height stay as they are.
    const Point2 anchor{text.position.x * scale, text.position.y * scale};
    const double width = text_run_width(text.value, text.height);
    const Point2 u{std::cos(text.rotation), std::sin(text.rotation)};
    // v is u turned a quarter turn: at rotation π/2, width 10, height 2 and anchor (0, 0), the box
    // runs from (-2, 0) to (0, 10).
    const Point2 v{-u.y, u.x};
    const Point2 along{width * u.x, width * u.y};
    const Point2 up{text.height * v.x, text.height * v.y};
    const Point2 corners[] = {anchor,
                              {anchor.x + along.x, anchor.y + along.y},
                              {anchor.x + up.x, anchor.y + up.y},
                              {anchor.x + along.x + up.x, anchor.y + along.y + up.y}};
    SheetBox box{corners[0], corners[0]};
    // fmin and fmax let a NaN give way to the other operand.
    for (const Point2& p : corners) {
        box.min = {std::fmin(box.min.x, p.x), std::fmin(box.min.y, p.y)};
        box.max = {std::fmax(box.max.x, p.x), std::fmax(box.max.y, p.y)};
    }
    return box;
}

}  // namespace cad
