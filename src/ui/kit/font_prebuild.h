#pragma once
// The interface's first font atlas, built on a thread of its own while the window opens, so that
// the first frame finds every size of the started window baked and the second needs no rebuild.
#include <optional>
#include <vector>

#include "ui/kit/fonts.h"

struct ImFontAtlas;

namespace cad::ui {

// The sizes the started window asks for by its second frame: both styles' text styles before and
// after the heading styles take the semibold family, and the fixed sizes of the command bar's
// labels and the panels' hints.
std::vector<FontRequest> start_up_font_requests();

// Ends with the scope that started a build: waits for it, and frees it if no context took it.
class FontPrebuildScope {
public:
    explicit FontPrebuildScope(bool started) : started_(started) {}
    FontPrebuildScope(const FontPrebuildScope&) = delete;
    FontPrebuildScope& operator=(const FontPrebuildScope&) = delete;
    ~FontPrebuildScope();

private:
    bool started_ = false;
};

// Starts building an atlas of the program's definitions and start-up sizes at one pixel per
// point on a thread. Only before any interface context exists (the toolkit counts allocations in
// whatever context is current, without a lock); one at a time: a call while a build waits to be
// taken starts nothing.
[[nodiscard]] FontPrebuildScope start_interface_font_prebuild();

struct PrebuiltFonts {
    FontSystem system;             // prepared `atlas` for the definitions and sizes asked
    ImFontAtlas* atlas = nullptr;  // made with the toolkit's allocator; the taker owns it
};

// Waits for the build started above and hands it over; nothing when none is waiting.
std::optional<PrebuiltFonts> take_prebuilt_fonts();

}  // namespace cad::ui
