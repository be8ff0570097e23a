#pragma once
// F12 in a test-mode run: a numbered screenshot of the window with the camera angles recorded
// beside it ("camera-{n}.json", "screenshot-{n}.png" in the test directory). The numbers guard
// against screenshots that arrive late, twice or out of order. UI thread; the sequence record is
// owned by the application and exists for the whole run, also without a command channel.

#include <cstdint>
#include <expected>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "ui/kit/frame_input.h"
#include "ui/qa/core/native_qa_folder.h"

namespace cad::ui {

class UiContext;

// A number is used up when it is requested, whatever happens to it. A screenshot is taken in
// while its number was asked for and is above every number taken in before; so a number whose
// camera record or PNG failed, or whose screenshot never came, holds up no later one.
struct NativeScreenshotSequence {
    std::shared_ptr<const QaFolder> dir;  // the test directory, held from the start-up check on
    std::uint32_t requested = 0;          // the last number asked for
    std::uint32_t captured = 0;           // the last number taken in (saved, or its save reported)
    std::set<std::uint32_t> waiting;      // asked for the window shell, not yet delivered
};

// The user data of an F12 screenshot request; the channel's requests carry QaScreenshotToken.
struct NativeScreenshotTag {
    std::uint32_t number = 0;
};

// {"yaw":..,"pitch":..} without spaces or a line end; null for a value that is not finite.
std::string qa_camera_record_text(double yaw, double pitch);

// F12 without Ctrl, Alt or Shift: takes the next number, writes its camera record (new file
// only) and asks for the screenshot. Failures replace "failure.txt".
void qa_record_camera_for_screenshot(NativeScreenshotSequence& sequence, UiContext& ui, double yaw, double pitch);
// At the start of every frame: saves the F12 screenshots delivered with this frame's input, in
// delivery order, refusing any that is stale, reordered or was never asked for.
void qa_frame_hook(NativeScreenshotSequence& sequence, const std::vector<InputEvent>& events);

// Writes an 8-bit RGBA PNG as `name` in `folder`. The file is made new beside its name and renamed
// over it, never written through a link at the name. Errors: "invalid GLFW screenshot dimensions
// {}x{} with {} pixels", "create PNG: {}", "write PNG header: {}", "encode PNG: {}".
std::expected<void, std::string> qa_save_screenshot(const QaFolder& folder, std::string_view name,
                                                    const ColorImage& image);

}  // namespace cad::ui
