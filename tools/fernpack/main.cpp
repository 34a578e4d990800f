/*
 * Drops the program name and returns runFernpack's result as exit code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "Fernpack.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return fern::tools::runFernpack(args, std::cout, std::cerr);
}
