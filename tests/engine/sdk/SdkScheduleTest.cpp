#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/sdk/SdkSchedule.h"

namespace fern {
namespace {

TEST(SdkScheduleTest, EventsComeOnLaterFramesInScheduleOrderAndNeverInTheCallingFrame) {
    SdkSchedule schedule;
    std::string seen;
    schedule.after(2, [&] { seen += "b"; });
    schedule.after(0, [&] { seen += "a"; });  // counts as one frame
    schedule.after(2, [&] {
        seen += "c";
        schedule.after(0, [&] { seen += "d"; });  // scheduled by an event: a later pump
    });
    EXPECT_EQ(seen, "");
    EXPECT_EQ(schedule.pump(), 1u);
    EXPECT_EQ(seen, "a");
    EXPECT_EQ(schedule.pump(), 2u);
    EXPECT_EQ(seen, "abc");
    EXPECT_EQ(schedule.pending(), 1u);
    EXPECT_EQ(schedule.pump(), 1u);
    EXPECT_EQ(seen, "abcd");
    EXPECT_EQ(schedule.pump(), 0u);
}

TEST(SdkScheduleTest, WithAFrameClockAnEventCausedBeforeThePumpOfItsFrameStillWaits) {
    std::uint64_t frame = 10;
    SdkSchedule schedule([&] { return frame; });
    int runs = 0;
    // Frame 11 begins; something earlier in the frame causes an event, then the pump runs.
    frame = 11;
    schedule.after(1, [&] { ++runs; });
    schedule.pump();
    EXPECT_EQ(runs, 0) << "due in frame 12";
    frame = 12;
    schedule.pump();
    EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace fern
