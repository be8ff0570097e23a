// The shared undoable settings: the exploded state of the assembly and the part's material.
#include "ui/state/document_setters.h"

#include "ui/assembly/component_patterns_cmds.h"

#include <gtest/gtest.h>

#include <limits>

#include "document/undo.h"
#include "ui/state/app_state.h"

namespace cad::ui {
namespace {

// Drives the two setters on sessions of a fresh AppState and reads back both the document and the
// undo entries it left. Toggling the exploded view writes to the assembly history and leaves the
// part history empty, while setting a material writes to the part history. An entry is expected
// only for a real change, so the number of entries is as much the result under test as the value
// itself.
TEST(DocumentSetters, ExplodedViewIsOneLabelledAssemblyStep) {
    AppState state;
    state.active_session().assembly() = new_assembly_document("Assembly1");
    toggle_exploded_view(state.active_session());
    EXPECT_TRUE(state.active_session().assembly().exploded_view.exploded);
    toggle_exploded_view(state.active_session());
    EXPECT_FALSE(state.active_session().assembly().exploded_view.exploded);
    ASSERT_EQ(state.active_session().assembly_history().undo_entries.size(), 2u);
    EXPECT_EQ(state.active_session().assembly_history().undo_entries[0].label, "explode view");
    EXPECT_EQ(state.active_session().assembly_history().undo_entries[1].label, "collapse view");
    EXPECT_TRUE(state.active_session().part_history().undo_entries.empty());
}

TEST(DocumentSetters, MaterialRecordsAStepOnlyWhenItChanges) {
    // NaN compares unequal even to itself, so setting Custom{nan} twice counts as two changes and
    // leaves 2 entries, where 7.8 set twice leaves 1.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        Material first;
        Material second;
        // Entries expected after both calls; the first call must differ from a new part's
        // material, or the equal pairs would give 0 instead of 1.
        std::size_t steps;
    } cases[] = {
        {"the same stock material", material::Brass{}, material::Brass{}, 1},
        {"another stock material", material::Brass{}, material::Oak{}, 2},
        {"the same custom density", material::Custom{7.8}, material::Custom{7.8}, 1},
        {"another custom density", material::Custom{7.8}, material::Custom{2.7}, 2},
        {"a density that is not a number", material::Custom{nan}, material::Custom{nan}, 2},
    };
    for (const Case& c : cases) {
        AppState state;
        state.active_session().part = new_part_document("Part1");
        set_part_material(state.active_session(), c.first);
        set_part_material(state.active_session(), c.second);
        EXPECT_EQ(state.active_session().part_history().undo_entries.size(), c.steps) << c.name;
        EXPECT_EQ(state.active_session().part_history().undo_entries.front().label, "set material") << c.name;
        // Only the kind of material is compared, since comparing the values would fail for the NaN
        // case.
        EXPECT_EQ(state.active_session().part.material.index(), c.second.index()) << c.name;
    }
    // The part's present material set again: nothing recorded at all.
    AppState state;
    state.active_session().part = new_part_document("Part1");
    // The setter gets a copy, so its argument is not a reference into the session it is changing.
    set_part_material(state.active_session(), Material(state.active_session().part.material));
    EXPECT_TRUE(state.active_session().part_history().undo_entries.empty());
}

}  // namespace
}  // namespace cad::ui
