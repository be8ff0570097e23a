#include "file_io/step_manifest.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <map>
#include <set>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "cad_core/bounded_read.h"
#include "cad_core/job_control.h"
#include "file_io/step_conversion.h"
#include "geometry/step_text.h"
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

// A folder open as a descriptor, closed when this goes.
struct OpenFolder {
    int fd = -1;
    OpenFolder() = default;
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    ~OpenFolder() {
        if (fd >= 0) ::close(fd);
    }
};

std::expected<void, CadError> open_folder(const std::filesystem::path& folder, OpenFolder& out) {
    out.fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (out.fd < 0) return std::unexpected(CadError::io_errno(errno));
    return {};
}

// The part files the manifest at `manifest_path` names, when a manifest stands there: the files
// an earlier export to that path wrote, which a new export may write over.
std::set<std::string> part_files_named_by(const std::filesystem::path& manifest_path) {
    std::set<std::string> out;
    auto text = read_text_file_bounded(manifest_path, kDocumentReadLimit);
    if (!text) return out;
    auto manifest = json::parse_text<StepAssemblyManifest>(*text);
    if (!manifest) return out;
    for (const StepAssemblyManifestComponent& component : manifest->components)
        out.insert(component.part_file.native());
    return out;
}

// Why the part file `name` may not be written in the folder open as `folder`, if it may not: a
// link, a file that no earlier manifest names, or something that is not a regular file.
std::optional<std::string> part_target_refusal(int folder, const std::filesystem::path& shown, const std::string& name,
                                               const std::set<std::string>& written_before) {
    struct stat st {};
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return std::nullopt;
        return fmt::format("{} cannot be looked at: {}", shown.string(), IoError::from_errno(errno).message);
    }
    if (S_ISLNK(st.st_mode))
        return fmt::format(
            "{} is a symbolic link, and part files are never written through one; move it away or "
            "choose another name",
            shown.string());
    if (!S_ISREG(st.st_mode))
        return fmt::format("{} is not a regular file; move it away or choose another name", shown.string());
    if (!written_before.contains(name))
        return fmt::format(
            "{} already exists and no earlier export to this manifest wrote it; move it away or "
            "choose another name",
            shown.string());
    return std::nullopt;
}

// Whether `inner` lies inside the folder `outer` (both real paths).
bool is_inside(const std::filesystem::path& inner, const std::filesystem::path& outer) {
    const std::filesystem::path relative = inner.lexically_relative(outer);
    return !relative.empty() && *relative.begin() != ".." && *relative.begin() != ".";
}

// The text of the part file `name` of the folder open as `folder`, whose real path is
// `folder_real`: a regular file inside the folder, a link only when it leads to one there,
// opened without waiting for a writer and without following a link on the way.
std::expected<std::string, CadError> read_part_file(int folder, const std::filesystem::path& folder_real,
                                                    const std::filesystem::path& shown, const std::string& name,
                                                    const std::string& component) {
    const auto refused = [&](std::string_view why) {
        return std::unexpected(
            CadError::other(fmt::format("the part file {} of component \"{}\" {}", shown.string(), component, why)));
    };
    struct stat st {};
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return refused("does not exist");
        return refused("cannot be read: " + IoError::from_errno(errno).message);
    }
    std::string open_name = name;
    if (S_ISLNK(st.st_mode)) {
        char* real = ::realpath(shown.c_str(), nullptr);
        if (!real) return refused("is a symbolic link that leads to no file");
        const std::filesystem::path to(real);
        std::free(real);
        if (!is_inside(to, folder_real))
            return refused(fmt::format("is a symbolic link to {}, outside the manifest's folder", to.string()));
        if (::stat(to.c_str(), &st) != 0) return refused("is a symbolic link that leads to no file");
        open_name = to.lexically_relative(folder_real).string();
    }
    if (!S_ISREG(st.st_mode)) return refused("is not a regular file");
    auto bytes = read_file_bounded_at(folder, open_name, shown, kDocumentReadLimit, false);
    if (!bytes) return refused("cannot be read: " + bytes.error().to_string());
    auto text = utf8_check_input(shown, std::move(*bytes));
    if (!text) return refused("cannot be read: " + text.error().to_string());
    return std::move(*text);
}

// The refusal of a text that does not read as a manifest: when it is no JSON object at all (a
// STEP file of an assembly, say), what the command reads and what takes such a file.
CadError not_a_manifest(const std::filesystem::path& path, std::string_view text, std::string reason) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first != std::string_view::npos && text[first] == '{') return CadError::serialization(std::move(reason));
    const bool step = text.substr(first == std::string_view::npos ? 0 : first).starts_with("ISO-10303-21");
    return CadError::other(fmt::format(
        "{} is {}, not a STEP assembly manifest: Import STEP Assembly reads the .json file that Export STEP "
        "Assembly writes beside its part files. For a STEP file of an assembly use Import SolidWorks, which makes "
        "an assembly of its bodies, or Import STEP, which adds it to a part",
        path.string(), step ? "a STEP file" : "not a JSON file"));
}

}  // namespace

std::expected<void, CadError> write_step_manifest(GeometryKernel& kernel,
                                                  const std::vector<StepAssemblyComponent>& components,
                                                  const std::filesystem::path& manifest_path) {
    if (components.empty()) return std::unexpected(CadError::kernel("STEP assembly has no components"));
    const std::filesystem::path folder = manifest_path.parent_path();
    const std::string stem = part_file_stem(manifest_path);

    // Every key and every target is checked before anything is written.
    std::map<std::string, std::filesystem::path> part_files;
    std::vector<std::pair<const StepAssemblyComponent*, std::filesystem::path>> to_write;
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
        if (part_files.contains(component.part_key)) continue;
        std::filesystem::path file_name = fmt::format("{}.part-{}.step", stem, component.part_key);
        part_files.emplace(component.part_key, file_name);
        to_write.emplace_back(&component, std::move(file_name));
    }
    OpenFolder open;
    if (auto opened = open_folder(folder, open); !opened) return std::unexpected(std::move(opened.error()));
    const std::set<std::string> written_before = part_files_named_by(manifest_path);
    for (const auto& [component, file_name] : to_write) {
        if (auto refusal = part_target_refusal(open.fd, folder / file_name, file_name.native(), written_before))
            return std::unexpected(CadError::other(std::move(*refusal)));
    }

    // Each part file is written into a new file of its own beside its target and renamed over the
    // name: whatever was planted there since the check is replaced, never written through.
    for (const auto& [component, file_name] : to_write) {
        const std::filesystem::path target = folder / file_name;
        auto staged = make_staging_file(target);
        if (!staged) return std::unexpected(std::move(staged.error()));
        auto written = export_step_file_with_metadata(kernel, component->bodies, *staged);
        if (!written) {
            std::error_code ec;
            std::filesystem::remove(*staged, ec);
            return std::unexpected(std::move(written.error()));
        }
        if (auto placed = place_staged_file(*staged, target); !placed)
            return std::unexpected(std::move(placed.error()));
    }

    StepAssemblyManifest manifest{kStepManifestVersion, {}};
    manifest.components.reserve(components.size());
    for (const StepAssemblyComponent& component : components) {
        manifest.components.push_back(StepAssemblyManifestComponent{
            component.id, component.name, component.part_key, part_files.at(component.part_key), component.transform});
    }
    auto text = json::to_pretty_text(manifest);
    if (!text) return std::unexpected(CadError::serialization(text.error().message));
    return write_file_atomically(*text, manifest_path);
}

std::expected<LoadedStepManifest, CadError> read_step_manifest(GeometryKernel& kernel,
                                                               const std::filesystem::path& manifest_path) {
    auto text = read_text_file_bounded(manifest_path, kDocumentReadLimit);
    if (!text) return std::unexpected(std::move(text.error()));
    auto manifest = json::parse_text<StepAssemblyManifest>(*text);
    if (!manifest) return std::unexpected(not_a_manifest(manifest_path, *text, manifest.error().to_string()));
    if (manifest->format_version != kStepManifestVersion) {
        return std::unexpected(CadError::serialization(
            fmt::format("unsupported STEP assembly manifest version {}", manifest->format_version)));
    }

    // Refused before anything is read: a part file must be a name inside the manifest's folder.
    for (const StepAssemblyManifestComponent& component : manifest->components) {
        if (!is_plain_file_name(component.part_file.native())) {
            return std::unexpected(
                CadError::serialization(fmt::format("STEP assembly component {} names the part file {:?}, which is not "
                                                    "a file name in the manifest's folder",
                                                    component.id.debug(), component.part_file.native())));
        }
    }

    const std::filesystem::path folder = manifest_path.parent_path();
    OpenFolder open;
    if (auto opened = open_folder(folder, open); !opened) return std::unexpected(std::move(opened.error()));
    std::error_code ec;
    const std::filesystem::path folder_real = std::filesystem::canonical(folder.empty() ? "." : folder, ec);
    if (ec) return std::unexpected(CadError::io(IoError::from_code(ec)));

    std::set<std::string> distinct;
    for (const StepAssemblyManifestComponent& component : manifest->components)
        distinct.insert(component.part_file.native());

    LoadedStepManifest loaded{{}, {}, OwnedShapes(kernel)};
    std::map<std::string, std::size_t> read;  // part file name -> place in loaded.parts
    loaded.components.reserve(manifest->components.size());
    for (StepAssemblyManifestComponent& component : manifest->components) {
        if (job_cancelled()) return std::unexpected(CadError::other("cancelled"));
        const std::string& name = component.part_file.native();
        auto known = read.find(name);
        if (known == read.end()) {
            const std::filesystem::path part = folder / component.part_file;
            auto part_text = read_part_file(open.fd, folder_real, part, name, component.name);
            if (!part_text) return std::unexpected(std::move(part_text.error()));
            auto imported = kernel.import_step_text(*part_text);
            if (!imported) {
                return std::unexpected(CadError::other(
                    fmt::format("the part file {} of component \"{}\" does not read as "
                                "STEP: {}",
                                part.string(), component.name, imported.error().to_cad_error().to_string())));
            }
            for (ShapeHandle handle : *imported) loaded.shapes.add(handle);
            if (imported->size() != 1) {
                return std::unexpected(CadError::kernel(
                    fmt::format("STEP part {} imported as {} shapes, expected one", part.string(), imported->size())));
            }
            StepMetadata metadata = read_step_metadata_from_text(*part_text);
            loaded.parts.push_back(LoadedStepPart{part, std::move(*part_text), imported->front(),
                                                  std::move(metadata.name), metadata.colour});
            known = read.emplace(name, loaded.parts.size() - 1).first;
            report_job_fraction(static_cast<double>(read.size()) / static_cast<double>(distinct.size()));
        }
        const LoadedStepPart& part = loaded.parts[known->second];
        std::string shown = part.product_name && !part.product_name->empty() ? *part.product_name : component.name;
        loaded.components.push_back(LoadedStepComponent{
            component.id, std::move(shown), std::move(component.name), std::move(component.part_key), part.file,
            known->second, part.shape, part.product_name, part.colour, component.transform});
    }
    return loaded;
}

}  // namespace cad
