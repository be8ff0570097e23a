#include "app/entry.h"

#include <cstdio>
#include <expected>
#include <memory>
#include <optional>

#include "cad_core/build_info.h"
#include "cad_core/fatal.h"
#include "cad_core/log.h"
#include "features/evaluator.h"
#include "geometry/occt/occt_kernel.h"
#include "platform/user_dirs.h"
#include "ui/app_state.h"
#include "ui/cad_app.h"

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
    install_panic_log(platform::log_file_path());
    install_terminate_handler();
    // Without a valid filter of the user's: info for every source, warnings only from the window.
    const std::optional<std::string> filter = platform::env_var("CAD_LOG");
    if (!filter || filter->empty() || !init_logging(*filter)) init_logging(kDefaultLogFilter);

    // The one kernel object of the process, shared by reference counting.
    std::shared_ptr<GeometryKernel> kernel = new_occt_kernel();
    log_target("cad")->info("starting Korvex CAD kernel={}", kernel->kernel_name());

    auto qa = qa_arguments(args);
    if (!qa) return std::unexpected(qa.error());
    // The test mode is not part of this program yet: its arguments are checked, and then
    // start-up ends without a window.
    if (*qa) return {};

    // The evaluator is one stateless object for the life of the process; the workers share it.
    ui::WorkerServices services;
    services.kernel = std::move(kernel);
    services.builder =
        std::shared_ptr<const FeatureBuilder>(std::shared_ptr<const FeatureBuilder>{}, &feature_evaluator());
    ui::AppState state = ui::new_app_state(std::move(services));

    auto ran = ui::run_main_window(std::move(state), ui::main_window_options());
    if (!ran) return std::unexpected("window: " + ran.error());
    return {};
}

}  // namespace

std::string version_line() {
    return "cad " + std::string(kProgramVersion) + " sha=" + std::string(source_revision()) + " kernel=" +
           std::string(kKernelName) + " profile=" + std::string(kBuildProfile);
}

int run(const std::vector<std::string>& args) {
    if (!args.empty() && (args[0] == "-V" || args[0] == "--version")) {
        std::string line = version_line() + "\n";
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
        return 0;
    }
    auto result = run_main(args);
    if (!result) {
        std::string line = "Error: " + result.error() + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
        return 1;
    }
    return 0;
}

}  // namespace cad::app
