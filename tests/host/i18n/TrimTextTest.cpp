#include "host/i18n/TrimText.h"

#include <gtest/gtest.h>

namespace fern::host::CxLanguage {
namespace {

TEST(TrimText, RemovesAsciiAndUnicodeSpaceAtBothEnds) {
    struct Case {
        std::string in, out;
    };
    std::vector<Case> cases = {
        {"  key  ", "key"},
        {"\t\r\nkey\n", "key"},
        {"\xC2\xA0key\xE3\x80\x80", "key"},        // no-break space, ideographic space
        {"\xE2\x80\x83 a b \xE2\x80\xA8", "a b"},  // em space, line separator; inner space kept
        {"   ", ""},
        {"", ""},
        {"\xE4\xB8\x80", "\xE4\xB8\x80"},  // 一 ends in a byte that is not a space
        {"x\xC2", "x\xC2"},                // a cut sequence is text, not space
        {"\xC2\x20x", "\xC2\x20x"},        // a lead byte before a plain space is not a two-byte space
    };
    for (const auto& c : cases)
        EXPECT_EQ(TrimText(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace fern::host::CxLanguage
