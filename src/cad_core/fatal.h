#pragma once
// A state that should be impossible stops the process. The panic log line is written first
// ("unix={} version=0.2.6 sha={} panic at {file}:{line}:{column}: {message}"), then the previous
// report goes to standard error, then the process aborts.

#include <filesystem>
#include <source_location>
#include <string>
#include <string_view>

namespace cad {

[[noreturn]] void fatal(std::string_view message, std::source_location where = std::source_location::current());

// Where panic lines go; until it is set a panic only reaches standard error.
void install_panic_log(std::filesystem::path log_path);
// Also routes std::terminate (an uncaught exception) through the panic log.
void install_terminate_handler();

// The line written for one panic, without its line feed: line feeds and carriage returns of the
// message become one space each; nothing else changes.
std::string panic_log_line(long long unix_seconds, std::string_view location, std::string_view message);

// Writes one panic line and the standard-error report without aborting (the terminate handler
// and fatal share it).
void report_panic(std::string_view message, std::string_view location);

}  // namespace cad
