/*
 * Builds the model behind one assembly component, choosing by file extension between a part and a
 * sub-assembly. A part's document comes from the find_part callback, is rebuilt on the kernel and
 * tessellated. A sub-assembly is read and flattened: each component's model comes from the held
 * cache, from the models made earlier in the same pass, or from a recursive load. Its meshes and
 * exact shapes are then placed into the parent's model. The path stack is shared through the whole
 * recursion and must be left as it was found, because the circularity and depth checks read it.
 */
#include "file_io/component_model_loading.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "assembly/assembly_edits.h"
#include "assembly/assembly_patterns.h"
#include "assembly/loaded_components.h"
#include "assembly/model_references.h"
#include "assembly/placement.h"
#include "cad_core/log.h"
#include "document/bodies.h"
#include "document/configurations.h"
#include "document/materials.h"
#include "document/rebuild.h"
#include "document/rebuild_sources.h"
#include "document/rebuild_texts.h"
#include "document/relative_paths.h"
#include "file_io/assembly_file.h"
#include "file_io/file_kind.h"
#include "file_io/part_file.h"
#include "platform/user_files.h"

namespace cad {

namespace {

std::shared_ptr<spdlog::logger> models_log() { return log_target("file_io"); }

// Every assembly part is tessellated this finely, whatever its size.
constexpr double kAssemblyPartDeflection = 0.1;
// Compared with the number of assembly files already open on the stack, so with eight open a ninth
// is refused.
constexpr std::size_t kMaxNestingDepth = 8;

FileSource file_source_of(const std::filesystem::path& path) { return FileSource{stamp_source_file(path)}; }

// Keeps each pair once, in order of first appearance; the list is searched linearly.
void add_session_pair(std::vector<std::pair<std::uint64_t, std::uint64_t>>& into,
                      const std::pair<std::uint64_t, std::uint64_t>& pair) {
    if (std::find(into.begin(), into.end(), pair) == into.end()) into.push_back(pair);
}

bool matrix_is_finite(const Matrix4& m) {
    return std::all_of(m.m.begin(), m.m.end(), [](double v) { return std::isfinite(v); });
}

// Expansion along the first row of the upper 3 x 3, so the translation plays no part. A uniform
// scale of 0.5 gives 0.125 and a mirror gives -1, which is why the caller compares the absolute
// value with its limit.
double rotation_determinant(const Matrix4& m) {
    return m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
           m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
           m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
}

// Tested on the placed mesh rather than on the matrix, since finite doubles can still leave the
// range of float once a point is moved. An empty mesh passes.
bool mesh_is_finite(const BodyMesh& mesh) {
    const auto finite = [](const Vec3f& p) {
        return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
    };
    if (!std::all_of(mesh.positions.begin(), mesh.positions.end(), finite)) return false;
    if (!std::all_of(mesh.normals.begin(), mesh.normals.end(), finite)) return false;
    return std::all_of(mesh.edges.begin(), mesh.edges.end(), [&](const EdgePolyline& edge) {
        return std::all_of(edge.points.begin(), edge.points.end(), finite);
    });
}

// Positions and edge points moved by the matrix, normals by its upper 3 x 3 and renormalised (a
// zero normal stays zero).
BodyMesh mesh_by_matrix(const BodyMesh& source, const Matrix4& m) {
    BodyMesh mesh = source;
    const auto move_point = [&](Vec3f& p) {
        // The old coordinates are copied first because the loop overwrites p one component at a
        // time while every row needs all three.
        const double x = p[0], y = p[1], z = p[2];
        for (int r = 0; r < 3; ++r) {
            p[static_cast<std::size_t>(r)] =
                static_cast<float>(m.at(r, 0) * x + m.at(r, 1) * y + m.at(r, 2) * z + m.at(r, 3));
        }
    };
    for (Vec3f& p : mesh.positions) move_point(p);
    for (EdgePolyline& edge : mesh.edges) {
        for (Vec3f& p : edge.points) move_point(p);
    }
    for (Vec3f& n : mesh.normals) {
        double v[3];
        // The translation column is left out: a direction has no position to move.
        for (int r = 0; r < 3; ++r) v[r] = m.at(r, 0) * n[0] + m.at(r, 1) * n[1] + m.at(r, 2) * n[2];
        const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        for (int r = 0; r < 3; ++r) {
            n[static_cast<std::size_t>(r)] = length > 0 ? static_cast<float>(v[r] / length) : 0.0f;
        }
    }
    return mesh;
}

// A suppressed feature counts as current because leaving it out is intended. Any other status,
// Error included, makes load_subassembly drop the flat body list.
bool feature_is_current(const FeatureNode& node) {
    return std::holds_alternative<feature_status::Ok>(node.status) ||
           std::holds_alternative<feature_status::Suppressed>(node.status);
}

// The first failure in feature order, or null. The pointer leads into the document's own list and
// holds only while that list is unchanged.
const FeatureNode* first_failed_feature(const Document& document) {
    for (const FeatureNode& node : document.features) {
        if (std::holds_alternative<feature_status::Error>(node.status)) return &node;
    }
    return nullptr;
}

std::string path_text(const std::filesystem::path& path) { return lossy_path_text(path); }

// Flattens one assembly file into a model in that file's own frame. For each component that is
// neither suppressed nor hidden it gets a child model, works out the placements (its own plus
// pattern instances), adds one mesh per body and placement, then adds the exact shapes with their
// world matrices. The first failure ends the load, and the partly filled model is dropped.
std::expected<ComponentModel, std::string> load_subassembly(const ComponentModelSources& sources,
                                                            const std::filesystem::path& path,
                                                            std::vector<std::filesystem::path>& stack) {
    // A file that leads back to itself, as in A to B to A, is caught when A is met the second
    // time. Should the path comparison miss a different spelling of the same file, the depth limit
    // below still ends the recursion.
    for (const std::filesystem::path& open : stack) {
        if (same_path_lexically(open, path)) {
            return std::unexpected(fmt::format("circular sub-assembly reference through {}", path_text(path)));
        }
    }
    if (stack.size() >= kMaxNestingDepth)
        return std::unexpected(std::string("sub-assembly nesting deeper than 8 levels"));
    auto read = load_assembly_file(path);
    if (!read) return std::unexpected(read.error().to_string());
    // Refers into the read result, so it must not be used after that result is moved into the
    // model at the end.
    const AssemblyDoc& assembly = *read;
    GeometryKernel& kernel = *sources.kernel;

    // From here on every failure is stored and leaves the loops by break instead of returning, so
    // that the pop below always runs. A path left behind would make a later, valid use of the same
    // file look circular.
    stack.push_back(path);
    const std::filesystem::path base = path.parent_path();

    ComponentModel model;
    model.shapes = ModelShapes(sources.kernel);
    model.is_assembly = true;
    // Starts as an empty list and gains one entry per placed shape. A reset is final, since
    // nothing fills the optional again, and it tells the level above that the list does not stand
    // for the complete assembly.
    model.flat_bodies.emplace();
    // Models loaded only to build this one; their shapes go back when the pass ends.
    ComponentModelCache pass;
    std::optional<std::string> failure;

    for (const ComponentInstance& component : assembly.components) {
        if (component.suppressed) continue;
        // A hidden component is left out like a suppressed one, but it is still part of the
        // assembly, so the flat list would be incomplete and is given up.
        if (!component_is_visible(assembly, component.id)) {
            model.flat_bodies.reset();
            continue;
        }
        // The path is resolved against this assembly's folder, not the outermost one. The
        // configuration is part of the key, so one part used in two configurations gives two
        // models.
        const ComponentModelKey key{resolve_relative_path(component.part_path.path.string(), base),
                                    component.configuration};
        const ComponentModel* child = nullptr;
        // Held models come first, then those made earlier in this pass, so a component used ten
        // times is loaded once.
        if (auto cached = sources.held.find(key); cached != sources.held.end()) {
            child = &cached->second;
        } else if (auto loaded = pass.find(key); loaded != pass.end()) {
            child = &loaded->second;
        } else {
            // Passing the same stack down lets the nested load see every assembly open above it.
            auto made = load_component_model(sources, key.path, stack, key.configuration);
            if (!made) {
                // Each level puts the component's path in front, so a deep failure reads as a
                // chain from the outer file to the inner one.
                failure = fmt::format("{}: {}", path_text(key.path), made.error());
                break;
            }
            child = &pass.emplace(key, std::move(*made)).first->second;
        }

        // Sessions travel upwards, so the finished model lists every open document that any level
        // below was built from.
        for (const auto& pair : child->open_sessions) add_session_pair(model.open_sessions, pair);
        model.inner_candidates.insert_or_assign(component.id, model_mate_candidates(*child));

        if (child->is_assembly) {
            // The shape loop further down indexes the child's flat list by shape position, so a
            // list of another length must never get that far.
            if (!child->flat_bodies || child->flat_bodies->size() != child->shapes.placed_shapes.size()) {
                model.flat_bodies.reset();
            }
        } else {
            // Neither a hidden body nor an outdated feature stops the load: the part is still
            // placed and only the flat list is lost.
            const bool hidden_body =
                std::any_of(child->shapes.rebuild.bodies.begin(), child->shapes.rebuild.bodies.end(),
                            [&](const BodyEntry& entry) { return !is_body_visible(child->document, entry.body); });
            const bool stale =
                !std::all_of(child->document.features.begin(), child->document.features.end(), feature_is_current);
            if (hidden_body || stale) model.flat_bodies.reset();
            // A rebuild leaves failures on the features and still returns a model, so a part with
            // a failed feature arrives here as a success and has to be refused explicitly.
            if (const FeatureNode* failed = first_failed_feature(child->document)) {
                failure = fmt::format("{}: {}", path_text(key.path),
                                      feature_problem_text(child->document, failed->id,
                                                           std::get<feature_status::Error>(failed->status).message));
                break;
            }
        }

        // The component's own placement, then one per further instance of each pattern it seeds,
        // each with the name the panel gives it.
        std::vector<Matrix4> placements{transform_matrix(component.transform)};
        std::vector<std::string> placement_labels{
            component_instance_label(assembly, component.id).value_or(component.name)};
        for (const ComponentPattern& pattern : assembly.patterns) {
            if (pattern.seed != component.id) continue;
            const std::vector<Matrix4> instances = component_pattern_placements(assembly, pattern.id);
            const std::uint32_t count = pattern_instance_count(pattern.kind);
            // The count includes the seed, so a pattern of 4 should give 3 further placements.
            // With any other number the instances found are still placed, but the flat list is
            // given up.
            if (instances.size() != count - 1) model.flat_bodies.reset();
            placements.insert(placements.end(), instances.begin(), instances.end());
            // Instance 1 is the component itself.
            for (std::size_t i = 0; i < instances.size(); ++i)
                placement_labels.push_back(pattern_instance_label(component.name, pattern.name, i + 2));
        }

        for (const auto& [body_key, mesh] : child->body_meshes) {
            // The component's own appearance wins over the body's colour in the child, and the
            // default applies when neither is set.
            Appearance color = kDefaultComponentColor;
            if (component.appearance) {
                color = *component.appearance;
            } else if (auto it = child->body_colors.find(body_key); it != child->body_colors.end()) {
                color = it->second;
            }
            // The break below leaves only this loop. Testing for failure here keeps the remaining
            // bodies from being placed before the check after the outer loop ends the load.
            for (std::size_t i = 0; i < placements.size() && !failure; ++i) {
                BodyMesh copy =
                    i == 0 ? transform_mesh(component.transform, *mesh) : mesh_by_matrix(*mesh, placements[i]);
                if (!mesh_is_finite(copy)) {
                    failure =
                        fmt::format("{}: invalid component pattern placement for {}", path_text(path), component.name);
                    break;
                }
                // The child's body key would repeat for each instance and each component using the
                // same part, so every placed mesh gets a new id. Its colour, component and
                // references are filed under that same id.
                const UuidBytes id = next_uuid();
                model.body_meshes.emplace(id, std::make_shared<const BodyMesh>(std::move(copy)));
                model.body_colors.emplace(id, color);
                // Only the component's own copy carries references: pattern copies are not mated to.
                if (i == 0) {
                    model.body_components.emplace(id, component.id);
                    model.nested_references.emplace(
                        id, place_mesh_references(child_mesh_references(*child, body_key), component, placements[0],
                                                  path_text(key.path)));
                }
            }
        }
        if (failure) break;

        // Every instance of a body shares one exact copy of it, which stays in its source's
        // frame: the record carries the world matrix (placement x the body's own placement), so a
        // patterned component costs the kernel one copy per body, not one per instance.
        std::vector<PlacedExactShape> exact;
        if (child->is_assembly) {
            // These matrices are relative to the child assembly's frame; the product below brings
            // them into this file's frame.
            exact = child->shapes.placed_shapes;
        } else {
            for (const BodyEntry& entry : child->shapes.rebuild.bodies) exact.push_back({entry.shape, Matrix4{}});
        }
        std::unordered_map<ShapeHandle, ShapeHandle> copies;  // source shape -> its one copy
        // A part with 2 distinct bodies and 4 placements ends up with 8 placed shapes that share 2
        // kernel copies.
        for (std::size_t p = 0; p < placements.size(); ++p) {
            const Matrix4& placement = placements[p];
            for (std::size_t i = 0; i < exact.size(); ++i) {
                // The body's placement acts first and the component's second; swapping them would
                // turn the body about the wrong origin.
                const Matrix4 world = multiply_transforms(placement, exact[i].placement);
                // These two failures name the component, not this file: the level above already
                // puts this file's path in front of the text, and the path twice would not say
                // which of its components has the placement or the body that failed.
                if (!matrix_is_finite(world) || std::abs(rotation_determinant(world)) < 1e-12) {
                    failure = fmt::format("{}: invalid exact component placement", component.name);
                    break;
                }
                auto copy = copies.find(exact[i].shape);
                if (copy == copies.end()) {
                    // The identity transform serves as a plain copy. The model needs handles of
                    // its own because the child's shapes belong to the child, which may be
                    // released when this pass ends.
                    auto made = kernel.transform_shape(exact[i].shape, Matrix4::identity());
                    if (!made) {
                        failure =
                            fmt::format("{}: exact geometry copy failed: {}", component.name, made.error().to_string());
                        break;
                    }
                    copy = copies.emplace(exact[i].shape, *made).first;
                }
                // Owned by the model from here, so a failure later in the load gives it back.
                model.shapes.placed_shapes.push_back({copy->second, world});
                // Exactly one label is added per placed shape, keeping both lists in step. Under a
                // placement labelled Pin, a part with two bodies gives "Pin / Body 1" and "Pin /
                // Body 2", a single body just "Pin", and a nested assembly puts its own labels
                // after the slash.
                if (child->is_assembly && i < child->placed_labels.size()) {
                    model.placed_labels.push_back(placement_labels[p] + " / " + child->placed_labels[i]);
                } else if (exact.size() > 1) {
                    model.placed_labels.push_back(fmt::format("{} / Body {}", placement_labels[p], i + 1));
                } else {
                    model.placed_labels.push_back(placement_labels[p]);
                }
                // Added in step with the placed shapes, so the lengths agree when the level above
                // compares them. The entry gets a new id, while the body id stays that of the
                // source.
                if (model.flat_bodies) {
                    const BodyId body =
                        child->is_assembly ? (*child->flat_bodies)[i].body : child->shapes.rebuild.bodies[i].body;
                    model.flat_bodies->push_back(BodyEntry{next_uuid(), body, copy->second});
                }
            }
            if (failure) break;
        }
        if (failure) break;
    }

    stack.pop_back();
    pass.clear();
    if (failure) return std::unexpected(std::move(*failure));  // the partial model's copies go with it

    model.source = file_source_of(path);
    const std::filesystem::path stem = path.stem();
    // A sub-assembly has no part document, so an empty one named after the file stands in.
    model.document = new_part_document(stem.empty() ? std::string("Sub-assembly") : path_text(stem));
    model.reference_candidates = publish_nested_references(model.nested_references);
    model.assembly = std::move(*read);
    return model;
}

}  // namespace

// ---- part models -----------------------------------------------------------------------------

std::expected<PartSource, std::string> read_part_source(const std::filesystem::path& path) {
    auto read = load_part_file(path);
    if (!read) return std::unexpected(read.error().to_string());
    return PartSource{std::move(*read), file_source_of(path)};
}

// Works on its own copy of the document and moves it into the model at the end. Only a missing
// configuration makes it fail; feature errors are counted in the log and stay on the features for
// the caller to judge.
std::expected<ComponentModel, std::string> rebuild_part_model(PartSource part, const std::filesystem::path& path,
                                                              const std::shared_ptr<GeometryKernel>& kernel,
                                                              const FeatureBuilder& builder,
                                                              const std::optional<std::string>& configuration) {
    Document document = std::move(part.document);
    // Without a configuration the document is rebuilt as it came. An unknown name returns before
    // any kernel work is done.
    if (configuration && !apply_configuration(document, *configuration)) {
        return std::unexpected(fmt::format("configuration '{}' not found in part", *configuration));
    }
    ComponentModel model;
    model.source = part.source;
    // Only a live document adds a session and its revision; for a part read from disk the list
    // stays empty.
    if (const auto* session = std::get_if<OpenSessionSource>(&part.source)) {
        model.open_sessions.emplace_back(session->session_id, session->revision);
    }
    model.shapes = ModelShapes(kernel);
    // A reference into the model, so the shapes made by the rebuild belong to the model from the
    // start.
    RebuildState& rebuild = model.shapes.rebuild;
    rebuild.part_folder = path.parent_path();
    const RebuildReport report = rebuild_part(document, *kernel, builder, rebuild);

    for (const BodyEntry& entry : rebuild.bodies) {
        const std::optional<FeatureId> owner = feature_owning_body(rebuild, document, entry.body);
        // Meshes are keyed by the owning feature, so a body without one gets no mesh. It stays in
        // the rebuild's bodies, and its exact shape is still placed by a sub-assembly.
        if (!owner) continue;
        auto mesh = kernel->tessellate(entry.shape, kAssemblyPartDeflection);
        if (!mesh) {
            models_log()->debug("assembly part tessellation unavailable error={} path={}", mesh.error().to_string(),
                                path_text(path));
            // Only the view mesh is lost; the exact body remains usable.
            continue;
        }
        // This copies the mesh and must come before the move into the rebuild's meshes below.
        model.body_meshes.insert_or_assign(owner->bytes(), std::make_shared<const BodyMesh>(*mesh));
        model.body_colors.insert_or_assign(owner->bytes(), body_display_color(document, entry.body));
        rebuild.meshes.insert_or_assign(*owner, std::move(*mesh));
    }
    models_log()->debug("assembly part rebuilt path={} features={} bodies={} errors={}", path_text(path),
                        document.features.size(), rebuild.bodies.size(), report.errors.size());
    model.document = std::move(document);
    return model;
}

// ---- the entry ---------------------------------------------------------------------------------

bool is_assembly_file_path(const std::filesystem::path& path) { return has_extension_ignore_case(path, "cadasm"); }

std::expected<ComponentModel, std::string> load_component_model(const ComponentModelSources& sources,
                                                                const std::filesystem::path& path,
                                                                std::vector<std::filesystem::path>& stack,
                                                                const std::optional<std::string>& configuration) {
    // The configuration is passed on for parts only. The stack goes no further than the assembly
    // branch, as a part refers to no components here.
    if (is_assembly_file_path(path)) return load_subassembly(sources, path, stack);
    auto part = sources.find_part(path);
    if (!part) return std::unexpected(std::move(part.error()));
    return rebuild_part_model(std::move(*part), path, sources.kernel, sources.builder, configuration);
}

}  // namespace cad
