#pragma once
// A DXF import under way for one tab: the file, and the read and conversion running on a thread
// of their own, so that the window keeps drawing while a large file is read. Parked with its tab;
// dropping it leaves the read to end on its own thread (every read is bounded by the reader's
// limits), its answer unread.

#include <expected>
#include <filesystem>

#include "cad_core/error.h"
#include "file_io/dxf_import.h"
#include "ui/worker/background_job.h"

namespace cad::ui {

struct PendingDxfImport {
    std::filesystem::path path;
    BackgroundJob<std::expected<DxfSketchImport, CadError>> read;
};

}  // namespace cad::ui
