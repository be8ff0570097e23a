/*
 * Converts STEP input into native part and assembly files, and prepares bodies for STEP export.
 * convert_step_file lets the number of bodies decide between one part and a folder with an
 * assembly; convert_step_manifest makes such a folder from the part files that read_step_manifest
 * has loaded. Both paths wrap STEP text with build_imported_part and save it. A folder must be
 * absent before it is created, and its assembly is saved last, once the parts it refers to exist.
 * Kernel shapes are needed only to count or split bodies, so they are given back along the way.
 */
#include "file_io/step_conversion.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <system_error>

#include <fmt/format.h>

#include "cad_core/bounded_read.h"
#include "cad_core/job_control.h"
#include "document/assembly_doc.h"
#include "document/bodies.h"
#include "document/history.h"
#include "document/materials.h"
#include "document/rebuild_outcome.h"
#include "file_io/assembly_file.h"
#include "file_io/file_kind.h"
#include "file_io/part_file.h"
#include "file_io/step_manifest.h"
#include "geometry/step_text.h"
#include "platform/atomic_file.h"

namespace cad {

namespace {

// The writer's own product name, which says nothing about the part.
constexpr std::string_view kTranslatorName = "Open CASCADE STEP translator";

std::string solidworks_refusal(const std::filesystem::path& path) {
    return fmt::format(
        "{} is a native SolidWorks file: its format is proprietary and cannot be read directly. In SolidWorks use "
        "File > Save As > STEP AP214 (*.step;*.stp), then import that STEP file \u2014 geometry transfers through the "
        "same converter.",
        path.string());
}

// The file's stem when it is present, UTF-8 and not empty.
std::optional<std::string> usable_stem(const std::filesystem::path& path) {
    std::string stem = path.stem().string();
    // The valid prefix must cover the whole stem, because the stem goes into output file names and
    // labels.
    if (stem.empty() || valid_utf8_prefix(stem) != stem.size()) return std::nullopt;
    return stem;
}

// Empty text counts as blank, since all_of holds for an empty range. The unsigned char parameter
// matters: isspace is undefined for the negative values that UTF-8 bytes can have as plain char.
bool is_blank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// The product name the file gives its part, unless it is missing, blank or the writer's own.
std::string part_name(const std::string& text, const std::string& stem) {
    std::optional<std::string> product = read_step_metadata_from_text(text).name;
    // The prefix test also catches the translator's name with more text after it.
    if (product && !is_blank(*product) && !product->starts_with(kTranslatorName)) return *product;
    return stem;
}

// Gives back every handle not yet released, whichever way the conversion ends.
class HandleRelease {
public:
    // Members are initialised in the order of their declaration, so handles_ is already filled
    // when released_ takes its size. Declaring released_ first would break this.
    HandleRelease(GeometryKernel& kernel, std::vector<ShapeHandle> handles)
        : kernel_(kernel), handles_(std::move(handles)), released_(handles_.size(), false) {}
    ~HandleRelease() {
        for (std::size_t i = 0; i < handles_.size(); ++i) release(i);
    }
    // A copy would hold the same handles with flags of its own and release them a second time.
    HandleRelease(const HandleRelease&) = delete;
    HandleRelease& operator=(const HandleRelease&) = delete;

    std::size_t size() const { return handles_.size(); }
    ShapeHandle operator[](std::size_t i) const { return handles_[i]; }
    // May be called repeatedly for the same index: the flag lets only the first call reach the
    // kernel, so the destructor can simply go over all handles.
    void release(std::size_t i) {
        if (released_[i]) return;
        released_[i] = true;
        kernel_.release_shape(handles_[i]);
    }

private:
    GeometryKernel& kernel_;
    std::vector<ShapeHandle> handles_;
    std::vector<bool> released_;
};

// A conversion stopped by its job: the folder it made, and all it wrote there, goes.
std::unexpected<CadError> cancelled_leaving_nothing(const std::filesystem::path& made) {
    std::error_code ec;
    // Callers pass only a folder they created after ensure_target_absent accepted its name, so
    // nothing older is deleted. An error while removing is ignored, and the result is still
    // "cancelled".
    std::filesystem::remove_all(made, ec);
    return std::unexpected(CadError::other("cancelled"));
}

// The source text is embedded unchanged, with no new export by the kernel.
std::expected<ConversionOutcome, CadError> convert_single_body(const std::filesystem::path& folder,
                                                               const std::string& stem, const std::string& name,
                                                               std::string text) {
    auto target = ensure_target_absent(folder, fmt::format("{}.{}", stem, "cadpart"));
    if (!target) return std::unexpected(std::move(target.error()));
    if (auto saved = save_part_file(build_imported_part(name, std::move(text)), *target); !saved)
        return std::unexpected(std::move(saved.error()));
    return conversion_outcome::Part{*target, name};
}

// The source text describes all bodies together, so each body is exported by itself to get a text
// of its own. For gear.step with two bodies, the folder gear_imported receives
// gear_imported-part-1.cadpart, gear_imported-part-2.cadpart and gear_imported.cadasm, and the
// components are labelled gear-1 and gear-2.
std::expected<ConversionOutcome, CadError> convert_bodies(GeometryKernel& kernel, HandleRelease& bodies,
                                                          const std::filesystem::path& folder, const std::string& stem,
                                                          const std::string& name) {
    const std::string folder_name = fmt::format("{}_imported", stem);
    // create_directories reports no error for a folder that already exists, so this check has to
    // come first. Without it, parts would land among older files, and a cancelled job would delete
    // them all.
    auto dir = ensure_target_absent(folder, folder_name);
    if (!dir) return std::unexpected(std::move(dir.error()));
    std::error_code ec;
    std::filesystem::create_directories(*dir, ec);
    if (ec) return std::unexpected(CadError::io(IoError::from_code(ec)));

    AssemblyDoc assembly = new_assembly_document(name);
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        // Asked once per body, so a body already begun is finished first. Cancelling removes the
        // folder, while the error returns below leave it with the files written so far.
        if (job_cancelled()) return cancelled_leaving_nothing(*dir);
        const std::size_t number = i + 1;
        const std::string label = fmt::format("{}-{}", stem, number);
        const std::filesystem::path temporary = *dir / fmt::format(".convert-{}.tmp.step", number);
        auto written = kernel.export_step({bodies[i]}, temporary);
        // An export failure is carried in body_text instead of returned at once, so that the
        // temporary is removed and the shape released on both paths before the error is looked at.
        std::expected<std::string, CadError> body_text = written ? read_text_file_bounded(temporary, kDocumentReadLimit)
                                                                 : std::unexpected(written.error().to_cad_error());
        std::filesystem::remove(temporary, ec);  // a leftover temporary is harmless
        // Released here and not at the end, so that fewer shapes are held as the loop goes on.
        bodies.release(i);
        if (!body_text) return std::unexpected(std::move(body_text.error()));

        const std::string part_file = fmt::format("{}-part-{}.{}", folder_name, number, "cadpart");
        if (auto saved = save_part_file(build_imported_part(label, std::move(*body_text)), *dir / part_file); !saved)
            return std::unexpected(std::move(saved.error()));
        // The bare file name is enough as a relative path, because the assembly is saved in the
        // same folder.
        new_component_instance(assembly, label, RelativePath{part_file});
    }
    const std::filesystem::path output = *dir / fmt::format("{}.{}", folder_name, "cadasm");
    if (auto saved = save_assembly_file(assembly, output); !saved) return std::unexpected(std::move(saved.error()));
    return conversion_outcome::Assembly{output, name, bodies.size()};
}

}  // namespace

std::expected<ConversionOutcome, CadError> convert_step_file(GeometryKernel& kernel,
                                                             const std::filesystem::path& path) {
    auto kind = classify_import_file(path);
    if (!kind) return std::unexpected(std::move(kind.error()));
    // Any kind other than Step gets the SolidWorks advice, so a new ImportKind would need a case
    // of its own here.
    if (*kind != ImportKind::Step) return std::unexpected(CadError::other(solidworks_refusal(path)));

    const std::optional<std::string> stem = usable_stem(path);
    if (!stem) return std::unexpected(CadError::other(fmt::format("{} has no usable file name", path.string())));
    const std::filesystem::path folder = path.parent_path();

    auto text = read_text_file_bounded(path, kDocumentReadLimit);
    if (!text) return std::unexpected(std::move(text.error()));
    // Taken before the text is moved into the single part further down.
    const std::string name = part_name(*text, *stem);

    auto handles = kernel.import_step_bodies(path);
    if (!handles) return std::unexpected(step_read_error_in_words(std::move(handles.error())).to_cad_error());
    // Takes charge of the handles at once, so every return from here on gives them back.
    HandleRelease bodies(kernel, std::move(*handles));
    // Nothing has been written yet, so there is no folder to remove.
    if (job_cancelled()) return std::unexpected(CadError::other("cancelled"));
    if (bodies.size() < 2) {
        // The shapes have served their purpose by giving the count; they go back before the part
        // is saved, and the destructor then finds nothing left to release.
        for (std::size_t i = 0; i < bodies.size(); ++i) bodies.release(i);
        return convert_single_body(folder, *stem, name, std::move(*text));
    }
    return convert_bodies(kernel, bodies, folder, *stem, name);
}

std::expected<ConversionOutcome, CadError> convert_step_manifest(GeometryKernel& kernel,
                                                                 const std::filesystem::path& manifest) {
    const std::optional<std::string> stem = usable_stem(manifest);
    if (!stem) return std::unexpected(CadError::other(fmt::format("{} has no usable file name", manifest.string())));
    // Reading and importing the part files is most of the work; writing the native files the rest.
    std::expected<LoadedStepManifest, CadError> loaded = [&] {
        // The lambda ends this share together with the reading. The loop that writes the parts
        // reports its fractions on the scale of the whole job, from 0.8 upwards, so the share must
        // be gone by then.
        const ProgressShare share(0.0, 0.8);
        return read_step_manifest(kernel, manifest);
    }();
    if (!loaded) return std::unexpected(std::move(loaded.error()));
    // The shapes told that each part file holds one body; the parts carry the text itself, and
    // the shapes go back before the files are written.
    loaded->shapes.clear();

    const std::string folder_name = fmt::format("{}_imported", *stem);
    // As in convert_bodies, the name must be free before the folder is made, since cancelling
    // removes the whole folder.
    auto dir = ensure_target_absent(manifest.parent_path(), folder_name);
    if (!dir) return std::unexpected(std::move(dir.error()));
    std::error_code ec;
    std::filesystem::create_directories(*dir, ec);
    if (ec) return std::unexpected(CadError::io(IoError::from_code(ec)));

    AssemblyDoc assembly = new_assembly_document(*stem);
    std::vector<std::string> part_files(loaded->parts.size());  // per part read: its native part file
    for (std::size_t i = 0; i < loaded->parts.size(); ++i) {
        if (job_cancelled()) return cancelled_leaving_nothing(*dir);
        LoadedStepPart& read = loaded->parts[i];
        // The reader took the part file for a plain name in the manifest's folder, so its stem is
        // one too. The part is named after the file's product, else after the first component's key.
        const std::string key = read.file.stem().string();
        // The search finds a match for each part: read_step_manifest adds a part only while
        // handling a component, and returns successfully only if that component was stored with
        // the part's index. The iterator is therefore used without a test against end.
        const auto first = std::ranges::find(loaded->components, i, &LoadedStepComponent::part);
        const std::string name = part_name(read.text, first->part_key);
        // Only the last extension is replaced: asm.part-A.step becomes asm.part-A.cadpart.
        const std::string file = fmt::format("{}.{}", key, "cadpart");
        if (auto saved = save_part_file(build_imported_part(name, std::move(read.text)), *dir / file); !saved)
            return std::unexpected(std::move(saved.error()));
        part_files[i] = file;
        // With four parts the steps are 0.85, 0.9, 0.95 and 1.0. The division cannot meet zero, as
        // the loop body runs only when there are parts.
        report_job_fraction(0.8 + 0.2 * static_cast<double>(i + 1) / static_cast<double>(loaded->parts.size()));
    }
    // Components that share a part file carry the same part index, so three instances of one bolt
    // refer to a single native file and differ in name and transform.
    for (const LoadedStepComponent& component : loaded->components) {
        const ComponentId id =
            new_component_instance(assembly, component.manifest_name, RelativePath{part_files[component.part]});
        // The id has just been handed out for this assembly, so the lookup is used without a null
        // check.
        find_component(assembly, id)->transform = component.transform;
    }
    const std::filesystem::path output = *dir / fmt::format("{}.{}", folder_name, "cadasm");
    if (auto saved = save_assembly_file(assembly, output); !saved) return std::unexpected(std::move(saved.error()));
    // Counts the placed components, which can be more than the part files written.
    return conversion_outcome::Assembly{output, *stem, loaded->components.size()};
}

std::string describe_step_conversion(const ConversionOutcome& outcome) {
    return std::visit(
        [](const auto& o) -> std::string {
            using T = std::decay_t<decltype(o)>;
            if constexpr (std::is_same_v<T, conversion_outcome::Part>) {
                // The else branch takes whatever is not a Part, so a further alternative in the
                // variant would be worded as an assembly if it had the same members.
                return fmt::format("Converted '{}' to {}", o.name, o.output.string());
            } else {
                return fmt::format("Converted assembly '{}' ({} components) to {}", o.name, o.components,
                                   o.output.string());
            }
        },
        outcome);
}

Document build_imported_part(std::string_view name, std::string step_text) {
    Document part = new_part_document(name);
    // The text is stored without being parsed. In both converters the kernel has already read or
    // written it by this point.
    insert_feature_node(part, "Import1", EmbeddedStep{.label = std::string(name), .step_text = std::move(step_text)});
    return part;
}

std::expected<void, CadError> export_step_file_with_metadata(GeometryKernel& kernel,
                                                             const std::vector<StepExportBody>& bodies,
                                                             const std::filesystem::path& path) {
    // write_step_manifest passes a staging file as the path and removes it when this fails.
    if (auto written = kernel.export_step_with_metadata(bodies, path); !written)
        return std::unexpected(written.error().to_cad_error());
    return {};
}

std::vector<StepExportBody> step_export_bodies(const Document& part, const std::vector<BodyEntry>& bodies) {
    std::vector<StepExportBody> out;
    out.reserve(bodies.size());
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const BodyEntry& body = bodies[i];
        const Appearance look = body_display_color(part, body.body);
        // Bodies are numbered from 1 for body_name, in the order of the input, and only the first
        // three values of the colour are passed on.
        out.push_back(
            {body.shape, body_name(part, body.body, i + 1), Rgb{look.color[0], look.color[1], look.color[2]}});
    }
    return out;
}

}  // namespace cad
