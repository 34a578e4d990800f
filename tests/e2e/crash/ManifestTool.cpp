// Publishes hostile file names: adds nodes to the manifest a `fernpack build` put on its server and points
// the version answer at the result. The host's own manifest writer is used on purpose without addFile(),
// which would refuse these names; the reader on the device side is what has to cope with them.
//
//   fern_e2e_manifest_edit SERVER PAYLOAD NAME...
// SERVER is the server/ folder of a build, PAYLOAD the bytes every new node announces. Each NAME becomes a
// required, server-only node; where its server file name stays inside SERVER, the payload is stored there
// too, so a host that followed the name would really find something to write.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/io/Files.h"
#include "host/update/FilesConfig.h"
#include "host/update/UGFileUtil.h"
#include "host/update/UpdateConfig.h"

namespace fs = std::filesystem;
using fern::host::Update_1_2::FilesConfig;
using fern::host::Update_1_2::UpdateConfig;

namespace {

int fail(const std::string& why) {
    std::cerr << "fern_e2e_manifest: " << why << "\n";
    return 1;
}

bool insideOf(const fs::path& root, const fs::path& path) {
    fs::path base = root.lexically_normal();
    fs::path full = path.lexically_normal();
    auto [end, _] = std::mismatch(base.begin(), base.end(), full.begin(), full.end());
    return end == base.end();
}

int list(const fs::path& file) {
    std::string error;
    auto manifest = FilesConfig::LoadFile(file, true, &error);
    if (!manifest) return fail(error);
    for (const FilesConfig::NodePtr& node : manifest->list)
        std::cout << node->fileName << " " << node->hash << " " << int{node->position} << " " << node->size
                  << "\n";
    std::cout << "manifest " << manifest->hash << "\n";
    return 0;
}

int add(int argc, char** argv) {
    const fs::path server = argv[2];
    std::ifstream payloadFile(argv[3], std::ios::binary);
    if (!payloadFile) return fail(std::string("cannot read ") + argv[3]);
    std::vector<std::uint8_t> payload{std::istreambuf_iterator<char>(payloadFile), {}};

    std::ifstream answerFile(server / "update.json");
    nlohmann::json answer = nlohmann::json::parse(answerFile, nullptr, false);
    if (answer.is_discarded() || !answer.contains("hash"))
        return fail("no version answer in " + server.string());
    std::string error;
    auto manifest =
        FilesConfig::LoadFile(server / "configs" / FilesConfig::HashBytesName(answer["hash"]), true, &error);
    if (!manifest) return fail(error);

    const std::string payloadHash = fern::host::UGFileUtil::MD5EncryptBytes(payload, false);
    for (int i = 4; i < argc; ++i) {
        auto node = std::make_shared<FilesConfig::FileNode>();
        node->fileName = argv[i];
        node->hash = payloadHash;
        node->size = static_cast<std::int64_t>(payload.size());
        node->requireType = UpdateConfig::RequireType::require;
        node->position = UpdateConfig::ResPosition::PosNet;
        manifest->list.push_back(node);
        manifest->size += node->size;
        fs::path served = server / "assets" / node->HashFileName();
        if (insideOf(server, served) && !(fern::ensureDirectory(served.parent_path(), &error) &&
                                          fern::writeFileAtomic(served, payload, &error)))
            return fail(error);
    }
    manifest->hash = manifest->configHash();
    if (!manifest->SaveFile(server / "configs" / manifest->HashBytesName(), &error)) return fail(error);
    answer["hash"] = manifest->hash;
    std::ofstream(server / "update.json") << answer.dump();
    std::cout << manifest->hash << "\n";
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    std::string command = argc > 1 ? argv[1] : "";
    if (command == "list" && argc == 3) return list(argv[2]);
    if (command == "add" && argc >= 5) return add(argc, argv);
    return fail("usage: fern_e2e_manifest list FILE | add SERVER PAYLOAD NAME...");
}
