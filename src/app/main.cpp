/*
 * Passes the arguments after the program name to the entry and returns its exit code.
 */
#include <string>
#include <vector>

#include "app/entry.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return cad::app::run(args);
}
