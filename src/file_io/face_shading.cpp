/*
 * The function body is empty, so callers get their layers back unchanged.
 */
#include "file_io/face_shading.h"

namespace cad {

void face_shading_layer(std::vector<Layer>&, std::span<const DrawingView>, std::span<const ViewShading>) {}

}  // namespace cad
