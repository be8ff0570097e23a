// The description checks and the members that only count by their presence.

#include <gtest/gtest.h>

#include "fixtures.h"
#include "json/io.h"
#include "support/description_check.h"

namespace cad::jtest {

// A faulty description: a member left out when it is Feet although an absent one reads as
// Millimeters, and a key given twice.
struct Faulty {
    Units units = Units::Millimeters;
    std::string a;
    std::string b;
};
constexpr auto json_description(json::Tag<Faulty>) {
    using namespace json;
    return record<Faulty>("Faulty", defaulted("units", &Faulty::units).omit_when(equals<Units::Feet>),
                          required("a", &Faulty::a), required("a", &Faulty::b));
}

enum class Twice : std::uint8_t { A, B };
constexpr auto json_description(json::Tag<Twice>) { return json::enumeration<Twice>("Twice", "A", "A"); }

// The version probe of a drawing file: the version and whether `sheets` is given and not null.
struct DrawingProbe {
    std::optional<std::uint32_t> format_version;
    json::SkippedValue sheets;
};
constexpr auto json_description(json::Tag<DrawingProbe>) {
    using namespace json;
    return record<DrawingProbe>("DrawingEnvelope", optional_defaulted("format_version", &DrawingProbe::format_version),
                                defaulted("sheets", &DrawingProbe::sheets));
}

}  // namespace cad::jtest

namespace cad::json {
namespace {

using namespace cad::jtest;

TEST(Description, TheFixturesAreSound) {
    EXPECT_TRUE(description_problems<Sample>().empty());
    EXPECT_TRUE(description_problems<GeometryRef>().empty());
    EXPECT_TRUE(description_problems<Row>().empty());
    EXPECT_TRUE(description_problems<PlaneRef>().empty());
    EXPECT_TRUE(description_problems<MateKind>().empty());
    EXPECT_TRUE(description_problems<Units>().empty());
}

TEST(Description, FaultsTheCompilerCannotSee) {
    EXPECT_EQ(description_problems<Faulty>(),
              (std::vector<std::string>{
                  "Faulty: member `units` is left out when its rule holds, but its reading default breaks the rule",
                  "Faulty: key `a` given twice"}));
    EXPECT_EQ(description_problems<Twice>(), (std::vector<std::string>{"Twice: spelling `A` given twice"}));
}

TEST(Description, SkippedMembersCountOnlyByPresence) {
    auto deep = "{\"sheets\": " + std::string(500, '[') + std::string(500, ']') + ", \"format_version\": 4}";
    auto p = parse_text<DrawingProbe>(deep);
    ASSERT_TRUE(p) << p.error().to_string();
    EXPECT_EQ(p->format_version, 4u);
    EXPECT_TRUE(p->sheets.present && !p->sheets.null);
    auto q = parse_text<DrawingProbe>("{\"sheets\": null}");
    ASSERT_TRUE(q);
    EXPECT_FALSE(q->format_version);
    EXPECT_TRUE(q->sheets.present && q->sheets.null);
    auto r = parse_text<DrawingProbe>("[]");
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->sheets.present);
    EXPECT_EQ(parse_text<DrawingProbe>("{\"sheets\": [1,]}").error().to_string(), "expected value at line 1 column 15");
}

}  // namespace
}  // namespace cad::json
