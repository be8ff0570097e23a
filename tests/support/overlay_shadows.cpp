/*
 * Returns fixed opaque colours chosen by the theme flag alone, the pair and the single colour
 * being independent of each other.
 */
#include "support/overlay_shadows.h"

namespace cad::ui {

std::pair<Color32, Color32> shadow_pair(bool dark) {
    if (dark) return {Color32::opaque(4, 6, 11), Color32::opaque(0, 2, 7)};
    return {Color32::opaque(212, 219, 227), Color32::opaque(188, 195, 203)};
}

Color32 shadow_single(bool dark) { return dark ? Color32::opaque(2, 4, 9) : Color32::opaque(200, 207, 215); }

}  // namespace cad::ui
