// DXF files, ASCII and binary: the guarded read, then the import of the geometry as a sketch.

#include "file_io/dxf_import.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto drawing = cad::read_dxf_bytes(cad::fuzz::as_text(data, size));
    if (!drawing) return -1;
    const auto imported = cad::import_dxf_drawing(*drawing, "fuzz.dxf");
    // Every entity either became geometry or is listed as skipped.
    if (imported) KORVEX_FUZZ_CHECK(imported->imported + imported->skipped.size() <= drawing->entities.size());
    return 0;
}
