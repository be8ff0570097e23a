#pragma once
// The models behind the components of the active assembly (file_io/component_model_loading.h),
// loaded with what the application holds: a part open in a tab is rebuilt from its live copy,
// and the active tab keeps the models of its direct components in `component_model_cache`, one
// per resolved path and configuration, which a sub-assembly's load reuses. UI thread.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "assembly/component_models.h"
#include "document/rebuild_records.h"
#include "file_io/component_model_loading.h"

namespace cad::ui {

struct AppState;

// Finds the part's document: the live copy of the first tab (in tab order, the active one
// included) that shows a part, sketch or 3D sketch of that file, else the file read from disk.
// The error is the file layer's display text.
std::expected<PartSource, std::string> find_part_source(const AppState& app, const std::filesystem::path& path);

// find_part_source, then rebuild_part_model with the state's kernel.
std::expected<ComponentModel, std::string> rebuild_assembly_part(const AppState& app, const std::filesystem::path& path,
                                                                 const FeatureBuilder& builder,
                                                                 const std::optional<std::string>& configuration);

// load_component_model with the state's kernel, the active tab's models and find_part_source.
std::expected<ComponentModel, std::string> load_nested_subassemblies(const AppState& app,
                                                                     const std::filesystem::path& path,
                                                                     const FeatureBuilder& builder,
                                                                     std::vector<std::filesystem::path>& stack,
                                                                     const std::optional<std::string>& configuration);

}  // namespace cad::ui
