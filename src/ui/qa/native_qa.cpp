/*
 * Turns a directory chosen by the caller into a claimed workspace for one test run and starts the
 * application in it. The directory and optional starting part are checked first and become a
 * configuration; the window start-up then consumes that configuration, builds the application,
 * puts its state in order and opens the command channel last. Errors travel back as text, except
 * that a channel that cannot open is reported in a file while the application carries on. The
 * configuration, the screenshot sequence and the channel are all given the same folder handle, so
 * they work on the directory that was checked.
 */
#include "ui/qa/native_qa.h"

#include "ui/qa/core/native_qa_paths.h"
#include "ui/qa/native_qa_mode.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "cad_core/log.h"
#include "platform/user_dirs.h"
#include "platform/user_files.h"
#include "ui/commands/command_executor.h"
#include "ui/shell/window_title.h"
#include "ui/state/app_command.h"
#include "ui/state/recent_files.h"
#include "ui/view3d/core/named_views.h"
#include "ui/view3d/named_view_window.h"

namespace cad::ui {

namespace fs = std::filesystem;

namespace {

std::string path_text(const fs::path& p) { return lossy_path_text(p); }

std::string errno_text(int err) { return std::error_code(err, std::generic_category()).message(); }

}  // namespace

bool env_flag_is_one(const char* name) {
    const char* value = std::getenv(name);
    // getenv gives null for an unset variable, and a string_view must not be built from null, so
    // that test comes first. Values such as "true" or "01" count as off.
    return value && std::string_view(value) == "1";
}

std::expected<NativeQaConfig, std::string> prepare_native_qa_dir(const fs::path& dir,
                                                                 const std::optional<fs::path>& fixture) {
    if (!dir.is_absolute()) return std::unexpected("native UI QA directory must be absolute: " + path_text(dir));
    auto root = process_temp_root();
    if (!root) return std::unexpected(root.error());
    std::error_code ec;
    // canonical follows links and fails for a missing path, so the containment test below compares
    // real locations: a link in the temporary root that points to a folder elsewhere resolves to
    // that folder and is refused.
    const fs::path canonical = fs::canonical(dir, ec);
    if (ec)
        return std::unexpected(
            fmt::format("native UI QA directory must already exist: {} ({})", path_text(dir), ec.message()));
    if (!path_starts_with(canonical, *root) || !fs::is_directory(canonical, ec))
        return std::unexpected("native UI QA directory must be a directory below " + path_text(*root));
    // The temporary root is shared by every user: the directory must be this run's alone, and no
    // folder on the way to it may let another user put a folder of theirs in its place. From here
    // on the directory is reached through the descriptor the walk ends with.
    const std::string not_private = "native UI QA directory must be private (mode 0700, owned by you): ";
    auto held = QaFolder::open_private(canonical, *root);
    // The error of open_private is the path of the folder it stopped at. If that is the directory
    // itself, its own mode or owner is at issue and the second message applies; any other path is
    // a folder on the way to it.
    if (!held && held.error() != canonical)
        return std::unexpected("native UI QA directory must be below folders only you can change: " +
                               path_text(held.error()));
    if (!held || !held->is_private_to_user()) return std::unexpected(not_private + path_text(canonical));

    std::optional<fs::path> canonical_fixture;
    if (fixture) {
        const fs::path& f = *fixture;
        if (!f.is_absolute()) return std::unexpected("native saved-part fixture must be absolute: " + path_text(f));
        const std::string ext = f.extension().string();
        // extension() keeps the dot: "a.CADPART" gives ".CADPART", whose tail matches without
        // regard to case, while "a" and "a." give fewer than two characters. The length test must
        // stay first, because substr(1) throws on an empty text.
        if (ext.size() < 2 || !ascii_equal_ignore_case(std::string_view(ext).substr(1), "cadpart") ||
            lossy_path_text(f.extension()) != ext)
            return std::unexpected("native saved-part fixture must use .cadpart: " + path_text(f));
        // symlink_status describes the path itself, not what it points to, so a link to a part is
        // refused below. Links among the folders above the file are followed, and canonical
        // resolves them afterwards.
        const fs::file_status st = fs::symlink_status(f, ec);
        if (ec || !fs::exists(st))
            return std::unexpected(fmt::format("native saved-part fixture must exist: {} ({})", path_text(f),
                                               ec ? ec.message() : errno_text(ENOENT)));
        if (fs::is_directory(st) || fs::is_symlink(st))
            return std::unexpected("native saved-part fixture must be a regular file: " + path_text(f));
        fs::path resolved = fs::canonical(f, ec);
        if (ec) return std::unexpected(fmt::format("resolve native saved-part fixture: {}", ec.message()));
        // Both sides are canonical here, so a fixture reached through another spelling of the
        // directory is still recognised as lying inside it.
        if (path_starts_with(resolved, canonical))
            return std::unexpected("native saved-part fixture must be outside private output directory: " +
                                   path_text(resolved));
        canonical_fixture = std::move(resolved);
    }

    // The listing has to come before the claim, since the claim puts a file into the directory. A
    // directory that still holds an earlier run's lock file is refused here too.
    const auto entries = held->names();
    if (!entries) return std::unexpected(fmt::format("inspect native UI QA directory: {}", errno_text(errno)));
    if (!entries->empty())
        return std::unexpected("native UI QA directory must be newly created and empty: " + path_text(canonical));

    // O_EXCL makes creation fail when the name exists, so of two runs that both saw an empty
    // directory only one gets past this point. The existence of the file is the claim, not a lock
    // on it, so the descriptor can be closed at once.
    const int fd =
        ::openat(held->descriptor(), ".native-ui-qa.lock", O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return std::unexpected("claim private native UI QA directory: " + errno_text(errno));
    ::close(fd);

    // The leaf becomes part of the window title: "/tmp/run-7" gives "CAD Native UI QA run-7". A
    // name that is not valid UTF-8 differs from its lossy form and is refused, so the title
    // matches the folder name exactly.
    const std::string leaf = canonical.filename().string();
    if (leaf.empty() || lossy_path_text(canonical.filename()) != leaf)
        return std::unexpected(std::string("native UI QA directory has no usable leaf name"));

    NativeQaConfig config;
    config.qa_dir = canonical;
    config.folder = std::make_shared<const QaFolder>(std::move(*held));
    config.window_title = "CAD Native UI QA " + leaf;
    config.fixture = std::move(canonical_fixture);
    config.allow_recovery = env_flag_is_one("CAD_QA_ALLOW_RECOVERY");
    config.legacy_rename = env_flag_is_one("CAD_QA_LEGACY_RENAME");
    config.real_dialogs = env_flag_is_one("CAD_QA_REAL_DIALOGS");
    config.real_input = env_flag_is_one("CAD_QA_REAL_INPUT");
    return config;
}

std::expected<NativeQaConfig, std::string> qa_config(const fs::path& dir) {
    return prepare_native_qa_dir(dir, std::nullopt);
}

std::expected<NativeQaConfig, std::string> qa_config_with_fixture(const fs::path& dir, const fs::path& fixture) {
    return prepare_native_qa_dir(dir, fixture);
}

std::optional<QaUserFolders> qa_private_user_folders(const fs::path& qa_dir, const std::optional<std::string>& appdata,
                                                     const std::optional<std::string>& localappdata) {
    const auto absolute = [](const std::optional<std::string>& v) { return v && fs::path(*v).is_absolute(); };
    // One usable variable is not enough: with APPDATA="/a" and LOCALAPPDATA unset or "logs", both
    // are replaced, so the two folders come either from the caller or from the run, not one from
    // each.
    if (absolute(appdata) && absolute(localappdata)) return std::nullopt;
    return QaUserFolders{qa_dir / "user-data", qa_dir / "user-logs"};
}

void redirect_user_folders_into(const fs::path& qa_dir) {
    const auto folders =
        qa_private_user_folders(qa_dir, platform::env_var("APPDATA"), platform::env_var("LOCALAPPDATA"));
    // setenv changes the whole process and must not run while another thread reads the
    // environment, so this belongs before other threads start and before the user folders are
    // looked up.
    if (!folders) return;
    ::setenv("APPDATA", folders->appdata.c_str(), 1);
    ::setenv("LOCALAPPDATA", folders->localappdata.c_str(), 1);
}

namespace {

// The nearest folder above the store's file that resolves lies inside the temporary root.
bool recent_store_is_below_temp_root(const fs::path& store_file) {
    auto root = process_temp_root();
    if (!root) return false;
    // The store's folder need not exist yet, so the nearest folder that resolves is judged
    // instead. With only "/tmp/run" present, a store at "/tmp/run/user-data/recent.json" is judged
    // by "/tmp/run". A failure to resolve counts as outside, which makes the caller move the
    // store.
    auto folder = nearest_canonical_folder(store_file.parent_path());
    return folder && path_starts_with(*folder, *root);
}

// The path is held in the application state and again in the list, and the two must change
// together. Dropping the old entries also means that a fixture added next is the sole entry, which
// open_recent(0) relies on.
void point_recent_store_into(AppState& app, const fs::path& qa_dir) {
    app.recent_files_path = qa_dir / "recent.json";
    app.recent_files().path = app.recent_files_path;
    app.recent_files().paths.clear();
}

}  // namespace

std::expected<NativeScreenshotSequence, std::string> qa_open_fixture(AppState& app, const NativeQaConfig& config) {
    // Only the first backup found is suppressed; the prompt moves the next queued one up.
    if (!config.allow_recovery) app.recovery_candidate().reset();
    app.parked_command.reset();
    // The answers have their own mutex, so the flag is set under it. With real dialogs switched
    // on, the flag keeps whatever value it had.
    if (!config.real_dialogs) {
        std::lock_guard lock(app.dialog_answers->mutex);
        app.dialog_answers->dialogs_must_be_armed = true;
    }

    // Without a fixture, a recent store already below the temporary root is kept with its entries.
    // With one, the store is replaced in every case, because the part is opened through entry 0.
    if (!config.fixture) {
        if (!recent_store_is_below_temp_root(app.recent_files().path)) point_recent_store_into(app, config.qa_dir);
        if (config.legacy_rename) {
            app.active_session().file_path = config.qa_dir / "native-ui-qa.cadpart";
            save_named_view(ViewContext{app}, "Draft view");
            save_named_view(ViewContext{app}, "Reference view");
            named_view_name_at(app.active_session(), 0);
        }
    } else {
        point_recent_store_into(app, config.qa_dir);
        if (auto added = recent_files_add(app.recent_files(), *config.fixture); !added)
            return std::unexpected("seed private native QA recent-file store: " + added.error().to_string());
        // The run's own set-up, not a user's input: it goes past a prompt already up (Crash
        // Recovery offered at start), which holds only what the user does.
        execute_app_command(app, command::open_recent(0));
        // The outcome of the command is read from the session it should have changed: the active
        // one must now carry the fixture's path. This has to happen before the path is redirected
        // below; on failure the status text supplies the reason.
        if (!app.active_session().file_path || !same_path_lexically(*app.active_session().file_path, *config.fixture))
            return std::unexpected("open native saved-part fixture through production open path: " + app.status_text);
        // A save of the opened part never writes over the fixture.
        app.active_session().file_path = config.qa_dir / "native-ui-qa.cadpart";
    }
    return NativeScreenshotSequence{config.folder, 0, 0, {}};
}

std::expected<CadApp, std::string> cad_app_new_with_qa(AppState state, CreationContext& context,
                                                       NativeQaConfig config) {
    CadApp app = cad_app_new(std::move(state), context);
    context.ui.access().set_enabled(true);
    QaReadyInfo ready{config.sha, config.kernel, config.window_title};
    auto sequence = qa_open_fixture(app.state, config);
    if (!sequence) return std::unexpected(sequence.error());
    NativeQaMode& mode = install_native_qa_mode(app);
    mode.screenshots = std::move(*sequence);
    // The channel is opened only after the fixture step has succeeded, so the ready information is
    // not passed on for an application whose set-up failed.
    auto channel = qa_open_channel(config.folder, std::move(ready), config.real_input);
    if (channel) {
        mode.channel = std::move(*channel);
    } else {
        // A missing channel does not end the run. The reason is left in the directory for whoever
        // waits there, and a failure to write even that is ignored.
        const std::string message = "start native QA command channel: " + channel.error();
        (void)config.folder->write_replacing("failure.txt", message);
    }
    // Asks for another frame even if no user input arrives, since injected input enters through
    // the hook that runs with the frames.
    context.ui.request_repaint_after(std::chrono::milliseconds(25));
    return app;
}

std::expected<void, std::string> run_qa_window(AppState state, NativeQaConfig config) {
    WindowOptions options = main_window_options();
    options.title = config.window_title;
    // The test runs render in software (Xvfb), where every sample costs as much as a pixel: the
    // window takes none (the toolkit anti-aliases its own shapes) and the 3D view one per pixel
    // (below). The checks read colours, positions and picks, never the smoothing of an edge.
    options.samples = 0;
    options.shown = config.window_shown;
    // The creation callback can return only an application or nothing, so the reason for a failure
    // is carried out through this variable.
    std::string fixture_error;
    auto ran = run_window_with(
        options,
        [&](CreationContext& context) -> std::optional<CadApp> {
            // Both arguments are moved from, so the callback can do its work only once, and
            // whatever the window options need from the configuration must be copied before this
            // point.
            auto app = cad_app_new_with_qa(std::move(state), context, std::move(config));
            if (!app) {
                fixture_error = app.error();
                return std::nullopt;
            }
            // The lock covers both the test that the viewport exists and the change to it. A
            // window without GPU state skips the step.
            if (context.gpu) {
                std::unique_lock lock(context.gpu->lock);
                if (context.gpu->viewport) context.gpu->viewport->set_view_samples(0);
            }
            return std::move(*app);
        },
        [](WindowShell& shell, CadApp& app) {
            // The mode is looked up in the application handed to this callback, after the move out
            // of the creation callback. The hook keeps a bare pointer to it and a reference to the
            // shell, so both must stay in place while the hook can run.
            NativeQaMode* mode = native_qa_mode(app);
            if (!mode || !mode->channel) return;
            shell.set_raw_input_hook([mode, &shell](RawInput& raw) {
                // On in every frame, whatever else switched it.
                shell.ui().access().set_enabled(true);
                NativeQaChannel& ch = *mode->channel;
                qa_raw_input_hook(ch.input, raw, ch.real_input, ch.frame, *ch.dir);
            });
        });
    // Tested before `ran`, so that the specific start-up text wins over the general window error.
    if (!fixture_error.empty()) {
        log_target("ui::native_qa")->error("{}", fixture_error);
        return std::unexpected(fixture_error);
    }
    if (!ran) return std::unexpected("window: " + ran.error());
    return {};
}

}  // namespace cad::ui
