#pragma once
// The last interference check of a tab's assembly: its records, report and the owner maps that
// name what took part. Plain values, kept in the assembly wing's slot of the tab
// (assembly_tab_state.h) and touched only on the UI thread; interference_commands.h fills it.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "assembly/interference.h"
#include "cad_core/ids.h"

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

}  // namespace cad::ui
