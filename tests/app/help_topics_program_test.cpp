// The Help menu's three topics in the real program, driven through the test mode's verbs only:
// each topic opens its window with its guide and action button; the button closes the window and
// runs its command (Extrude and Sketch ask for their plane, the palette opens); a second
// topic chosen while one is open takes the window's place at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "document/document.h"
#include "file_io/part_file.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using HelpTopicsProgram = test::ProgramTest;

void choose_topic(QaRun& qa, const std::string& topic) {
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Help"}});
    ok(qa, "click", {{"role", "MenuItem"}, {"name", topic}});
}

bool lists(const Json& list, const std::string& name) {
    return list.is_array() && std::find(list.begin(), list.end(), Json(name)) != list.end();
}

// Whether the state report lists the window of that title as open.
bool window_open(QaRun& qa, const std::string& title) {
    return lists(test::settled_state(qa)["data"]["open_dialogs"], title);
}

struct Topic {
    std::string title;
    std::string heading;
    std::string button;
    std::string status;  // the status line the command leaves; empty: the palette opens instead
};

TEST_F(HelpTopicsProgram, EachTopicShowsItsWindowAndItsButtonRunsItsCommand) {
    const Topic topics[] = {
        {"Create your first part", "Extrude Boss/Base is one guided command from plane to solid.",
         "Start Extrude Boss/Base", "Extruded Boss/Base: select a plane, face or sketch"},
        {"Sketch and constrain", "Constraints preserve design intent when dimensions change.", "Start a sketch",
         "Sketch: select a plane or planar face to sketch on"},
        {"Why is this command unavailable?", "A disabled command is missing context; it is not a dead control.",
         "Find an available command", ""},
    };
    for (const Topic& topic : topics) {
        SCOPED_TRACE(topic.title);
        // A run of its own for each topic: nothing the one before did stands in its way.
        test::TempDir dir;
        ASSERT_TRUE(save_part_file(new_part_document("Part1"), dir / "part.cadpart"));
        START_PROGRAM(qa, dir, dir / "part.cadpart");
        ok(qa, "resize", {{"width", 1280}, {"height", 800}});
        test::settled_state(qa);

        choose_topic(qa, topic.title);
        EXPECT_TRUE(window_open(qa, topic.title));
        EXPECT_TRUE(test::qa_shows(qa, "Label", topic.heading));
        ok(qa, "click", {{"role", "Button"}, {"name", topic.button}});
        const Json state = test::settled_state(qa);
        EXPECT_FALSE(lists(state["data"]["open_dialogs"], topic.title)) << "the button closes the window";
        if (topic.status.empty()) {
            EXPECT_TRUE(lists(state["data"]["modal_flags"], "command_palette")) << state["data"]["modal_flags"].dump();
        } else {
            EXPECT_EQ(test::status_of(state), topic.status);
        }
        ok(qa, "quit", {{"discard", true}});
    }
}

TEST_F(HelpTopicsProgram, ASecondTopicTakesTheOpenWindowsPlace) {
    ASSERT_TRUE(save_part_file(new_part_document("Part1"), dir / "part.cadpart"));
    START_PROGRAM(qa, dir, dir / "part.cadpart");
    ok(qa, "resize", {{"width", 1280}, {"height", 800}});
    test::settled_state(qa);

    choose_topic(qa, "Create your first part");
    ASSERT_TRUE(window_open(qa, "Create your first part"));
    choose_topic(qa, "Sketch and constrain");
    EXPECT_TRUE(window_open(qa, "Sketch and constrain"));
    EXPECT_FALSE(window_open(qa, "Create your first part"));
    EXPECT_FALSE(test::qa_shows(qa, "Button", "Start Extrude Boss/Base"));
    EXPECT_TRUE(test::qa_shows(qa, "Button", "Start a sketch"));
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
