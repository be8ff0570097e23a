#include "app/entry.h"

#include <cstdio>
#include <expected>
#include <memory>
#include <optional>

#include "cad_core/build_info.h"
#include "cad_core/fatal.h"
#include "cad_core/log.h"
#include "geometry/occt/occt_kernel.h"
#include "platform/user_dirs.h"

namespace cad::app {

namespace {

// The name the version line gives; the kernel object answers the same from kernel_name(), but
// the version road must not create it.
inline constexpr std::string_view kKernelName = "opencascade";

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
    init_logging(platform::env_var("CAD_LOG").value_or(""));

    // The one kernel object of the process, shared by reference counting.
    std::shared_ptr<GeometryKernel> kernel = new_occt_kernel();
    log_target("cad")->info("starting Korvex CAD kernel={}", kernel->kernel_name());

    auto qa = qa_arguments(args);
    if (!qa) return std::unexpected(qa.error());

    // The window, the application state and the test mode are not built yet: start-up ends here.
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
