#pragma once
// How the models behind the components of an assembly are made (the models themselves and the
// tab's cache of them: assembly/component_models.h).
//
// Every component of an assembly is backed by one model of the file it references: a part
// rebuilt on the kernel by the rebuild engine and the feature evaluator (the same code the part
// tabs run) and tessellated for the view, or a sub-assembly flattened into one model that
// carries the placed meshes of everything below it and one kernel copy per body, with placements.
//
// A model owns the kernel shapes of its rebuild and of its placed copies: they go back to the
// kernel, once each, whenever the model is dropped. Loading a sub-assembly copies shapes on its
// caller's thread; the rebuild of a part whose document was already read (`rebuild_part_model`)
// may run on any thread.

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assembly/component_models.h"
#include "document/document.h"
#include "document/rebuild_records.h"
#include "geometry/kernel.h"

namespace cad {

// A part document ready to rebuild: the live copy of an open tab, or the file as read.
struct PartSource {
    Document document;
    ModelSourceStamp source;  // FileSource (the first alternative)
};

// The part file as read from disk, stamped with the file's size and time. The error is the file
// layer's display text.
std::expected<PartSource, std::string> read_part_source(const std::filesystem::path& path);

// Applies the configuration, rebuilds with parallel waves allowed and tessellates every body at
// 0.1 mm. Feature failures stay on the features. Any thread. Fails with
// "configuration '{}' not found in part".
std::expected<ComponentModel, std::string> rebuild_part_model(PartSource part, const std::filesystem::path& path,
                                                              const std::shared_ptr<GeometryKernel>& kernel,
                                                              const FeatureBuilder& builder,
                                                              const std::optional<std::string>& configuration);

// An assembly file: the extension is "cadasm" in any case.
bool is_assembly_file_path(const std::filesystem::path& path);

// What loading a component's model draws on: the kernel and the evaluator, the models already
// held (reused for a sub-assembly's components instead of loading them again) and where a part's
// document comes from (an open tab's live copy or the file).
struct ComponentModelSources {
    std::shared_ptr<GeometryKernel> kernel;
    const FeatureBuilder& builder;
    const ComponentModelCache& held;
    std::function<std::expected<PartSource, std::string>(const std::filesystem::path&)> find_part;
};

// The one entry for loading a component's model. A part file is found and rebuilt
// (rebuild_part_model); an assembly file is read and flattened, recursively, into one model
// placed in its own frame. `stack` holds the assembly files being loaded, outermost first.
// Failures: "circular sub-assembly reference through {}", "sub-assembly nesting deeper than 8
// levels", the file layer's text, "{}: {}" (component path, inner text) and "{}: {}: {}"
// (component path, feature name, its failure), "{}: invalid component pattern placement for {}"
// (this file, component name), and with the component's name "{}: invalid exact component
// placement" and "{}: exact geometry copy failed: {}".
std::expected<ComponentModel, std::string> load_component_model(const ComponentModelSources& sources,
                                                                const std::filesystem::path& path,
                                                                std::vector<std::filesystem::path>& stack,
                                                                const std::optional<std::string>& configuration);

}  // namespace cad
