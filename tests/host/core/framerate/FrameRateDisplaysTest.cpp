#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/NullDevice.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestSupport.h"
#include "host/core/FpsDisplay.h"
#include "host/core/FrameCounter.h"
#include "host/core/FrameRate.h"

namespace fern::host {
namespace {

// Frame times are binary fractions (0.125, 0.0625, ...) wherever a test depends on an interval running out
// exactly, so the float bookkeeping of the displays has no rounding to hide behind.
class FrameRateTest : public fern::test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        SceneObject* canvas = uiObject("Canvas", nullptr);
        canvas->addComponent<Canvas>();
        SceneObject* label = uiObject("Fps", canvas, {300, 50});
        text = label->addComponent<Text>();
        fps = label->addComponent<FpsDisplay>();
        fps->m_text = text;
    }
    void frames(std::initializer_list<double> deltas) {
        for (double dt : deltas)
            engine->step(dt);
    }
    NullDevice& device() { return static_cast<NullDevice&>(render->device()); }

    Text* text = nullptr;
    FpsDisplay* fps = nullptr;
};

TEST(FrameRateSample, AddsTheRealRateAndTakesScaledTimeOffTheInterval) {
    struct Case {
        const char* what;
        float timeScale, deltaTime;
        float accum;  // after one sample from 0
        int frames;
        float timeleft;  // from 1
    } cases[] = {
        {"normal speed", 1.0f, 0.25f, 4.0f, 1, 0.75f},
        {"slow motion: scaled time is short, the real rate stays", 0.5f, 0.125f, 4.0f, 1, 0.875f},
        {"fast forward", 2.0f, 0.5f, 4.0f, 1, 0.5f},
        {"paused: no frame time, nothing counted", 0.0f, 0.0f, 0.0f, 0, 1.0f},
        {"a frame time that is not a number is skipped", 1.0f, std::nanf(""), 0.0f, 0, 1.0f},
    };
    for (const Case& c : cases) {
        float accum = 0.0f, timeleft = 1.0f;
        int frames = 0;
        sampleFrame(accum, frames, timeleft, c.timeScale, c.deltaTime);
        EXPECT_FLOAT_EQ(accum, c.accum) << c.what;
        EXPECT_EQ(frames, c.frames) << c.what;
        EXPECT_FLOAT_EQ(timeleft, c.timeleft) << c.what;
    }
    EXPECT_EQ(twoDecimals(12.345678f), "12.35");
    EXPECT_EQ(twoDecimals(7.0f), "7.00");
}

TEST_F(FrameRateTest, FpsDisplayShowsTheMeanRateOfEachInterval) {
    EXPECT_FLOAT_EQ(fps->updateInterval, 0.066f);
    // 1/60 s frames: 3 frames leave 0.016 s of the interval, the 4th runs it out.
    frames({1.0 / 60, 1.0 / 60, 1.0 / 60});
    EXPECT_EQ(text->text(), "");
    frames({1.0 / 60});
    EXPECT_EQ(text->text(), "FPS = 60.00");

    // A fresh interval: 0.02 s and 0.05 s frames give the mean of 50 and 20 per second, not frames / time.
    frames({0.02});
    EXPECT_EQ(text->text(), "FPS = 60.00") << "the interval runs on";
    frames({0.05});
    EXPECT_EQ(text->text(), "FPS = 35.00");
    // Nothing of the last interval is carried over.
    frames({0.1});
    EXPECT_EQ(text->text(), "FPS = 10.00");
    EXPECT_EQ(fps->frames, 0);
    EXPECT_FLOAT_EQ(fps->accum, 0.0f);
    EXPECT_FLOAT_EQ(fps->timeleft, fps->updateInterval);
}

TEST_F(FrameRateTest, AnIntervalThatReachesZeroExactlyShows) {
    fps->updateInterval = 0.25f;  // set from the scene before the first frame
    frames({0.125});
    EXPECT_EQ(text->text(), "");
    frames({0.125});
    EXPECT_EQ(text->text(), "FPS = 8.00");
}

TEST_F(FrameRateTest, TheTimeScaleStretchesTheIntervalButNotTheRate) {
    fps->updateInterval = 0.25f;
    engine->time().setTimeScale(0.5f);
    // Real 0.125 s frames are 0.0625 s of game time: four of them fill the interval, each at 8 per second.
    frames({0.125, 0.125, 0.125});
    EXPECT_EQ(text->text(), "");
    frames({0.125});
    EXPECT_EQ(text->text(), "FPS = 8.00");

    // Paused, the display keeps its text and counts nothing; after the pause only the new frames count.
    engine->time().setTimeScale(0.0f);
    frames({0.125, 0.125, 0.125, 0.125, 0.125});
    EXPECT_EQ(text->text(), "FPS = 8.00");
    EXPECT_EQ(fps->frames, 0);
    engine->time().setTimeScale(1.0f);
    frames({0.0625, 0.0625, 0.0625, 0.0625});
    EXPECT_EQ(text->text(), "FPS = 16.00");
}

TEST_F(FrameRateTest, FpsDisplayWithoutItsTextStillCounts) {
    fps->m_text = nullptr;
    fps->updateInterval = 0.25f;
    frames({0.125, 0.125});
    EXPECT_EQ(fps->frames, 0) << "the interval ran out and started again";
    // A text destroyed under it is the same.
    fps->m_text = text;
    engine->world().destroyImmediate(text);
    frames({0.125, 0.125});
    EXPECT_FLOAT_EQ(fps->timeleft, 0.25f);
}

TEST_F(FrameRateTest, FrameCounterDrawsItsLabelEveryFrameAndRefreshesIt) {
    auto* counter = SceneObject::create("Counter")->addComponent<FrameCounter>();
    EXPECT_FLOAT_EQ(counter->updateInterval, 0.5f);
    struct Step {
        double dt;
        int count;
        std::string shown;
    } steps[] = {
        {0.125, 3, ""},               // 0.375 s of 0.5: nothing yet, but the label is drawn
        {0.125, 1, "13.00 FPS"},      // 8 per second, plus 5
        {0.0625, 4, "13.00 FPS"},     // half the next interval
        {0.0625, 4, "21.00 FPS"},     // 16 per second, plus 5
        {1.0 / 60, 32, "30.00 FPS"},  // 60 + 5 is held at 30
    };
    for (const Step& s : steps) {
        device().clearRecords();
        for (int i = 0; i < s.count; ++i)
            engine->step(s.dt);
        ASSERT_EQ(device().guiLabels().size(), static_cast<size_t>(s.count)) << "one label a frame";
        const GuiLabel& label = device().guiLabels().back();
        EXPECT_EQ(label.text, s.shown);
        EXPECT_EQ(label.rect, Rect(10, 10, 300, 50));
    }
    EXPECT_EQ(counter->outText, "30.00 FPS");
}

}  // namespace
}  // namespace fern::host
