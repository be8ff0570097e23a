#pragma once
// The editing banner: the middle group of the status bar's row, a pill naming what is edited
// ("Editing Part", "Editing Sketch1", "Editing 3DSketch1 (YZ)") and, after it, the one way back
// that fits: "Back to {assembly}" for a part opened from an assembly, or the cancel of the
// feature command whose profile sketch is open. Drawn by the status bar on the user-interface
// thread; it keeps no state.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ui/kit/context.h"
#include "ui/shell/status_bar.h"
#include "ui/state/app_state.h"
#include "ui/state/profile_command_kind.h"

namespace cad::ui {

// The pill's text for the editor mode; a sketch that is not found leaves its name empty.
std::string editing_banner_text(const DocumentSession& session);

// The button after the pill and what its click does.
struct EditingBannerButton {
    enum class Action : std::uint8_t { ReturnToAssembly, CancelProfileFeature };
    Action action = Action::ReturnToAssembly;
    std::string caption;
    std::string hover;  // empty: none
    friend bool operator==(const EditingBannerButton&, const EditingBannerButton&) = default;
};

// The cancel caption of a waiting command of that kind; none for a plain Sketch.
std::optional<std::string_view> profile_cancel_caption(ProfileCommandKind kind);

// The button the banner offers now, if any.
std::optional<EditingBannerButton> editing_banner_button(const AppState& app);

// The banner's width at the status bar's text size: the pill (the text and 4 points each side),
// and the button with its spacing when there is one.
float editing_banner_width(UiContext& ctx, const AppState& app);

// Draws the pill at the cursor (accent border, pill fill, the text in the primary colour) and
// the button after it; a click returns to the assembly or cancels the waiting command.
void editing_context_banner(UiContext& ctx, AppState& app, const StatusBarPalette& palette);

}  // namespace cad::ui
