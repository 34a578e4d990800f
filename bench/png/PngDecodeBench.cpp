// The loading screen decodes a full-screen background before its first frame: what decoding a picture of a
// given side costs, from PNG bytes to bottom-up RGBA pixels.
#include <png.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/assets/PngImage.h"

namespace {

std::vector<uint8_t> picture(int side) {
    std::vector<uint8_t> pixels(size_t(side) * size_t(side) * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t((i * 7) ^ (i >> 9));
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = uint32_t(side);
    image.height = uint32_t(side);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    std::vector<uint8_t> out(size);
    png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
    out.resize(size);
    return out;
}

void PngDecode(benchmark::State& state) {
    const int side = int(state.range(0));
    const std::vector<uint8_t> bytes = picture(side);
    for (auto _ : state) {
        fern::PngImage image = fern::decodePng(bytes);
        if (!image) state.SkipWithError(image.error.c_str());
        benchmark::DoNotOptimize(image.pixels.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * side * side * 4);
}
BENCHMARK(PngDecode)->Arg(64)->Arg(512)->Arg(1024);

}  // namespace

BENCHMARK_MAIN();
