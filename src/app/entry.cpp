#include "app/entry.h"

#include <malloc.h>

#include <cstdio>
#include <expected>
#include <functional>
#include <memory>
#include <optional>

#include "app/module_kernel.h"
#include "cad_core/build_info.h"
#include "cad_core/fatal.h"
#include "cad_core/log.h"
#include "features/evaluator.h"
#include "platform/user_dirs.h"
#include "ui/kit/font_prebuild.h"
#include "ui/kit/symbol_prebuild.h"
#include "ui/qa/native_qa.h"
#include "ui/shell/cad_app.h"
#include "ui/state/app_state.h"
#include "ui/worker/background_job.h"

namespace cad::app {

namespace {

// The name the version line gives; the kernel object answers the same from kernel_name(), but
// the version road must not create it.
inline constexpr std::string_view kKernelName = "opencascade";

inline constexpr std::string_view kDefaultLogFilter = "info,ui::window=warn";

struct QaArguments {
    std::string private_dir;
    std::optional<std::string> fixture;
};

// Only the first argument is examined; the test-mode road takes one or two more.
std::expected<std::optional<QaArguments>, std::string> qa_arguments(const std::vector<std::string>& args) {
    if (args.empty() || args[0] != "--native-ui-qa") return std::optional<QaArguments>{};
    if (args.size() < 2) return std::unexpected(std::string("--native-ui-qa requires a private temporary directory"));
    if (args.size() > 3)
        return std::unexpected(std::string("--native-ui-qa accepts a private directory and optional .cadpart fixture"));
    QaArguments qa{args[1], std::nullopt};
    if (args.size() == 3) qa.fixture = args[2];
    return std::optional<QaArguments>{qa};
}

std::expected<void, std::string> run_main(const std::vector<std::string>& args) {
    // The interface's fonts are rasterised and packed on other threads while this one sets up
    // the kernel and opens the window.
    const ui::FontPrebuildScope font_prebuild = ui::start_interface_font_prebuild();

    // The test mode's directory is checked and claimed before anything is written, and a run
    // keeps its per-user folders (the log among them) inside it.
    auto qa = qa_arguments(args);
    if (!qa) return std::unexpected(qa.error());
    std::optional<ui::NativeQaConfig> qa_config;
    if (*qa) {
        auto config = (*qa)->fixture ? ui::qa_config_with_fixture((*qa)->private_dir, *(*qa)->fixture)
                                     : ui::qa_config((*qa)->private_dir);
        if (!config) return std::unexpected(config.error());
        ui::redirect_user_folders_into(config->qa_dir);
        qa_config = std::move(*config);
    }

    install_panic_log(platform::log_file_path());
    install_terminate_handler();
    // Without a valid filter of the user's: info for every source, warnings only from the window.
    const std::optional<std::string> filter = platform::env_var("CAD_LOG");
    if (!filter || filter->empty() || !init_logging(*filter)) init_logging(kDefaultLogFilter);

    // The one kernel object of the process, shared by reference counting. Its module loads once
    // the window shows its first frames, which need no kernel: while the loader binds the
    // modelling library it holds up every other load and every new thread of the process.
    auto kernel = std::make_shared<ModuleKernel>(kernel_module_candidates(), platform::log_file_path().string());
    const std::function<void()> window_shown = [kernel] { kernel->start_loading(); };
    log_target("cad")->info("starting Korvex CAD kernel={}", kernel->kernel_name());

    // The evaluator is one stateless object for the life of the process; the workers share it.
    ui::WorkerServices services;
    services.kernel = std::move(kernel);
    services.builder =
        std::shared_ptr<const FeatureBuilder>(std::shared_ptr<const FeatureBuilder>{}, &feature_evaluator());
    ui::AppState state = ui::new_app_state(std::move(services));
    // The icons of the first frame decode while the window opens.
    const ui::AtlasPrebuildScope atlas_prebuild =
        ui::start_atlas_prebuild(ui::start_up_atlas_images(state.theme == ui::ThemeMode::dark));

    if (qa_config) {
        qa_config->sha = std::string(source_revision());
        qa_config->kernel = std::string(kKernelName);
        qa_config->window_shown = window_shown;
        return ui::run_qa_window(std::move(state), std::move(*qa_config));
    }

    ui::WindowOptions options = ui::main_window_options();
    options.shown = window_shown;
    auto ran = ui::run_main_window(std::move(state), options);
    if (!ran) return std::unexpected("window: " + ran.error());
    return {};
}

}  // namespace

std::string version_line() {
    return "cad " + std::string(kProgramVersion) + " sha=" + std::string(source_revision()) +
           " kernel=" + std::string(kKernelName) + " profile=" + std::string(kBuildProfile);
}

int run(const std::vector<std::string>& args) {
    if (!args.empty() && (args[0] == "-V" || args[0] == "--version")) {
        std::string line = version_line() + "\n";
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
        return 0;
    }
    // Blocks of 16 MiB or more (a large part's meshes and display lists) get pages of their own,
    // handed back when freed. Left to itself the allocator raises this threshold to the largest
    // such block freed so far and then serves them from the heap, where a closed tab leaves its
    // space behind in pieces that the next open cannot all reuse: five closes and reopens of a
    // large part grew the program by a seventh of its first open. A lower threshold holds that
    // as well, but then the kernel's arrays above it come from fresh pages at every Boolean: the
    // edit of the last of 500 cuts took 15 % longer at one mebibyte.
    mallopt(M_MMAP_THRESHOLD, 16 << 20);
    auto result = run_main(args);
    // Jobs of closed tabs that were still running end before the libraries they use go.
    ui::join_retired_threads();
    if (!result) {
        std::string line = "Error: " + result.error() + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
        return 1;
    }
    return 0;
}

}  // namespace cad::app
