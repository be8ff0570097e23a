#pragma once
// A DXF import under way for one tab: the file, and the read and conversion running on a thread
// of their own, so that the window keeps drawing while a large file is read. Parked with its tab;
// dropping it waits for the thread (every read is bounded by the reader's limits).

#include <expected>
#include <filesystem>
#include <future>
#include <thread>

#include "cad_core/error.h"
#include "file_io/dxf_import.h"

namespace cad::ui {

struct PendingDxfImport {
    std::filesystem::path path;
    std::future<std::expected<DxfSketchImport, CadError>> result;
    std::jthread thread;  // last: joined before the future goes
};

}  // namespace cad::ui
