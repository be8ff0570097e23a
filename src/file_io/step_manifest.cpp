#include "file_io/step_manifest.h"

#include <map>
#include <string_view>

#include <fmt/format.h>

#include "cad_core/bounded_read.h"
#include "file_io/step_conversion.h"
#include "json/io.h"
#include "platform/atomic_file.h"

namespace cad {

namespace {

// The stem of the part files: the manifest's own, or "assembly" when it has none that is text.
std::string part_file_stem(const std::filesystem::path& manifest_path) {
    std::string stem = manifest_path.stem().string();
    if (stem.empty() || valid_utf8_prefix(stem) != stem.size()) return "assembly";
    return stem;
}

// Whether `text` can stand alone as one name inside a folder: no separator of either system, no
// NUL, not "." or "..", and no root or drive. Keys go into part file names and part files are
// joined to the manifest's folder, so anything else could reach outside that folder.
bool is_plain_file_name(std::string_view text) {
    if (text.empty() || text == "." || text == "..") return false;
    if (text.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) return false;
    return !std::filesystem::path(text).has_root_path();
}

}  // namespace

std::expected<void, CadError> write_step_manifest(GeometryKernel& kernel,
                                                  const std::vector<StepAssemblyComponent>& components,
                                                  const std::filesystem::path& manifest_path) {
    if (components.empty()) return std::unexpected(CadError::kernel("STEP assembly has no components"));
    const std::filesystem::path folder = manifest_path.parent_path();
    const std::string stem = part_file_stem(manifest_path);

    std::map<std::string, std::filesystem::path> part_files;
    StepAssemblyManifest manifest{kStepManifestVersion, {}};
    manifest.components.reserve(components.size());
    for (const StepAssemblyComponent& component : components) {
        if (component.bodies.empty()) {
            return std::unexpected(
                CadError::kernel(fmt::format("STEP assembly component {} has no bodies", component.id.debug())));
        }
        if (component.part_key.empty()) {
            return std::unexpected(CadError::kernel(
                fmt::format("STEP assembly component {} has an empty part key", component.id.debug())));
        }
        if (!is_plain_file_name(component.part_key)) {
            return std::unexpected(CadError::kernel(
                fmt::format("STEP assembly component {} has the part key {:?}, which cannot be part of a file name",
                            component.id.debug(), component.part_key)));
        }
        auto it = part_files.find(component.part_key);
        if (it == part_files.end()) {
            const std::filesystem::path target = folder / fmt::format("{}.part-{}.step", stem, component.part_key);
            auto written = export_step_file_with_metadata(kernel, component.bodies, target);
            if (!written) return std::unexpected(std::move(written.error()));
            std::filesystem::path file_name = target.has_filename() ? target.filename() : target;
            it = part_files.emplace(component.part_key, std::move(file_name)).first;
        }
        manifest.components.push_back(StepAssemblyManifestComponent{component.id, component.name, component.part_key,
                                                                    it->second, component.transform});
    }

    auto text = json::to_pretty_text(manifest);
    if (!text) return std::unexpected(CadError::serialization(text.error().message));
    return write_file_atomically(*text, manifest_path);
}

std::expected<std::vector<LoadedStepComponent>, CadError> read_step_manifest(
    GeometryKernel& kernel, const std::filesystem::path& manifest_path) {
    auto text = read_text_file_bounded(manifest_path, kDocumentReadLimit);
    if (!text) return std::unexpected(std::move(text.error()));
    auto manifest = json::parse_text<StepAssemblyManifest>(*text);
    if (!manifest) return std::unexpected(CadError::serialization(manifest.error().to_string()));
    if (manifest->format_version != kStepManifestVersion) {
        return std::unexpected(CadError::serialization(
            fmt::format("unsupported STEP assembly manifest version {}", manifest->format_version)));
    }

    // Refused before anything is imported: a part file must be a name inside the manifest's folder.
    for (const StepAssemblyManifestComponent& component : manifest->components) {
        if (!is_plain_file_name(component.part_file.native())) {
            return std::unexpected(
                CadError::serialization(fmt::format("STEP assembly component {} names the part file {:?}, which is not "
                                                    "a file name in the manifest's folder",
                                                    component.id.debug(), component.part_file.native())));
        }
    }

    const std::filesystem::path folder = manifest_path.parent_path();
    std::vector<LoadedStepComponent> loaded;
    loaded.reserve(manifest->components.size());
    // A failed read hands nothing back, so the shapes imported so far are given back here.
    const auto fail = [&](CadError error, const std::vector<ShapeHandle>& pending = {}) {
        for (const LoadedStepComponent& done : loaded) kernel.release_shape(done.shape);
        for (ShapeHandle handle : pending) kernel.release_shape(handle);
        return std::unexpected(std::move(error));
    };
    for (StepAssemblyManifestComponent& component : manifest->components) {
        const std::filesystem::path part = folder / component.part_file;
        auto imported = import_step_file_with_metadata(kernel, part);
        if (!imported) return fail(std::move(imported.error()));
        if (imported->handles.size() != 1) {
            return fail(CadError::kernel(fmt::format("STEP part {} imported as {} shapes, expected one", part.string(),
                                                     imported->handles.size())),
                        imported->handles);
        }
        std::string name = imported->name && !imported->name->empty() ? *imported->name : component.name;
        loaded.push_back(LoadedStepComponent{component.id, std::move(name), std::move(component.name),
                                             std::move(component.part_key), part, imported->handles.front(),
                                             std::move(imported->name), imported->colour, component.transform});
    }
    return loaded;
}

std::expected<StepImport, CadError> import_step_file_with_metadata(GeometryKernel& kernel,
                                                                   const std::filesystem::path& path) {
    auto imported = kernel.import_step_with_metadata(path);
    if (!imported) return std::unexpected(imported.error().to_cad_error());
    return std::move(*imported);
}

}  // namespace cad
