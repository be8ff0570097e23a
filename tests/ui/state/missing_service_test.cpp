// A service the start-up step did not install stops a test program naming the service, instead of
// answering with its do-nothing default (the test programs' start-up asks for the stop).
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "ui/shell/cad_app.h"
#include "ui/sketch/sketch_part_services.h"
#include "ui/state/app_state.h"
#include "ui/state/command_services.h"
#include "ui/state/file_services.h"
#include "ui/state/installed_hooks.h"
#include "ui/state/profile_step_end.h"
#include "ui/state/session_services.h"
#include "ui/view3d/viewport_mode.h"

namespace cad::ui {
namespace {

TEST(MissingService, StopsTheTestProgramNamingTheService) {
    struct Case {
        const char* service;
        std::function<void()> uninstall_and_reach;
    };
    const Case cases[] = {
        {"the session services",
         [] {
             install_session_services(nullptr);
             (void)session_services();
         }},
        {"the command services",
         [] {
             install_command_services(nullptr);
             (void)command_services();
         }},
        {"the file services",
         [] {
             install_file_services(nullptr);
             (void)file_services();
         }},
        {"the part wing's services to the sketch modes",
         [] {
             install_sketch_part_services(nullptr);
             (void)sketch_part_services();
         }},
        {"the end of the profile step",
         [] {
             install_profile_step_end(nullptr);
             AppState state;
             ProfileStepEnd{SketchContext{state}}();
         }},
        {"the viewport behaviour of a mode",
         [] {
             install_viewport_mode(EditorMode::Assembly, nullptr);
             (void)viewport_mode(EditorMode::Assembly);
         }},
        // The per-state hooks and the frame's services, checked once the start-up has filled them.
        {"the hook AppHooks::fit_view_to_model",
         [] {
             const AppState state;
             require_installed_hooks(state.hooks, state.edit_hooks);
         }},
        {"the frame service FrameServices::can_close_window", [] { require_frame_services(FrameServices{}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.service);
        // Each case runs in a child process, so the services of this one stay installed.
        EXPECT_DEATH(c.uninstall_and_reach(), c.service);
    }
    // The start-up step installed them all in this process: reaching them does not stop it.
    (void)session_services();
    (void)command_services();
    (void)file_services();
    (void)sketch_part_services();
    AppState state;
    ProfileStepEnd{SketchContext{state}}();  // no profile step is open: nothing to end
    for (EditorMode mode :
         {EditorMode::Part, EditorMode::Sketch, EditorMode::Sketch3d, EditorMode::Assembly, EditorMode::Drawing}) {
        (void)viewport_mode(mode);
    }
}

}  // namespace
}  // namespace cad::ui
