#include "ui/kit/symbol_prebuild.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include "ui/kit/symbol_assets.h"

namespace cad::ui {
namespace {

std::vector<std::uint8_t> png_bytes(int w, int h, const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint8_t> out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            auto* v = static_cast<std::vector<std::uint8_t>*>(ctx);
            v->insert(v->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
        },
        &out, w, h, 4, rgba.data(), w * 4);
    return out;
}

std::vector<std::uint8_t> builtin(int theme, int size) {
    const auto bytes = atlas_image_bytes(theme, size);
    return {bytes.begin(), bytes.end()};
}

// What a loader answers for `uri` from a store holding `stored` (nothing when empty).
ImagePoll load_from(AtlasPngLoader& loader, const std::string& uri, const std::vector<std::uint8_t>& stored) {
    ImageStore store;
    if (!stored.empty()) store.include_bytes(uri, std::make_shared<const std::vector<std::uint8_t>>(stored));
    return loader.load(store, uri, {});
}

std::string describe(const ImagePoll& poll) {
    if (const auto* ready = std::get_if<ImageReady>(&poll)) {
        const ColorImage& image = *ready->image;
        std::uint64_t sum = 0;
        for (std::size_t i = 0; i < image.rgba.size(); ++i) sum += image.rgba[i] * (i % 251 + 1);
        return std::to_string(image.width) + "x" + std::to_string(image.height) + " #" + std::to_string(sum);
    }
    if (const auto* error = std::get_if<LoadError>(&poll)) return "error: " + error->message;
    return "other";
}

// The loader answers with a decode made ahead exactly what it answers decoding in place: the same
// pixels, the same error texts for a broken image, the store's own bytes when they are not the
// ones decoded ahead, and the store's error for an image it holds no bytes of.
TEST(AtlasPrebuild, TheLoaderAnswersAsItWouldDecodingItself) {
    auto good = png_bytes(64, 64, std::vector<std::uint8_t>(64 * 64 * 4, 9));
    const std::vector<std::uint8_t> truncated(good.begin(), good.begin() + 60);
    const std::vector<std::uint8_t> not_png{1, 2, 3};
    const std::vector<std::uint8_t> small = png_bytes(2, 1, {255, 0, 0, 255, 255, 255, 255, 128});
    struct Case {
        const char* name;
        std::vector<std::uint8_t> ahead;   // decoded on the thread
        std::vector<std::uint8_t> stored;  // what the store holds for the URI
        std::string answer_start;
    };
    const Case cases[] = {
        {"built-in artwork", builtin(0, 24), builtin(0, 24), "480x960 #"},
        {"broken while decoding", truncated, truncated, "error: decode Rev F PNG: "},
        {"no PNG at all", not_png, not_png, "error: read Rev F PNG header: invalid PNG signature"},
        {"other bytes in the store", builtin(0, 24), small, "2x1 #"},
        {"no bytes in the store", builtin(0, 24), {}, "error: no bytes stored for "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string uri = atlas_uri(0, 24);
        AtlasPngLoader cold;
        const ImagePoll expected = load_from(cold, uri, c.stored);

        const AtlasPrebuildScope scope = start_atlas_prebuild({{uri, c.ahead}});
        AtlasPngLoader loader;
        const ImagePoll answer = load_from(loader, uri, c.stored);
        EXPECT_TRUE(describe(answer).starts_with(c.answer_start)) << describe(answer);
        EXPECT_EQ(describe(answer), describe(expected));
        EXPECT_EQ(loader.decode_count(), cold.decode_count());
        // Handed over once, or dropped for bytes that did not match; a store without bytes never
        // reaches the decode.
        EXPECT_EQ(take_prebuilt_atlas_image(uri, c.ahead).has_value(), c.stored.empty());
    }
}

TEST(AtlasPrebuild, StartUpImagesAreTheStylesFirstFrameImagesAndOneDecodeRunsAtATime) {
    for (const bool dark : {false, true}) {
        const auto images = start_up_atlas_images(dark);
        const int theme = dark ? 1 : 0;
        ASSERT_EQ(images.size(), 3u);
        EXPECT_EQ(images[0].uri, atlas_uri(theme, 24));
        EXPECT_EQ(images[1].uri, atlas_uri(theme, 16));
        EXPECT_EQ(images[2].uri, atlas_uri(2, 16));
        EXPECT_EQ(images[0].bytes, builtin(theme, 24));
        EXPECT_EQ(images[2].bytes, builtin(2, 16));
    }

    const auto light = start_up_atlas_images(false);
    {
        const AtlasPrebuildScope first = start_atlas_prebuild(light);
        const AtlasPrebuildScope second = start_atlas_prebuild(start_up_atlas_images(true));
        EXPECT_FALSE(take_prebuilt_atlas_image(atlas_uri(1, 24), builtin(1, 24))) << "the second started nothing";
        const auto taken = take_prebuilt_atlas_image(light[1].uri, light[1].bytes);
        ASSERT_TRUE(taken);
        ASSERT_TRUE(std::holds_alternative<ColorImage>(*taken));
        const auto decoded = decode_atlas_png(light[1].bytes);
        EXPECT_EQ(std::get<ColorImage>(*taken).rgba, std::get<ColorImage>(decoded).rgba);
    }
    // What no loader took goes with the scope, and a new decode can start.
    EXPECT_FALSE(take_prebuilt_atlas_image(light[0].uri, light[0].bytes));
    const AtlasPrebuildScope again = start_atlas_prebuild({light[0]});
    EXPECT_TRUE(take_prebuilt_atlas_image(light[0].uri, light[0].bytes));
}

}  // namespace
}  // namespace cad::ui
