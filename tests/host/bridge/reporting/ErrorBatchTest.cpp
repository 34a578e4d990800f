/*
 * Checks ErrorBatch without an engine or a server: the text of one message, the upload body, and
 * the rules of the batch itself. The batch is ordered by millisecond, holds each text once, moves
 * a message to the next free millisecond when its own is taken, and cuts itself to the newest 24
 * once it holds more than 50. takeAll empties it for an upload, and putBack returns those entries
 * under the same rules.
 */
#include "host/bridge/ErrorBatch.h"

#include <gtest/gtest.h>

#include <string>

namespace fern::host {
namespace {

using namespace std::string_literals;

TEST(ErrorBatchFormat, WritesOneLineOfJsonAfterTheLevel) {
    struct Case {
        const char* name;
        std::string content, stack, level, expected;
    };
    // Expected values in R"(...)" are literal, so \n there is a backslash and an n, as JSON writes
    // a line break. In the case that is not UTF-8, each of the two bad bytes becomes its own
    // replacement character, ef bf bd.
    const Case cases[] = {
        {"plain", "DebugError", "\nboom", "ERROR",
         R"( [lua|ERROR]:{"content":"DebugError","stacktrace":"\nboom"})"},
        {"quotes and backslashes", "say \"hi\"", "C:\\x", "FATAL",
         R"( [lua|FATAL]:{"content":"say \"hi\"","stacktrace":"C:\\x"})"},
        // The JSON writer escapes both; carriage returns only vanish where they stand raw.
        {"line breaks", "a\r\nb", "c\nd", "ERROR",
         R"( [lua|ERROR]:{"content":"a\r\nb","stacktrace":"c\nd"})"},
        {"UTF-8 stays", "caf\xc3\xa9", "", "ERROR",
         " [lua|ERROR]:{\"content\":\"caf\xc3\xa9\",\"stacktrace\":\"\"}"},
        {"bytes that are not UTF-8", "bad \xff\xfe", "", "ERROR",
         " [lua|ERROR]:{\"content\":\"bad \xef\xbf\xbd\xef\xbf\xbd\",\"stacktrace\":\"\"}"},
        {"control bytes", "\x01"s, "\t", "ERROR", R"( [lua|ERROR]:{"content":"\u0001","stacktrace":"\t"})"},
    };
    for (const Case& c : cases) {
        std::string message = ErrorBatch::Format(c.content, c.stack, c.level);
        EXPECT_EQ(message, c.expected) << c.name;
        // A raw line break would split the entry, so both kinds must be absent whatever the input
        // held.
        EXPECT_EQ(message.find('\n'), std::string::npos) << c.name;
        EXPECT_EQ(message.find('\r'), std::string::npos) << c.name;
    }
}

TEST(ErrorBatchBody, IsSecondsMessageAndAZeroBytePerEntry) {
    ErrorMessages entries{{1700000000999, " [lua|ERROR]:{}"}, {1700000001000, " [lua|FATAL]:{\"x\":1}"}};
    // Filled beforehand to show that WriteBody replaces the text instead of adding to it, also
    // when there are no entries.
    std::string body = "stale";
    ErrorBatch::WriteBody(entries, body);
    EXPECT_EQ(body,
              "1700000000 [lua|ERROR]:{}\0"s
              "1700000001 [lua|FATAL]:{\"x\":1}\0"s);
    ErrorBatch::WriteBody({}, body);
    EXPECT_EQ(body, "");
}

TEST(ErrorBatchAdd, DropsATextItAlreadyHolds) {
    ErrorBatch batch;
    EXPECT_TRUE(batch.add(10, "a"));
    // Only the text is compared. The later time 20 is dropped and the entry stays at 10.
    EXPECT_FALSE(batch.add(20, "a"));
    EXPECT_TRUE(batch.add(30, "b"));
    EXPECT_EQ(batch.entries(), (ErrorMessages{{10, "a"}, {30, "b"}}));
}

TEST(ErrorBatchAdd, KeepsBothMessagesOfOneMillisecond) {
    ErrorBatch batch;
    EXPECT_TRUE(batch.add(500, "first"));
    EXPECT_TRUE(batch.add(500, "second"));
    EXPECT_TRUE(batch.add(500, "third"));
    // The second message moved from 500 to 501 and the third to 502, so this one finds 501 and 502
    // taken and lands on 503.
    EXPECT_TRUE(batch.add(501, "fourth"));  // its own millisecond is taken by now
    EXPECT_EQ(batch.entries(),
              (ErrorMessages{{500, "first"}, {501, "second"}, {502, "third"}, {503, "fourth"}}));
}

TEST(ErrorBatchAdd, PastFiftyEntriesTheNewest24Remain) {
    ErrorBatch batch;
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(batch.add(1000 + i, "m" + std::to_string(i)));
    EXPECT_EQ(batch.size(), 50u);  // the limit itself is no cut
    ASSERT_TRUE(batch.add(1050, "m50"));
    ASSERT_EQ(batch.size(), 24u);
    // 51 entries cut to 24 drop the oldest 27, at 1000 to 1026.
    EXPECT_EQ(batch.entries().begin()->first, 1027);
    EXPECT_EQ(batch.entries().rbegin()->second, "m50");
    // A text that went with the cut may come again.
    EXPECT_TRUE(batch.add(2000, "m0"));
}

TEST(ErrorBatchPutBack, ReturnsEntriesUnderTheirTimesAndMovesPastTakenOnes) {
    ErrorBatch batch;
    batch.add(100, "sent-a");
    batch.add(200, "sent-b");
    ErrorMessages taken = batch.takeAll();
    EXPECT_TRUE(batch.empty());
    batch.add(200, "new");     // arrived while the upload was in flight, on a key the upload holds
    batch.add(300, "sent-a");  // the same error again meanwhile: it is kept once
    // "sent-a" is left out because the batch holds that text again at 300. "sent-b" finds 200
    // taken by "new" and moves to 201.
    batch.putBack(taken);
    EXPECT_EQ(batch.entries(), (ErrorMessages{{200, "new"}, {201, "sent-b"}, {300, "sent-a"}}));
}

TEST(ErrorBatchPutBack, KeepsTheBatchBounded) {
    ErrorBatch batch;
    for (int i = 0; i < 30; ++i)
        batch.add(i, "old" + std::to_string(i));
    ErrorMessages taken = batch.takeAll();
    for (int i = 0; i < 30; ++i)
        batch.add(100 + i, "new" + std::to_string(i));
    // 30 + 30 entries pass the limit, and the newest 24 are new6 to new29. The cut has to come
    // after all of them are back: cutting at the 51st would leave 24 and then let the last 9 old
    // ones in, 33 in all.
    batch.putBack(taken);
    ASSERT_EQ(batch.size(), 24u);
    EXPECT_EQ(batch.entries().begin()->second, "new6");
}

}  // namespace
}  // namespace fern::host
