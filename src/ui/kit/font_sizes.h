#pragma once
// The sizes the font system bakes: half points from 4 to 200, and the body size for a size that is
// not a positive number. Every atlas that bakes from it (the interface's, a drawing sheet's) keys
// its sizes by this, so a request finds the size another atlas baked it at.

namespace cad::ui {

float snap_font_size(float points);

}  // namespace cad::ui
