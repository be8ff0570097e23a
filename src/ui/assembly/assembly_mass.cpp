#include "ui/assembly/assembly_mass.h"

#include "ui/assembly/assembly_tab_state.h"
#include "ui/kit/input_hash.h"

#include <fmt/format.h>

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "assembly/assembly_patterns.h"
#include "assembly/component_models.h"
#include "assembly/mass_report.h"
#include "assembly/placement.h"
#include "document/materials.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/state/app_state.h"
#include "ui/state/assembly_mode_state.h"
#include "ui/view3d/measure_panel.h"

namespace cad::ui {

namespace {

// One body of a loaded model measured at unit density in the model's own frame (an instance
// below a sub-assembly: its shared copy measured once and moved by the instance's placement).
struct BodyRecord {
    MassProperties properties;
    Material material;
};

struct ModelRecords {
    std::vector<BodyRecord> bodies;
    bool from_subassembly = false;
};

std::string components_text(std::size_t count) {
    return count == 1 ? std::string("1 component") : fmt::format("{} components", count);
}

MeasureReport message_only(std::string text) {
    MeasureReport report;
    report.message = std::move(text);
    return report;
}

}  // namespace

MeasureReport assembly_mass_report(const DocumentSession& session, GeometryKernel& kernel) {
    std::map<ComponentModelKey, ModelRecords, ComponentModelKeyLess> records;
    std::vector<MassProperties> placed;
    std::vector<Material> materials;
    std::size_t counted = 0;
    std::size_t not_counted = 0;
    std::size_t from_subassemblies = 0;

    for (const ComponentInstance& component : session.assembly().components) {
        if (component.suppressed) continue;
        const ComponentModelKey key = component_model_key(session.file_path, component);
        const auto model = assembly_tab_state(session).component_model_cache.find(key);
        if (model == assembly_tab_state(session).component_model_cache.end()) {
            ++not_counted;
            continue;
        }
        auto known = records.find(key);
        if (known == records.end()) {
            ModelRecords made;
            made.from_subassembly = model->second.is_assembly;
            // Instances below a sub-assembly share their copies: each is measured once.
            std::unordered_map<ShapeHandle, MassProperties> measured;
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
                for (const PlacedExactShape& copy : model->second.shapes.placed_shapes) {
                    if (auto error = measure(copy.shape, copy.placement, material::Steel{})) {
                        return message_only(fmt::format("Mass properties unavailable: {}", *error));
                    }
                }
            } else {
                const Document& part = model->second.document;
                for (const BodyEntry& body : model->second.shapes.rebuild.bodies) {
                    if (auto error = measure(body.shape, Matrix4::identity(),
                                             body_material_index(part, body.body).value_or(part.material))) {
                        return message_only(fmt::format("Mass properties unavailable: {}", *error));
                    }
                }
            }
            known = records.emplace(key, std::move(made)).first;
        }
        const ModelRecords& bodies = known->second;
        if (bodies.bodies.empty()) {
            ++not_counted;
            continue;
        }
        ++counted;
        std::vector<Matrix4> placements{transform_matrix(component.transform)};
        for (const ComponentPattern& pattern : session.assembly().patterns) {
            if (pattern.seed != component.id) continue;
            const std::vector<Matrix4> instances = component_pattern_placements(session.assembly(), pattern.id);
            placements.insert(placements.end(), instances.begin(), instances.end());
        }
        for (const Matrix4& placement : placements) {
            for (const BodyRecord& body : bodies.bodies) {
                placed.push_back(transform_mass_properties(body.properties, placement));
                materials.push_back(body.material);
                if (bodies.from_subassembly) ++from_subassemblies;
            }
        }
    }

    if (placed.empty()) {
        return message_only(not_counted > 0
                                ? "Nothing to measure yet: the components are still rebuilding or failed to load."
                                : "Nothing to measure yet. Insert a component with a solid body.");
    }
    auto mass = combine_body_masses(materials, placed);
    if (!mass) return message_only(fmt::format("Mass properties unavailable: {}", mass.error().to_string()));

    MeasureReport report;
    report.rows = measure_mass_rows(*mass, session.part.units);
    report.centre_of_mass = mass->centre_of_mass;
    std::string message = "Whole assembly: " + components_text(counted);
    if (not_counted > 0) message += "; " + components_text(not_counted) + " not counted (not rebuilt)";
    if (from_subassemblies > 0) message += "; sub-assembly parts at the default material";
    report.message = std::move(message);
    return report;
}

std::uint64_t assembly_mass_input_hash(const DocumentSession& state) {
    InputHash h;
    h.text("assembly");
    for (const ComponentInstance& component : state.assembly().components) {
        h.bytes(component.id.bytes().data(), component.id.bytes().size());
        h.text(component.part_path.path.generic_string());
        h.value(component.transform.translation);
        h.value(component.transform.rotation);
        h.value(component.suppressed);
        h.text(component.configuration.value_or(std::string("\x01none")));
    }
    for (const ComponentPattern& pattern : state.assembly().patterns) {
        h.bytes(pattern.id.bytes().data(), pattern.id.bytes().size());
        h.bytes(pattern.seed.bytes().data(), pattern.seed.bytes().size());
        for (const Matrix4& placement : component_pattern_placements(state.assembly(), pattern.id))
            h.value(placement.m);
        h.separator();
    }
    // The cache is ordered by key, so the loaded models hash the same way each time.
    for (const auto& [key, model] : assembly_tab_state(state).component_model_cache) {
        h.text(key.path.generic_string());
        h.text(key.configuration.value_or(std::string("\x01none")));
        for (const BodyEntry& body : model.shapes.rebuild.bodies) h.value(body.shape.raw());
        for (const PlacedExactShape& copy : model.shapes.placed_shapes) {
            h.value(copy.shape.raw());
            h.value(copy.placement.m);
        }
        h.value(model.document.material.index());
        h.separator();
    }
    return h.result();
}

}  // namespace cad::ui
