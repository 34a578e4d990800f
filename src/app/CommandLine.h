#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fern::app {

struct CommandLine {
    std::string appDir = "demo";
    bool appDirGiven = false;
    bool headless = false;
    std::optional<long> frames;                              // run this many frames, then quit
    std::vector<std::pair<std::string, std::string>> sets;  // --set key=value, in order
    std::optional<std::string> screenshot;                  // --screenshot FILE.png: the last frame, at the end
    std::vector<std::pair<std::string, std::string>> screenshotsOn;  // --screenshot-on TEXT FILE.png
    std::optional<std::string> execFile;                    // --exec FILE.lua
    std::vector<std::string> execArgs;                      // arguments after the exec file
    bool api = false;                                       // --api: list the script API and quit
    std::string apiFormat = "json";                         // --format json|luals
    bool help = false;
};

struct CommandLineResult {
    CommandLine options;
    std::string error;  // empty when the command line is valid
};

CommandLineResult parseCommandLine(const std::vector<std::string>& args);

const char* usageText();

}  // namespace fern::app
