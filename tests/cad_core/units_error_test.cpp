/*
 * Checks the texts shown for lengths and errors. Lengths are held in millimetres; a unit's factor
 * converts them, its number of decimals rounds them, and trimming then drops trailing zeros. The
 * coordinate form adds the unit's suffix to that number, while the size form treats non-zero
 * values that round to zero separately. Errors are checked both as messages and in their debug
 * form.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "cad_core/error.h"
#include "cad_core/format.h"
#include "cad_core/ids.h"
#include "cad_core/units.h"
#include "json/text.h"
#include "support/error_debug.h"
#include "support/special_values.h"

namespace cad {
namespace {

using test::kInf;
using test::kNaN;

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
        // The factor is millimetres per unit, so converting divides by it: 123.5 mm is 12.35 cm,
        // and times 10 gives 123.5 again.
        EXPECT_DOUBLE_EQ(mm_to_unit(123.5, r.unit) * r.factor, 123.5);
    }
    // Names are matched with their case, so the lower-case spelling finds no unit.
    EXPECT_FALSE(parse_unit_system("millimeters"));
}

TEST(Units, TrimmedNumbers) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    // Rounding comes before trimming: -0.0004 at 3 decimals becomes -0.000, then 0 with neither
    // zeros nor sign. Trimming stops at the decimal point, so 1200 and 100 keep their zeros.
    // Infinities and not-a-number give an empty text.
    const Case cases[] = {
        {2.5, 3, "2.5"},
        {3.0, 3, "3"},
        {-0.0004, 3, "0"},
        {1200, 0, "1200"},
        {0.1 + 0.2, 6, "0.3"},
        {kInf, 3, ""},
        {-kInf, 3, ""},
        {kNaN, 3, ""},
        {-2.5, 2, "-2.5"},
        {100, 3, "100"},
        {0.0005, 3, "0.001"},
        {-0.0, 3, "0"},
        {12.3456789, 4, "12.3457"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_number_trimmed(c.value, c.decimals), c.text) << c.value;
}

// A length in each unit at its decimals (and precisely), as a coordinate with its suffix, and as
// a size, which says so when it is too small to show rather than reading 0.
TEST(Units, ShownLengthsCoordinatesSizesAndVolumes) {
    struct Case {
        double mm;
        UnitSystem unit;
        const char* usual;
        const char* precise;
        const char* size;
    };
    // The usual decimals differ by unit (3 for millimetres, 4 for centimetres and inches, 5 for
    // feet), while the precise form goes to 6. For 0.0001 mm the usual text rounds to 0, so the
    // size names the smallest step that can be shown, `< 0.001 mm`; a negative length turns the
    // comparison round, `> -0.001 mm`. A true zero stays `0 mm`.
    const Case cases[] = {
        {25.4, UnitSystem::Inches, "1", "1", "1 in"},
        {1.0, UnitSystem::Meters, "0.001", "0.001", "0.001 m"},
        {1000, UnitSystem::Meters, "1", "1", "1 m"},
        {12.5, UnitSystem::Millimeters, "12.5", "12.5", "12.5 mm"},
        {1.23456789, UnitSystem::Millimeters, "1.235", "1.234568", "1.235 mm"},
        {1.23456789, UnitSystem::Centimeters, "0.1235", "0.123457", "0.1235 cm"},
        {1.0, UnitSystem::Inches, "0.0394", "0.03937", "0.0394 in"},
        {1.0, UnitSystem::Feet, "0.00328", "0.003281", "0.00328 ft"},
        {149.99998954140983, UnitSystem::Millimeters, "150", "149.99999", "150 mm"},
        {0.0001, UnitSystem::Millimeters, "0", "0.0001", "< 0.001 mm"},
        {-0.0001, UnitSystem::Millimeters, "0", "-0.0001", "> -0.001 mm"},
        {0.001, UnitSystem::Inches, "0", "0.000039", "< 0.0001 in"},
        {0.0, UnitSystem::Millimeters, "0", "0", "0 mm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mm << " " << unit_system_name(c.unit));
        EXPECT_EQ(format_length_in_unit(c.mm, c.unit), c.usual);
        EXPECT_EQ(format_length_in_unit_precise(c.mm, c.unit), c.precise);
        EXPECT_EQ(format_coordinate(c.mm, c.unit), c.usual + std::string(unit_suffix(c.unit)));
        EXPECT_EQ(format_length(c.mm, c.unit), c.size);
    }
    // A volume divides by the cube of the factor: 1e6 / (10 * 10 * 10) = 1000 cubic centimetres.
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
    // Each kind here puts its own prefix before the message except `other`, which is shown as it
    // stands, so its caller supplies the whole sentence.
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
    // The system error code survives beside the text, so a caller can compare it with a std::errc
    // instead of matching words.
    EXPECT_EQ(io.io_code(), std::errc::no_such_file_or_directory);
}

}  // namespace
}  // namespace cad
