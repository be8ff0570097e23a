// The refusal of Undo and Redo while a command waits for a pick or a feature page is open.
#include "document/undo_refusal.h"

#include <gtest/gtest.h>

namespace cad {
namespace {

TEST(UndoRefusals, TheWaitingCommandIsNamed) {
    struct Case {
        CommandBlockFacts facts;
        const char* verb;
        std::optional<std::string> text;
    } cases[] = {
        {{}, "Undo", std::nullopt},
        {{.waiting_pick = 1},
         "Undo",
         "Undo unavailable while Extruded Cut is waiting for a plane or face; press Escape to cancel the command "
         "first"},
        {{.waiting_pick = 6, .feature_edit_pending = true},
         "Redo",
         "Redo unavailable while Sketch is waiting for a plane or face; press Escape to cancel the command first"},
        {{.feature_edit_pending = true, .page_open = true},
         "Undo",
         "Undo unavailable during feature edit; accept or cancel the feature page first"},
        {{.page_open = true},
         "Redo",
         "Redo unavailable during feature creation; accept or cancel the feature page first"},
    };
    for (const Case& c : cases) EXPECT_EQ(command_block_text(c.verb, c.facts), c.text);
}

}  // namespace
}  // namespace cad
