// Loading one language's data file of 20,000 keys (goal: under 10 ms) and looking a key up (goal: under
// 100 ns), the two costs a language switch and every localized text pay.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "host/i18n/CxLanguageDatas.h"

namespace {

using Data = fern::host::CxLanguage::CxLanguageDatas::GameUseLanguageData;

constexpr int kKeys = 20000;

std::string keyOf(int i) {
    return "ui.panel" + std::to_string(i % 97) + ".label_" + std::to_string(i);
}

Data makeData(int keys = kKeys) {
    Data d;
    d._langType = "zh";
    for (int i = 0; i < keys; ++i)
        d._dialogDict[keyOf(i)] = "第" + std::to_string(i) + "条 localized text of medium length";
    return d;
}

void BM_LoadLanguageData(benchmark::State& state) {
    std::vector<uint8_t> file = makeData(static_cast<int>(state.range(0))).ToBytes();
    for (auto _ : state) {
        Data d;
        d.FromBytes(file);
        benchmark::DoNotOptimize(d._dialogDict.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// 200,000 keys is the largest games' size: the time per key should stay what it is at 20,000.
BENCHMARK(BM_LoadLanguageData)->Arg(kKeys)->Arg(10 * kKeys)->Unit(benchmark::kMillisecond);

void BM_GetText(benchmark::State& state) {
    Data d = makeData();
    std::vector<std::string> keys;
    for (int i = 0; i < 1024; ++i)
        keys.push_back(keyOf((i * 7919) % kKeys));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(d.GetText(keys[i++ & 1023]).size());
    }
}
BENCHMARK(BM_GetText);

}  // namespace

BENCHMARK_MAIN();
