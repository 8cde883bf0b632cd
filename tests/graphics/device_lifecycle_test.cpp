// The graphics device's start-up codes, the 60 Hz switch and its undoing, the device chosen
// by hardTL, and presenting with one reset per failed present, seen as the platform calls
// they make.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "device_lifecycle.h"

namespace {

// Presentation as the device is asked for it, from the display settings and whether the
// display was switched to 60 Hz.
TEST(PresentChoice, WindowedOrFullScreenWithOrWithoutTheSwitch) {
    struct Case {
        std::string name;
        std::int32_t fullScreen;
        std::int32_t bit;
        bool switched;
        PresentChoice expected;
    };
    // Windowed cases expect the desktop format whatever the bit says; only in full screen does the
    // bit choose between 32-bit and 16-bit colour.
    const Case cases[] = {
        {"windowed: desktop format, default rate",
         0,
         1,
         false,
         {true, BackBufferFormat::Desktop, 640, 480, 0}},
        {"windowed never asks for a rate, even if told of a switch",
         0,
         0,
         true,
         {true, BackBufferFormat::Desktop, 640, 480, 0}},
        {"full screen without the switch: default rate",
         1,
         1,
         false,
         {false, BackBufferFormat::X8R8G8B8, 640, 480, 0}},
        {"full screen with the switch: 60 Hz",
         1,
         1,
         true,
         {false, BackBufferFormat::X8R8G8B8, 640, 480, 60}},
        {"bit 0 in full screen: 16-bit colour",
         1,
         0,
         true,
         {false, BackBufferFormat::R5G6B5, 640, 480, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The 75 here turns up in no expected choice: the requested rate is 60 or 0, decided by
        // the switch flag and the window mode, not by the settings.
        const DisplaySettings settings{c.fullScreen, 640, 480, c.bit, 75, 1, 1, 1, 1};
        EXPECT_EQ(presentChoiceFor(settings, c.switched), c.expected);
    }
}

// Answers as configured and logs every call.
class RecordingPlatform final : public DevicePlatform {
public:
    // The defaults describe a machine on which every step succeeds, so a case sets only the answer
    // that it needs to differ.
    bool direct3D = true;
    std::int32_t rate = 75;
    // Holds both the target rate and the rate reported above, so by default switching to 60 and
    // switching back to 75 are both accepted.
    std::vector<std::int32_t> acceptedRates = {60, 75};
    bool device = true;
    bool check = true;
    std::vector<bool> presents;  // answers of successive presents; then success
    bool resets = true;
    // One log shared by all the calls, so comparing it checks their order and their number, not
    // just that they happened.
    std::vector<std::string> calls;
    // Stays empty until a device is asked for, and each later request overwrites it.
    std::optional<PresentChoice> presentChoice;  // what the device was created with

    bool createDirect3D() override {
        calls.push_back("create Direct3D");
        return direct3D;
    }
    std::int32_t currentRefreshRate() override {
        calls.push_back("read rate");
        return rate;
    }
    bool displayAcceptsRefreshRate(std::int32_t hertz) override {
        calls.push_back("test " + std::to_string(hertz));
        for (std::int32_t accepted : acceptedRates) {
            if (accepted == hertz) return true;
        }
        return false;
    }
    // Only logs: the reported rate stays as configured, so reading it again after a switch would
    // still give the old value.
    void switchRefreshRate(std::int32_t hertz) override {
        calls.push_back("switch " + std::to_string(hertz));
    }
    bool createDevice(const PresentChoice& choice, const DeviceRequest& request) override {
        // Choice and log entry are recorded before the answer is given, so a refused device still
        // shows what was asked for.
        presentChoice = choice;
        calls.push_back(
            std::string("device ") +
            (request.type == DeviceType::Hardware ? "hardware" : "reference") + "/" +
            (request.processing == VertexProcessing::Hardware ? "hardware" : "software"));
        return device;
    }
    bool passesCreationCheck() override {
        calls.push_back("check");
        return check;
    }
    void createFonts() override { calls.push_back("fonts"); }
    bool present() override {
        calls.push_back("present");
        if (presents.empty()) return true;
        // Copied into a plain bool before the erase, because front() on a vector<bool> returns a
        // proxy into storage that the erase then shifts.
        const bool answer = presents.front();
        presents.erase(presents.begin());
        return answer;
    }
    bool reset() override {
        calls.push_back("reset");
        return resets;
    }
    void applyRenderStatePreset() override { calls.push_back("preset"); }
};

DisplaySettings settingsWith(std::int32_t fullScreen, std::int32_t vsyncWait, std::int32_t hardTL) {
    // The -7 is unlike the 75 the platform reports, so a test can tell a rate that was kept from
    // one that was replaced.
    return {fullScreen, 640, 480, 1, -7, vsyncWait, 1, hardTL, 1};
}

using Calls = std::vector<std::string>;

// The expected calls are split in two: those made while starting, including any undoing after a
// failure, and those made by a later teardown. A failed start that has already restored the rate
// therefore expects an empty teardown list.
struct StartCase {
    std::string name;
    DisplaySettings settings;
    // A plain function pointer, so the lambdas in the table cannot capture anything and work only
    // on the platform passed to them.
    void (*configure)(RecordingPlatform&);
    std::int32_t code;
    Calls initialiseCalls;
    Calls teardownCalls;
};

TEST(DeviceLifecycle, StartUpCodesAndTheRefreshSwitchWithItsUndoing) {
    // Each failure ends the start where it occurs: a refused 60 Hz leaves no device call in the
    // log, and an unknown hardTL is noticed only after the switch, so that switch has to be
    // undone. With vsyncWait at 0, or in a window, the rate is not even read.
    const StartCase cases[] = {
        {"windowed never touches the refresh rate",
         settingsWith(0, 1, 1),
         [](RecordingPlatform&) {},
         0,
         {"create Direct3D", "device hardware/hardware", "check", "fonts"},
         {}},
        {"full screen without vsyncWait does not switch",
         settingsWith(1, 0, 0),
         [](RecordingPlatform&) {},
         0,
         {"create Direct3D", "device hardware/software", "check", "fonts"},
         {}},
        {"full screen with vsyncWait switches and teardown switches back",
         settingsWith(1, 1, 1),
         [](RecordingPlatform&) {},
         0,
         {"create Direct3D", "read rate", "test 60", "switch 60", "device hardware/hardware",
          "check", "fonts"},
         {"test 75", "switch 75"}},
        {"no Direct3D is code 1 and nothing else",
         settingsWith(1, 1, 1),
         [](RecordingPlatform& p) { p.direct3D = false; },
         1,
         {"create Direct3D"},
         {}},
        {"a display refusing 60 Hz is code 4, unchanged",
         settingsWith(1, 1, 1),
         [](RecordingPlatform& p) { p.acceptedRates = {75}; },
         4,
         {"create Direct3D", "read rate", "test 60"},
         {}},
        {"no device is code 2 with the rate restored at once",
         settingsWith(1, 1, 2),
         [](RecordingPlatform& p) { p.device = false; },
         2,
         {"create Direct3D", "read rate", "test 60", "switch 60", "device reference/software",
          "test 75", "switch 75"},
         {}},
        {"a failed creation check is code 3 with the rate restored",
         settingsWith(1, 1, 1),
         [](RecordingPlatform& p) { p.check = false; },
         3,
         {"create Direct3D", "read rate", "test 60", "switch 60", "device hardware/hardware",
          "check", "test 75", "switch 75"},
         {}},
        {"hardTL 3 names no device: code 3, not 2",
         settingsWith(0, 0, 3),
         [](RecordingPlatform&) {},
         3,
         {"create Direct3D"},
         {}},
        {"negative hardTL likewise, after undoing the switch",
         settingsWith(1, 1, -1),
         [](RecordingPlatform&) {},
         3,
         {"create Direct3D", "read rate", "test 60", "switch 60", "test 75", "switch 75"},
         {}},
        {"a previous rate the display refuses is left alone",
         settingsWith(1, 1, 1),
         [](RecordingPlatform& p) {
             // The switch to 60 works, but going back would need 0, which is not in the accepted
             // list. Teardown therefore logs "test 0" and no switch, and the second teardown call
             // does not ask again.
             p.rate = 0;
             p.acceptedRates = {60};
         },
         0,
         {"create Direct3D", "read rate", "test 60", "switch 60", "device hardware/hardware",
          "check", "fonts"},
         {"test 0"}},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingPlatform platform;
        // The answers must be in place before initialize runs, as it calls the platform straight
        // away. Platform and lifecycle are new for each case, so no log or switched state carries
        // over.
        c.configure(platform);
        DeviceLifecycle lifecycle(platform);
        EXPECT_EQ(lifecycle.initialize(c.settings), c.code);
        EXPECT_EQ(platform.calls, c.initialiseCalls);
        // Clears the start-up calls so that the next comparison sees only what the teardown calls
        // add.
        platform.calls.clear();
        lifecycle.restoreRefreshRate();
        lifecycle.restoreRefreshRate();  // a second teardown call changes nothing more
        EXPECT_EQ(platform.calls, c.teardownCalls);
    }
}

// Three lifecycles run in turn on one platform, each with its own settings and switch state, while
// the recorded presentation choice is always that of the latest device.
TEST(DeviceLifecycle, SettingsKeepTheCallersValuesAndTheRateFoundBeforeTheSwitch) {
    RecordingPlatform platform;
    DeviceLifecycle switched(platform);
    ASSERT_EQ(switched.initialize(settingsWith(1, 1, 1)), 0);
    DisplaySettings expected = settingsWith(1, 1, 1);
    // The rate is the one field that start-up replaces: -7 becomes the 75 read before the switch,
    // not the 60 switched to. The other fields must come back as given.
    expected.refreshRate = 75;
    EXPECT_EQ(switched.settings(), expected);
    EXPECT_TRUE(switched.refreshSwitched());

    // Stops the test if no device was requested, since reading an empty optional is undefined. The
    // later reads rely on this too, because nothing empties it again.
    ASSERT_TRUE(platform.presentChoice);
    EXPECT_EQ(platform.presentChoice->refreshRateHz, 60u)
        << "the device is asked for the switched rate";

    DeviceLifecycle unswitched(platform);
    ASSERT_EQ(unswitched.initialize(settingsWith(1, 0, 1)), 0);
    EXPECT_EQ(platform.presentChoice->refreshRateHz, 0u);

    DeviceLifecycle windowed(platform);
    ASSERT_EQ(windowed.initialize(settingsWith(0, 1, 1)), 0);
    EXPECT_EQ(windowed.settings(),
              settingsWith(0, 1, 1));  // the caller's rate is never read or replaced
    EXPECT_FALSE(windowed.refreshSwitched());
}

TEST(DeviceLifecycle, HardTlChoosesTheDeviceTypeAndVertexProcessing) {
    // An empty expectation means the value names no device, on either side of the range 0 to 2;
    // initialize answers such a value with code 3.
    const std::pair<std::int32_t, std::optional<DeviceRequest>> cases[] = {
        {0, DeviceRequest{DeviceType::Hardware, VertexProcessing::Software}},
        {1, DeviceRequest{DeviceType::Hardware, VertexProcessing::Hardware}},
        {2, DeviceRequest{DeviceType::Reference, VertexProcessing::Software}},
        {3, std::nullopt},
        {-1, std::nullopt},
    };
    for (const auto& [hardTL, expected] : cases) {
        SCOPED_TRACE(hardTL);
        EXPECT_EQ(deviceRequestFor(hardTL), expected);
    }
}

TEST(DeviceLifecycle, EachFailedPresentTriesOneResetAndAResetBringsBackAnAppliedPreset) {
    struct Case {
        std::string name;
        bool applyPreset;
        std::vector<bool> presents;
        bool resets;
        Calls calls;
    };
    // One present per frame, even when the reset succeeds: the failed frame is not presented
    // again, and the next present in the log belongs to the following frame. The preset comes back
    // only if it had been applied before and the reset worked.
    const Case cases[] = {
        {"presents that succeed do nothing more", true, {true, true}, true, {"present", "present"}},
        {"a lost device is reset once per frame until a present succeeds",
         false,
         {false, false, true},
         false,
         {"present", "reset", "present", "reset", "present"}},
        {"a successful reset reapplies the preset",
         true,
         {false, true},
         true,
         {"present", "reset", "preset", "present"}},
        {"before the first game there is no preset to bring back",
         false,
         {false, true},
         true,
         {"present", "reset", "present"}},
        {"a failed reset applies no preset",
         true,
         {false, false, true},
         false,
         {"present", "reset", "present", "reset", "present"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingPlatform platform;
        DeviceLifecycle lifecycle(platform);
        ASSERT_EQ(lifecycle.initialize(settingsWith(0, 0, 1)), 0);
        // Has to come before the log is cleared, so that calls made by this first application are
        // not mistaken for a preset restored after a reset.
        if (c.applyPreset) lifecycle.applyRenderStates();
        platform.calls.clear();
        platform.presents = c.presents;
        platform.resets = c.resets;
        // Runs one frame per listed answer, so the queue is used up exactly. With answers false,
        // false, true and failing resets, the log reads present, reset, present, reset, present.
        for (std::size_t frame = 0; frame < c.presents.size(); ++frame) lifecycle.present();
        EXPECT_EQ(platform.calls, c.calls);
    }
}

}  // namespace
