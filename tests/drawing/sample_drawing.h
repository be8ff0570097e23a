#pragma once
// A drawing document that holds every drawing record at least once, with values a careless
// codec would lose: every entity, view definition, dimension kind, tolerance and annotation
// kind, both source kinds, a BOM, standard views with Eye frames, shading, origins keyed 12 and
// 3, the centre point index, a non-ASCII detail label, texts with quotes and non-ASCII
// characters. Ids are fixed, so its text is the same on every run. Tests of the drawing file
// forms build on it; plain values, built in sample_drawing.cpp once for the tests that use them.

#include <cstdint>
#include <limits>
#include <string>

#include "drawing/drawing_ir.h"
#include "support/fixed_ids.h"

namespace cad::test {

DrawingSheet sample_sheet_geometry();

std::vector<DrawingView> sample_views();

std::vector<Dimension> sample_dimensions();

DrawingAnnotations sample_annotations();

// Two pages: the first holds everything, the second is a part drawing's plain page.
DrawingDocument sample_drawing();

}  // namespace cad::test
