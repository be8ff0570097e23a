#pragma once
// The symbol atlas images the started window draws in its first frame, decoded on a thread of
// their own while the window opens. The atlas loader takes a decode from here instead of making
// it again, waiting for it when the thread has not finished it yet.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ui/kit/frame_input.h"

namespace cad::ui {

struct AtlasImageSource {
    std::string uri;
    std::vector<std::uint8_t> bytes;  // what the loader decodes for `uri`
};

// The images of the first frame in either style: the style's 24- and 16-point images (the command
// bar, menus and panels) and the monochrome 16-point one (the feature tree). An image the program
// carries no artwork for is left out.
std::vector<AtlasImageSource> start_up_atlas_images(bool dark);

// Ends with the scope that started a decode: waits for its thread and drops what no loader took.
class AtlasPrebuildScope {
public:
    explicit AtlasPrebuildScope(bool started) : started_(started) {}
    AtlasPrebuildScope(const AtlasPrebuildScope&) = delete;
    AtlasPrebuildScope& operator=(const AtlasPrebuildScope&) = delete;
    ~AtlasPrebuildScope();

private:
    bool started_ = false;
};

// Decodes `images` in their order on a thread. One at a time: a call while an earlier one's images
// wait to be taken starts nothing.
[[nodiscard]] AtlasPrebuildScope start_atlas_prebuild(std::vector<AtlasImageSource> images);

// The decode of `uri` when it was made from exactly `bytes` (the image or the decoder's error
// text), waiting for it if it is still being made; it is handed over once. Nothing when no decode
// of that URI is waiting or it was made from other bytes.
std::optional<std::variant<ColorImage, std::string>> take_prebuilt_atlas_image(std::string_view uri,
                                                                               std::span<const std::uint8_t> bytes);

}  // namespace cad::ui
