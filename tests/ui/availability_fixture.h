#pragma once
// An application state on a private folder for tests of command availability, with the small
// edits those tests make to its part; shared by the availability test files.

#include <gtest/gtest.h>

#include <string_view>

#include "app_fixture.h"
#include "support/temp_dir.h"
#include "ui/commands/command_availability.h"

namespace cad::ui::test {

class Availability : public cad::test::TempDirTest {
protected:
    void SetUp() override { state = test_app_state(dir); }
    bool available(const AppCommand& c) const { return is_command_available(state, c); }
    std::string_view reason(const AppCommand& c) const { return command_unavailable_reason(state, c); }
    void add_configurations() {
        state.active_session().part.configurations["Light"] = {};
        state.active_session().part.configurations["Heavy"] = {};
        state.active_session().part.active_config = "Heavy";  // first in name order
    }
    void make_sheet_metal() {
        state.active_session().part.sheet_params = SheetParams{.thickness_mm = 2, .bend_radius_mm = 1};
    }
    AppState state;
};

}  // namespace cad::ui::test
