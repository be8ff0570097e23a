/*
 * Builds the mass report of an assembly from its loaded components and hashes the state that
 * report depends on. Equal hashes from two calls suggest that an earlier report still holds,
 * without computing the mass again.
 */
#include "ui/assembly/assembly_mass.h"

#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/kit/input_hash.h"

#include <utility>

#include "assembly/assembly_mass.h"
#include "assembly/assembly_patterns.h"
#include "assembly/placement.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/state/app_state.h"
#include "ui/view3d/measure_panel.h"

namespace cad::ui {

MeasureReport assembly_mass_report(const DocumentSession& session, GeometryKernel& kernel) {
    AssemblyMass mass = assembly_mass(loaded_components(session), kernel);
    MeasureReport report;
    // Without a mass the rows and centre keep their defaults, and the message alone explains the
    // result.
    if (mass.mass) {
        report.rows = measure_mass_rows(*mass.mass, session.part.units);
        report.centre_of_mass = mass.mass->centre_of_mass;
    }
    report.message = std::move(mass.message);
    return report;
}

// Anything new that affects the mass must be added here, or a change to it would leave the hash as
// it was.
std::uint64_t assembly_mass_input_hash(const DocumentSession& session) {
    InputHash h;
    h.text("assembly");
    for (const ComponentInstance& component : session.assembly().components) {
        h.bytes(component.id.bytes().data(), component.id.bytes().size());
        h.text(component.part_path.path.generic_string());
        h.value(component.transform.translation);
        h.value(component.transform.rotation);
        h.value(component.suppressed);
        h.text(component.configuration.value_or(std::string("\x01none")));
    }
    for (const ComponentPattern& pattern : session.assembly().patterns) {
        h.bytes(pattern.id.bytes().data(), pattern.id.bytes().size());
        h.bytes(pattern.seed.bytes().data(), pattern.seed.bytes().size());
        // Hashing the resulting placements covers whatever pattern settings produce them.
        for (const Matrix4& placement : component_pattern_placements(session.assembly(), pattern.id))
            h.value(placement.m);
        // Placement lists vary in length, so each pattern's end is marked.
        h.separator();
    }
    // The cache is ordered by key, so the loaded models hash the same way each time.
    for (const auto& [key, model] : assembly_tab_state(session).component_model_cache) {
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
