/*
 * Builds a font atlas on a background thread and hands it over at most once. The one pending
 * future, guarded by a mutex, links the starter, the taker and the scope's destructor: whichever
 * of the last two empties it first gets the atlas, to use or to free.
 */
#include "ui/kit/font_prebuild.h"

#include <imgui.h>

#include <future>
#include <mutex>

#include "ui/kit/font_setup.h"
#include "ui/kit/theme.h"

namespace cad::ui {

namespace {

struct Prebuild {
    std::mutex mutex;
    std::optional<std::future<PrebuiltFonts>> pending;
};

Prebuild& prebuild() {
    static Prebuild p;
    return p;
}

}  // namespace

std::vector<FontRequest> start_up_font_requests() {
    std::vector<FontRequest> out;
    const FontFamily semibold = FontFamily::named(std::string(kSemiboldFace));
    // The same request can be pushed more than once; prepare gathers requests in a set, so repeats
    // cost no extra baking.
    for (const bool dark : {true, false}) {
        Style style = default_style(dark);
        apply_text_styles(style);
        for (const auto& [name, font] : style.text_styles) out.push_back(font);
        set_heading_styles_family(semibold, style);
        for (const auto& [name, font] : style.text_styles) out.push_back(font);
    }
    for (const float size : {10.0f, 11.0f, 12.0f}) out.push_back(FontRequest{size, FontFamily::proportional()});
    return out;
}

FontPrebuildScope start_interface_font_prebuild() {
    Prebuild& p = prebuild();
    std::lock_guard lock(p.mutex);
    // A scope that started nothing must not take, and so free, the build another scope is
    // answerable for.
    if (p.pending) return FontPrebuildScope(false);
    // The explicit async policy makes the build run at once on its own thread; a deferred one
    // would only run inside get.
    p.pending = std::async(std::launch::async, [] {
        PrebuiltFonts built;
        built.system.set_definitions(build_font_definitions(default_font_definitions()));
        built.atlas = IM_NEW(ImFontAtlas)();
        // A later prepare at another scale than 1.0 rebuilds the atlas.
        built.system.prepare(*built.atlas, 1.0f, start_up_font_requests());
        return built;
    });
    return FontPrebuildScope(true);
}

std::optional<PrebuiltFonts> take_prebuilt_fonts() {
    std::future<PrebuiltFonts> build;
    {
        Prebuild& p = prebuild();
        std::lock_guard lock(p.mutex);
        if (!p.pending) return std::nullopt;
        build = std::move(*p.pending);
        p.pending.reset();
    }
    // The wait happens after the lock is released, so other callers are not held up by the build;
    // an exception thrown in the build comes out here.
    return build.get();
}

FontPrebuildScope::~FontPrebuildScope() {
    // Before the program's statics go: the build uses the font system's caches.
    if (!started_) return;
    if (auto untaken = take_prebuilt_fonts()) IM_DELETE(untaken->atlas);
}

}  // namespace cad::ui
