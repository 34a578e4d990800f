/*
 * Checks how report fields become a URL query: escaping byte by byte, then the parameters after a
 * leading file entry, ordered by when each was first set.
 */
#include "host/bridge/ReportHeader.h"

#include <gtest/gtest.h>

namespace fern::host {
namespace {

TEST(ReportHeader, EscapesEverythingButUnreservedCharacters) {
    EXPECT_EQ(ReportHeader::EscapeURL("Az09-._~"), "Az09-._~");
    EXPECT_EQ(ReportHeader::EscapeURL("a b&c=d/e?f#g+h%"), "a%20b%26c%3Dd%2Fe%3Ff%23g%2Bh%25");
    EXPECT_EQ(ReportHeader::EscapeURL("caf\xc3\xa9"), "caf%C3%A9");
    // The explicit length of 2 keeps the leading NUL, which ends a plain C string, so a zero byte
    // is covered too.
    EXPECT_EQ(ReportHeader::EscapeURL(std::string("\0\n", 2)), "%00%0A");
}

TEST(ReportHeader, QueryKeepsFirstInsertionOrderAndOverwritesInPlace) {
    ReportHeader header;
    header.set("b", "1");
    header.set("a", "2");
    header.set("b", "x y");
    EXPECT_TRUE(header.has("a"));
    EXPECT_FALSE(header.has("c"));
    EXPECT_EQ(*header.find("b"), "x y");
    EXPECT_EQ(header.query("1700000000.log"), "file=1700000000.log&b=x%20y&a=2");
    // No text can add a parameter of its own.
    header.set("k&uid=evil", "v&uid=evil");
    EXPECT_EQ(header.query("a&b.crash"), "file=a%26b.crash&b=x%20y&a=2&k%26uid%3Devil=v%26uid%3Devil");
}

}  // namespace
}  // namespace fern::host
