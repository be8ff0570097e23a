// Which components show the same part as an edited one: the same resolved file and
// configuration, unsuppressed, and not the edited component itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "assembly/loaded_components.h"

namespace cad {
namespace {

// Holds the edited component's id, its empty configuration, the assembly file and the part file
// fixed, and varies one property of the candidate instance per table row. The edited id itself is
// tried last, on a copy of a matching row.
TEST(LoadedComponents, OtherInstancesOfTheSamePartAndConfiguration) {
    const ComponentId edited = ComponentId::new_id();
    const std::filesystem::path assembly = "/work/a/top.cadasm";
    const std::filesystem::path part = "/work/a/parts/block.cadpart";
    const auto instance = [](std::string path, bool suppressed, std::optional<std::string> configuration) {
        ComponentInstance c;
        // A fresh id keeps every row distinct from the edited component, so a false result must
        // come from the path, suppression or configuration.
        c.id = ComponentId::new_id();
        c.part_path = RelativePath{path};
        c.suppressed = suppressed;
        c.configuration = std::move(configuration);
        return c;
    };
    struct Case {
        ComponentInstance instance;
        bool other;
    };
    // Relative paths start at the assembly's folder: /work/a plus parts/block.cadpart gives the
    // part file. The second and third rows spell that file differently, so comparing raw strings
    // would miss them.
    const Case cases[] = {
        {instance("parts/block.cadpart", false, std::nullopt), true},
        {instance("parts/../parts/block.cadpart", false, std::nullopt), true},
        {instance("/work/a/parts/block.cadpart", false, std::nullopt), true},
        {instance("parts/block.cadpart", true, std::nullopt), false},
        {instance("parts/block.cadpart", false, std::string("B")), false},
        {instance("parts/other.cadpart", false, std::nullopt), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_other_instance_of_part(edited, std::nullopt, assembly, part, c.instance), c.other)
            << c.instance.part_path.path;
    }
    // Row 0 is expected to match, so changing only its id isolates the self check.
    ComponentInstance self = cases[0].instance;
    self.id = edited;
    EXPECT_FALSE(is_other_instance_of_part(edited, std::nullopt, assembly, part, self));
}

}  // namespace
}  // namespace cad
