// CEvents against SDL's real event queue, filled with SDL_PushEvent.
#include <SDL.h>
#include <gtest/gtest.h>
#include <vector>

#include "platform/events.h"

namespace {

class EventsTest : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
    static void TearDownTestSuite() { SDL_Quit(); }
    void SetUp() override { FlushQueue(); }

    // SDL closes each poll cycle with a sentinel that makes one poll come back
    // empty; flushing also drops a sentinel left over, so every case starts a
    // fresh cycle, as the events of one pump of the window system do.
    static void FlushQueue() { SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); }

    static void Push(SDL_EventType type, Sint32 x = 0, Sint32 y = 0)
    {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = x;
            event.motion.y = y;
        }
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    // Polls until the quit request must have been taken: not before the
    // last of these polls, and on it.
    static void ExpectQuitTakenOnPoll(CEvents& events, int polls)
    {
        for (int i = 1; i < polls; ++i) {
            events.Poll();
            ASSERT_FALSE(events.IsQuit()) << "after poll " << i;
        }
        events.Poll();
        EXPECT_TRUE(events.IsQuit()) << "after poll " << polls;
    }

    CEvents pump;
};

TEST_F(EventsTest, StartsWithNoQuitAndTheMouseAtOrigin)
{
    EXPECT_FALSE(pump.IsQuit());
    EXPECT_EQ(pump.mouseX, 0);
    EXPECT_EQ(pump.mouseY, 0);
}

TEST_F(EventsTest, EmptyQueueChangesNothing)
{
    pump.mouseX = 7;
    pump.mouseY = 9;
    pump.Poll();
    EXPECT_FALSE(pump.IsQuit());
    EXPECT_EQ(pump.mouseX, 7);
    EXPECT_EQ(pump.mouseY, 9);
}

TEST_F(EventsTest, QuitBehindKEventsTakesKPlusOnePolls)
{
    for (int k : {0, 1, 3, 10}) {
        SCOPED_TRACE(testing::Message() << k << " events ahead of the quit request");
        FlushQueue();
        CEvents fresh;
        for (int i = 0; i < k; ++i)
            Push(i % 2 ? SDL_KEYDOWN : SDL_MOUSEMOTION, i, i);
        Push(SDL_QUIT);
        ASSERT_NO_FATAL_FAILURE(ExpectQuitTakenOnPoll(fresh, k + 1));
    }
}

TEST_F(EventsTest, MouseMotionSetsThePositionAndNotQuit)
{
    Push(SDL_MOUSEMOTION, 123, -45);
    pump.Poll();
    EXPECT_EQ(pump.mouseX, 123);
    EXPECT_EQ(pump.mouseY, -45);
    EXPECT_FALSE(pump.IsQuit());
}

// Two motions in a row are one run; a key between them keeps them apart.
TEST_F(EventsTest, PollTakesOneEventPerCall)
{
    Push(SDL_MOUSEMOTION, 1, 1);
    Push(SDL_KEYDOWN);
    Push(SDL_MOUSEMOTION, 2, 2);
    pump.Poll();
    EXPECT_EQ(pump.mouseX, 1);
    pump.Poll();
    EXPECT_EQ(pump.mouseX, 1);
    pump.Poll();
    EXPECT_EQ(pump.mouseX, 2);
}

TEST_F(EventsTest, OtherEventsAreDropped)
{
    Push(SDL_KEYDOWN);
    Push(SDL_WINDOWEVENT);
    pump.Poll();
    pump.Poll();
    EXPECT_FALSE(pump.IsQuit());
    EXPECT_EQ(pump.mouseX, 0);
    EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 0);
}

TEST_F(EventsTest, QuitStaysSet)
{
    Push(SDL_QUIT);
    pump.Poll();
    ASSERT_TRUE(pump.IsQuit());
    Push(SDL_MOUSEMOTION, 5, 6);
    Push(SDL_KEYDOWN);
    for (int i = 0; i < 4; ++i) {
        pump.Poll();
        EXPECT_TRUE(pump.IsQuit()) << "after poll " << i + 1;
    }
    EXPECT_EQ(pump.mouseX, 5);
}

// A run of motion is one event, however long: the quit request behind it is
// taken on the second call, and the mouse is where the run ended.
TEST_F(EventsTest, MotionRunThenQuitTakesTwoPolls)
{
    for (int k : {0, 1, 2, 5, 1000}) {
        SCOPED_TRACE(testing::Message() << k << " motions ahead of the quit request");
        FlushQueue();
        CEvents fresh;
        for (int i = 1; i <= k; ++i)
            Push(SDL_MOUSEMOTION, i, -2 * i);
        Push(SDL_QUIT);
        ASSERT_NO_FATAL_FAILURE(ExpectQuitTakenOnPoll(fresh, k == 0 ? 1 : 2));
        EXPECT_EQ(fresh.mouseX, k);
        EXPECT_EQ(fresh.mouseY, -2 * k);
    }
}

// Each letter is one event: M a motion to (its position in the text, 0), K a
// key, W a window event, Q the quit request. after[i] is mouseX after poll
// i + 1, or kQuit for the poll that takes the quit request.
constexpr int kQuit = -1;

struct InterleavedCase {
    const char* events;
    std::vector<int> after;
};

const InterleavedCase kInterleaved[] = {
    {"MKMQ", {0, 0, 2, kQuit}},   {"MMKMMQ", {1, 1, 4, kQuit}},
    {"KMMMWQ", {0, 3, 3, kQuit}}, {"MWMWMMMKQ", {0, 0, 2, 2, 6, 6, kQuit}},
    {"KWKQ", {0, 0, 0, kQuit}},
};

TEST_F(EventsTest, EachMotionRunAndEachOtherEventTakesOnePoll)
{
    for (const InterleavedCase& c : kInterleaved) {
        SCOPED_TRACE(c.events);
        FlushQueue();
        CEvents fresh;
        for (int i = 0; c.events[i] != '\0'; ++i) {
            const char letter = c.events[i];
            Push(letter == 'M'   ? SDL_MOUSEMOTION
                 : letter == 'K' ? SDL_KEYDOWN
                 : letter == 'W' ? SDL_WINDOWEVENT
                                 : SDL_QUIT,
                 i, 0);
        }
        for (size_t poll = 0; poll < c.after.size(); ++poll) {
            fresh.Poll();
            const bool quitHere = c.after[poll] == kQuit;
            ASSERT_EQ(fresh.IsQuit(), quitHere) << "after poll " << poll + 1;
            if (!quitHere) {
                EXPECT_EQ(fresh.mouseX, c.after[poll]) << "after poll " << poll + 1;
            }
        }
    }
}

// Events other than motion are still taken one per call: a quit request
// behind k of them takes k + 1 calls.
TEST_F(EventsTest, QuitBehindKOtherEventsTakesKPlusOnePolls)
{
    const SDL_EventType others[] = {SDL_KEYDOWN, SDL_WINDOWEVENT, SDL_MOUSEBUTTONDOWN,
                                    SDL_MOUSEWHEEL, SDL_KEYUP};
    for (int k : {1, 2, 5, 100}) {
        SCOPED_TRACE(testing::Message() << k << " other events ahead of the quit request");
        FlushQueue();
        CEvents fresh;
        for (int i = 0; i < k; ++i)
            Push(others[i % 5]);
        Push(SDL_QUIT);
        ASSERT_NO_FATAL_FAILURE(ExpectQuitTakenOnPoll(fresh, k + 1));
    }
}

// Milliseconds from a counter value as the timer computes them.
float CountsToMs(Uint64 counts)
{
    return static_cast<float>(static_cast<double>(static_cast<float>(counts)) * 1000.0 /
                              static_cast<double>(SDL_GetPerformanceFrequency()));
}

TEST_F(EventsTest, ElapsedBeforeStartTimerMeasuresFromZero)
{
    // Only the global starts from a zero counter; no test calls its StartTimer.
    ASSERT_EQ(events.startCounter, 0u);
    const Uint64 before = SDL_GetPerformanceCounter();
    const float elapsed = events.ElapsedMs();
    const Uint64 after = SDL_GetPerformanceCounter();
    EXPECT_GE(elapsed, CountsToMs(before));
    EXPECT_LE(elapsed, CountsToMs(after));
}

TEST_F(EventsTest, ElapsedCoversAtLeastTheDelay)
{
    pump.StartTimer();
    const Uint64 start = SDL_GetPerformanceCounter();
    EXPECT_LE(pump.startCounter, start);
    pump.Delay(30);
    // The pause and the counter may run on slightly different clocks.
    EXPECT_GE(pump.ElapsedMs(), 29.0f);
}

}  // namespace
