#pragma once
// What the assembly checks leave on a tab: the last interference check (its records, report and
// the owner maps that name what took part), the last clearance measurement, and the record of a
// part edited inside the assembly. Plain values, owned by the tab's DocumentSession and touched
// only on the UI thread; interference_commands.h and edit_in_context.h fill them.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "assembly/interference.h"
#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/document.h"
#include "document/undo.h"
#include "geometry/kernel_values.h"

namespace cad::ui {

// A check body that belongs to one generated instance of a component pattern.
struct PatternInstanceOwner {
    ComponentId seed;
    PatternId pattern;
    std::uint32_t index = 0;  // 0 is the first generated instance (the seed itself is not one)
    friend bool operator==(const PatternInstanceOwner&, const PatternInstanceOwner&) = default;
};

// The outcome of the last interference check of the tab's assembly.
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

// A component's part being edited inside the assembly's tab: what the tab set aside for it.
struct InContextEdit {
    Document host_part;
    std::string component_label;
    std::filesystem::path part_path;  // absolute and normalised
    PartUndoStack host_undo;
    std::vector<ComponentId> sibling_instances;
    std::optional<std::string> component_configuration;
    std::optional<std::string> part_configuration;  // active in the file when it was loaded
    std::map<std::pair<ComponentId, UuidBytes>, UuidBytes> sibling_body_ids;
    ComponentId component_id;
    Matrix4 placement;  // the component's transform with its exploded offset added
    std::uint64_t host_saved_revision = 0;
    bool prompt_open = false;
    bool part_saved = false;
};

}  // namespace cad::ui
