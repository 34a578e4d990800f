/*
 * Checks that listeners can be added, removed or invoked again from inside a running dispatch. A
 * removal takes effect at once, while an addition waits for the next dispatch.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/UiEvent.h"

namespace fern {
namespace {

TEST(UiEventTest, ListenersComeAndGoSafelyDuringADispatch) {
    UiEvent<int> event;
    std::vector<std::string> calls;
    // Captured by reference, because the first listener is created before the second one has an
    // id.
    int second = 0;
    int late = 0;
    int first = event.addListener([&](int v) {
        calls.push_back("first " + std::to_string(v));
        event.removeListener(second);
        if (!late) late = event.addListener([&](int w) { calls.push_back("late " + std::to_string(w)); });
    });
    second = event.addListener([&](int v) { calls.push_back("second " + std::to_string(v)); });
    EXPECT_EQ(event.listenerCount(), 2);

    event.invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1"})) << "removed before its turn, added after";
    // One listener removed and one added leave the count at two.
    EXPECT_EQ(event.listenerCount(), 2);
    calls.clear();
    event.invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "late 2"}));

    EXPECT_TRUE(event.removeListener(first));
    EXPECT_FALSE(event.removeListener(first)) << "an id is removed once";
    EXPECT_FALSE(event.removeListener(12345));
    // An empty function is refused with id 0, so 0 can mean "not added yet", as it does for the
    // late listener above.
    EXPECT_EQ(event.addListener(nullptr), 0);
    calls.clear();
    event.invoke(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"late 3"}));
}

TEST(UiEventTest, AListenerMayRemoveEverythingAndDispatchAgain) {
    UiEvent<> event;
    int calls = 0;
    int depth = 0;
    event.addListener([&] {
        ++calls;
        // The depth counter lets only the first call dispatch again; without it the recursion
        // would not end.
        if (depth++ == 0) event.invoke();
    });
    event.addListener([&] {
        ++calls;
        event.removeAllListeners();
    });
    event.invoke();
    // Outer first -> inner first, inner second (which removes all) -> outer second is already removed.
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(event.listenerCount(), 0);
    event.invoke();
    EXPECT_EQ(calls, 3);
}

}  // namespace
}  // namespace fern
