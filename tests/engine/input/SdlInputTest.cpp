/*
 * Feeds hand-built SDL events to SdlPointerTranslator and SdlEventPump and checks the pointer
 * input that results. The translator cases call translate() directly and read the PointerInput
 * records it appends to a vector. The fixture cases push events into SDL's real queue, let frame()
 * run the pump as an event source, and then look both at how the UI reacted and at what is still
 * queued. The last case needs SDL to be down, so the fixture has to shut it down again after each
 * test.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "InputTestSupport.h"
#include "engine/input/SdlEventPump.h"
#include "engine/input/SdlPointerTranslator.h"
#include "engine/ui/Button.h"

namespace fern::test {
namespace {

// The event starts zeroed, so fields that are not set here read as 0. Passing SDL_TOUCH_MOUSEID as
// which marks the event as one SDL synthesized from a touch.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// SDL gives finger positions as fractions of the window, 0 to 1 with y growing downwards, not as
// pixels. The default touch device only has to differ from SDL_MOUSE_TOUCHID.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// A Cancel is checked by id and phase alone; its position is not compared, so callers can pass {}.
void expectInput(const PointerInput& in, int id, PointerPhase phase, Vector2 at, const char* what) {
    EXPECT_EQ(in.pointerId, id) << what;
    EXPECT_EQ(in.phase, phase) << what;
    if (phase != PointerPhase::Cancel) {
        EXPECT_FLOAT_EQ(in.position.x, at.x) << what;
        EXPECT_FLOAT_EQ(in.position.y, at.y) << what;
    }
}

// The screen is 1000 x 500 throughout.
TEST(SdlPointerTranslatorTest, TheMouseIsOnePointerWithYFlipped) {
    SdlPointerTranslator t;
    std::vector<PointerInput> out;
    EXPECT_TRUE(t.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 0), 1000, 500, out));
    EXPECT_TRUE(t.translate(mouseMotion(20, 499), 1000, 500, out));
    EXPECT_TRUE(t.translate(mouseButton(SDL_MOUSEBUTTONUP, 30, 100, SDL_BUTTON_RIGHT), 1000, 500, out));
    ASSERT_EQ(out.size(), 3u);
    // Mouse rows run from 0 to 499 and flip as 499 - y: 0 becomes 499, 499 becomes 0 and 100
    // becomes 399.
    expectInput(out[0], kMousePointerId, PointerPhase::Down, {10, 499}, "the top row is the highest");
    EXPECT_EQ(out[0].button, PointerButton::Left);
    expectInput(out[1], kMousePointerId, PointerPhase::Move, {20, 0}, "the bottom row is 0");
    expectInput(out[2], kMousePointerId, PointerPhase::Up, {30, 399}, "right button");
    EXPECT_EQ(out[2].button, PointerButton::Right);

    out.clear();
    // A refused event must do two things: return false and append nothing, which the empty vector
    // confirms at the end.
    EXPECT_FALSE(t.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_X1), 1000, 500, out));
    EXPECT_FALSE(t.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), 1000,
                             500, out))
        << "made up from a touch, which comes as a finger too";
    EXPECT_FALSE(t.translate(mouseMotion(1, 1, SDL_TOUCH_MOUSEID), 1000, 500, out));
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    EXPECT_FALSE(t.translate(key, 1000, 500, out));
    EXPECT_FALSE(t.translate(window(SDL_WINDOWEVENT_RESIZED), 1000, 500, out));
    EXPECT_TRUE(out.empty());
}

TEST(SdlPointerTranslatorTest, FingersAreScaledToTheScreenAndNumberedFromZero) {
    SdlPointerTranslator t;
    std::vector<PointerInput> out;
    t.translate(finger(SDL_FINGERDOWN, 1001, 0.25f, 0.1f), 1000, 500, out);
    t.translate(finger(SDL_FINGERDOWN, 1002, 1.0f, 1.0f), 1000, 500, out);
    t.translate(finger(SDL_FINGERMOTION, 1001, 0.5f, 0.5f), 1000, 500, out);
    t.translate(finger(SDL_FINGERUP, 1001, 0.5f, 0.6f), 1000, 500, out);
    EXPECT_EQ(t.fingersDown(), 1);
    // Finger 1002 still holds id 1, while lifting 1001 has freed id 0. The new finger takes the
    // lowest free id, not the next unused number 2.
    t.translate(finger(SDL_FINGERDOWN, 1003, 0.0f, 0.0f), 1000, 500, out);
    ASSERT_EQ(out.size(), 5u);
    // Fingers scale by the full height, 500 * (1 - y): 0.1 gives 450 and 0.0 gives 500. That top
    // edge is one above the mouse's highest row, 499.
    expectInput(out[0], 0, PointerPhase::Down, {250, 450}, "first finger");
    expectInput(out[1], 1, PointerPhase::Down, {1000, 0}, "second finger, bottom-right corner");
    expectInput(out[2], 0, PointerPhase::Move, {500, 250}, "first finger moves");
    expectInput(out[3], 0, PointerPhase::Up, {500, 200}, "first finger lifts");
    expectInput(out[4], 0, PointerPhase::Down, {0, 500}, "a new finger takes the free id 0");

    out.clear();
    EXPECT_FALSE(t.translate(finger(SDL_FINGERMOTION, 4040, 0.5f, 0.5f), 1000, 500, out)) << "never down";
    EXPECT_FALSE(t.translate(finger(SDL_FINGERUP, 4040, 0.5f, 0.5f), 1000, 500, out));
    EXPECT_FALSE(t.translate(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID), 1000, 500, out))
        << "made up from the mouse";
    EXPECT_TRUE(out.empty());

    // Fingers 1002 and 1003 are still down here. A single Cancel for kAllPointers covers both and
    // empties the finger table, so no separate Up follows for either.
    EXPECT_TRUE(t.translate(window(SDL_WINDOWEVENT_FOCUS_LOST), 1000, 500, out));
    ASSERT_EQ(out.size(), 1u);
    expectInput(out[0], kAllPointers, PointerPhase::Cancel, {}, "focus lost");
    EXPECT_EQ(t.fingersDown(), 0);
}

// SDL's event queue without any window: the events subsystem alone.
class SdlPumpTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    }
    void TearDown() override {
        // The pump goes while SDL is still running. Left to the member's own destruction it would
        // outlive SDL_Quit(). The event sources reach it through this fixture, so no frame may run
        // after the reset.
        pump.reset();
        SDL_Quit();
        InputTest::TearDown();
    }
    // Built with the fixture object, before SetUp() calls SDL_Init(), so the constructor has to
    // work without SDL.
    std::unique_ptr<SdlEventPump> pump = std::make_unique<SdlEventPump>();
};

TEST_F(SdlPumpTest, PointerEventsLeaveTheQueueAndClickAButton) {
    SceneObject* object = uiObject("OK", canvas->sceneObject(), {200, 100});
    object->addComponent<Image>();
    int clicks = 0;
    object->addComponent<Button>()->onClick().addListener([&] { ++clicks; });
    // The event system calls this source during frame(); the pump drains SDL's queue into it at
    // the same 1000 x 500 size.
    events->addSource([this](EventSystem& es) { pump->pump(es, 1000, 500); });

    // Both points fall on the button, which covers x 400..600 and y 200..300. After the flip the
    // press is at y 249 and the release at y 259.
    SDL_Event down = mouseButton(SDL_MOUSEBUTTONDOWN, 500, 250);
    SDL_Event up = mouseButton(SDL_MOUSEBUTTONUP, 510, 240);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    ASSERT_EQ(SDL_PushEvent(&down), 1);
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    ASSERT_EQ(SDL_PushEvent(&up), 1);
    frame();
    EXPECT_EQ(clicks, 1);
    // Room for four, so pointer events wrongly left behind would be counted too. SDL_PEEKEVENT
    // copies events without removing them.
    SDL_Event left[4];
    EXPECT_EQ(SDL_PeepEvents(left, 4, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 1)
        << "the key event stays for the window's loop";
    EXPECT_EQ(left[0].type, static_cast<Uint32>(SDL_KEYDOWN));
}

TEST_F(SdlPumpTest, LosingTheFocusCancelsTheTouches) {
    Recorder* a = panel("A", nullptr, {200, 200});
    events->addSource([this](EventSystem& es) { pump->pump(es, 1000, 500); });
    frame();  // the pump starts watching

    SDL_Event touch = finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f);
    ASSERT_EQ(SDL_PushEvent(&touch), 1);
    frame();
    // A touch does not hover first, so the enter arrives together with the down.
    EXPECT_EQ(takeCalls(), (Calls{"A enter", "A down"}));
    EXPECT_EQ(a->last.pointerId, 0);

    SDL_Event lost = window(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_EQ(SDL_PushEvent(&lost), 1);
    frame();
    // The cancel also brings an up and an exit, in this order, so the panel ends neither pressed
    // nor hovered.
    EXPECT_EQ(takeCalls(), (Calls{"A cancel", "A up", "A exit"}));
    // Both ends of the type range are SDL_WINDOWEVENT, so other kinds of event in the queue do not
    // affect the count.
    SDL_Event left[2];
    EXPECT_EQ(SDL_PeepEvents(left, 2, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT), 1)
        << "the window event stays for the window's loop";
}

TEST(SdlEventPumpTest, DoesNothingBeforeSdlIsInitialized) {
    // A precondition, not a result: if an earlier test left the events subsystem running, the
    // check below would prove nothing.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_EVENTS), 0u);
    Settings settings;
    TempDir dir;
    Engine engine(dir.path(), settings);
    EventSystem events(engine);
    SdlEventPump pump;
    pump.pump(events, 1000, 500);
    EXPECT_EQ(events.queuedCount(), 0u);
}

}  // namespace
}  // namespace fern::test
