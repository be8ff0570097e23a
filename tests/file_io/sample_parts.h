#pragma once
// Part documents for the file tests: ids fixed by their first and last bytes, so texts are
// stable and id order can be named. Built in sample_parts.cpp, once for all the file tests that
// use them (building a whole document inline costs each of them seconds of compile).

#include <cstdint>

#include "cad_core/ids.h"
#include "document/document.h"
#include "sketch/sketch.h"
#include "support/fixed_ids.h"

namespace cad::test {

GeometryRef sample_face(std::uint8_t owner);

// A sketch with one entity of every kind, relations of several shapes and every optional map.
sketch::Sketch sample_sketch(std::uint8_t tag);

// Every member of the document given a value other than its default (the history aside).
Document sample_document();

}  // namespace cad::test
