#pragma once
// A STEP assembly manifest: an assembly split into one STEP file per distinct part, beside a
// small JSON file that lists every component with its id, name, part key, part file and
// placement. Writing exports the part files and then the manifest; reading imports each part
// file the components name into the kernel, once however many components name it. Export STEP
// Assembly (on the window's thread) and Import STEP Assembly (on a thread of its own, reporting
// its progress to the job it runs for and stopping when that job is cancelled) call them.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/ids.h"
#include "document/assembly_doc.h"
#include "document/assembly_doc_json.h"
#include "file_io/step_conversion.h"
#include "geometry/kernel.h"
#include "geometry/owned_shape.h"
#include "json/describe.h"

namespace cad {

// The manifest's file form.
struct StepAssemblyManifestComponent {
    ComponentId id;
    std::string name;
    std::string part_key;             // components with equal keys share one part file
    std::filesystem::path part_file;  // the file name alone, relative to the manifest's folder
    Transform transform;
    friend bool operator==(const StepAssemblyManifestComponent&, const StepAssemblyManifestComponent&) = default;
};

struct StepAssemblyManifest {
    std::uint32_t format_version = 0;
    std::vector<StepAssemblyManifestComponent> components;
    friend bool operator==(const StepAssemblyManifest&, const StepAssemblyManifest&) = default;
};

template <int = 0>
constexpr auto json_description(json::Tag<StepAssemblyManifestComponent>) {
    using namespace json;
    return record<StepAssemblyManifestComponent>("StepAssemblyManifestComponent",
                                                 required("id", &StepAssemblyManifestComponent::id),
                                                 required("name", &StepAssemblyManifestComponent::name),
                                                 required("part_key", &StepAssemblyManifestComponent::part_key),
                                                 required("part_file", &StepAssemblyManifestComponent::part_file),
                                                 required("transform", &StepAssemblyManifestComponent::transform));
}

template <int = 0>
constexpr auto json_description(json::Tag<StepAssemblyManifest>) {
    using namespace json;
    return record<StepAssemblyManifest>("StepAssemblyManifest",
                                        required("format_version", &StepAssemblyManifest::format_version),
                                        required("components", &StepAssemblyManifest::components));
}

inline constexpr std::uint32_t kStepManifestVersion = 1;

// One component to write: its bodies live in the kernel, in its own frame. A part of several
// bodies (or a sub-assembly) writes them all into its one part file, which reads back as one
// shape; the bodies of the first component of a key are the ones written.
struct StepAssemblyComponent {
    ComponentId id;
    std::string name;
    std::string part_key;
    std::vector<StepExportBody> bodies;  // each with its product name and colour
    Transform transform;
};

// One part file read: its text and the one shape it imported as.
struct LoadedStepPart {
    std::filesystem::path file;  // joined to the manifest's folder
    std::string text;
    ShapeHandle shape;
    std::optional<std::string> product_name;  // as the part file holds it
    std::optional<Rgb> colour;                // as the part file holds it
};

// One component read back, with what its part file gave.
struct LoadedStepComponent {
    ComponentId id;
    std::string name;           // the part file's product name when it has one, else the manifest's
    std::string manifest_name;  // the component's own name, as the manifest gives it
    std::string part_key;
    std::filesystem::path part_file;  // the part file read, joined to the manifest's folder
    std::size_t part = 0;             // its part file's place in LoadedStepManifest::parts
    ShapeHandle shape;                // its part file's shape, shared by every component naming it
    std::optional<std::string> product_name;
    std::optional<Rgb> colour;
    Transform transform;
};

// A manifest read back: each part file once, in the order the components first name them, and
// the components in order. The shapes are given back when this goes.
struct LoadedStepManifest {
    std::vector<LoadedStepPart> parts;
    std::vector<LoadedStepComponent> components;
    OwnedShapes shapes;
};

// Writes "{stem}.part-{key}.step" once per distinct key into the manifest's folder ("assembly"
// when the manifest path has no usable stem), then the manifest. A part file is written only as
// a new file or over one that the manifest it replaces names (the part files of an earlier
// export to that manifest), and never through a symbolic link: a link of a part file's name, a
// file of that name that no earlier manifest there names, and anything there that is not a
// regular file are refused before any file is written, naming the file and what to do. So are an
// empty list, an empty key and a key that is not a plain file name (a separator, NUL, "." or
// "..", a root). Part files written before a kernel failure stay, and no manifest is written then.
std::expected<void, CadError> write_step_manifest(GeometryKernel& kernel,
                                                  const std::vector<StepAssemblyComponent>& components,
                                                  const std::filesystem::path& manifest_path);

// The manifest's components in order, each part file read once and imported as exactly one
// shape. A part file that is not a plain file name in the manifest's folder refuses the manifest
// before anything is read. Part files are read only as regular files inside the manifest's
// folder, opened without waiting: one that is missing, a link that leads outside the folder (or
// to nothing), and a FIFO, device or folder are refused naming the file and its component. A
// text that is not a manifest (a STEP file of an assembly, say) is refused saying what the
// command reads and what takes such a file. Between part files the calling thread's job is told
// the fraction done and looked at: a cancelled job ends the read with "cancelled". On failure
// every shape imported so far is released again.
std::expected<LoadedStepManifest, CadError> read_step_manifest(GeometryKernel& kernel,
                                                               const std::filesystem::path& manifest_path);

}  // namespace cad
