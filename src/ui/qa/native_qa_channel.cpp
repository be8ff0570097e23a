// The command channel's directory and its per-frame driver: opening the channel, the line log and
// the failure file, the private writer of the driver's files, "ready.json", and finding and
// starting the numbered commands one at a time (answers: native_qa_channel_answer.cpp; steps:
// native_qa_channel_steps.cpp). UI thread only.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include <fmt/format.h>

#include "cad_core/bounded_read.h"
#include "json/reader.h"
#include "platform/user_files.h"
#include "ui/kit/context.h"
#include "ui/qa/native_qa_channel.h"
#include "ui/qa/native_qa_watcher.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace fs = std::filesystem;

namespace {

// Command files are small; anything near this is not one.
constexpr std::size_t kCommandFileLimit = 4u * 1024u * 1024u;
constexpr auto kListingInterval = std::chrono::milliseconds(250);
constexpr auto kGapPatience = std::chrono::milliseconds(500);
constexpr auto kDefaultDeadline = std::chrono::seconds(30);

std::string errno_text(int err) { return std::error_code(err, std::generic_category()).message(); }

bool write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::uint64_t unix_millis() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    return ms > 0 ? static_cast<std::uint64_t>(ms) : 0;
}

bool regular_file_exists(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

bool answered(const NativeQaChannel& channel, std::uint64_t sequence) {
    return channel.executed.contains(sequence) &&
           regular_file_exists(channel.commands_dir / qa_answer_file_name(sequence));
}

// Only the verb text of a file, for the answer of a refused one.
std::string verb_of_file(const NativeQaChannel& channel, std::uint64_t sequence) {
    auto text = qa_read_command_text(channel.commands_dir, sequence);
    if (!text) return {};
    return qa_read_command_file(*text, sequence).verb;
}

void write_ready(NativeQaChannel& channel) {
    const QaReadyInfo ready = std::move(*channel.ready);
    channel.ready.reset();
    auto text = qa_value_text(qa_ready_value(channel, ready));
    std::expected<void, std::string> written =
        text ? qa_write_file_replacing(channel.qa_dir / "ready.json", *text) : std::unexpected(text.error());
    if (written) {
        qa_append_log(channel.log_path, "ready.json written");
    } else {
        qa_write_failure(channel.qa_dir, "write ready.json: " + written.error());
    }
}

void start_command(NativeQaChannel& channel, std::uint64_t sequence, const AppState& state) {
    const auto started = QaClock::now();
    std::string verb;
    std::expected<QaRequest, std::string> result = std::unexpected(std::string());
    if (auto text = qa_read_command_text(channel.commands_dir, sequence); !text) {
        result = std::unexpected(text.error());
    } else {
        QaReadOutcome read = qa_read_command_file(*text, sequence);
        if (!read.result && channel.reread != sequence && !json::parse_json_value(*text)) {
            channel.reread = sequence;
            return;
        }
        result = std::move(read.result);
        verb = std::move(read.verb);
    }
    channel.reread.reset();
    if (sequence == channel.next_expected) channel.next_expected = sequence + 1;
    qa_append_log(channel.log_path, fmt::format("command {:06} received: verb={}", sequence, verb));
    if (!result) {
        qa_refuse_command(channel, sequence, std::move(verb), std::move(result.error()), state);
        return;
    }
    qa_append_log(channel.log_path, fmt::format("command {:06} start: {}", sequence, qa_request_debug_text(*result)));
    channel.input_delivered = false;
    QaActiveCommand command;
    command.request = std::move(*result);
    command.waits_for_work = qa_request_waits_for_work(command.request);
    command.verb = std::move(verb);
    command.started = started;
    const auto* settle = std::get_if<qa::Settle>(&command.request);
    command.deadline = started + (settle ? std::chrono::duration_cast<QaClock::duration>(settle->timeout)
                                         : std::chrono::duration_cast<QaClock::duration>(kDefaultDeadline));
    command.sequence = sequence;
    channel.active = std::move(command);
}

// A file "{E}.json" not yet answered starts at once; otherwise the folder is listed (at most every
// 250 ms) for duplicates, the expected number and gaps.
void find_next_command(NativeQaChannel& channel, const AppState& state) {
    const std::uint64_t expected = channel.next_expected;
    if (!answered(channel, expected) && regular_file_exists(channel.commands_dir / qa_command_file_name(expected))) {
        channel.gap.reset();
        start_command(channel, expected, state);
        return;
    }
    const auto now = QaClock::now();
    if (channel.last_listing && now - *channel.last_listing < kListingInterval) return;
    channel.last_listing = now;
    std::error_code ec;
    fs::directory_iterator it(channel.commands_dir, ec);
    if (ec) return;
    std::vector<std::uint64_t> numbers;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return;
        if (auto n = qa_command_file_sequence(it->path().filename().string())) numbers.push_back(*n);
    }
    std::sort(numbers.begin(), numbers.end());
    std::optional<std::uint64_t> candidate;
    for (const std::uint64_t n : numbers) {
        if (answered(channel, n)) continue;
        if (n < expected) {
            qa_refuse_command(
                channel, n, verb_of_file(channel, n),
                fmt::format("duplicate sequence {}: it was already executed; next expected is {}", n, expected), state);
        } else if (n == expected) {
            channel.gap.reset();
            start_command(channel, expected, state);
            return;
        } else if (!candidate) {
            candidate = n;
        }
    }
    if (!candidate) {
        channel.gap.reset();
        return;
    }
    if (channel.gap && channel.gap->sequence == *candidate) {
        if (now - channel.gap->since < kGapPatience) return;
        channel.gap.reset();
        qa_refuse_command(channel, *candidate, verb_of_file(channel, *candidate),
                          fmt::format("sequence gap: expected {:06}.json before {:06}.json", expected, *candidate),
                          state);
        return;
    }
    channel.gap = QaGap{*candidate, now};
}

}  // namespace

std::string qa_command_file_name(std::uint64_t sequence) { return fmt::format("{:06}.json", sequence); }
std::string qa_answer_file_name(std::uint64_t sequence) { return fmt::format("{:06}.done.json", sequence); }

std::expected<NativeQaChannel, std::string> qa_open_channel(const fs::path& qa_dir, QaReadyInfo ready,
                                                            bool real_input) {
    NativeQaChannel channel;
    channel.qa_dir = qa_dir;
    channel.commands_dir = qa_dir / "commands";
    channel.log_path = qa_dir / "app.log";
    std::error_code ec;
    fs::create_directories(channel.commands_dir, ec);
    if (ec) return std::unexpected(fmt::format("create {}: {}", lossy_path_text(channel.commands_dir), ec.message()));
    qa_append_log(channel.log_path,
                  fmt::format("native QA channel v{} started: pid={} sha={} kernel={} dir={}", kQaChannelVersion,
                              ::getpid(), ready.sha, ready.kernel, lossy_path_text(qa_dir)));
    channel.ready = std::move(ready);
    channel.real_input = real_input;
    return channel;
}

void qa_append_log(const fs::path& log_path, std::string_view message) {
    std::string line = fmt::format("{} ", unix_millis());
    for (const char c : message) line += (c == '\r' || c == '\n') ? ' ' : c;
    line += '\n';
    const int fd = ::open(log_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    (void)write_all(fd, line);
    ::close(fd);
}

void qa_write_failure(const fs::path& qa_dir, std::string_view message) {
    qa_append_log(qa_dir / "app.log", fmt::format("ERROR {}", message));
    (void)qa_write_file_replacing(qa_dir / "failure.txt", message);
}

int qa_open_new_file(const fs::path& path) {
    // O_EXCL never opens an existing file and O_NOFOLLOW refuses a link at the name. A leftover
    // of an earlier failed write is only a name here; unlinking it removes a link itself, never
    // what it points to.
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(path.c_str(), kFlags, 0600);
    if (fd < 0 && errno == EEXIST && ::unlink(path.c_str()) == 0) fd = ::open(path.c_str(), kFlags, 0600);
    return fd;
}

std::expected<void, std::string> qa_write_file_replacing(const fs::path& target, std::string_view text) {
    fs::path temp = target;
    temp += ".tmp";
    const auto write_error = [&](int err) {
        return std::unexpected(fmt::format("write {}: {}", lossy_path_text(temp), errno_text(err)));
    };
    const int fd = qa_open_new_file(temp);
    if (fd < 0) return write_error(errno);
    if (!write_all(fd, text)) {
        const int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return write_error(err);
    }
    ::close(fd);
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return std::unexpected(fmt::format("rename to {}: {}", lossy_path_text(target), errno_text(err)));
    }
    return {};
}

std::expected<std::string, std::string> qa_read_command_text(const fs::path& commands_dir, std::uint64_t sequence) {
    const fs::path path = commands_dir / qa_command_file_name(sequence);
    auto text = read_text_file_bounded(path, kCommandFileLimit);
    if (!text) return std::unexpected(fmt::format("read {}: {}", lossy_path_text(path), text.error().to_string()));
    return std::move(*text);
}

json::JsonValue qa_ready_value(const NativeQaChannel& channel, const QaReadyInfo& ready) {
    json::JsonValue v = json::JsonValue::object();
    v["kernel"] = ready.kernel;
    v["pid"] = static_cast<std::uint64_t>(::getpid());
    v["platform_input"] = channel.real_input ? "live" : "isolated";
    v["qa_dir"] = lossy_path_text(channel.qa_dir);
    v["schema_version"] = std::uint64_t{1};
    v["sha"] = ready.sha;
    v["window_title"] = ready.window_title;
    return v;
}

void qa_process_commands(NativeQaChannel& channel, UiContext& ui, AppState& state, bool flag,
                         const QaAccessSource& access) {
    const auto frame_instant = QaClock::now();
    channel.frame += 1;
    if (channel.frame >= 2 && channel.ready) write_ready(channel);
    qa_update_click_tracking(channel.input, ui);
    if (!channel.active && !channel.quitting) find_next_command(channel, state);
    if (channel.active) {
        QaActiveCommand& command = *channel.active;
        if (command.last_frame) command.samples.push_back(frame_instant - *command.last_frame);
        command.last_frame = frame_instant;
        if (qa_advance_command(channel, command, ui, state, flag, access)) {
            QaActiveCommand done = std::move(command);
            channel.active.reset();
            qa_finish_command(channel, std::move(done), ui, state);
        }
    }
    if (!channel.watcher && state.repaint_context)
        channel.watcher = std::make_shared<QaCommandWatcher>(channel.commands_dir, state.repaint_context);
    // Nothing to run, wait for or write: the window rests until the watch sees the next command
    // (or input or other work asks for a frame). Otherwise the frames keep polling.
    const bool idle = !channel.active && !channel.quitting && !channel.gap && !channel.reread && !channel.ready &&
                      channel.frame >= 2 && channel.watcher;
    if (idle) {
        channel.watcher->arm(channel.executed);
        return;
    }
    if (channel.watcher) channel.watcher->disarm();
    ui.request_repaint_after(channel.active ? qa_next_frame_delay(channel, *channel.active, ui, state)
                                            : kQaPollInterval);
}

}  // namespace cad::ui
