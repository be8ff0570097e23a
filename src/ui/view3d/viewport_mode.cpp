/*
 * Keeps one behaviour for each editor mode in a static table indexed by the mode's number.
 * Installing moves ownership into the table; a lookup lends a reference that is good until that
 * mode is installed again.
 */
#include "ui/view3d/viewport_mode.h"

#include <array>

#include "ui/state/missing_service.h"

namespace cad::ui {

namespace {

// Drawing must stay the enumerator with the highest value, since the table's size comes from it.
constexpr std::size_t kModes = static_cast<std::size_t>(EditorMode::Drawing) + 1;

std::array<std::unique_ptr<ViewportMode>, kModes>& installed() {
    static std::array<std::unique_ptr<ViewportMode>, kModes> modes;
    return modes;
}

}  // namespace

void install_viewport_mode(EditorMode mode, std::unique_ptr<ViewportMode> behaviour) {
    installed()[static_cast<std::size_t>(mode)] = std::move(behaviour);
}

ViewportMode& viewport_mode(EditorMode mode) {
    static ViewportMode nothing;
    const std::size_t i = static_cast<std::size_t>(mode);
    if (i >= kModes || !installed()[i]) {
        missing_service("the viewport behaviour of a mode (install_viewport_mode)");
        return nothing;
    }
    return *installed()[i];
}

}  // namespace cad::ui
