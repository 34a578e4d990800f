#include "engine/text/ChangeNotice.h"

#include <gtest/gtest.h>

#include <string>

namespace fern {
namespace {

TEST(ChangeNotice, CallsListenersInOrderAndCountsVersions) {
    ChangeNotice notice;
    std::string calls;
    notice.subscribe([&] { calls += 'a'; });
    const int b = notice.subscribe([&] { calls += 'b'; });
    notice.raise();
    notice.unsubscribe(b);
    notice.unsubscribe(12345);
    notice.raise();
    EXPECT_EQ(calls, "aba");
    EXPECT_EQ(notice.version(), 2u);
}

TEST(ChangeNotice, ListenersMayChangeTheListWhileCalled) {
    ChangeNotice notice;
    std::string calls;
    int self = 0, later = 0;
    // Unsubscribes itself and the one after it, then subscribes a new one: the removed one is not called,
    // the new one only from the next raise.
    self = notice.subscribe([&] {
        calls += 's';
        notice.unsubscribe(self);
        notice.unsubscribe(later);
        notice.subscribe([&] { calls += 'n'; });
    });
    later = notice.subscribe([&] { calls += 'l'; });
    notice.raise();
    EXPECT_EQ(calls, "s");
    notice.raise();
    EXPECT_EQ(calls, "sn");
    EXPECT_EQ(notice.listenerCount(), 1u);
}

}  // namespace
}  // namespace fern
