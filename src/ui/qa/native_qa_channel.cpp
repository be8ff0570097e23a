// The command channel's directory and its per-frame driver: opening the channel, the line log and
// the failure file, the private writer of the driver's files, "ready.json", and finding and
// starting the numbered commands one at a time (answers: native_qa_channel_answer.cpp; steps:
// native_qa_channel_steps.cpp). UI thread only.

#include <unistd.h>

#include <algorithm>

#include <fmt/format.h>

#include "json/reader.h"
#include "platform/user_files.h"
#include "ui/kit/context.h"
#include "ui/qa/native_qa_channel.h"
#include "ui/qa/native_qa_watcher.h"
#include "ui/state/app_state.h"
#include "ui/state/part_context.h"

namespace cad::ui {

namespace fs = std::filesystem;

namespace {

// Command files are small; anything near this is not one.
constexpr std::size_t kCommandFileLimit = 4u * 1024u * 1024u;
// Bounds how often the folder is listed. The expected file is looked for by name on every search,
// so this pause does not delay a command that arrives in order.
constexpr auto kListingInterval = std::chrono::milliseconds(250);
// How long a higher number may stand alone before it is refused, so that files which become
// visible out of order get time to settle. It is tested only when the folder is listed, so the
// real wait can be longer.
constexpr auto kGapPatience = std::chrono::milliseconds(500);
constexpr auto kDefaultDeadline = std::chrono::seconds(30);

std::uint64_t unix_millis() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    // A clock set before 1970 gives a negative count, which would wrap to a huge number; it is
    // reported as 0.
    return ms > 0 ? static_cast<std::uint64_t>(ms) : 0;
}

// Executed, and its answer is in its file or still on its way there: an answer kept after a
// failed write is the command's own, never replaced by a refusal as a duplicate.
bool answered(const NativeQaChannel& channel, std::uint64_t sequence) {
    // Being executed is not enough. If the answer is neither waiting nor in the folder, the number
    // counts as unanswered, and a command file still there is met again by the search.
    return channel.executed.contains(sequence) && (channel.unwritten_answers.contains(sequence) ||
                                                   channel.commands->holds_regular_file(qa_answer_file_name(sequence)));
}

// Only the verb text of a file, for the answer of a refused one.
std::string verb_of_file(const NativeQaChannel& channel, std::uint64_t sequence) {
    auto text = qa_read_command_text(*channel.commands, sequence);
    // A file that cannot be read gives an empty verb, so its refusal can still be sent.
    if (!text) return {};
    return qa_read_command_file(*text, sequence).verb;
}

void write_ready(NativeQaChannel& channel) {
    // Requires a pending ready record. It is taken out before the write, so there is one attempt
    // only: a failed write ends in failure.txt and is not repeated on later frames.
    const QaReadyInfo ready = std::move(*channel.ready);
    channel.ready.reset();
    auto text = qa_value_text(qa_ready_value(channel, ready));
    std::expected<void, std::string> written =
        text ? channel.dir->write_replacing("ready.json", *text) : std::unexpected(text.error());
    if (written) {
        qa_append_log(*channel.dir, "ready.json written");
    } else {
        qa_write_failure(*channel.dir, "write ready.json: " + written.error());
    }
}

void start_command(NativeQaChannel& channel, std::uint64_t sequence, const AppState& app) {
    // Taken before the file is read, so reading and parsing count towards the deadline.
    const auto started = QaClock::now();
    std::string verb;
    std::expected<QaRequest, std::string> result = std::unexpected(std::string());
    if (auto text = qa_read_command_text(*channel.commands, sequence); !text) {
        result = std::unexpected(text.error());
    } else {
        QaReadOutcome read = qa_read_command_file(*text, sequence);
        // Text that is not valid JSON may be a file still being written, so it gets one more try.
        // The number is marked and nothing is advanced or logged; the next attempt finds the mark
        // and refuses the command if reading still fails. Valid JSON that breaks a command rule is
        // refused at once.
        if (!read.result && channel.reread != sequence && !json::parse_json_value(*text)) {
            channel.reread = sequence;
            return;
        }
        result = std::move(read.result);
        verb = std::move(read.verb);
    }
    channel.reread.reset();
    // Moves on before the result is examined, so a bad command uses up its number too: a refused 7
    // leaves 8 as the next expected.
    if (sequence == channel.next_expected) channel.next_expected = sequence + 1;
    qa_append_log(*channel.dir, fmt::format("command {:06} received: verb={}", sequence, verb));
    if (!result) {
        qa_refuse_command(channel, sequence, std::move(verb), std::move(result.error()), app);
        return;
    }
    qa_append_log(*channel.dir, fmt::format("command {:06} start: {}", sequence, qa_request_debug_text(*result)));
    channel.input_delivered = false;
    QaActiveCommand command;
    // The request was logged above because it is moved away here, and it has to be in place before
    // waits_for_work and the settle timeout are read from it.
    command.request = std::move(*result);
    command.waits_for_work = qa_request_waits_for_work(command.request);
    command.verb = std::move(verb);
    command.started = started;
    const auto* settle = std::get_if<qa::Settle>(&command.request);
    // A settle command brings its own timeout and the others get 30 seconds, counted from the
    // start taken above.
    command.deadline = started + (settle ? std::chrono::duration_cast<QaClock::duration>(settle->timeout)
                                         : std::chrono::duration_cast<QaClock::duration>(kDefaultDeadline));
    command.sequence = sequence;
    // Stored last, when all fields are set. The caller then advances it within the same frame.
    channel.active = std::move(command);
}

// A file "{E}.json" not yet answered starts at once; otherwise the folder is listed (at most every
// 250 ms) for duplicates, the expected number and gaps.
void find_next_command(NativeQaChannel& channel, const AppState& app) {
    const std::uint64_t expected = channel.next_expected;
    if (!answered(channel, expected) && channel.commands->holds_regular_file(qa_command_file_name(expected))) {
        channel.gap.reset();
        start_command(channel, expected, app);
        return;
    }
    const auto now = QaClock::now();
    if (channel.last_listing && now - *channel.last_listing < kListingInterval) return;
    // Noted before the result is known, so a folder that fails to list is also retried only after
    // the interval.
    channel.last_listing = now;
    const auto names = channel.commands->names();
    if (!names) return;
    std::vector<std::uint64_t> numbers;
    for (const std::string& name : *names)
        if (auto n = qa_command_file_sequence(name)) numbers.push_back(*n);
    // Ascending order makes the first number above the expected one the smallest. With 5 expected
    // and unanswered files 3, 7 and 9, number 3 is refused as a duplicate, 7 becomes the candidate
    // and 9 is passed over.
    std::sort(numbers.begin(), numbers.end());
    std::optional<std::uint64_t> candidate;
    for (const std::uint64_t n : numbers) {
        if (answered(channel, n)) continue;
        if (n < expected) {
            qa_refuse_command(
                channel, n, verb_of_file(channel, n),
                fmt::format("duplicate sequence {}: it was already executed; next expected is {}", n, expected), app);
        } else if (n == expected) {
            // The expected file can appear between the direct look above and the listing, and it
            // then ends any gap being timed.
            channel.gap.reset();
            start_command(channel, expected, app);
            return;
        } else if (!candidate) {
            candidate = n;
        }
    }
    if (!candidate) {
        channel.gap.reset();
        return;
    }
    // The wait belongs to one number. If a different one becomes the smallest, the code falls
    // through and starts a new wait for it.
    if (channel.gap && channel.gap->sequence == *candidate) {
        if (now - channel.gap->since < kGapPatience) return;
        channel.gap.reset();
        qa_refuse_command(channel, *candidate, verb_of_file(channel, *candidate),
                          fmt::format("sequence gap: expected {:06}.json before {:06}.json", expected, *candidate),
                          app);
        return;
    }
    channel.gap = QaGap{*candidate, now};
}

}  // namespace

// Six digits are a minimum width: 7 gives 000007.json, and 1234567 is written in full. The answer
// name follows the same rule.
std::string qa_command_file_name(std::uint64_t sequence) { return fmt::format("{:06}.json", sequence); }
std::string qa_answer_file_name(std::uint64_t sequence) { return fmt::format("{:06}.done.json", sequence); }

std::expected<NativeQaChannel, std::string> qa_open_channel(std::shared_ptr<const QaFolder> dir, QaReadyInfo ready,
                                                            bool real_input) {
    auto commands = dir->open_child("commands");
    if (!commands) return std::unexpected(commands.error());
    NativeQaChannel channel;
    // The paths are read while dir still holds the folder, which is moved into the channel below.
    // The start line likewise has to be logged before ready is moved, since it prints its fields.
    channel.qa_dir = dir->path();
    channel.commands_dir = commands->path();
    channel.log_path = channel.qa_dir / "app.log";
    channel.commands = std::make_shared<const QaFolder>(std::move(*commands));
    channel.dir = std::move(dir);
    qa_append_log(*channel.dir,
                  fmt::format("native QA channel v{} started: pid={} sha={} kernel={} dir={}", kQaChannelVersion,
                              ::getpid(), ready.sha, ready.kernel, lossy_path_text(channel.qa_dir)));
    channel.ready = std::move(ready);
    channel.real_input = real_input;
    return channel;
}

std::expected<NativeQaChannel, std::string> qa_open_channel(const fs::path& qa_dir, QaReadyInfo ready,
                                                            bool real_input) {
    auto dir = QaFolder::open(qa_dir);
    if (!dir) return std::unexpected(dir.error());
    return qa_open_channel(std::make_shared<const QaFolder>(std::move(*dir)), std::move(ready), real_input);
}

void qa_append_log(const QaFolder& dir, std::string_view message) {
    std::string line = fmt::format("{} ", unix_millis());
    // Line breaks become blanks so that one message stays one log line: a CR LF pair turns into
    // two blanks.
    for (const char c : message) line += (c == '\r' || c == '\n') ? ' ' : c;
    line += '\n';
    dir.append("app.log", line);
}

void qa_write_failure(const QaFolder& dir, std::string_view message) {
    // Logged first, so the message has been sent to the log even if failure.txt cannot be written.
    // That file is replaced each time and holds the latest failure only, while the log collects
    // them.
    qa_append_log(dir, fmt::format("ERROR {}", message));
    (void)dir.write_replacing("failure.txt", message);
}

std::expected<std::string, std::string> qa_read_command_text(const QaFolder& commands, std::uint64_t sequence) {
    const std::string name = qa_command_file_name(sequence);
    // The limit keeps a huge file from being taken in as a command.
    auto text = commands.read_text(name, kCommandFileLimit);
    if (!text)
        return std::unexpected(fmt::format("read {}: {}", lossy_path_text(commands.path() / name), text.error()));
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

void qa_process_commands(NativeQaChannel& channel, UiContext& ui, AppState& app, bool flag,
                         const QaAccessSource& access) {
    // One instant serves the whole call, so a command's frame times measure call to call and not
    // the work done in between.
    const auto frame_instant = QaClock::now();
    channel.frame += 1;
    // Waits for the second call, so one full pass has gone by before the driver is told that the
    // application is ready.
    if (channel.frame >= 2 && channel.ready) write_ready(channel);
    qa_update_click_tracking(channel.input, ui);
    const bool answers_waiting = qa_write_unwritten_answers(channel);
    // One command at a time: the folder is not searched while one is active or once the channel is
    // quitting.
    if (!channel.active && !channel.quitting) find_next_command(channel, app);
    if (channel.active) {
        QaActiveCommand& command = *channel.active;
        // The first frame has no predecessor and gives no sample, so a command advanced over four
        // frames has three.
        if (command.last_frame) command.samples.push_back(frame_instant - *command.last_frame);
        command.last_frame = frame_instant;
        if (qa_advance_command(channel, command, ui, app, flag, access)) {
            // The reference points into channel.active, so the command is moved out before the
            // reset destroys it. The finishing step then sees a channel without an active command.
            QaActiveCommand done = std::move(command);
            channel.active.reset();
            qa_finish_command(channel, std::move(done), ui, app);
        }
    }
    // Created once, as soon as there is a repaint context to wake. Until then the idle test below
    // fails and the frames go on polling.
    if (!channel.watcher && app.repaint_context)
        channel.watcher = std::make_shared<QaCommandWatcher>(channel.commands, app.repaint_context);
    // Nothing to run, wait for or write: the window rests until the watch sees the next command
    // (or input or other work asks for a frame). Otherwise the frames keep polling.
    const bool idle = !channel.active && !channel.quitting && !channel.gap && !channel.reread && !channel.ready &&
                      !answers_waiting && channel.frame >= 2 && channel.watcher;
    if (idle) {
        // The watcher gets the executed numbers and the next expected one, plus the time when the
        // next listing is due. A channel that has never listed passes the clock's zero point,
        // which is already past.
        channel.watcher->arm(channel.executed, channel.next_expected,
                             channel.last_listing ? *channel.last_listing + kListingInterval : QaClock::time_point{});
        return;
    }
    // Frames are polling again, so the watcher is not needed to wake the window.
    if (channel.watcher) channel.watcher->disarm();
    // An active command sets its own pace; without one the channel looks again after the fixed
    // poll interval.
    ui.request_repaint_after(channel.active ? qa_next_frame_delay(channel, *channel.active, ui, ConstPartContext{app})
                                            : kQaPollInterval);
}

}  // namespace cad::ui
