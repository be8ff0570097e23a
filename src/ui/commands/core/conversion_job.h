#pragma once
// A conversion of an outside file into native files under way (Import STEP Assembly, Import
// SolidWorks): reading the part files and writing the parts takes seconds for a large assembly,
// so it runs on a thread of its own with its job's progress and Cancel on the status line, and the
// frame after it ends opens what it wrote. One at a time for the whole window; the interface
// thread owns the record, the thread only the source path and the kernel it was given.

#include <chrono>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "cad_core/error.h"
#include "file_io/step_conversion.h"
#include "geometry/kernel.h"
#include "ui/worker/background_job.h"

namespace cad::ui {

struct AppState;

using ConvertFile = std::expected<ConversionOutcome, CadError> (*)(GeometryKernel&, const std::filesystem::path&);

struct PendingConversion {
    std::filesystem::path source;
    std::string failed;  // the status text's start when it fails ("STEP assembly import failed: ")
    std::chrono::steady_clock::time_point started;
    BackgroundJob<std::expected<ConversionOutcome, CadError>> job;
};

// The conversion under way, or null.
const PendingConversion* pending_conversion();

// Converts `source` with `convert`: on a thread of its own when the window can be woken, else at
// once. While one runs another is refused with "Converting {source}; wait for it to finish". The
// status says "Converting {source}" meanwhile; at the end it gives the conversion's summary (the
// files written open in tabs) or `failed` and the reason.
void start_conversion(AppState& app, const std::filesystem::path& source, std::string_view failed, ConvertFile convert);

// Takes the conversion's answer once it is there (with `wait`, waits for it) and opens what it
// wrote; false while none ended.
bool finish_conversion(AppState& app, bool wait = false);

// The status line's Cancel: stops the conversion (the folder it was writing goes) and says
// "Import stopped: {source}"; false when none runs.
bool stop_conversion(AppState& app);

}  // namespace cad::ui
