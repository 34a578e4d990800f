// Reading and writing a 10,000-node files manifest: the decode from bytes, the encode, the indexed lookup of
// every node, and the atomic save plus load of the file as the update flow does them. The index and lookup
// also run at 100,000 nodes, where the cost per node should stay the same.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "host/update/FilesConfig.h"

namespace {

using fern::host::Update_1_2::FilesConfig;

// Times work on synthetic manifests that bigManifest builds the same way on every call. Each
// benchmark makes its own manifest before its timing loop, so construction stays out of the
// measured time and the benchmarks share no objects. Items are counted as nodes times iterations,
// which makes the reported rates per node and comparable between sizes.
constexpr int kNodes = 10000;

FilesConfig bigManifest(int nodes = kNodes) {
    FilesConfig config("android", true);
    config.hash = "0123456789abcdef0123456789abcdef";
    config.version = 42;
    for (int i = 0; i < nodes; ++i) {
        auto node = std::make_shared<FilesConfig::FileNode>();
        node->fileName = "assets/group" + std::to_string(i % 50) + "/bundle_" + std::to_string(i) + ".ab";
        // Starting at 10000000 keeps the suffix at eight digits for the sizes used here, so every
        // hash is 32 characters long: node 123 gets 24 letters and then 10000123.
        node->hash = std::string(24, 'a') + std::to_string(10000000 + i);
        node->size = 100000 + i;
        node->requireType = static_cast<std::uint8_t>(i % 2);
        node->position = static_cast<std::uint8_t>(i % 3);
        config.addFile(node);
    }
    return config;
}

void BM_EncodeManifest(benchmark::State& state) {
    const FilesConfig config = bigManifest();
    for (auto _ : state)
        benchmark::DoNotOptimize(config.toBytes());
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_EncodeManifest)->Unit(benchmark::kMillisecond);

void BM_DecodeManifest(benchmark::State& state) {
    // Encoded once up front; the loop then decodes the same buffer each time, and its length gives
    // the byte rate.
    const std::vector<std::uint8_t> bytes = bigManifest().toBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(FilesConfig::FromBytes(bytes, true));
    state.SetItemsProcessed(state.iterations() * kNodes);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_DecodeManifest)->Unit(benchmark::kMillisecond);

void BM_IndexAndLookUpEveryNode(benchmark::State& state) {
    const int nodes = static_cast<int>(state.range(0));
    FilesConfig config = bigManifest(nodes);
    for (auto _ : state) {
        // Rebuilt in every iteration, so the measured time covers building the index as well as
        // the lookups.
        config.InitFilesDict();
        for (const auto& node : config.list)
            benchmark::DoNotOptimize(config.GetFileNodeByName(node->fileName));
    }
    state.SetItemsProcessed(state.iterations() * nodes);
}
BENCHMARK(BM_IndexAndLookUpEveryNode)->Arg(kNodes)->Arg(10 * kNodes)->Unit(benchmark::kMillisecond);

void BM_SaveAndLoadFile(benchmark::State& state) {
    const FilesConfig config = bigManifest();
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "fern-bench-manifest";
    std::filesystem::create_directories(dir);
    const std::filesystem::path path = dir / "filesconfig_v102.bytes";
    // One iteration is a full round trip: the save replaces the file left by the previous
    // iteration, and the load reads it back.
    for (auto _ : state) {
        if (!config.SaveFile(path)) state.SkipWithError("save failed");
        benchmark::DoNotOptimize(FilesConfig::LoadFile(path, true));
    }
    std::filesystem::remove_all(dir);
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_SaveAndLoadFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
