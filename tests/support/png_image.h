#pragma once
// A PNG read whole into RGBA bytes, for the tests that look at the program's screenshots: the
// colour at a window point and how many pixels are near a colour. Header only, libpng's
// simplified reader; include it from test programs that link libpng.

#include <png.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

namespace cad::test {

struct PngImage {
    unsigned width = 0, height = 0;
    std::vector<std::uint8_t> rgba;

    std::array<int, 3> at(unsigned x, unsigned y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    // The pixels whose red, green and blue are each within `tolerance` of the colour.
    std::size_t count_near(std::array<int, 3> colour, int tolerance) const {
        std::size_t n = 0;
        for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
            if (std::abs(rgba[i] - colour[0]) <= tolerance && std::abs(rgba[i + 1] - colour[1]) <= tolerance &&
                std::abs(rgba[i + 2] - colour[2]) <= tolerance)
                ++n;
        }
        return n;
    }
};

inline std::optional<PngImage> read_png_image(const std::filesystem::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
    image.format = PNG_FORMAT_RGBA;
    PngImage out{image.width, image.height, std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) return std::nullopt;
    return out;
}

}  // namespace cad::test
