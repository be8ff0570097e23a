/*
 * Allocates a fresh, empty row list per call, never null.
 */
#include "ui/assembly/core/mates_index.h"

namespace cad::ui {

std::shared_ptr<const std::vector<MateRowText>> no_mate_rows() {
    return std::make_shared<const std::vector<MateRowText>>();
}

}  // namespace cad::ui
