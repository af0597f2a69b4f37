/*
 * Exercises how the sound manager loads, names, counts and releases resources, on files written to
 * a temporary data root. A test adds its files first, then starts the file system, which lists
 * them, and only then loads or plays by name. Index 0 stands for failure throughout, and a
 * resource lives until its last user releases it. The later tests run loads and playback from
 * several threads, one of them with a file that blocks in the middle of its read.
 */
#include "sound_data_fixture.h"

#include "core/file.h"

#include <atomic>
#include <cstring>
#include <latch>
#include <set>
#include <thread>

namespace VX {
namespace {

using SoundResources = test::SoundDataFixture;
using test::encodeOgg;

// Fields other than name and group keep the defaults of SoundDesc.
SoundDesc describe(const std::string& name, int32_t group = kSoundGroupEffects) {
    SoundDesc desc;
    desc.fileName = name;
    desc.group = group;
    return desc;
}

TEST_F(SoundResources, IndicesGoRoundRobinAndUsersAreCounted) {
    addFile("a_sound", encodeOgg(1, 44100, 1000));
    startFileSystem();
    EXPECT_EQ(manager->loadSound(describe("a_sound")), 1);
    EXPECT_EQ(manager->getResource(1)->getUsers(), 1);
    EXPECT_EQ(manager->getResource(1)->getChunkCount(), 1u);
    // A second load of a loaded name gives nothing back and adds no user.
    EXPECT_EQ(manager->loadSound(describe("a_sound")), 0);
    EXPECT_EQ(manager->getResource(1)->getUsers(), 1);
    // Looking up an index also adds a user, so the count goes from 1 to 2 and two releases are now
    // needed to free the resource.
    EXPECT_EQ(manager->getSoundIndex("a_sound"), 1);
    EXPECT_EQ(manager->getResource(1)->getUsers(), 2);
    EXPECT_EQ(manager->getSoundIndex("unknown"), 0);

    EXPECT_EQ(manager->loadSound(describe("b_sound")), 2) << "missing files still get an index";
    EXPECT_EQ(manager->getResource(2)->getChunkCount(), 0u);
    EXPECT_TRUE(log.contains("WARNING. Sound not found b_sound"));

    // The first release takes the users from 2 to 1 and the resource stays; the release by name
    // takes the last one and frees it.
    manager->releaseSound(1);
    EXPECT_NE(manager->getResource(1), nullptr);
    manager->releaseSoundByName("a_sound");
    EXPECT_EQ(manager->getResource(1), nullptr);
    EXPECT_EQ(manager->getSoundIndex("a_sound"), 0);
    // The freed index comes back only after the search wraps.
    EXPECT_EQ(manager->loadSound(describe("a_sound")), 3);
    // Index 0, an index past the last one and an unknown name are all ignored.
    manager->releaseSound(0);
    manager->releaseSound(1024);
    manager->releaseSoundByName("unknown");
}

TEST_F(SoundResources, ReleasingTheLastUserFreesEveryPlayingSoundAtOnce) {
    addFile("theme_music", encodeOgg(2, 44100, 3 * kChunk));
    startFileSystem();
    const int32_t index = manager->loadSound(describe("theme_music", kSoundGroupMusic));
    ASSERT_EQ(index, 1);
    std::vector<int32_t> handles;
    // All three sounds share the one resource and its single user, since playing doesn't count as
    // use.
    for (int i = 0; i < 3; ++i) {
        handles.push_back(manager->playSoundByIndex(index));
        EXPECT_TRUE(manager->isSoundPlaying(handles.back()));
    }
    EXPECT_GT(output.renderPeak(2000), 0.1f);
    manager->releaseSound(index);
    for (int32_t handle : handles) {
        EXPECT_EQ(manager->getSound(handle), nullptr);
        // Stopping a handle whose sound is already gone still returns 1.
        EXPECT_EQ(manager->stopSound(handle), 1);
    }
    // All 64 records are free without a single update in between, so the release itself returned
    // them.
    EXPECT_EQ(manager->getFreeRecordCount(), 64);
    EXPECT_EQ(manager->getResource(index), nullptr);
    // This block is thrown away because it may still carry the tail of the stopped sounds; after
    // it the output must be exactly zero.
    output.render(1024);
    EXPECT_EQ(output.renderPeak(2000), 0.0f);
    EXPECT_FALSE(log.contains("OpenAL Error"));
}

TEST_F(SoundResources, PlaySoundLoadsAnUnknownNameOnceWithTheDefaultDescription) {
    addFile("button_clicked_sound", encodeOgg(1, 44100, 5000));
    startFileSystem();
    // The name was never loaded, so this call loads it before playing.
    const int32_t handle = manager->playSound("button_clicked_sound");
    ASSERT_NE(handle, 0);
    EXPECT_GT(output.renderPeak(2000), 0.1f);
    SoundResource* resource = manager->getSound(handle)->getResource();
    EXPECT_EQ(resource->getGroup(), kSoundGroupEffects);
    EXPECT_FLOAT_EQ(resource->getVolume(), 1.0f);
    EXPECT_FALSE(resource->isLooped());
    EXPECT_EQ(resource->getPriority(), 0u);
    EXPECT_EQ(resource->getUsers(), 1);
    // The second play finds the resource already loaded, and the user count stays at the one the
    // first load gave it.
    EXPECT_NE(manager->playSound("button_clicked_sound"), 0);
    EXPECT_EQ(resource->getUsers(), 1) << "playing adds no user";

    // A missing file plays silence, warns once per name and ends after six updates.
    const int32_t silent = manager->playSound("missing_sound");
    ASSERT_NE(silent, 0);
    EXPECT_FALSE(manager->isSoundPlaying(silent));
    // The missing name keeps its index after the first try, so this play doesn't search for the
    // file or warn again.
    manager->playSound("missing_sound");
    const auto lines = log.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "WARNING. Sound not found missing_sound"), 1);
    updateTimes(7);
    EXPECT_EQ(manager->getSound(silent), nullptr);
}

TEST_F(SoundResources, NoIndexLeftMeansNoLoadAndNoPlay) {
    startFileSystem();
    // Indices 1 to 1023 can be given out, and a missing file takes one as well, so the table fills
    // up without any sound data.
    for (int32_t i = 1; i <= 1023; ++i) {
        ASSERT_EQ(manager->loadSound(describe("missing_" + std::to_string(i))), i);
    }
    EXPECT_EQ(manager->loadSound(describe("one_more")), 0);
    EXPECT_EQ(manager->playSound("one_more"), 0);
    manager->unloadSound(500);
    // Index 500 is the only free one, so the search has to wrap around past 1023 to find it.
    EXPECT_EQ(manager->loadSound(describe("one_more")), 500);
}

TEST_F(SoundResources, SoundResourcesTableIsReadWithItsDefaults) {
    addFile("chip_sound", encodeOgg(1, 44100, 100));
    // The entries probe the conversions: a priority of 3.9 becomes 3, numeric strings count as
    // numbers, and looped takes numbers but not a boolean true. The entry without a filename and
    // the one that is no table are skipped, and the second chip_sound doesn't replace the first.
    addFile("sound_resources_lua", R"(
        SoundResources = {
            { filename = "chip_sound", volume = 0.5, group = 2, looped = 1, priority = 3.9 },
            { filename = "bool_loop_sound", looped = true },
            { volume = 0.25 },
            { filename = "text_sound", volume = "0.75", group = "1", looped = "2" },
            "not a table",
            { filename = "chip_sound", volume = 0.1 },
        }
    )");
    // A valid script that lacks the SoundResources table.
    addFile("empty_lua", "Other = {}");
    startFileSystem();
    ASSERT_TRUE(manager->loadSoundResources("sound_resources_lua", "default"));

    struct Expected {
        const char* name;
        int32_t index, group;
        float volume;
        bool looped;
        uint32_t priority;
    };
    const Expected expected[] = {
        {"chip_sound", 1, 2, 0.5f, true, 3},
        {"bool_loop_sound", 2, 0, 1.0f, false, 0},
        {"text_sound", 3, 1, 0.75f, true, 0},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(manager->getSoundIndex(e.name), e.index);
        SoundResource* resource = manager->getResource(e.index);
        ASSERT_NE(resource, nullptr);
        EXPECT_EQ(resource->getGroup(), e.group);
        EXPECT_FLOAT_EQ(resource->getVolume(), e.volume);
        EXPECT_EQ(resource->isLooped(), e.looped);
        EXPECT_EQ(resource->getPriority(), e.priority);
        // One user comes from loading the table and one from the getSoundIndex call above.
        EXPECT_EQ(resource->getUsers(), 2);
    }
    // Three of the six entries took an index; the skipped and repeated ones used none up.
    EXPECT_EQ(manager->getResource(4), nullptr);
    EXPECT_EQ(manager->getResource(1)->getChunkCount(), 1u);

    // Loading fails both for a script without the table and for a script that isn't there.
    EXPECT_FALSE(manager->loadSoundResources("empty_lua", "default"));
    EXPECT_FALSE(manager->loadSoundResources("no_such_lua", "default"));
}

// Loads that overlap while the files are read never share an index or a name.
TEST_F(SoundResources, ConcurrentLoadsKeepIndicesAndNamesApart) {
    const int kNames = 12;
    for (int i = 0; i < kNames; ++i) {
        // Each file has its own length, shared_3 for example 20300 frames, so the check at the end
        // can tell whether a name got the data of another.
        addFile("shared_" + std::to_string(i), encodeOgg(1, 44100, 20000 + 100 * i));
    }
    startFileSystem();
    // One result list per thread, created before the threads start, so they write without sharing
    // a vector.
    std::vector<std::vector<int32_t>> results(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kNames; ++i) {
                results[t].push_back(manager->loadSound(describe("shared_" + std::to_string(i))));
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    std::set<int32_t> indices;
    for (int i = 0; i < kNames; ++i) {
        int loaded = 0;
        for (int t = 0; t < 4; ++t) {
            if (results[t][i] != 0) {
                ++loaded;
                // A failed insert means that two successful loads were handed the same index.
                EXPECT_TRUE(indices.insert(results[t][i]).second) << "index given twice";
            }
        }
        // Four threads ask for each name, but exactly one may succeed; the others get 0, whether
        // that load is still running or already done.
        EXPECT_EQ(loaded, 1) << "shared_" << i;
        const int32_t index = manager->getSoundIndex("shared_" + std::to_string(i));
        ASSERT_NE(manager->getResource(index), nullptr);
        EXPECT_EQ(manager->getResource(index)->getLoader()->getTotalFrames(), 20000u + 100 * i);
    }
}

} // namespace
} // namespace VX

namespace VX {
namespace {

// A loading job plays, queries and stops sounds while the main thread streams and reaps them.
TEST_F(SoundResources, AJobThreadPlaysWhileTheMainThreadUpdates) {
    addFile("step_sound", encodeOgg(1, 44100, 3 * kChunk));
    addFile("loop_music", encodeOgg(2, 44100, 2 * kChunk));
    startFileSystem();
    SoundDesc loop = describe("loop_music", kSoundGroupMusic);
    loop.looped = true;
    // The job thread below plays this music by the fixed index 1.
    ASSERT_EQ(manager->loadSound(loop), 1);
    std::atomic<bool> done{false};
    std::thread job([&] {
        for (int i = 0; i < 300; ++i) {
            const int32_t effect = manager->playSound("step_sound");
            const int32_t music = manager->playSoundByIndex(1);
            // The answer depends on how far the main thread has got, so only the call itself is
            // exercised.
            manager->isSoundPlaying(effect);
            manager->setSoundVolume(music, 0.5f);
            // Stops 100 of the 300 effects by hand and leaves the others to end or be reaped by
            // the updates.
            if (i % 3 == 0) {
                manager->stopSound(effect);
            }
            manager->stopSound(music);
        }
        done = true;
    });
    // The loopback device advances only when rendered, so each round needs a render for sources to
    // use up their buffers and an update to refill or reap them.
    while (!done) {
        manager->update();
        output.render(256);
    }
    job.join();
    // These updates finish what the job left behind, before the log is checked for OpenAL errors.
    updateTimes(7);
    EXPECT_FALSE(log.contains("OpenAL Error"));
    manager->stopAllSounds();
    updateTimes(7);
    // With everything stopped and reaped, no record may be lost and nothing may be left waiting in
    // the queue.
    EXPECT_EQ(manager->getFreeRecordCount(), 64);
    EXPECT_TRUE(manager->getQueue().empty());
}

} // namespace
} // namespace VX

namespace VX {
namespace {

// A file whose first read waits until the test lets it go, to hold a load in the middle.
struct Gate {
    // The reader counts down the first latch to say it has arrived, then blocks on the second
    // until the test counts that down. Latches can't be reset, so a gate serves one load.
    std::latch reading{1};
    std::latch release{1};
};

// Serves bytes from memory as an already open file. A read at position 0 signals the gate and
// blocks; later reads pass straight through because the position has moved. The gate is held by
// reference and must outlive the reads.
class GatedFile : public File {
public:
    GatedFile(std::vector<uint8_t> bytes, Gate& gate) : mBytes(std::move(bytes)), mGate(gate) {}
    int32_t read(void* buffer, int32_t count) override {
        if (mPosition == 0) {
            mGate.reading.count_down();
            mGate.release.wait();
        }
        // Clamps to what is left, so a read at the end returns 0.
        const int32_t n = std::min<int32_t>(count, size() - mPosition);
        std::memcpy(buffer, mBytes.data() + mPosition, static_cast<size_t>(n));
        mPosition += n;
        return n;
    }
    void close() override {}
    int32_t size() const override { return static_cast<int32_t>(mBytes.size()); }
    int32_t tell() const override { return mPosition; }
    bool open(const std::string&) override { return true; }

private:
    std::vector<uint8_t> mBytes;
    Gate& mGate;
    int32_t mPosition = 0;
};

class GatedReader : public FileReader {
public:
    GatedReader(std::vector<uint8_t> bytes, Gate& gate) : mBytes(std::move(bytes)), mGate(gate) {}
    // Hands out a new gated file for the one path and null for others, which leaves other_sound to
    // be read from disk.
    File* open(const std::string& path) override {
        return path == "/gated/slow_sound" ? new GatedFile(mBytes, mGate) : nullptr;
    }

private:
    std::vector<uint8_t> mBytes;
    Gate& mGate;
};

// While one thread reads a file for loadSound, the lock is free, and the load's index and name
// are already taken.
TEST_F(SoundResources, ALoadInProgressHoldsItsIndexAndNameButNotTheLock) {
    // Listed directly rather than through addFile, so no file is written and the path leads to the
    // gated reader. It has to be in the map before startFileSystem writes the list.
    mFiles["slow_sound"] = "/gated/slow_sound";
    addFile("other_sound", encodeOgg(1, 44100, 100));
    startFileSystem();
    Gate gate;
    mFileSystem->addReader(new GatedReader(encodeOgg(1, 44100, 300), gate));

    int32_t slowIndex = -1;
    std::thread loader([&] { slowIndex = manager->loadSound(describe("slow_sound")); });
    // From here on the loader thread is known to be inside the file read, so the checks below
    // don't depend on timing.
    gate.reading.wait();

    // The name is taken but not ready: lookup, play and a second load each return 0 at once
    // instead of waiting or loading it again.
    EXPECT_EQ(manager->getSoundIndex("slow_sound"), 0);
    EXPECT_EQ(manager->playSound("slow_sound"), 0);
    EXPECT_EQ(manager->loadSound(describe("slow_sound")), 0);
    // A complete load runs while the other is blocked, and it gets 2 because 1 is reserved. If the
    // lock were held during the read, this call would never return.
    EXPECT_EQ(manager->loadSound(describe("other_sound")), 2);
    manager->update();

    gate.release.count_down();
    // The join must come before slowIndex is read, since the other thread writes it.
    loader.join();
    EXPECT_EQ(slowIndex, 1);
    EXPECT_EQ(manager->getSoundIndex("slow_sound"), 1);
    // One user from the load and one from the lookup just above; the lookup made during the load
    // added none.
    EXPECT_EQ(manager->getResource(1)->getUsers(), 2);
    EXPECT_EQ(manager->getResource(1)->getLoader()->getTotalFrames(), 300u);
    EXPECT_NE(manager->playSound("slow_sound"), 0);
    EXPECT_FALSE(log.contains("", "WARNING"));
}

} // namespace
} // namespace VX
