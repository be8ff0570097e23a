#pragma once
// Structured logging: one spdlog logger per event target ("ui::app_state", "document::rebuild",
// "file_io", ...), all writing to standard output; fields follow the message as key=value.

#include <spdlog/spdlog.h>

#include <memory>
#include <string_view>

// The formatting engine behind every logger call with fields (and behind fmt::format_to) is a
// template that the fmt library compiles once for char; without this declaration each unit that
// logs a field compiled its own copy, some 6 CPU-seconds of a unit's compile.
#if FMT_VERSION >= 90000 && FMT_VERSION < 100000 && !defined(FMT_HEADER_ONLY)
extern template void fmt::detail::vformat_to<char>(fmt::detail::buffer<char>&, fmt::string_view,
                                                   fmt::basic_format_args<fmt::buffer_context<char>>,
                                                   fmt::detail::locale_ref);
#endif

namespace cad {

// Installs the process-wide filter from a filter text such as "info", "debug,file_io=trace" or
// "warn,document::rebuild=debug"; an invalid text gives the default (info for every target).
// Returns false when the text was given but not valid.
bool init_logging(std::string_view filter_text);

// The logger of one target, made on first use with the level the filter gives that target.
std::shared_ptr<spdlog::logger> log_target(std::string_view target);

}  // namespace cad
