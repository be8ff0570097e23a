// The typed fields of the assembly mode end to end: the real program in test mode on the bench
// of a grounded plate, a free shaft and a bushing seated on the plate, driven through the test
// mode's verbs. A table of typed texts for each kind of field, with what the field then shows,
// the reason or note beside it, and whether the form's Apply (Create, Add Step) waits:
// - the mate editor's Distance, its Min limit, a gear's ratio;
// - the pattern dialog's count and spacing;
// - a component's position, which shows the number and unit alone;
// - the exploded view editor's distance.
// Every value a field took is then checked where it lands: the shaft moved to x = 12.5 and then
// 25.4, a step of 50.8 mm along +X.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "bench_program.h"
#include "plate_shaft_bushing.h"
#include "program_test.h"
#include "qa_part_checks.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
namespace p = test::psb;
using test::status_of;

// One typed text and what the field made of it: the text it then shows, and either the note
// beside it (empty when none) or the reason it refused the text.
struct Typed {
    std::string text;
    std::string shown;
    std::string said;  // "Name: ..." beside the field; empty for a plain reading
    bool refused = false;
};

class AssemblyFieldsProgram : public test::BenchProgram {
protected:
    void SetUp() override {
        BenchProgram::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        show_bench();
    }

    // Types each text into the field and checks what it shows and says; when the field refuses,
    // the form's button must refuse a click with the field's reason.
    void type_each(const std::string& field, const std::vector<Typed>& cases, const std::string& button) {
        QaRun& qa = *run;
        for (const Typed& c : cases) {
            SCOPED_TRACE(field + " <- " + c.text);
            const Json set = ok(qa, "set_value", {{"name", field}, {"value", c.text}});
            EXPECT_EQ(set["data"]["value"], c.shown) << set.dump(2);
            if (!c.said.empty()) {
                EXPECT_TRUE(test::qa_shows(qa, "Label", c.said));
            }
            if (c.refused) {
                const Json refused = qa.call("click", {{"role", "Button"}, {"name", button}});
                EXPECT_NE(refused["ok"], true) << refused.dump(2);
                const std::string why = refused["error"].is_string() ? refused["error"].get<std::string>() : "";
                EXPECT_NE(why.find(c.said), std::string::npos) << why;
            }
        }
    }
};

TEST_F(AssemblyFieldsProgram, EachFieldKindReadsItsTextOrRefusesItOutLoud) {
    QaRun& qa = *run;

    // The mate editor, a Distance: the reason of a refused text is Apply's too.
    ok(qa, "click", {{"role", "Button"}, {"name", "Add Mate\u2026"}});
    ok(qa, "click", {{"role", "ComboBox"}, {"name", "Kind"}});
    ok(qa, "click", {{"role", "ListBoxOption"}, {"name", "Distance (10 mm)"}});
    type_each("Distance (mm)",
              {
                  {"abc", "abc", "Distance (mm): 'abc' is not a number", true},
                  // more of a number after the number: one reason, in one wording, in every field
                  {"1e300", "1e300", "Distance (mm): '1e300' is not a number", true},
                  {"1,5", "1,5", "Distance (mm): '1,5' is not a number", true},
                  {"10+5", "10+5", "Distance (mm): '10+5' is not a number", true},
                  {"", "", "Distance (mm): enter a value", true},
                  {"2000000", "1000000 mm",
                   "Distance (mm): 2000000 mm is outside -1000000 mm to 1000000 mm; 1000000 mm is used"},
                  {"2 in", "50.8 mm", ""},
              },
              "Apply");
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Limits"}});
    ok(qa, "click", {{"role", "CheckBox"}, {"name", "Min (mm)"}});
    type_each("Min (mm)",
              {
                  {"abc", "abc", "Min (mm): 'abc' is not a number", true},
                  {"-3", "-3 mm", ""},
              },
              "Apply");
    EXPECT_TRUE(test::qa_shows(qa, "Label", "Distance mate minimum limit cannot be negative"));
    ok(qa, "click", {{"role", "CheckBox"}, {"name", "Min (mm)"}});

    // A gear's ratio is a positive plain number: 0 or below is refused as the mate would be, never
    // brought to the smallest ratio and added.
    ok(qa, "click", {{"role", "ComboBox"}, {"name", "Kind"}});
    ok(qa, "click", {{"role", "ListBoxOption"}, {"name", "Gear (1:1)"}});
    type_each("Ratio (B:A)",
              {
                  {"2:1", "2:1", "Ratio (B:A): a plain number takes no unit suffix", true},
                  {"1e300", "1e300", "Ratio (B:A): '1e300' is not a number", true},
                  {"0", "0", "Ratio (B:A): Gear mate ratio must be a positive number", true},
                  {"-2", "-2", "Ratio (B:A): Gear mate ratio must be a positive number", true},
                  {"2.5", "2.5", ""},
              },
              "Apply");
    ok(qa, "click", {{"role", "Button"}, {"name", "Cancel"}});

    // The pattern dialog on the bushing: a count is a whole number within 2 to 500.
    ok(qa, "pick_world", test::world_point(12.5, 0, p::kPlateThickness + p::kBushingHeight));
    ok(qa, "click", {{"role", "Button"}, {"name", "Pattern Component\u2026"}});
    type_each("Instances (incl. seed)",
              {
                  {"1e300", "1e300", "Instances (incl. seed): '1e300' is not a whole number from 2 to 500", true},
                  {"2.5", "2.5", "Instances (incl. seed): '2.5' is not a whole number from 2 to 500", true},
                  {"0", "0", "Instances (incl. seed): 0 is outside 2 to 500", true},
                  {"1,5", "1,5", "Instances (incl. seed): '1,5' is not a whole number from 2 to 500", true},
                  {"3", "3", ""},
              },
              "Create");
    // A spacing of 0 stacks every instance on the seed: refused in the field, said once.
    type_each("Spacing (mm)",
              {{"x", "x", "Spacing (mm): 'x' is not a number", true},
               {"0", "0", "Spacing (mm): A spacing of 0 mm puts every instance on the seed: enter a spacing", true}},
              "Create");
    EXPECT_EQ(test::settled_state(qa)["data"]["assembly"]["panel"]["patterns"], Json::array()) << "nothing made";
    type_each("Spacing (mm)", {{"-5", "-5 mm", ""}}, "Create");
    EXPECT_TRUE(test::qa_shows(qa, "Label", "The instances run against the direction"));
    ok(qa, "click", {{"role", "Button"}, {"name", "Cancel"}});

    // The shaft's position: the value holds the number and its unit, the caption the axis.
    ok(qa, "pick_world", test::world_point(100, 5, p::kShaftLength));
    type_each("Position X",
              {
                  {"abc", "abc", "Position X: 'abc' is not a number"},
                  {"12.5", "12.5 mm", ""},
              },
              "Apply");
    EXPECT_NEAR(test::component_at(test::settled_state(qa), "shaft", 0), 12.5, 1e-9);
    type_each("Position X", {{"1 in", "25.4 mm", ""}}, "Apply");
    EXPECT_NEAR(test::component_at(test::settled_state(qa), "shaft", 0), 25.4, 1e-9);
    // A text refused after a move: the line says nothing moved, not the move before it.
    EXPECT_EQ(status_of(test::settled_state(qa)).rfind("Component moved", 0), 0u) << status_of(test::settled_state(qa));
    ok(qa, "set_value", {{"name", "Position X"}, {"value", "1,5"}});
    EXPECT_EQ(status_of(test::settled_state(qa)), "Not moved: Position X: '1,5' is not a number");
    EXPECT_NEAR(test::component_at(test::settled_state(qa), "shaft", 0), 25.4, 1e-9);

    // The exploded view editor: Add Step waits while its distance refuses a text.
    ok(qa, "click", {{"role", "Button"}, {"name", "Exploded View\u2026"}});
    ok(qa, "click", {{"role", "CheckBox"}, {"name", "bushing"}});
    type_each("Distance (mm)",
              {
                  {"far", "far", "Distance (mm): 'far' is not a number", true},
                  {"2 in", "50.8 mm", ""},
              },
              "Add Step");
    EXPECT_EQ(status_of(ok(qa, "click", {{"role", "Button"}, {"name", "Add Step"}})), "Added explode step");
    EXPECT_TRUE(test::qa_shows(qa, "Label", "Step 1 \u2014 50.8 mm along +X"));
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
