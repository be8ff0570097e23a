/*
 * Works out the drawing sources of assembly components, going down through nested assemblies. For
 * each file a model already loaded is preferred to reading the disk, and the results are gathered
 * per assembly and handed to make_assembly_drawing_source. The recursion runs between sub_assembly
 * and nested, which share a stack of open assembly files to stop cycles and excessive depth.
 */
#include "file_io/drawing_component_sources.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <set>
#include <vector>

#include "document/relative_paths.h"
#include "file_io/assembly_file.h"
#include "file_io/file_kind.h"
#include "file_io/part_file.h"

namespace cad {

namespace {

// As deep as the component models themselves are loaded.
constexpr std::size_t kMaxNesting = 8;

using FoundSource = std::optional<std::expected<DrawingSource, CadError>>;

// Finds the sources of the files below a sub-assembly: from the tab's loaded model of the file
// when there is one, so that a file placed both directly and inside a sub-assembly is recorded
// with one fingerprint, else from the file as it is on disk.
class NestedSources {
public:
    explicit NestedSources(const ComponentModelCache* loaded) : loaded_(loaded) {}

    // Matches on the path alone, whatever configuration the model was loaded with. Null means no
    // cache or no match.
    const ComponentModel* loaded_model(const std::filesystem::path& file) const {
        if (!loaded_) return nullptr;
        for (const auto& [key, model] : *loaded_)
            if (same_component_path(key.path, file)) return &model;
        return nullptr;
    }

    // Empty means there is no answer, which differs from an error: here, an assembly model that
    // carries no assembly document.
    FoundSource from_model(const ComponentModel& model, const std::filesystem::path& file) {
        if (!model.is_assembly) return make_drawing_source(model.document, file);
        if (!model.assembly) return std::nullopt;
        return sub_assembly(*model.assembly, file);
    }

    std::expected<DrawingSource, CadError> sub_assembly(const AssemblyDoc& assembly,
                                                        const std::filesystem::path& path) {
        auto absolute = absolute_path_lexically(path);
        if (!absolute) return std::unexpected(std::move(absolute.error()));
        // The absolute path is pushed so that nested can recognise this file if a component leads
        // back to it.
        stack_.push_back(*absolute);
        const std::filesystem::path base = base_folder_of(*absolute);

        KnownDrawingSources known;
        std::set<std::filesystem::path> tried;  // each file is looked at once, found or not
        for (const ComponentInstance& component : assembly.components) {
            if (component.suppressed) continue;
            const std::filesystem::path file = resolve_relative_path(component.part_path.path.native(), base);
            if (!tried.insert(file).second) continue;
            FoundSource found = nested(file);
            // Files without an answer and files that failed are both left out of the lookup
            // instead of failing the whole assembly.
            if (found && *found) known.emplace(file, std::move(**found));
        }
        stack_.pop_back();
        return make_assembly_drawing_source(assembly, *absolute, known_sources_lookup(known));
    }

private:
    FoundSource nested(const std::filesystem::path& file) {
        const bool assembly_file = has_extension_ignore_case(file, "cadasm");
        if (assembly_file) {
            // Only assemblies can form a cycle, so parts skip this test. It comes before the cache
            // lookup because a loaded model is descended into as well.
            const bool reentered = std::any_of(stack_.begin(), stack_.end(), [&](const std::filesystem::path& open) {
                return same_component_path(open, file);
            });
            if (reentered || stack_.size() >= kMaxNesting) return std::nullopt;
        }
        if (const ComponentModel* model = loaded_model(file)) return from_model(*model, file);
        if (assembly_file) {
            auto sub = load_assembly_file(file);
            if (!sub) return std::unexpected(std::move(sub.error()));
            return sub_assembly(*sub, file);
        }
        auto part = load_part_file(file);
        if (!part) return std::unexpected(std::move(part.error()));
        return make_drawing_source(*part, file);
    }

    const ComponentModelCache* loaded_;
    std::vector<std::filesystem::path> stack_;  // the sub-assemblies being gone through
};

}  // namespace

std::expected<DrawingSource, CadError> sub_assembly_drawing_source(const AssemblyDoc& assembly,
                                                                   const std::filesystem::path& path,
                                                                   const ComponentModelCache* loaded) {
    NestedSources sources(loaded);
    return sources.sub_assembly(assembly, path);
}

// The lookup keeps a reference to the cache, which must outlive it. Each call starts with a new,
// empty stack, so one lookup leaves nothing behind for the next.
ComponentSourceLookup loaded_component_source_lookup(const ComponentModelCache& cache) {
    return {[&cache](const std::filesystem::path& component) -> FoundSource {
        NestedSources sources(&cache);
        const ComponentModel* model = sources.loaded_model(component);
        if (!model) return std::nullopt;
        return sources.from_model(*model, component);
    }};
}

}  // namespace cad
