/*
 * Weighs an assembly by walking its unsuppressed components and collecting one placed mass record
 * and one material for each body at each placement. A model is measured through the kernel on
 * first use and kept by its model key, so later components of that model only move the stored
 * figures. The two lists are then combined into one report, and the tallies kept along the way
 * become the message. The cache lasts for one call, so nothing carries over to the next.
 */
#include "assembly/assembly_mass.h"

#include <fmt/format.h>

#include <map>
#include <unordered_map>
#include <vector>

#include "assembly/assembly_patterns.h"
#include "assembly/component_models.h"
#include "assembly/mass_report.h"
#include "assembly/placement.h"
#include "document/materials.h"
#include "geometry/kernel.h"

namespace cad {

namespace {

// One body of a loaded model measured at unit density in the model's own frame (an instance
// below a sub-assembly: its shared copy measured once and moved by the instance's placement).
struct BodyRecord {
    MassProperties properties;
    Material material;
};

// An empty body list is stored too, so further components of a model without bodies are tallied
// without another look at it.
struct ModelRecords {
    std::vector<BodyRecord> bodies;
    bool from_subassembly = false;
};

std::string components_text(std::size_t count) {
    return count == 1 ? std::string("1 component") : fmt::format("{} components", count);
}

}  // namespace

AssemblyMass assembly_mass(const LoadedComponents& loaded, GeometryKernel& kernel) {
    std::map<ComponentModelKey, ModelRecords, ComponentModelKeyLess> records;
    std::vector<MassProperties> placed;
    std::vector<Material> materials;
    // These two tally components, not placements; from_subassemblies counts placed bodies and is
    // only tested against zero.
    std::size_t counted = 0;
    std::size_t not_counted = 0;
    std::size_t from_subassemblies = 0;
    // One failed measurement ends the whole calculation with no figures, so a partial total is not
    // passed off as the mass of the assembly.
    const auto unavailable = [](const std::string& error) {
        return AssemblyMass{std::nullopt, fmt::format("Mass properties unavailable: {}", error)};
    };

    for (const ComponentInstance& component : loaded.assembly.components) {
        if (component.suppressed) continue;
        const ComponentModelKey key = component_model_key(loaded.assembly_file, component);
        const auto model = loaded.models.find(key);
        if (model == loaded.models.end()) {
            ++not_counted;
            continue;
        }
        auto known = records.find(key);
        if (known == records.end()) {
            ModelRecords made;
            made.from_subassembly = model->second.is_assembly;
            // Instances below a sub-assembly share their copies: each is measured once.
            std::unordered_map<ShapeHandle, MassProperties> measured;
            // Adds one body to `made`, or returns the error text. The kernel is asked once per
            // shape handle: four copies of one shape cost one measurement and four transforms.
            const auto measure = [&](ShapeHandle shape, const Matrix4& placement,
                                     Material material) -> std::optional<std::string> {
                auto known_shape = measured.find(shape);
                if (known_shape == measured.end()) {
                    auto properties = kernel.mass_properties(shape);
                    if (!properties) return properties.error().to_string();
                    known_shape = measured.emplace(shape, *properties).first;
                }
                made.bodies.push_back({transform_mass_properties(known_shape->second, placement), std::move(material)});
                return std::nullopt;
            };
            if (made.from_subassembly) {
                // Sub-assembly parts are weighed as Steel: their own materials are not carried up.
                for (const PlacedExactShape& copy : model->second.shapes.placed_shapes)
                    if (auto error = measure(copy.shape, copy.placement, material::Steel{})) return unavailable(*error);
            } else {
                const Document& part = model->second.document;
                for (const BodyEntry& body : model->second.shapes.rebuild.bodies) {
                    // Part bodies already lie in the model's frame, hence the identity. A body
                    // without a material of its own takes the part's.
                    if (auto error = measure(body.shape, Matrix4::identity(),
                                             body_material_index(part, body.body).value_or(part.material)))
                        return unavailable(*error);
                }
            }
            known = records.emplace(key, std::move(made)).first;
        }
        const ModelRecords& bodies = known->second;
        if (bodies.bodies.empty()) {
            // A model that loaded but holds no body is tallied the same way as one that is not
            // loaded.
            ++not_counted;
            continue;
        }
        ++counted;
        // The component's own placement comes first; pattern placements leave the seed out, so it
        // is not weighed twice. A seed of one linear pattern of count 4 gets 1 + 3 = 4 placements.
        std::vector<Matrix4> placements{transform_matrix(component.transform)};
        for (const ComponentPattern& pattern : loaded.assembly.patterns) {
            if (pattern.seed != component.id) continue;
            const std::vector<Matrix4> instances = component_pattern_placements(loaded.assembly, pattern.id);
            placements.insert(placements.end(), instances.begin(), instances.end());
        }
        for (const Matrix4& placement : placements) {
            for (const BodyRecord& body : bodies.bodies) {
                // Both lists grow together, so the same index names the same body in each.
                placed.push_back(transform_mass_properties(body.properties, placement));
                materials.push_back(body.material);
                if (bodies.from_subassembly) ++from_subassemblies;
            }
        }
    }

    if (placed.empty()) {
        return {std::nullopt, not_counted > 0
                                  ? "Nothing to measure yet: the components are still rebuilding or failed to load."
                                  : "Nothing to measure yet. Insert a component with a solid body."};
    }
    auto mass = combine_body_masses(materials, placed);
    if (!mass) return unavailable(mass.error().to_string());
    // With three components counted and one not, the text reads "Whole assembly: 3 components; 1
    // component not counted (not rebuilt)".
    std::string message = "Whole assembly: " + components_text(counted);
    if (not_counted > 0) message += "; " + components_text(not_counted) + " not counted (not rebuilt)";
    if (from_subassemblies > 0) message += "; sub-assembly parts at the default material";
    return {std::move(*mass), std::move(message)};
}

}  // namespace cad
