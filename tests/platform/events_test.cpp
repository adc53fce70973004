// CEvents against SDL's real event queue, filled with SDL_PushEvent.
#include <SDL.h>
#include <gtest/gtest.h>
#include <string>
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

TEST_F(EventsTest, EmptyQueueChangesNothing)
{
    pump.mouseX = 7;
    pump.mouseY = 9;
    pump.Poll();
    EXPECT_FALSE(pump.IsQuit());
    EXPECT_EQ(pump.mouseX, 7);
    EXPECT_EQ(pump.mouseY, 9);
}

TEST_F(EventsTest, MouseMotionSetsThePositionAndNotQuit)
{
    Push(SDL_MOUSEMOTION, 123, -45);
    pump.Poll();
    EXPECT_EQ(pump.mouseX, 123);
    EXPECT_EQ(pump.mouseY, -45);
    EXPECT_FALSE(pump.IsQuit());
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

// Each letter of a case is one event pushed: M a motion to (its position in
// the text, 0), Q the quit request, and one letter for each kind of event the
// program only drops: K a key down, U a key up, B a button, H the wheel, W a
// window event, D a dropped file, J a joystick axis, G a controller button,
// F a finger, S a sensor, C the clipboard, R a render reset, A an app event,
// X a user event. Text input is left out: sdl2-compat 2.32.54 (over SDL3 3.2)
// crashes in SDL_PushEvent on a text event that a program made; the
// end-to-end tests type real keys, whose text events SDL makes itself.
SDL_EventType TypeOf(char letter)
{
    switch (letter) {
    case 'M':
        return SDL_MOUSEMOTION;
    case 'Q':
        return SDL_QUIT;
    case 'K':
        return SDL_KEYDOWN;
    case 'U':
        return SDL_KEYUP;
    case 'B':
        return SDL_MOUSEBUTTONDOWN;
    case 'H':
        return SDL_MOUSEWHEEL;
    case 'W':
        return SDL_WINDOWEVENT;
    case 'D':
        return SDL_DROPBEGIN;
    case 'J':
        return SDL_JOYAXISMOTION;
    case 'G':
        return SDL_CONTROLLERBUTTONDOWN;
    case 'F':
        return SDL_FINGERDOWN;
    case 'S':
        return SDL_SENSORUPDATE;
    case 'C':
        return SDL_CLIPBOARDUPDATE;
    case 'R':
        return SDL_RENDER_TARGETS_RESET;
    case 'A':
        return SDL_APP_WILLENTERBACKGROUND;
    default:
        return SDL_USEREVENT;
    }
}

void PushAll(const std::string& letters)
{
    for (int i = 0; i < static_cast<int>(letters.size()); ++i) {
        SDL_Event event{};
        event.type = TypeOf(letters[i]);
        event.motion.x = i;  // only read for motion
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
}

// What SDL's queue holds, in order: "Q" for a quit, "M" and the x of a motion.
std::string Queued()
{
    std::string queued;
    const int count = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    std::vector<SDL_Event> all(static_cast<size_t>(count > 0 ? count : 0));
    SDL_PeepEvents(all.data(), count, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    for (const SDL_Event& e : all) {
        queued += queued.empty() ? "" : " ";
        queued += e.type == SDL_QUIT          ? std::string("Q")
                  : e.type == SDL_MOUSEMOTION ? "M" + std::to_string(e.motion.x)
                                              : "other 0x" + std::to_string(e.type);
    }
    return queued;
}

struct CPumpCase {
    std::string pushed;
    std::string afterPump;  // what stays queued, in order
};

// A run of motion letters.
std::string Motions(int count) { return std::string(static_cast<size_t>(count), 'M'); }

// Only the quit request and motion stay, in their order; every run of motion
// (runs that the dropped events kept apart included) becomes its last event.
const CPumpCase pumpCases[] = {
    {"", ""},
    {"KUBHWDJGFSCRAX", ""},
    {"M", "M0"},
    {"Q", "Q"},
    {"KWKQ", "Q"},
    {"MMMM", "M3"},
    {"KMWMBQ", "M3 Q"},
    {"MMQMM", "M1 Q M4"},
    {"HMHQHMH", "M1 Q M5"},
    {"QKQ", "Q Q"},
    {"MKMUMQWMHM", "M4 Q M9"},
    // The pump takes the queue 64 events at a time: runs that cross from one
    // batch into the next, one that ends on a batch's last event, and a last
    // batch that ends in motion while the first kept motion at its head.
    {"Q" + Motions(100), "Q M100"},
    {Motions(64) + "Q", "M63 Q"},
    {"MQ" + Motions(70), "M0 Q M71"},
    {"QM" + Motions(200) + "QM", "Q M201 Q M203"},
};

TEST_F(EventsTest, PumpKeepsOnlyTheQuitAndTheLastMotionOfEachRun)
{
    for (const CPumpCase& c : pumpCases) {
        SCOPED_TRACE(testing::Message() << "pushed \"" << c.pushed << "\"");
        FlushQueue();
        ASSERT_NO_FATAL_FAILURE(PushAll(c.pushed));
        CEvents fresh;
        fresh.Pump();
        EXPECT_EQ(Queued(), c.afterPump);
        EXPECT_FALSE(fresh.IsQuit()) << "a pump took the quit request";
        EXPECT_EQ(fresh.mouseX, 0) << "a pump took a motion";
    }
}

// Each letter of a case is one event pushed, as above. after[i] is mouseX
// after poll i + 1, or kQuit for the poll that takes the quit request; left
// is what stays queued after the last of them.
constexpr int kQuit = -1;

struct CPollCase {
    std::string pushed;
    std::vector<int> after;
    const char* left;
};

const CPollCase pollCases[] = {
    {"Q", {kQuit}, ""},
    {"KWKQ", {kQuit}, ""},
    {"KUBHWDJGFSCRAXQ", {kQuit}, ""},
    {"MKMQ", {2, kQuit}, ""},
    {"MMKMMQ", {4, kQuit}, ""},
    {"KMMMWQ", {3, kQuit}, ""},
    {"MWMWMMMKQ", {6, kQuit}, ""},
    {"MQKM", {0, kQuit}, "M3"},
    {"HHMHHQHH", {2, kQuit}, ""},
    {Motions(150) + "Q", {149, kQuit}, ""},
};

TEST_F(EventsTest, PollTakesOneEventAfterDroppingWhatIsNeverRead)
{
    for (const CPollCase& c : pollCases) {
        SCOPED_TRACE(testing::Message() << "pushed \"" << c.pushed << "\"");
        FlushQueue();
        ASSERT_NO_FATAL_FAILURE(PushAll(c.pushed));
        CEvents fresh;
        for (size_t poll = 0; poll < c.after.size(); ++poll) {
            fresh.Poll();
            const bool quitHere = c.after[poll] == kQuit;
            ASSERT_EQ(fresh.IsQuit(), quitHere) << "after poll " << poll + 1;
            if (!quitHere) {
                EXPECT_EQ(fresh.mouseX, c.after[poll]) << "after poll " << poll + 1;
            }
        }
        EXPECT_EQ(Queued(), c.left);
    }
}

// However many events the pointer or the wheel made while nothing was polled,
// a pump leaves room in SDL's queue (65,535 events) for a close request.
TEST_F(EventsTest, AFullQueueHasRoomForAQuitAfterAPump)
{
    for (const SDL_EventType flood : {SDL_MOUSEMOTION, SDL_MOUSEWHEEL}) {
        SCOPED_TRACE(testing::Message() << "a queue full of 0x" << std::hex << flood);
        FlushQueue();
        SDL_Event event{};
        event.type = flood;
        int pushed = 0;
        while (SDL_PushEvent(&event) == 1)
            ++pushed;
        ASSERT_GT(pushed, 60000) << "SDL's queue held fewer events than expected";
        event.type = SDL_QUIT;
        ASSERT_NE(SDL_PushEvent(&event), 1) << "the queue was not full";

        CEvents fresh;
        fresh.Pump();
        EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT),
                  flood == SDL_MOUSEMOTION ? 1 : 0)
            << "events left by the pump";
        ASSERT_EQ(SDL_PushEvent(&event), 1) << "no room for the quit request after a pump";
        ExpectQuitTakenOnPoll(fresh, flood == SDL_MOUSEMOTION ? 2 : 1);
    }
    FlushQueue();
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
