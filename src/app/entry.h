#pragma once
// The process entry: the version road, the panic log, logging, the kernel and the start-up.

#include <string>
#include <vector>

namespace cad::app {

// The version line, without its line feed.
std::string version_line();

// Runs the program on the given arguments (argv without the program name) and returns the
// process exit code; an error is written to standard error as "Error: {text}".
int run(const std::vector<std::string>& args);

}  // namespace cad::app
