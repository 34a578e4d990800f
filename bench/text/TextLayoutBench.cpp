/*
 * Measures two text costs apart from each other: laying out a 2,000-character paragraph at two
 * widths, and shaping about 2 KB of mixed Arabic text and digits. The layout case keeps one
 * generator and a font loaded once per process, and swaps the text on each pass. The shaping case
 * needs no font and repeats the same input.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/text/ArabicShaper.h"
#include "engine/text/Font.h"
#include "engine/text/TextGenerator.h"

namespace {

// The font the demo ships (copied from the system's DejaVu package when the build is configured).
constexpr const char* kFontPath = FERN_SOURCE_DIR "/demo/Data/Fonts/DejaVuSans.ttf";

std::string paragraph(size_t length) {
    static const char* words[] = {"the",  "castle", "walls", "hold",   "against", "a",
                                  "long", "siege",  "while", "scouts", "ride",    "north"};
    std::string out;
    for (size_t i = 0; out.size() < length; ++i) {
        if (!out.empty()) out += ' ';
        // Steps of 7 over 12 words share no factor, so the picks run 0, 7, 2, 9 and so on through
        // all twelve before repeating.
        out += words[(i * 7) % std::size(words)];
    }
    out.resize(length);
    return out;
}

fern::Font& benchFont() {
    static fern::FontLoad load = fern::Font::loadFromFile(kFontPath);
    if (!load) {
        std::fprintf(stderr, "%s\n", load.error.c_str());
        std::abort();
    }
    return *load.font;
}

// A fresh layout of the paragraph each time (the text changes, the font's glyph cache is warm).
void LayoutParagraph(benchmark::State& state) {
    // The texts differ by one full stop, so setText never receives the text it already holds.
    const std::string texts[2] = {paragraph(2000), paragraph(2000) + "."};
    fern::TextGenerator gen;
    gen.setFont(&benchFont());
    gen.setFontSize(24);
    gen.setExtents(static_cast<float>(state.range(0)), 2000);
    size_t i = 0;
    for (auto _ : state) {
        gen.setText(texts[i++ & 1]);
        benchmark::DoNotOptimize(gen.lines().size());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 2000);
}
BENCHMARK(LayoutParagraph)->Arg(300)->Arg(1000);

void ShapeArabicParagraph(benchmark::State& state) {
    std::string text;
    // Whole 21-byte copies are added, ending at 2,016 bytes, so no multi-byte character is cut.
    while (text.size() < 2000)
        text += "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 \xD8\xB9\xD8\xA7\xD9\x85 2024 ";
    for (auto _ : state)
        benchmark::DoNotOptimize(fern::ArabicShaper::shape(text, {true, true}));
}
BENCHMARK(ShapeArabicParagraph);

}  // namespace
BENCHMARK_MAIN();
