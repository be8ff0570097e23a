// The interference and clearance section over an assembly of real block parts checked on the
// kernel:
// - the overlap volume in each display unit (three decimals, cubed suffix);
// - Measure Clearance only with exactly two selected components, with the hint otherwise;
// - the report colours: a complete check red with results and green without, an incomplete one
//   amber; a clearance green with a result, amber without;
// - result rows: their text, the components a click selects (a pattern against its own seed
//   names the seed once), shown selected only when all of them are, rows and hint hidden once
//   the assembly changed after the check;
// - a click on a row selects its components and drops the old clearance.
#include "ui/assembly/interference_section.h"
#include "ui/assembly/core/assembly_tab_state.h"

#include <gtest/gtest.h>

#include <imgui.h>

#include "assembly/assembly_patterns.h"
#include "document/undo.h"
#include "support/assembly_on_disk.h"
#include "ui/assembly/core/assembly_panel_sections.h"
#include "ui/assembly/interference_commands.h"
#include "ui/kit/accessibility.h"
#include "ui/kit/test_context.h"

namespace cad::ui {
namespace {

TEST(InterferenceVolumeText, ThreeDecimalsInTheDisplayUnit) {
    const std::pair<UnitSystem, const char*> cases[] = {
        {UnitSystem::Millimeters, "12345.679 mm\u00b3"},
        {UnitSystem::Centimeters, "12.346 cm\u00b3"},
        {UnitSystem::Meters, "0.000 m\u00b3"},
        {UnitSystem::Inches, "0.753 in\u00b3"},
        {UnitSystem::Feet, "0.000 ft\u00b3"},
    };
    for (const auto& [units, text] : cases) EXPECT_EQ(interference_volume_text(12345.6789, units), text);
    EXPECT_EQ(interference_volume_text(16387.064 * 2, UnitSystem::Inches), "2.000 in\u00b3");
}

class InterferenceSection : public cad::test::AssemblyOnDisk {
protected:
    void SetUp() override { write_part("block.cadpart", block_part(10)); }

    void select(const std::vector<ComponentId>& ids) {
        assembly_tab_state(state.active_session()).selected_component.reset();
        assembly_tab_state(state.active_session()).selected_components.clear();
        if (ids.empty()) return;
        assembly_tab_state(state.active_session()).selected_component = ids.front();
        assembly_tab_state(state.active_session()).selected_components.insert(ids.begin() + 1, ids.end());
    }
    void frame() {
        ui.frame([&](UiContext& ctx) {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(420, 700));
            ImGui::Begin("panel", nullptr, ImGuiWindowFlags_NoSavedSettings);
            interference_section(ctx, AssemblyContext{state});
            ImGui::End();
        });
    }
    const AccessNode* node(std::string_view label) { return ui.access().find_by_label(label); }

    TestUi ui;
};

TEST_F(InterferenceSection, MeasureClearanceWantsExactlyTwoComponents) {
    const std::vector<ComponentId> ids = show_blocks({0, 50, 100});
    constexpr std::string_view kHint = "Select exactly two components to measure clearance.";
    for (std::size_t n = 0; n <= 3; ++n) {
        select(std::vector<ComponentId>(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(n)));
        frame();
        ASSERT_TRUE(node("Measure Clearance"));
        EXPECT_EQ(node("Measure Clearance")->disabled, n != 2) << n;
        EXPECT_EQ(node(kHint) != nullptr, n != 2) << n;
        EXPECT_EQ(interference_section_view(state.active_session()).can_measure, n == 2) << n;
    }

    select({ids[0], ids[1]});
    frame();
    ASSERT_TRUE(ui.request_click("Measure Clearance"));
    frame();
    EXPECT_EQ(assembly_tab_state(state.active_session()).clearance_text, "Clearance: Block1 \u2194 Block2 = 40.000 mm");
    EXPECT_EQ(interference_section_view(state.active_session()).clearance,
              (ReportLine{"Clearance: Block1 \u2194 Block2 = 40.000 mm", ReportTone::Success}));
    assembly_tab_state(state.active_session()).assembly_changed =
        true;  // waiting for its refresh: the measurement refuses
    measure_clearance(AssemblyContext{state}, std::vector<ComponentId>{ids[0], ids[1]});
    EXPECT_EQ(interference_section_view(state.active_session()).clearance,
              (ReportLine{"Clearance unavailable: finish the active edit and Rebuild first", ReportTone::Warning}));
}

TEST_F(InterferenceSection, ReportTonesFollowCompletenessAndResults) {
    struct Case {
        std::vector<double> xs;
        bool busy;
        ReportTone tone;
    };
    const Case cases[] = {
        {{0, 50}, false, ReportTone::Success},
        {{0, 5}, false, ReportTone::Error},
        {{0, 5}, true, ReportTone::Warning},
        {{0}, false, ReportTone::Warning},  // nothing to check is not a complete check
    };
    for (const Case& c : cases) {
        show_blocks(c.xs);
        assembly_tab_state(state.active_session()).assembly_changed = c.busy;
        cmd_check_interferences(AssemblyContext{state});
        const InterferenceSectionView view = interference_section_view(state.active_session());
        ASSERT_TRUE(view.interference);
        EXPECT_EQ(view.interference->text, *assembly_tab_state(state.active_session()).interference.report);
        EXPECT_EQ(view.interference->tone, c.tone) << view.interference->text;
    }
}

TEST_F(InterferenceSection, RowsNameTheirComponentsAndShowSelectedOnlyWhenAllAre) {
    const std::vector<ComponentId> ids = show_blocks({0, 5, 50});
    state.active_session().part.units = UnitSystem::Centimeters;
    cmd_check_interferences(AssemblyContext{state});
    InterferenceSectionView view = interference_section_view(state.active_session());
    ASSERT_EQ(view.rows.size(), 1u);
    EXPECT_EQ(view.rows[0].text, "Block1 \u2194 Block2: 1.000 cm\u00b3");
    EXPECT_EQ(view.rows[0].components, (std::vector<ComponentId>{ids[0], ids[1]}));
    EXPECT_TRUE(view.show_result_hint);

    select({ids[0]});
    EXPECT_FALSE(interference_section_view(state.active_session()).rows[0].selected) << "one of two is not the row";
    select({ids[2], ids[1], ids[0]});
    EXPECT_TRUE(interference_section_view(state.active_session()).rows[0].selected);

    // An edit after the check: its rows and the hint go until the next check.
    state.active_session().assembly_history().current_revision += 1;
    view = interference_section_view(state.active_session());
    EXPECT_TRUE(view.rows.empty());
    EXPECT_FALSE(view.show_result_hint);
}

TEST_F(InterferenceSection, APatternAgainstItsSeedSelectsTheSeedOnce) {
    AssemblyDoc assembly = new_assembly_document("Top");
    const ComponentId seed = add(assembly, "Bolt", "block.cadpart");
    assembly.patterns.push_back(ComponentPattern{new_pattern_id(), "Row", seed, LinearPatternDef{{1, 0, 0}, 5, 3}});
    show(std::move(assembly));
    cmd_check_interferences(AssemblyContext{state});
    const InterferenceSectionView view = interference_section_view(state.active_session());
    ASSERT_EQ(view.rows.size(), 2u);
    for (const InterferenceRow& row : view.rows) EXPECT_EQ(row.components, std::vector<ComponentId>{seed}) << row.text;

    assembly_tab_state(state.active_session()).clearance_text = "Clearance: stale";
    select_interference_result(AssemblyContext{state}, 1);
    EXPECT_EQ(assembly_tab_state(state.active_session()).selected_component, seed);
    EXPECT_TRUE(assembly_tab_state(state.active_session()).selected_components.empty());
    EXPECT_FALSE(assembly_tab_state(state.active_session()).clearance_text);
    EXPECT_TRUE(interference_section_view(state.active_session()).rows[1].selected);
}

TEST_F(InterferenceSection, ClickingARowSelectsItsComponents) {
    const std::vector<ComponentId> ids = show_blocks({0, 5, 50});
    select({ids[2]});
    frame();
    ASSERT_TRUE(ui.request_click("Check Interferences"));
    frame();
    frame();
    EXPECT_EQ(assembly_tab_state(state.active_session()).interference.report, "1 interference found");
    EXPECT_TRUE(node("Interfering components show red in the viewport. Click a result to select it."));
    const std::string row = "Block1 \u2194 Block2: 1000.000 mm\u00b3";
    ASSERT_TRUE(node(row));
    EXPECT_EQ(node(row)->description, "Select these components");
    EXPECT_EQ(node(row)->selected, false);

    assembly_tab_state(state.active_session()).clearance_text = "Clearance: stale";
    ASSERT_TRUE(ui.request_click(row));
    frame();
    frame();
    EXPECT_EQ(assembly_tab_state(state.active_session()).selected_component, ids[0]);
    EXPECT_EQ(assembly_tab_state(state.active_session()).selected_components, (std::set<ComponentId>{ids[1]}));
    EXPECT_FALSE(assembly_tab_state(state.active_session()).clearance_text);
    EXPECT_EQ(node(row)->selected, true);

    // A result whose components went is listed under the fallback labels and cannot be clicked.
    assembly_tab_state(state.active_session()).interference.instance_table.clear();
    state.active_session().assembly().components.clear();
    frame();
    const AccessNode* gone = node("(deleted) \u2194 (deleted): 1000.000 mm\u00b3");
    ASSERT_TRUE(gone);
    EXPECT_TRUE(gone->disabled);
}

}  // namespace
}  // namespace cad::ui
