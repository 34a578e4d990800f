#include "Fernpack.h"

#include <filesystem>

#include "LanguagePack.h"

namespace fern::tools {

namespace {

constexpr const char* kUsage =
    "usage: fernpack <command> <arguments...>\n"
    "\n"
    "commands:\n"
    "  language <full-table.json> <out-folder>\n"
    "      cuts a full language table (JSON form) into languageDesc.bytes and one\n"
    "      language1_3_<code>.bytes per language, the files the game reads\n"
    "  help\n"
    "      this text\n";

int usage(std::ostream& err, const std::string& problem) {
    err << "fernpack: " << problem << "\n\n" << kUsage;
    return 2;
}

int language(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 3) return usage(err, "language takes a table file and an output folder");
    std::vector<std::filesystem::path> written;
    std::string error;
    if (!packLanguage(args[1], args[2], written, error)) {
        err << "fernpack language: " << error << "\n";
        return 1;
    }
    for (const auto& path : written)
        out << "wrote " << path.string() << "\n";
    return 0;
}

}  // namespace

int runFernpack(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) return usage(err, "no command given");
    const std::string& command = args[0];
    if (command == "help" || command == "--help" || command == "-h") {
        out << kUsage;
        return 0;
    }
    if (command == "language") return language(args, out, err);
    return usage(err, "unknown command '" + command + "'");
}

}  // namespace fern::tools
