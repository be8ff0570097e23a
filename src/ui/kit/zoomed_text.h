#pragma once
// Texts whose size follows a zoom, such as a drawing sheet's, take their fonts from an atlas of
// their own. A zoom shows them at sizes no other text uses: baked beside the interface's fonts,
// each new one rebuilt the interface's whole atlas, every size of every face, in the frame that
// first drew it. Their own atlas holds only the sizes the frame before drew, so that rebuilding it
// costs the sizes on show, and the interface's atlas stays as it is.
#include <optional>
#include <span>

#include "ui/kit/fonts.h"

namespace cad::ui {

class UiContext;

// While one lives on a thread, the painters there take the fonts of their texts from their
// context's zoomed atlas.
class ZoomedTextScope {
public:
    ZoomedTextScope();
    ~ZoomedTextScope();
    ZoomedTextScope(const ZoomedTextScope&) = delete;
    ZoomedTextScope& operator=(const ZoomedTextScope&) = delete;
};

// The font for a text painted under a ZoomedTextScope, from `ctx`'s zoomed atlas: rebuilt first in
// a frame when the frame before drew sizes it lacks, and then given a texture of the context's
// image store. A size not baked yet is drawn from the nearest one for that frame. Nothing outside
// a scope.
std::optional<FontSystem::Resolved> zoomed_text_font(UiContext& ctx, const FontRequest& request);

// The fonts of the zoomed texts a frame is about to draw, told before its first zoomed text: they
// are baked in this frame's preparation with the sizes the frame before drew, so that a sheet's
// first frame, or the first after a zoom, draws them at their own size and the next needs no
// rebuild. Told after the frame's first zoomed text, they wait for the next frame as drawn ones do.
void expect_zoomed_text_fonts(UiContext& ctx, std::span<const FontRequest> requests);

}  // namespace cad::ui
