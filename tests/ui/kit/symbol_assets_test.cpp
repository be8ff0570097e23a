/*
 * Checks how an icon gets from a packed atlas image to the screen. A rectangle selects an atlas
 * size, size and theme form a URI, the store holds PNG bytes under that URI, and the loader
 * decodes them into premultiplied pixels that it caches. Small PNGs are built in memory, so the
 * pixel format, the damage and the announced size are under the test's control. Bytes have to be
 * in the store before the first load, since both results and failures are remembered.
 */
#include "ui/kit/symbol_assets.h"
#include "ui/kit/test_context.h"

#include <stb_image_write.h>

#include <gtest/gtest.h>

namespace cad::ui {
namespace {

// Encodes tightly packed pixels, so a row is w * comp bytes; comp is the channel count, 1 for
// grey, 3 for RGB and 4 for RGBA.
Bytes png_bytes(int w, int h, int comp, const std::vector<std::uint8_t>& pixels) {
    auto out = std::make_shared<std::vector<std::uint8_t>>();
    // The writer takes a plain function pointer, so the lambda captures nothing and reaches the
    // output through the context argument. It appends, and would stay correct if the data came in
    // several pieces.
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            auto* v = static_cast<std::vector<std::uint8_t>*>(ctx);
            v->insert(v->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
        },
        out.get(), w, h, comp, pixels.data(), w * comp);
    return out;
}

// The shorter side picks the atlas: 19 x 40 gives 16 and 40 x 16 does too. A side of 28 still uses
// 24, and 28.5 moves up to 32.
TEST(SymbolAtlas, SizeChoiceCellsAndPixelSizes) {
    struct Case {
        Rect rect;
        int size;
    };
    const Case cases[] = {
        {Rect::from_min_size({0, 0}, {19, 40}), 16},
        {Rect::from_min_size({0, 0}, {19.5f, 40}), 24},
        {Rect::from_min_size({0, 0}, {28, 28}), 24},
        {Rect::from_min_size({0, 0}, {28.5f, 28.5f}), 32},
        {Rect::from_min_size({0, 0}, {40, 16}), 16},
        {Rect{{0, 0}, {30, std::nanf("")}}, 32},  // undefined comparison: the width decides
    };
    for (const auto& c : cases) EXPECT_EQ(atlas_size_for(c.rect), c.size) << c.rect.width() << "x" << c.rect.height();

    EXPECT_EQ(atlas_cell_uv(0), (UvRect{{0, 0}, {0.1f, 0.05f}}));
    // The atlas has 10 columns and 20 rows. Cell 199 is column 9 of row 19, so it starts at 0.9,
    // 0.95 and ends at the image's corner.
    const UvRect last = atlas_cell_uv(199);
    EXPECT_FLOAT_EQ(last.min.x, 0.9f);
    EXPECT_FLOAT_EQ(last.min.y, 0.95f);
    EXPECT_FLOAT_EQ(last.max.x, 1.0f);
    EXPECT_FLOAT_EQ(last.max.y, 1.0f);

    EXPECT_EQ(atlas_pixel_size(Rect::from_min_size({0, 0}, {0, 16}), 2.0f), (SizeHint{1, 32, true}));
    EXPECT_EQ(atlas_pixel_size(Rect::from_min_size({0, 0}, {16.3f, 16}), 1.5f), (SizeHint{24, 24, true}));
    EXPECT_EQ(atlas_uri(2, 32), "bytes://korvex-symbols/rev-f/atlas/mono/32/2x.png");
    EXPECT_EQ(atlas_uri(0, 16), "bytes://korvex-symbols/rev-f/atlas/light/16/2x.png");
}

// Each URI breaks one condition: the extension, the scheme, a missing file name, the family name.
// Declining leaves a URI to other loaders, and must cache nothing.
TEST(AtlasPngLoader, OnlyAtlasPngUrisAreSupported) {
    ImageStore store;
    AtlasPngLoader loader;
    for (const char* uri : {"bytes://korvex-symbols/rev-f/atlas/light/16/2x.jpg", "file:///tmp/a.png",
                            "bytes://korvex-symbols/rev-f/atlas/", "bytes://other/rev-f/atlas/light/16/2x.png"}) {
        EXPECT_TRUE(std::holds_alternative<NotSupported>(loader.load(store, uri, {}))) << uri;
    }
    EXPECT_EQ(loader.byte_size(), 0u);
}

TEST(AtlasPngLoader, DecodesOncePremultipliedAndForgets) {
    ImageStore store;
    AtlasPngLoader loader;
    const std::string uri = atlas_uri(1, 16);
    // 2 x 1 pixels: opaque red and half-transparent white.
    store.include_bytes(uri, png_bytes(2, 1, 4, {255, 0, 0, 255, 255, 255, 255, 128}));
    auto first = loader.load(store, uri, {});
    ASSERT_TRUE(std::holds_alternative<ImageReady>(first));
    const auto& img = *std::get<ImageReady>(first).image;
    EXPECT_EQ(img.width, 2);
    // Premultiplying scales each colour by alpha: 255 x 128 / 255 = 128, while opaque red is
    // unchanged. Two pixels of four bytes give the 8 bytes counted below.
    EXPECT_EQ(img.rgba, (std::vector<std::uint8_t>{255, 0, 0, 255, 128, 128, 128, 128}));
    EXPECT_EQ(loader.byte_size(), 8u);
    loader.load(store, uri, {});
    EXPECT_EQ(loader.decode_count(), 1);
    // Forgetting drops the decoded pixels but not the PNG bytes in the store, so the next load can
    // decode again and the count rises to 2.
    loader.forget(uri);
    EXPECT_EQ(loader.byte_size(), 0u);
    loader.load(store, uri, {});
    EXPECT_EQ(loader.decode_count(), 2);
    loader.forget_all();
    EXPECT_EQ(loader.byte_size(), 0u);
}

TEST(AtlasPngLoader, FailuresAreNamedAndCached) {
    struct Case {
        const char* name;
        Bytes bytes;
        std::string message_start;
    };
    const std::vector<Case> cases = {
        {"RGB without alpha", png_bytes(2, 2, 3, std::vector<std::uint8_t>(12, 7)),
         "Rev F atlas must be 8-bit RGBA, got Rgb Eight"},
        {"grey", png_bytes(2, 2, 1, std::vector<std::uint8_t>(4, 7)),
         "Rev F atlas must be 8-bit RGBA, got Grayscale Eight"},
        {"not a PNG", std::make_shared<std::vector<std::uint8_t>>(std::vector<std::uint8_t>{1, 2, 3}),
         "read Rev F PNG header: "},
    };
    for (const auto& c : cases) {
        // A new store and loader for each case, because they share one URI and an earlier failure
        // would otherwise be answered from the cache.
        ImageStore store;
        AtlasPngLoader loader;
        const std::string uri = atlas_uri(0, 24);
        store.include_bytes(uri, c.bytes);
        auto first = loader.load(store, uri, {});
        ASSERT_TRUE(std::holds_alternative<LoadError>(first)) << c.name;
        EXPECT_TRUE(std::get<LoadError>(first).message.starts_with(c.message_start))
            << std::get<LoadError>(first).message;
        auto second = loader.load(store, uri, {});
        EXPECT_EQ(std::get<LoadError>(second).message, std::get<LoadError>(first).message);
        EXPECT_LE(loader.decode_count(), 1) << "the second load answers from the cache";
        // A cached failure counts towards the memory total with the length of its message.
        EXPECT_EQ(loader.byte_size(), std::get<LoadError>(first).message.size());
    }
    // A truncated PNG fails while decoding, after a good header.
    auto good = png_bytes(64, 64, 4, std::vector<std::uint8_t>(64 * 64 * 4, 9));
    // The signature and header chunk take 8 + 25 = 33 bytes, so a cut at 60 keeps them whole and
    // ends in what follows.
    auto cut = std::make_shared<std::vector<std::uint8_t>>(good->begin(), good->begin() + 60);
    ImageStore store;
    AtlasPngLoader loader;
    store.include_bytes(atlas_uri(0, 32), cut);
    auto r = loader.load(store, atlas_uri(0, 32), {});
    ASSERT_TRUE(std::holds_alternative<LoadError>(r));
    EXPECT_TRUE(std::get<LoadError>(r).message.starts_with("decode Rev F PNG: ")) << std::get<LoadError>(r).message;
}

// Appends one PNG chunk: big-endian data length, four-letter type, data, checksum. The type must
// have at least four characters.
void append_chunk(std::vector<std::uint8_t>& png, const char* type, std::vector<std::uint8_t> data) {
    for (int s : {24, 16, 8, 0}) png.push_back(static_cast<std::uint8_t>(data.size() >> s));
    // Taken after the length field, because the checksum covers the type and data but not the
    // length.
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = start; i < png.size(); ++i) {
        crc ^= png[i];
        // Bitwise CRC-32: 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so
        // the polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    for (int s : {24, 16, 8, 0}) png.push_back(static_cast<std::uint8_t>(crc >> s));
}

TEST(AtlasPngLoader, OversizedImagesAreRefusedBeforeDecoding) {
    // A valid header announcing 8192 x 4096 RGBA (128 MiB) with no image data behind it.
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // Width 0x2000 is 8192 and height 0x1000 is 4096, followed by bit depth 8 and colour type 6,
    // RGBA. The format is therefore acceptable and the size alone is the reason to refuse.
    append_chunk(png, "IHDR", {0, 0, 0x20, 0, 0, 0, 0x10, 0, 8, 6, 0, 0, 0});
    append_chunk(png, "IDAT", {});
    auto result = decode_atlas_png(png);
    ASSERT_TRUE(std::holds_alternative<std::string>(result));
    // The exact text matters: an attempt to decode the empty data would fail with another message.
    EXPECT_EQ(std::get<std::string>(result), "Rev F PNG exceeds decoder limits");
}

TEST(SymbolIcon, PaintsTheCellOnceTheTextureIsReadyAndNothingBefore) {
    TestUi ui(false);
    install_atlas_loader(ui.ctx());
    install_atlas_loader(ui.ctx());
    EXPECT_EQ(ui.ctx().images().loaders().size(), 1u) << "installing twice adds one loader";

    RecordingPainter painter(2.0f);
    const Rect small = Rect::from_min_size({10, 10}, {16, 16});
    // Bytes already held under a URI are kept, so a broken image there fails the texture.
    ui.ctx().images().include_bytes(atlas_uri(2, 16), std::make_shared<const std::vector<std::uint8_t>>(3, 0));
    EXPECT_FALSE(paint_symbol_icon(ui.ctx(), painter, small, 23, 2, Color32{255, 255, 255, 255}))
        << "a failed texture: the icon area stays empty";
    EXPECT_TRUE(painter.commands().empty());

    // The built-in artwork is handed to the store on first use.
    const Rect rect = Rect::from_min_size({10, 10}, {24, 24});
    EXPECT_FALSE(ui.ctx().images().has_bytes(atlas_uri(2, 24)));
    EXPECT_TRUE(paint_symbol_icon(ui.ctx(), painter, rect, 23, 2, Color32{255, 255, 255, 255}));
    EXPECT_TRUE(ui.ctx().images().has_bytes(atlas_uri(2, 24)));
    const auto images = painter.all<RecordingPainter::Image>();
    ASSERT_EQ(images.size(), 1u);
    // Cell 23 is column 3 of row 2; the icon is one image command covering the whole rectangle.
    EXPECT_EQ(images[0].uv, atlas_cell_uv(23));
    EXPECT_EQ(images[0].rect, rect);
}

}  // namespace
}  // namespace cad::ui
