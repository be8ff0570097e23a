/*
 * Runs one file conversion at a time, as a background job or directly inside the call, and turns
 * its result into a status text and opened files. start_conversion fills the single record held by
 * running(), finish_conversion takes the answer and clears the record, and stop_conversion drops
 * it without an answer.
 */
#include "ui/commands/core/conversion_job.h"

#include <memory>
#include <optional>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "ui/state/app_state.h"
#include "ui/state/file_services.h"

namespace cad::ui {

namespace {

std::optional<PendingConversion>& running() {
    // The list of retired threads is made first, so that it is still there when this record goes
    // at the program's end and retires the thread of a conversion still under way.
    static const std::size_t threads_made_first = retired_threads_running();
    static std::optional<PendingConversion> pending;
    (void)threads_made_first;
    return pending;
}

void report(AppState& app, std::string_view failed, const std::expected<ConversionOutcome, CadError>& converted) {
    if (!converted) {
        app.status_text = std::string(failed) + converted.error().to_string();
        return;
    }
    // Built before the files open and assigned after, so the summary is the status text that
    // remains whatever opening them writes there.
    const std::string summary = describe_step_conversion(*converted);
    const std::filesystem::path written = std::visit([](const auto& outcome) { return outcome.output; }, *converted);
    file_services().open_or_activate_files(app, written, false);
    app.status_text = summary;
}

}  // namespace

const PendingConversion* pending_conversion() { return running() ? &*running() : nullptr; }

void start_conversion(AppState& app, const std::filesystem::path& source, std::string_view failed,
                      ConvertFile convert) {
    if (running()) {
        app.status_text = fmt::format("Converting {}; wait for it to finish", running()->source.string());
        return;
    }
    if (!app.repaint_context) {
        app.status_text = "Converting " + source.string();
        report(app, failed, convert(app.kernel(), source));
        return;
    }
    PendingConversion& pending = running().emplace();
    pending.source = source;
    pending.failed = std::string(failed);
    pending.started = std::chrono::steady_clock::now();
    // The thread works on its own copies of the kernel handle and the path, so it does not depend
    // on the record, which stop_conversion may clear first. The second callback turns a failure
    // text into a CadError, so report treats it like any failed conversion.
    pending.job = BackgroundJob<std::expected<ConversionOutcome, CadError>>::start(
        "file-convert", [kernel = app.services.kernel, source, convert] { return convert(*kernel, source); },
        [](const std::string& why) -> std::expected<ConversionOutcome, CadError> {
            return std::unexpected(CadError::other(why));
        },
        app.repaint_context);
    app.status_text = "Converting " + source.string();
}

bool finish_conversion(AppState& app, bool wait) {
    if (!running()) return false;
    std::optional<std::expected<ConversionOutcome, CadError>> converted = running()->job.take(wait);
    if (!converted) return false;
    // The text is moved out and the record cleared before reporting, so code run while the files
    // open already finds no conversion under way.
    const std::string failed = std::move(running()->failed);
    running().reset();
    report(app, failed, *converted);
    return true;
}

bool stop_conversion(AppState& app) {
    if (!running()) return false;
    const std::filesystem::path source = std::move(running()->source);
    running().reset();  // stops the job; its thread ends on its own
    app.status_text = "Import stopped: " + source.string();
    return true;
}

}  // namespace cad::ui
