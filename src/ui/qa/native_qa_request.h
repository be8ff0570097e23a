#pragma once
// The test mode's typed requests: one variant per verb of a command file, in the verbs' order,
// and the steps a running command waits on. A command file's bytes become a request or one
// error text (qa_read_command_file); nothing here touches the documents or the window.

#include <array>
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "json/value.h"
#include "ui/kit/accessibility.h"
#include "ui/kit/frame_input.h"
#include "viewport/camera.h"

namespace cad::ui {

using QaPoint = std::array<double, 3>;

// A standard view, or absent for Normal To.
struct StandardViewTarget {
    std::optional<StandardView> standard;
    friend bool operator==(const StandardViewTarget&, const StandardViewTarget&) = default;
};

struct ClickTarget {
    enum class Kind : std::uint8_t { Name, Value };
    Kind kind = Kind::Name;
    std::string text;
    friend bool operator==(const ClickTarget&, const ClickTarget&) = default;
};

enum class FileDialogPurpose : std::uint8_t { Open, Save };
enum class QaExportFormat : std::uint8_t { Step, Stl, Dxf, Pdf, FlatPatternDxf, Glb, StepAssembly };

struct SessionTarget {
    std::variant<std::uint64_t, std::filesystem::path> target;  // Index or Path
    friend bool operator==(const SessionTarget&, const SessionTarget&) = default;
};

struct SetValueInput {
    std::variant<double, std::string> value;  // Number or Text
    friend bool operator==(const SetValueInput&, const SetValueInput&) = default;
};

namespace qa {
struct Ping {};
struct Settle {
    std::chrono::milliseconds timeout{30000};
};
struct Screenshot {
    std::string label;
    bool settle = true;  // as for Command below
};
struct State {};
struct StandardView {
    StandardViewTarget target;
};
struct Orbit {
    double dx = 0, dy = 0;
};
struct Pan {
    double dx = 0, dy = 0;
};
struct Zoom {
    double notches = 0;
};
// `settle` false (the argument "settle": false of command, click, set_value and screenshot)
// answers once the input is taken, without waiting for the rebuilds and previews under way: the
// driver can act, and look, while they run, as a user can.
struct Command {
    std::string name;
    bool settle = true;
};
struct Click {
    AccessRole role = AccessRole::Button;
    ClickTarget target;
    PointerButton button = PointerButton::Primary;
    std::optional<std::string> row{};
    bool settle = true;
};
struct PickWorld {
    QaPoint point{};
    Modifiers modifiers{};                          // mac_cmd always false, command always equal to ctrl
    std::uint8_t clicks = 1;                        // 2: a double click, both clicks on consecutive frames
    PointerButton button = PointerButton::Primary;  // Secondary: a right click
};
struct HoverWorld {
    QaPoint point{};
};
struct DragViewport {
    QaPoint point{};
    double dx = 0, dy = 0;
};
struct DrawingClick {
    double x_mm = 0, y_mm = 0;
};
struct ProjectCircle {
    QaPoint center{}, normal{};
    double radius = 0;
};
struct ArmFileDialog {
    std::filesystem::path path;
    FileDialogPurpose purpose = FileDialogPurpose::Open;
};
struct MateEntities {
    std::string component;
};
struct SetPixelsPerPoint {
    float value = 0;  // 0: reset
};
struct RollbackBar {
    std::optional<std::uint64_t> index;
};
struct ClickViewport {
    double x = 0, y = 0;  // fractions of the viewport
};
struct SetValue {
    std::string name;
    SetValueInput value;
    bool settle = true;
};
struct Open {
    std::filesystem::path path;
    bool discard = false;
};
struct Sessions {};
struct SwitchSession {
    SessionTarget target;
};
struct CloseSession {
    std::optional<std::uint64_t> index;
    bool discard = false;
};
struct Save {};
struct SaveAs {
    std::filesystem::path path;
};
struct Export {
    QaExportFormat format = QaExportFormat::Step;
    std::filesystem::path path;
};
struct Resize {
    float width = 0, height = 0;  // window points
};
struct AutosaveNow {};
struct Quit {
    bool discard = false;
};
}  // namespace qa

// In the verbs' order (the variant index is the verb's number).
using QaRequest =
    std::variant<qa::Ping, qa::Settle, qa::Screenshot, qa::State, qa::StandardView, qa::Orbit, qa::Pan, qa::Zoom,
                 qa::Command, qa::Click, qa::PickWorld, qa::HoverWorld, qa::DragViewport, qa::DrawingClick,
                 qa::ProjectCircle, qa::ArmFileDialog, qa::MateEntities, qa::SetPixelsPerPoint, qa::RollbackBar,
                 qa::ClickViewport, qa::SetValue, qa::Open, qa::Sessions, qa::SwitchSession, qa::CloseSession, qa::Save,
                 qa::SaveAs, qa::Export, qa::Resize, qa::AutosaveNow, qa::Quit>;

// What reading one command file gives: the request or the error, and the file's verb text
// (empty unless the file is an object whose "verb" is a string).
struct QaReadOutcome {
    std::expected<QaRequest, std::string> result;
    std::string verb;
};

// The sequence number of a command file's name ("000007.json"), or nothing for any other name.
std::optional<std::uint64_t> qa_command_file_sequence(std::string_view file_name);
// The sequence number of an answer file's name ("000007.done.json"), or nothing for any other name.
std::optional<std::uint64_t> qa_answer_file_sequence(std::string_view file_name);
QaReadOutcome qa_read_command_file(std::string_view bytes, std::uint64_t expected_sequence);
std::expected<QaRequest, std::string> qa_parse_command(std::string_view verb, const json::JsonValue& args);
// Whether the request's answer waits for the application to settle (false: "settle": false).
bool qa_request_waits_for_work(const QaRequest& request);
// The request as the log shows it: `Settle { timeout: 30s }`, `StandardView(Standard(Front))`.
std::string qa_request_debug_text(const QaRequest& request);
// The verb text of a request ("ping", "save_as", ...).
std::string_view qa_request_verb(const QaRequest& request);

// The follow-up of a command after the application settled.
struct SettleThen {
    enum class Kind : std::uint8_t { Finish, Screenshot, State, ReportValue, MateEntities, Rollback, Sessions };
    Kind kind = Kind::Finish;
    WidgetId target = 0;                    // ReportValue: the accessible node
    std::optional<std::string> expected{};  // ReportValue
    std::string component{};                // MateEntities
    friend bool operator==(const SettleThen&, const SettleThen&) = default;
};

// What the active command waits for.
struct QaStep {
    enum class Kind : std::uint8_t { Begin, Finish, AwaitInput, Settle, ScreenshotRequested, Resize, AwaitFiles };
    Kind kind = Kind::Begin;
    std::shared_ptr<const QaStep> then_step;   // AwaitInput
    SettleThen then;                           // Settle
    std::uint64_t token = 0;                   // ScreenshotRequested
    std::array<float, 2> size{};               // Resize: width, height in points
    std::vector<std::filesystem::path> paths;  // AwaitFiles

    static QaStep begin() { return {}; }
    static QaStep finish() { return of(Kind::Finish); }
    static QaStep await_input(QaStep then) {
        QaStep s = of(Kind::AwaitInput);
        s.then_step = std::make_shared<const QaStep>(std::move(then));
        return s;
    }
    static QaStep settle(SettleThen then = {}) {
        QaStep s = of(Kind::Settle);
        s.then = std::move(then);
        return s;
    }
    static QaStep screenshot_requested(std::uint64_t token) {
        QaStep s = of(Kind::ScreenshotRequested);
        s.token = token;
        return s;
    }
    static QaStep resize(float width, float height) {
        QaStep s = of(Kind::Resize);
        s.size = {width, height};
        return s;
    }
    static QaStep await_files(std::vector<std::filesystem::path> paths) {
        QaStep s = of(Kind::AwaitFiles);
        s.paths = std::move(paths);
        return s;
    }

private:
    static QaStep of(Kind kind) {
        QaStep s;
        s.kind = kind;
        return s;
    }
};

// `Settle { then: Screenshot }`, `ScreenshotRequested { token: 3 }`, `Finish`.
std::string qa_step_debug_text(const QaStep& step);

}  // namespace cad::ui
