#pragma once
// The switch of the side a section view keeps, for the tests of the section settings: the
// viewport's section controls offer the plane and the offset and keep the side, so only the tests
// flip it.

#include "ui/state/document_session.h"

namespace cad::ui {

// Flips the kept side, dropping the section clips and the section status text.
void toggle_section_option(DocumentSession& state);

}  // namespace cad::ui
