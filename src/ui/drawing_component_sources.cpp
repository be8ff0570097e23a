/*
 * Builds drawing sources for the components of an assembly, either from files on disk or from
 * models already loaded in the cache. The file route walks sub-assemblies recursively, gathers one
 * source per component file and hands them to the assembly's own source as a lookup. The cache
 * route matches a component path to a loaded model and passes a sub-assembly on to the file route.
 */
#include "ui/drawing_component_sources.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <set>
#include <vector>

#include "document/relative_paths.h"
#include "file_io/assembly_file.h"
#include "file_io/part_file.h"

namespace cad::ui {

namespace {

// As deep as the component models themselves are loaded.
constexpr std::size_t kMaxNesting = 8;

std::expected<DrawingSource, CadError> sources_from_files(const AssemblyDoc& assembly,
                                                          const std::filesystem::path& path,
                                                          std::vector<std::filesystem::path>& stack) {
    auto absolute = absolute_path_lexically(path);
    if (!absolute) return std::unexpected(std::move(absolute.error()));
    // The stack holds the assemblies now open, outermost first. The only earlier return is before
    // this push, so each push meets its pop below.
    stack.push_back(*absolute);
    const std::filesystem::path base = base_folder_of(*absolute);

    KnownDrawingSources known;
    std::set<std::filesystem::path> tried;  // each file is read once, found or not
    for (const ComponentInstance& component : assembly.components) {
        if (component.suppressed) continue;
        const std::filesystem::path file = resolve_relative_path(component.part_path.path.native(), base);
        // The set belongs to this one assembly; a file used again inside another sub-assembly is
        // read again there.
        if (!tried.insert(file).second) continue;
        if (is_assembly_file_path(file)) {
            const bool reentered = std::any_of(stack.begin(), stack.end(), [&](const std::filesystem::path& open) {
                return same_component_path(open, file);
            });
            // Stops cycles and excessive depth: if A holds B and B holds A, the inner A is found
            // on the stack and skipped. The outermost assembly counts as the first of the eight
            // levels.
            if (reentered || stack.size() >= kMaxNesting) continue;
            auto sub = load_assembly_file(file);
            // A component that cannot be read is left out of the known sources and does not fail
            // the whole assembly.
            if (!sub) continue;
            auto source = sources_from_files(*sub, file, stack);
            if (source) known.emplace(file, std::move(*source));
        } else {
            auto part = load_part_file(file);
            if (!part) continue;
            auto source = make_drawing_source(*part, file);
            if (source) known.emplace(file, std::move(*source));
        }
    }
    stack.pop_back();
    return make_assembly_drawing_source(assembly, *absolute, known_sources_lookup(known));
}

}  // namespace

std::expected<DrawingSource, CadError> sub_assembly_drawing_source(const AssemblyDoc& assembly,
                                                                   const std::filesystem::path& path) {
    std::vector<std::filesystem::path> stack;
    return sources_from_files(assembly, path, stack);
}

ComponentSourceLookup loaded_component_source_lookup(const ComponentModelCache& cache) {
    // The cache is captured by reference, so it must outlive the returned lookup.
    return {[&cache](const std::filesystem::path& component) -> std::optional<std::expected<DrawingSource, CadError>> {
        for (const auto& [key, model] : cache) {
            if (!same_component_path(key.path, component)) continue;
            if (!model.is_assembly) return make_drawing_source(model.document, component);
            // An assembly entry without its document gives no answer, the same as a path that is
            // not in the cache.
            if (!model.assembly) return std::nullopt;
            return sub_assembly_drawing_source(*model.assembly, component);
        }
        return std::nullopt;
    }};
}

}  // namespace cad::ui
