#pragma once
// Assembly files (.cadasm): UTF-8 JSON holding one envelope {format_version, assembly}, written
// in the part files' text form. The writer refuses placements that cannot be used and proves the
// text opens again before anything reaches the disk; the reader takes versions 1 and 2 and clears
// appearances that only restate the default. Every assembly save and open goes through here.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/ids.h"
#include "document/assembly_doc.h"
#include "json/error.h"

namespace cad {

struct AssemblyFile {
    std::uint32_t format_version = 0;
    AssemblyDoc assembly;
    friend bool operator==(const AssemblyFile&, const AssemblyFile&) = default;
};

// Every assembly is written with this version; 1 and 2 are read.
inline constexpr std::uint32_t kAssemblyFormatVersion = 2;
inline constexpr std::uint32_t kNewestReadableAssemblyVersion = 2;

// One component whose part did not load.
struct PartLoadFailure {
    std::filesystem::path path;  // the part path resolved against the assembly's folder
    std::string message;         // the part loader's error as shown to the user
    ComponentId component;
    friend bool operator==(const PartLoadFailure&, const PartLoadFailure&) = default;
};

struct AssemblyWithParts {
    AssemblyDoc assembly;
    std::vector<PartLoadFailure> failures;  // in component order; empty when every part loads
    std::size_t defaulted_numbers = 0;      // numbers the assembly file held as null (load_assembly_file)
};

// The file text (no line feed after the last "}"), or a Serialization error: "component '{}' has
// an invalid placement" for the first component whose transform is unusable, the writer's
// message, or "assembly cannot be reopened: {reader's error}". The assembly is not changed.
std::expected<std::string, CadError> serialize_assembly_file(const AssemblyDoc& assembly);

// serialize_assembly_file, then the atomic write; a failed save leaves the target untouched.
std::expected<void, CadError> save_assembly_file(const AssemblyDoc& assembly, const std::filesystem::path& path);

// The envelope of a whole text, exactly as written (no version check, no normalisation).
// A number the file holds as null reads as its member's default; `defaulted` counts them.
std::expected<AssemblyFile, json::JsonReadError> parse_assembly_file_text(std::string_view text,
                                                                          std::size_t* defaulted = nullptr);

// The assembly at `path`: read whole (at most 1 GiB), version probed and checked before the full
// read (a file of another kind is named as such), placements checked and default appearances
// cleared.
std::expected<AssemblyDoc, CadError> load_assembly_file(const std::filesystem::path& path,
                                                        std::size_t* defaulted = nullptr);

// load_assembly_file, then a test load of every part the components name, each distinct file
// read once. A part that fails is reported, not an error of the whole load.
std::expected<AssemblyWithParts, CadError> load_assembly_with_parts(const std::filesystem::path& path);

}  // namespace cad
