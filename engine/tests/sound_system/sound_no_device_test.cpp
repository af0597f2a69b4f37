/*
 * Proves that a SoundManager without an audio device can be called freely and gives its failure
 * answers. The test starts a child process with an unusable OpenAL back-end; the child makes the
 * calls, gathers wrong answers as faults and turns them into its exit code, which is what the
 * parent checks.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core_capture.h"
#include "test_hosts.h"
#include "sound_system/sound_manager.h"

namespace VX {
namespace {

// Runs in a fresh process in which OpenAL finds no back-end at all, as on a machine without audio.
int runWithoutDevice() {
    test::ScopedLogCapture log;
    auto host = std::make_unique<test::ScopedApplicationHost>(0, 0, false);
    std::vector<std::string> faults;
    // Faults are collected by hand because the parent sees only the exit code, not a failed
    // expectation inside the child.
    const auto check = [&](bool ok, const char* what) {
        if (!ok) {
            faults.push_back(what);
        }
    };
    {
        SoundManager manager;
        check(!manager.isDeviceReady(), "device ready");
        SoundDesc desc;
        desc.fileName = "button_clicked_sound";
        check(manager.loadSound(desc) == 0, "loadSound");
        check(manager.playSound("button_clicked_sound") == 0, "playSound");
        check(manager.playSoundByIndex(1) == 0, "playSoundByIndex");
        check(manager.getSoundIndex("button_clicked_sound") == 0, "getSoundIndex");
        check(manager.stopSound(1) == 1, "stopSound");
        check(manager.setSoundVolume(1, 0.5f) == 1, "setSoundVolume");
        check(!manager.isSoundPlaying(1), "isSoundPlaying");
        // Without a device even the unknown group 3 answers 0, whereas a working manager answers
        // 1.0 for it.
        check(manager.getGroupVolume(0) == 0.0f && manager.getGroupVolume(3) == 0.0f,
              "getGroupVolume");
        check(!manager.loadSoundResources("sound_resources_lua", "default"), "loadSoundResources");
        manager.updateListenerGain();
        manager.setSoundsVolume(0.5f);
        manager.setMusicVolume(0.5f);
        manager.setAmbientVolume(0.5f);
        manager.setGroupVolume(7, 0.5f);
        manager.releaseSound(1);
        manager.releaseSoundByName("button_clicked_sound");
        manager.unloadSound(1);
        manager.stopAllSounds();
        manager.stopMusic();
        for (int frame = 0; frame < 100; ++frame) {
            manager.update();
        }
    }
    host.reset();
    // The comparison is exact and comes after manager and host are destroyed, so a line logged by
    // any call above, by the 100 updates or by the teardown counts as a fault.
    const std::vector<std::string> expected = {"Creating AL Device...",
                                               "ERROR: Failed to create AL Device"};
    check(log.lines() == expected, "log lines");
    for (const std::string& line : log.lines()) {
        std::fprintf(stderr, "log: %s\n", line.c_str());
    }
    for (const std::string& fault : faults) {
        std::fprintf(stderr, "fault: %s\n", fault.c_str());
    }
    return faults.empty() ? 0 : 1;
}

TEST(SoundWithoutDevice, EverythingIsASilentNoOpAndOnlyCreationIsLogged) {
    // The threadsafe style runs the test binary anew for the child, so OpenAL starts up there with
    // the changed environment instead of inheriting a state already set up.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* previous = std::getenv("ALSOFT_DRIVERS");
    // setenv may invalidate the pointer from getenv, so the text is copied first; afterwards the
    // pointer only tells whether the variable was set.
    const std::string saved = previous ? previous : "";
    setenv("ALSOFT_DRIVERS", "no-such-backend", 1);
    EXPECT_EXIT(std::exit(runWithoutDevice()), testing::ExitedWithCode(0), "");
    if (previous) {
        setenv("ALSOFT_DRIVERS", saved.c_str(), 1);
    } else {
        unsetenv("ALSOFT_DRIVERS");
    }
}

} // namespace
} // namespace VX
