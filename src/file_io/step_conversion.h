#pragma once
// Turning a STEP file into native files beside it: one body becomes one part file, several bodies
// a folder holding one part file per body and an assembly placing them. Each new part carries its
// geometry as STEP text inside the part, so it no longer needs the file it came from. Also the
// kernel's two STEP calls with names and colours, with the kernel's error as a CadError.
// Runs on the calling thread; the kernel serialises its own work.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cad_core/error.h"
#include "document/document.h"
#include "geometry/kernel.h"

namespace cad {

struct BodyEntry;

namespace conversion_outcome {

// One part file was written.
struct Part {
    std::filesystem::path output;
    std::string name;
    friend bool operator==(const Part&, const Part&) = default;
};

// A folder with part files and an assembly file was written; `output` is the assembly file.
struct Assembly {
    std::filesystem::path output;
    std::string name;
    std::uint64_t components = 0;
    friend bool operator==(const Assembly&, const Assembly&) = default;
};

}  // namespace conversion_outcome

using ConversionOutcome = std::variant<conversion_outcome::Part, conversion_outcome::Assembly>;

// Converts the STEP file at `path`. Refuses files of the other system with advice, files that
// are neither STEP nor that, a file without a usable name and an output that already exists.
// Only new files are written; those written before a failure stay.
std::expected<ConversionOutcome, CadError> convert_step_file(GeometryKernel& kernel, const std::filesystem::path& path);

// Turns a STEP assembly manifest into native files beside it: a folder "{stem}_imported" holding
// one part file per part file the manifest names (its geometry embedded as STEP text, named
// after the file's product) and an assembly "{stem}_imported.cadasm" placing one component per
// manifest component, under its manifest name, where the manifest puts it. Refuses what
// read_step_manifest refuses, a
// manifest without a usable name and an output that already exists.
std::expected<ConversionOutcome, CadError> convert_step_manifest(GeometryKernel& kernel,
                                                                 const std::filesystem::path& manifest);

// "Converted '{name}' to {output}" or "Converted assembly '{name}' ({n} components) to {output}".
std::string describe_step_conversion(const ConversionOutcome& outcome);

// A new part named `name` holding one embedded STEP feature "Import1" labelled `name`.
Document build_imported_part(std::string_view name, std::string step_text);

// The STEP records of every rebuilt body of the part, hidden ones included, each named and
// coloured as the part shows it.
std::vector<StepExportBody> step_export_bodies(const Document& part, const std::vector<BodyEntry>& bodies);

// The kernel's STEP export with names and colours; a kernel failure is a Kernel error with the
// kernel's text.
std::expected<void, CadError> export_step_file_with_metadata(GeometryKernel& kernel,
                                                             const std::vector<StepExportBody>& bodies,
                                                             const std::filesystem::path& path);

}  // namespace cad
