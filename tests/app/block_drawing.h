#pragma once
// A drawing of the block for the drawing-mode program tests: the block part saved, rebuilt on
// the real kernel, its top view projected with hidden lines onto an engineering A3 sheet and
// saved as block.caddraw beside it; the sheet points the tools pick by; and a poll of the
// program's status line.
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "block_part.h"
#include "document/rebuild.h"
#include "drawing/drawing_geometry.h"
#include "drawing/drawing_sheets.h"
#include "features/evaluator.h"
#include "file_io/drawing_file.h"
#include "file_io/drawing_sources.h"
#include "file_io/part_file.h"
#include "geometry/occt/occt_kernel.h"
#include "qa_run.h"

namespace cad::test {

namespace fs = std::filesystem;

// The block's top view on an engineering A3 sheet, its edges on the VISIBLE and HIDDEN layers,
// the part recorded as the sheet's source.
struct BlockDrawing {
    fs::path part;
    fs::path drawing;
    DrawingDocument document;
};

// `adjust` changes the page before it is saved (a stale flag, dimensions, a scale).
BlockDrawing make_block_drawing(const fs::path& dir, const std::function<void(DrawingSheetPage&)>& adjust = {});

// The longest straight visible edge of the view in the sheet points the tools pick by: its two
// ends and a label point beside its middle.
struct SheetEdge {
    Point2 a, b, label;
};
SheetEdge longest_edge(const DrawingSheetPage& page);

// The status line once a condition holds, polling the program.
std::string status_when(QaRun& qa, const std::function<bool(const std::string&)>& done);

}  // namespace cad::test
