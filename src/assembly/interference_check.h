#pragma once
// The assembly's physical checks over its loaded models: Check Interference (which placed bodies
// overlap, across components, their pattern instances and the bodies inside sub-assemblies) and
// Measure Clearance (the closest distance between two components), with the records that name
// what took part and the labels those records give. The kernel measures; shapes placed for the
// clearance are released before it returns. Nothing is changed.

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "assembly/interference.h"
#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/assembly_doc.h"

namespace cad {

class GeometryKernel;
struct ComponentError;    // component_models.h
struct LoadedComponents;  // loaded_components.h

// A check body that belongs to one generated instance of a component pattern.
struct PatternInstanceOwner {
    ComponentId seed;
    PatternId pattern;
    std::uint32_t index = 0;  // 0 is the first generated instance (the seed itself is not one)
    friend bool operator==(const PatternInstanceOwner&, const PatternInstanceOwner&) = default;
};

// The outcome of an interference check of an assembly.
struct InterferenceCheck {
    std::vector<Interference> results;
    std::optional<std::string> report;
    bool complete = false;  // every due pair examined, two owners or more, no issue
    // owner -> the component of the assembly that draws it: a plain component is its own owner,
    // a pattern instance is drawn by its seed, a body inside a sub-assembly by that sub-assembly.
    std::map<ComponentId, ComponentId> instance_table;
    std::map<ComponentId, PatternInstanceOwner> pattern_owners;
    std::map<ComponentId, std::string> nested_owners;  // owner -> label of a body inside a sub-assembly
    std::uint64_t revision = 0;                        // the assembly's edit revision when the check ran
};

// The closest pair of bodies of two components, in assembly coordinates.
struct ClearanceMeasurement {
    ComponentId component_a;
    ComponentId component_b;
    double distance = 0;
    Vec3 point_a{0, 0, 0};
    Vec3 point_b{0, 0, 0};
    friend bool operator==(const ClearanceMeasurement&, const ClearanceMeasurement&) = default;
};

// The first 240 characters (code points) of the text, with "…" added when it was longer.
std::string truncate_issue_text(std::string_view text);

// The label of a component or generated instance id: the component's name, the label `check`
// gave a body inside a sub-assembly, "{seed} ({pattern}, instance {n})" for an instance (with
// "(deleted seed)" or "(deleted pattern)" for what is gone), "(deleted)" for an id nothing
// carries.
std::string component_pattern_label(const AssemblyDoc& assembly, const InterferenceCheck& check, const ComponentId& id);

// Every unsuppressed component at its placement and at each instance of the patterns it seeds,
// the bodies inside its sub-assemblies each under an owner of its own, checked pair by pair
// (`errors` are the components the last refresh could not back with a model). The report:
// "No interferences found", "{n} interference(s) found", "Nothing to check: insert at least two
// unsuppressed components", or "Check incomplete — {n} interference(s) found; {m} issue(s).
// {the first three issues}[; {k} more issues]". `revision` is left at 0.
InterferenceCheck check_assembly_interference(const LoadedComponents& loaded, std::span<const ComponentError> errors,
                                              GeometryKernel& kernel);

// The closest pair of bodies of components `a` and `b` and its line "Clearance: {a} ↔ {b} =
// {distance:.3f} mm"; `last` names the bodies inside sub-assemblies its labels fall back on. The
// refusals begin "Selected component no longer exists" or "Clearance unavailable: ".
struct ClearanceOutcome {
    ClearanceMeasurement measurement;
    std::string text;
};
std::expected<ClearanceOutcome, std::string> measure_component_clearance(const LoadedComponents& loaded,
                                                                         std::span<const ComponentError> errors,
                                                                         GeometryKernel& kernel,
                                                                         const InterferenceCheck& last,
                                                                         const ComponentId& a, const ComponentId& b);

}  // namespace cad
