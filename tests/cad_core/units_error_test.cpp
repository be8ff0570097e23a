#include <gtest/gtest.h>

#include "cad_core/error.h"
#include "cad_core/ids.h"
#include "cad_core/units.h"
#include "json/text.h"
#include "support/error_debug.h"

namespace cad {
namespace {

TEST(Units, FactorsSuffixesAndNames) {
    struct Row {
        UnitSystem unit;
        double factor;
        const char* suffix;
        const char* name;
    };
    const Row rows[] = {{UnitSystem::Millimeters, 1, " mm", "Millimeters"},
                        {UnitSystem::Centimeters, 10, " cm", "Centimeters"},
                        {UnitSystem::Meters, 1000, " m", "Meters"},
                        {UnitSystem::Inches, 25.4, " in", "Inches"},
                        {UnitSystem::Feet, 304.8, " ft", "Feet"}};
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const auto& r = rows[i];
        EXPECT_EQ(static_cast<std::size_t>(r.unit), i) << "declaration order is the serialised index";
        EXPECT_EQ(mm_per_unit(r.unit), r.factor);
        EXPECT_EQ(unit_suffix(r.unit), r.suffix);
        EXPECT_EQ(unit_system_name(r.unit), r.name);
        EXPECT_EQ(parse_unit_system(r.name), r.unit);
        EXPECT_DOUBLE_EQ(mm_to_unit(123.5, r.unit) * r.factor, 123.5);
    }
    EXPECT_FALSE(parse_unit_system("millimeters"));
}

TEST(Units, ShownLengthsAndVolumes) {
    EXPECT_EQ(format_length(25.4, UnitSystem::Inches), "1 in");
    EXPECT_EQ(format_length(1000, UnitSystem::Meters), "1 m");
    EXPECT_EQ(format_length(12.5, UnitSystem::Millimeters), "12.5 mm");
    EXPECT_DOUBLE_EQ(mm3_to_unit3(1e6, UnitSystem::Centimeters), 1000.0);
    EXPECT_DOUBLE_EQ(mm_to_unit(609.6, UnitSystem::Feet), 2.0);
}

TEST(CadErrorText, EveryVariant) {
    FeatureId f(*json::parse_uuid_text("3f2a9c1e-1234-4000-8000-000000000000"));
    struct Row {
        CadError error;
        const char* text;
        const char* debug;
    };
    const Row rows[] = {
        {CadError::kernel("stale shape handle ShapeHandle(1)"), "geometry kernel: stale shape handle ShapeHandle(1)",
         "Kernel(\"stale shape handle ShapeHandle(1)\")"},
        {CadError::solver("did not converge"), "sketch solver: did not converge", "Solver(\"did not converge\")"},
        {CadError::feature(f, "no profile"), "feature FeatureId(3f2a9c1e) failed: no profile",
         "Feature { feature: FeatureId(3f2a9c1e), message: \"no profile\" }"},
        {CadError::dangling_reference("face 7"), "reference could not be resolved: face 7",
         "DanglingReference(\"face 7\")"},
        {CadError::serialization("bad"), "serialization: bad", "Serialization(\"bad\")"},
        {CadError::other("A complete sentence."), "A complete sentence.", "Other(\"A complete sentence.\")"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(r.error.to_string(), r.text);
        EXPECT_EQ(test::error_debug_string(r.error), r.debug);
    }
    auto io = CadError::io_errno(ENOENT);
    EXPECT_EQ(io.kind(), CadError::Kind::Io);
    EXPECT_EQ(io.to_string(), "io: No such file or directory");
    EXPECT_EQ(io.io_code(), std::errc::no_such_file_or_directory);
}

}  // namespace
}  // namespace cad
