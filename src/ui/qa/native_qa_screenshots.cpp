/*
 * Encodes RGBA images as PNG files in a test folder and keeps the numbered F12 exchange with the
 * window shell in step. A request takes a number, stores the camera angles and puts the number in
 * the waiting set; the screenshot comes back as an input event, and the frame hook checks its tag
 * against that set before saving. Both ends work on one sequence record, so a number must be
 * requested before its screenshot can be accepted. Failures in either half end as text in
 * failure.txt.
 */
#include "ui/qa/native_qa_screenshots.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <system_error>

#include <fmt/format.h>

#include "json/value.h"
#include "platform/user_files.h"
#include "ui/kit/context.h"
#include "ui/qa/native_qa_channel.h"

namespace cad::ui {

namespace {

std::string errno_text(int err) { return std::error_code(err, std::generic_category()).message(); }

// Handed to libpng as its error pointer, so the callback can reach both the jump target and a
// place for the text.
struct PngWrite {
    std::jmp_buf jump;
    std::string message;
};

// libpng requires that its error handler does not return. The message is copied first, since the
// text passed in need not outlive the jump.
void png_failed(png_structp png, png_const_charp message) {
    auto* w = static_cast<PngWrite*>(png_get_error_ptr(png));
    w->message = message ? message : "libpng error";
    std::longjmp(w->jump, 1);
}

// Stands in for libpng's default handler, which prints to stderr; a warning does not fail the
// write.
void png_warned(png_structp, png_const_charp) {}

// Header, rows and end chunk into an open stream. Kept free of objects with destructors, since
// libpng leaves it by longjmp.
std::expected<void, std::string> encode_png(std::FILE* file, const ColorImage& image) {
    PngWrite w;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &w, png_failed, png_warned);
    if (!png) return std::unexpected(std::string("write PNG header: out of memory"));
    png_infop info = png_create_info_struct(png);
    volatile int stage = 0;  // 0 header, 1 rows, 2 end; read after the longjmp
    // `png` and `info` are set before this point and not changed between it and a jump, so they
    // still hold defined values here; `stage` does change, hence volatile. The destroy call
    // accepts a null `info`.
    if (setjmp(w.jump)) {
        png_destroy_write_struct(&png, &info);
        return std::unexpected((stage == 0 ? "write PNG header: " : "encode PNG: ") + w.message);
    }
    // Checked only after setjmp, so that this failure takes the common way out and reads "write
    // PNG header: out of memory".
    if (!info) png_error(png, "out of memory");
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Screenshots are large and written while the frame waits: speed over size.
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    stage = 1;
    // Rows are packed without padding: at width 800 a row is 3200 bytes and row 2 starts at byte
    // 6400. Widening before the multiplication keeps large images from overflowing int.
    const std::size_t row = static_cast<std::size_t>(image.width) * 4u;
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, const_cast<png_bytep>(image.rgba.data() + static_cast<std::size_t>(y) * row));
    stage = 2;
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return {};
}

}  // namespace

std::string qa_camera_record_text(double yaw, double pitch) {
    // Member order is fixed ("yaw" before "pitch"), so the text is built, not sorted.
    return "{\"yaw\":" + json::to_compact_text(json::float_value(yaw)) +
           ",\"pitch\":" + json::to_compact_text(json::float_value(pitch)) + "}";
}

std::expected<void, std::string> qa_save_screenshot(const QaFolder& folder, std::string_view name,
                                                    const ColorImage& image) {
    // The encoder reads width * height * 4 bytes unchecked, so the buffer must match exactly. The
    // remainder test matters because the division rounds down: 25 bytes would pass as the 6 pixels
    // of a 2x3 image. The signs are tested before the casts, so a negative size cannot turn into a
    // huge one.
    const std::uint64_t pixels = image.rgba.size() / 4u;
    const bool sized = image.width > 0 && image.height > 0 && image.rgba.size() % 4u == 0 &&
                       static_cast<std::uint64_t>(image.width) * static_cast<std::uint64_t>(image.height) == pixels;
    if (!sized)
        return std::unexpected(fmt::format("invalid {} screenshot dimensions {}x{} with {} pixels", kQaWindowShellName,
                                           image.width, image.height, pixels));
    const std::string temp = std::string(name) + ".tmp";
    const int fd = folder.open_new(temp);
    if (fd < 0) return std::unexpected("create PNG: " + errno_text(errno));
    // On success the stream owns the descriptor and fclose closes it; on failure it still has to
    // be closed by hand.
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        // Kept before the clean-up calls, which may overwrite errno.
        const int err = errno;
        ::close(fd);
        folder.remove(temp);
        return std::unexpected("create PNG: " + errno_text(err));
    }
    auto encoded = encode_png(file, image);
    // A file that did not reach the disk whole is a failed write, not a screenshot.
    const bool flushed = std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
    const int flush_err = errno;
    // Closed whatever happened before, to release the stream and its descriptor.
    const bool closed = std::fclose(file) == 0;
    // An encoding error keeps its own text; a flush or close error is reported only when the
    // encoding itself succeeded.
    if (encoded && !(flushed && closed)) encoded = std::unexpected("encode PNG: " + errno_text(flush_err));
    if (!encoded) {
        folder.remove(temp);
        return encoded;
    }
    // The name is taken only once the data is synced and the stream closed, so an earlier failure
    // leaves whatever stood at `name` as it was.
    if (!folder.rename(temp, name)) {
        const int err = errno;
        folder.remove(temp);
        return std::unexpected(fmt::format("create PNG: rename to {}: {}",
                                           lossy_path_text(folder.path() / std::string(name)), errno_text(err)));
    }
    return {};
}

void qa_record_camera_for_screenshot(NativeScreenshotSequence& sequence, UiContext& ui, double yaw, double pitch) {
    // Counts from 1, as `captured` starts at 0 and the hook refuses numbers not above it.
    const std::uint32_t n = ++sequence.requested;
    const std::string text = qa_camera_record_text(yaw, pitch);
    const std::string camera = fmt::format("camera-{}.json", n);
    // Opened relative to the held directory, so a renamed path does not divert it. With O_EXCL an
    // existing record of this number is an error, which also means no screenshot is requested.
    const int fd = ::openat(sequence.dir->descriptor(), camera.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    bool written = fd >= 0;
    int err = errno;
    if (written) {
        std::string_view rest = text;
        // A write may take only part of the text, so the rest is offered again. EINTR repeats the
        // call; a result of 0 counts as failure, which keeps the loop from spinning.
        while (written && !rest.empty()) {
            const ssize_t k = ::write(fd, rest.data(), rest.size());
            if (k < 0 && errno == EINTR) continue;
            written = k > 0;
            if (written) rest.remove_prefix(static_cast<std::size_t>(k));
        }
        err = errno;
        ::close(fd);
    }
    if (!written) {
        (void)sequence.dir->write_replacing(
            "failure.txt", fmt::format("record QA camera state for screenshot {}: {}", n, errno_text(err)));
        return;
    }
    // Reached only with the record written in full. The number must be in the set before its
    // screenshot arrives, or the hook refuses it.
    sequence.waiting.insert(n);
    ui.request_screenshot(NativeScreenshotTag{n});
}

void qa_frame_hook(NativeScreenshotSequence& sequence, const std::vector<InputEvent>& events) {
    for (const auto& e : events) {
        const auto* shot = std::get_if<ScreenshotEvent>(&e);
        if (!shot) continue;
        // The pointer form of any_cast gives null for another type, so screenshots requested with
        // a different tag are passed over here.
        const auto* tag = std::any_cast<NativeScreenshotTag>(&shot->user_data);
        if (!tag) continue;
        const std::uint32_t n = tag->number;
        const QaFolder& dir = *sequence.dir;
        // With 3 requested, 2 captured and {1, 3} waiting, 3 is accepted, 1 is refused as too
        // late, and 4 as never requested. A second delivery of 3 fails too, being no longer in the
        // set.
        if (n <= sequence.captured || n > sequence.requested || !sequence.waiting.contains(n)) {
            (void)dir.write_replacing(
                "failure.txt",
                fmt::format("native screenshot sequence {} is stale, reordered, or unrequested (captured {}, "
                            "requested {})",
                            n, sequence.captured, sequence.requested));
            continue;
        }
        // Taken out before the save, so a failed number is not accepted again.
        sequence.waiting.erase(n);
        const std::string png = fmt::format("screenshot-{}.png", n);
        auto saved = qa_save_screenshot(dir, png, shot->image ? *shot->image : ColorImage{});
        if (!saved) {
            (void)dir.write_replacing("failure.txt", fmt::format("native screenshot {} failed: {}",
                                                                 lossy_path_text(dir.path() / png), saved.error()));
            continue;
        }
        // Moves only on a successful save. If 3 fails after 2, this stays 2 and 4 is still
        // accepted.
        sequence.captured = n;
    }
}

}  // namespace cad::ui
