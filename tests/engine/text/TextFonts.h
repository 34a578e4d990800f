/*
 * Gives the text tests two DejaVu font paths and a loader whose result they must still check
 * before use.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/text/Font.h"

namespace fern::test {

inline const char* kSansPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const char* kMonoPath = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

inline std::unique_ptr<Font> loadFont(const char* path) {
    FontLoad load = Font::loadFromFile(path);
    // EXPECT and not ASSERT, which needs a function returning void.
    EXPECT_TRUE(load) << load.error;
    return std::move(load.font);
}

}  // namespace fern::test
