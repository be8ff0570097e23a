#pragma once
// What font a label of the headless interface was drawn in, read from its accessibility node: a
// one-line label is as tall as its font, so the heading style's labels stand taller than the
// body text around them. For the tests that a section title is drawn as a heading.

#include <string_view>

#include "ui/kit/test_context.h"

namespace cad::test {

// Whether the label of exactly that text, in the last frame, is one line of the heading style's
// font (not of the body's); false when no label of that text was drawn.
bool drawn_as_heading(ui::TestUi& ui, std::string_view text);

}  // namespace cad::test
