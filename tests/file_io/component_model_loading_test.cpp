// Which loader a component's file goes to: the extension alone, in any case.
#include <gtest/gtest.h>

#include <utility>

#include "file_io/component_model_loading.h"

namespace cad {
namespace {

TEST(AssemblyFilePath, ExtensionDecidesTheLoader) {
    const std::pair<const char*, bool> cases[] = {
        {"a/b.cadasm", true}, {"b.CADASM", true}, {"b.cadasmx", false}, {"b", false}, {"b.cadpart", false},
    };
    for (const auto& [path, assembly] : cases) EXPECT_EQ(is_assembly_file_path(path), assembly) << path;
}

}  // namespace
}  // namespace cad
