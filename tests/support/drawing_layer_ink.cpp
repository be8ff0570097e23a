/*
 * Finds a layer's pen by name and returns its ink, falling back to Dark.
 */
#include "support/drawing_layer_ink.h"

#include <string>
#include <variant>
#include "cad_core/unicode.h"
#include "drawing/drawing_geometry.h"
#include "drawing/view_edge_lists.h"

namespace cad {

InkRole layer_ink(std::string_view layer_name) {
    const auto pen = layer_pen(layer_name);
    return pen ? pen->ink : InkRole::Dark;
}

}  // namespace cad
