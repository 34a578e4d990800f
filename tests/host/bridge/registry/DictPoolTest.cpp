/*
 * Checks that DictPool keeps a separate first-in, first-out list for each key.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/bridge/DictPool.h"

namespace fern::host {
namespace {

TEST(DictPoolTest, ValuesComeBackPerKeyOldestFirstAndEmptyListsGiveNull) {
    DictPool<std::string, std::shared_ptr<int>> pool;
    EXPECT_EQ(pool.Get("missing"), nullptr);
    EXPECT_TRUE(pool.dict.count("missing"));  // a missing list is created empty first
    pool.AddToPool("a", std::make_shared<int>(1));
    pool.AddToPool("b", std::make_shared<int>(2));
    pool.AddToPool("a", std::make_shared<int>(3));
    EXPECT_EQ(*pool.Get("a"), 1);
    EXPECT_EQ(*pool.Get("a"), 3);
    // Get removes what it returns: after 1 and 3 the list of "a" is empty, while "b" still holds
    // its 2.
    EXPECT_EQ(pool.Get("a"), nullptr);
    EXPECT_EQ(*pool.Get("b"), 2);
}

}  // namespace
}  // namespace fern::host
