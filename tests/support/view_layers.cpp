/*
 * Appends to the caller's vector; the returned reference may dangle after the next append.
 */
#include "support/view_layers.h"

#include <algorithm>
#include <cmath>

namespace cad {

Layer& push_view_layer(std::vector<Layer>& layers, std::string name) {
    layers.push_back(Layer{std::move(name), {}});
    return layers.back();
}

}  // namespace cad
