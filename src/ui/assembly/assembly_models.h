#pragma once
// How the models behind the components of an assembly are made (the models themselves and the
// tab's cache of them: assembly/component_models.h).
//
// Every component of the active assembly is backed by one model of the file it references: a
// part rebuilt on the kernel by the rebuild engine and the feature evaluator (the same code the
// part tabs run) and tessellated for the view, or a sub-assembly flattened into one model that
// carries the placed meshes of everything below it and one kernel copy per body, with placements.
// The active tab keeps the models of its direct components in `component_model_cache`, one per
// resolved path and configuration.
//
// A model owns the kernel shapes of its rebuild and of its placed copies: they go back to the
// kernel, once each, whenever the model is dropped (evicted, replaced, the cache emptied, the
// tab closed). Loading happens on the UI thread, except that the rebuild of a part whose
// document was already read (`rebuild_part_model`) may run on any thread.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "assembly/component_models.h"
#include "assembly/mate_entities.h"
#include "assembly/model_references.h"
#include "cad_core/ids.h"
#include "document/assembly_doc.h"
#include "document/document.h"
#include "document/members.h"
#include "document/rebuild_records.h"
#include "geometry/kernel.h"
#include "geometry/kernel_values.h"

namespace cad::ui {

struct AppState;

// A part document ready to rebuild: the live copy of an open tab, or the file as read.
struct PartSource {
    Document document;
    ModelSourceStamp source;  // FileSource (the first alternative)
};

// Finds the part's document: the live copy of the first tab (in tab order, the active one
// included) that shows a part, sketch or 3D sketch of that file, else the file read from disk.
// The error is the file layer's display text.
std::expected<PartSource, std::string> find_part_source(const AppState& app, const std::filesystem::path& path);

// Applies the configuration, rebuilds with parallel waves allowed and tessellates every body at
// 0.1 mm. Feature failures stay on the features. Any thread. Fails with
// "configuration '{}' not found in part".
std::expected<ComponentModel, std::string> rebuild_part_model(PartSource part, const std::filesystem::path& path,
                                                              const std::shared_ptr<GeometryKernel>& kernel,
                                                              const FeatureBuilder& builder,
                                                              const std::optional<std::string>& configuration);

// find_part_source, then rebuild_part_model with the state's kernel.
std::expected<ComponentModel, std::string> rebuild_assembly_part(const AppState& app, const std::filesystem::path& path,
                                                                 const FeatureBuilder& builder,
                                                                 const std::optional<std::string>& configuration);

// An assembly file: the extension is "cadasm" in any case.
bool is_assembly_file_path(const std::filesystem::path& path);

// The one entry for loading a component's model. A part file goes to rebuild_assembly_part; an
// assembly file is read and flattened, recursively, into one model placed in its own frame.
// `stack` holds the assembly files being loaded, outermost first. Failures:
// "circular sub-assembly reference through {}", "sub-assembly nesting deeper than 8 levels",
// the file layer's text, "{}: {}" (component path, inner text) and "{}: {}: {}" (component
// path, feature name, its failure), "{}: invalid component pattern placement for {}" (this
// file, component name), and with the component's name "{}: invalid exact component placement"
// and "{}: exact geometry copy failed: {}".
std::expected<ComponentModel, std::string> load_nested_subassemblies(const AppState& app,
                                                                     const std::filesystem::path& path,
                                                                     const FeatureBuilder& builder,
                                                                     std::vector<std::filesystem::path>& stack,
                                                                     const std::optional<std::string>& configuration);

}  // namespace cad::ui
