// The shared comets saved in flight: a load sets each flying again from its seed and plays it on to
// its age, so that it flies on where the game never saved has it and delivers once, as it lands; an
// older save holds none, and a damaged entry is left out with what it carries delivered at the load.
#include "game/game_elements/core/comet_pool.h"

#include "core/random.h"
#include "game/game_field/tails/random_path_ribbon.h"
#include "particles/particle_emitter.h"
#include "particles/particle_fx.h"

#include "goal_level_support.h"
#include "older_save.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using goal_test::kFrame;

constexpr int kPoolSize = 8;
const VX::Vector2<float> kDisplay{120.0f, 40.0f};

// A pool under the name the elements save it by.
struct PoolRecord
{
    CometPool& pool;
    std::function<void(float)> deliver;
    bool found = false;
    int save(SaveGameOutputSerializer& out) { return pool.save(out, "mCometsInFlight"); }
    int load(SaveGameInputSerializer& in)
    {
        found = pool.load(in, "mCometsInFlight", deliver);
        return 0;
    }
};

// A pool played frame by frame, with what it delivered and on which frame.
struct PlayedPool
{
    PlayedPool() : pool(std::make_unique<CometPool>(kPoolSize, VX::Color::fromBytes(255, 255, 255, 255))) {}
    void run(int frames)
    {
        for (int i = 0; i < frames; ++i, ++frame)
            pool->update(kFrame, 1.0f, [this](float amount) { delivered.push_back(std::to_string(frame) + ": " + std::to_string(amount)); });
    }
    std::unique_ptr<CometPool> pool;
    std::vector<std::string> delivered;
    int frame = 0;
};

std::string livingParticles(const VX::ParticleFX* effect)
{
    std::string text;
    if (!effect || !effect->mActive)
        return text;
    char line[80];
    for (const VX::ParticleEmitter* emitter : effect->mParticleEmitters)
        for (const VX::Particle& particle : emitter->particles())
            if (!particle.dead)
            {
                std::snprintf(line, sizeof line, " (%.3f, %.3f)", particle.position.x, particle.position.y);
                text += line;
            }
    return text;
}

// What the player sees of the comets: each one's head, its ribbon's particles and its lit head's.
std::string shown(const CometPool& pool)
{
    std::string text;
    char line[80];
    for (const CometPool::Comet* comet : pool.flying())
    {
        const auto& ribbon = static_cast<const RandomPathRibbon&>(*comet->tail);
        const VX::Vector2<float> head = ribbon.getHeadPosition();
        std::snprintf(line, sizeof line, "head (%.3f, %.3f)\n", head.x, head.y);
        text += line;
        for (const VX::ParticleFX* effect : ribbon.mEffects)
            text += " ribbon" + livingParticles(effect) + "\n";
        text += " lit" + livingParticles(comet->head) + "\n";
    }
    return text;
}

std::string saveOf(CometPool& pool)
{
    PoolRecord record{pool, {}};
    SaveGameOutputSerializer out;
    out.appendRoot();
    out.saveObject("comets", record);
    return out.printText();
}

// Loads `saved` into `played`'s pool; false when the save held no comets.
bool loadInto(PlayedPool& played, const std::string& saved)
{
    PoolRecord record{*played.pool, [&](float amount) { played.delivered.push_back("load: " + std::to_string(amount)); }};
    SaveGameInputSerializer in;
    EXPECT_EQ(in.loadFromBytes(encodeSaveGameContainer(saved), "comets.dat"), 0);
    EXPECT_EQ(in.loadObject("comets", record), 0);
    return record.found;
}

// The `index`th entry's member `member` given the text `value`.
std::string withEntryValue(std::string saved, int index, const std::string& member, const std::string& value)
{
    const std::size_t entry = saved.find("<mCometsInFlight_" + std::to_string(index) + ">");
    const std::size_t at = saved.find("<" + member + " ", entry);
    const std::size_t quote = saved.find('"', at);
    const std::size_t end = saved.find('"', quote + 1);
    EXPECT_TRUE(entry != std::string::npos && at != std::string::npos && end != std::string::npos) << saved;
    return saved.replace(quote + 1, end - quote - 1, value);
}

class CometPoolSave : public goal_test::GoalLevel
{
protected:
    void SetUp() override
    {
        GoalLevel::SetUp();
        if (HasFatalFailure())
            return;
        useParticles();
    }
    // One volley of three from a chip, and a second from another chip three frames later.
    static void launchTwo(PlayedPool& played, bool group)
    {
        if (group)
            ASSERT_TRUE(played.pool->launchGroup(3, {500.0f, 500.0f}, kDisplay, 0.5f));
        else
            ASSERT_TRUE(played.pool->launch(3, {500.0f, 500.0f}, kDisplay, 0.25f, 0));
        played.run(3);
        ASSERT_TRUE(played.pool->launch(3, {200.0f, 520.0f}, kDisplay, 0.125f, 2, VX::Color::fromBytes(255, 80, 40, 255)));
    }
};

TEST_F(CometPoolSave, ACometLoadedFliesOnAsInTheGameNeverSavedAndDeliversOnceAsItLands)
{
    const struct
    {
        const char* what;
        bool group;
        bool landed; // saved once a comet has landed and lit its head
        std::vector<std::string> delivered; // the amounts delivered over the whole flight
    } kCases[] = {
        {"one by one, in flight", false, false, {"0.250000", "0.250000", "0.250000", "0.125000", "0.125000", "0.125000"}},
        {"a group, in flight", true, false, {"0.500000", "0.125000", "0.125000", "0.125000"}},
        {"one by one, a head lit", false, true, {"0.250000", "0.250000", "0.250000", "0.125000", "0.125000", "0.125000"}},
        {"a group, a head lit", true, true, {"0.500000", "0.125000", "0.125000", "0.125000"}},
    };
    for (const auto& flight : kCases)
    {
        SCOPED_TRACE(flight.what);
        VX::seedRand15(7u);
        PlayedPool unsaved;
        ASSERT_NO_FATAL_FAILURE(launchTwo(unsaved, flight.group));
        const auto headLit = [&] {
            for (const CometPool::Comet* comet : unsaved.pool->flying())
                if (comet->arrived && comet->head && comet->head->mActive && !livingParticles(comet->head).empty())
                    return true;
            return false;
        };
        unsaved.run(2);
        for (int i = 0; i < 300 && flight.landed && !headLit(); ++i)
            unsaved.run(1);
        ASSERT_EQ(headLit(), flight.landed);
        ASSERT_EQ(unsaved.pool->flying().size(), 6u) << "every comet still to be seen";
        const std::string saved = saveOf(*unsaved.pool);
        const std::vector<std::string> deliveredBefore = unsaved.delivered;
        unsaved.delivered.clear();

        // The loading game's draws are not the played one's, nor are its tails' point counts.
        VX::seedRand15(4242u);
        PlayedPool loaded;
        loaded.frame = unsaved.frame;
        ASSERT_TRUE(loadInto(loaded, saved));
        EXPECT_TRUE(loaded.delivered.empty()) << "nothing delivered at the load";
        EXPECT_EQ(saveOf(*loaded.pool), saved) << "it stands where it was saved";
        for (int i = 0; i < 300 && !unsaved.pool->flying().empty(); ++i)
        {
            ASSERT_EQ(shown(*loaded.pool), shown(*unsaved.pool)) << i << " frames after the load";
            unsaved.run(1);
            loaded.run(1);
        }
        ASSERT_TRUE(unsaved.pool->flying().empty()) << "every comet idle again once its lit head has played out";
        EXPECT_TRUE(loaded.pool->flying().empty());
        EXPECT_EQ(loaded.delivered, unsaved.delivered) << "delivered on the frames the unsaved game did";
        std::vector<std::string> amounts;
        for (const std::string& line : deliveredBefore)
            amounts.push_back(line.substr(line.find(' ') + 1));
        for (const std::string& line : loaded.delivered)
            amounts.push_back(line.substr(line.find(' ') + 1));
        std::sort(amounts.begin(), amounts.end());
        std::vector<std::string> expected = flight.delivered;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(amounts, expected) << "each amount once, a group's once";
        EXPECT_EQ(loaded.pool->idleCount(), std::size_t(kPoolSize));
    }
}

// A save from before the comets were saved counted what they carried as delivered: nothing flies
// and nothing is delivered again.
// A comet saved after it landed, whose replay falls short of the landing (its saved age a frame),
// has delivered already: it lands again without bringing its amount twice.
TEST_F(CometPoolSave, ACometSavedAsLandedNeverDeliversAgainHoweverShortItsReplay)
{
    VX::seedRand15(7u);
    PlayedPool unsaved;
    ASSERT_TRUE(unsaved.pool->launch(1, {500.0f, 500.0f}, kDisplay, 0.25f, 0));
    for (int i = 0; i < 600 && unsaved.delivered.empty(); ++i)
        unsaved.run(1);
    ASSERT_EQ(unsaved.delivered.size(), 1u);
    ASSERT_EQ(unsaved.pool->flying().size(), 1u) << "saved while its head is still lit";
    const std::string saved = withEntryValue(saveOf(*unsaved.pool), 0, "age", "0.016666668");
    ASSERT_NE(saved.find("<mArrived v=\"true\""), std::string::npos);

    PlayedPool loaded;
    ASSERT_TRUE(loadInto(loaded, saved));
    loaded.run(600);
    EXPECT_TRUE(loaded.pool->flying().empty());
    EXPECT_TRUE(loaded.delivered.empty()) << loaded.delivered.front();
}

TEST_F(CometPoolSave, AnOlderSaveSetsNoCometFlying)
{
    PlayedPool unsaved;
    ASSERT_NO_FATAL_FAILURE(launchTwo(unsaved, true));
    PlayedPool loaded;
    EXPECT_FALSE(loadInto(loaded, withoutMember(saveOf(*unsaved.pool), "mCometsInFlight")));
    EXPECT_TRUE(loaded.pool->flying().empty());
    EXPECT_EQ(loaded.pool->idleCount(), std::size_t(kPoolSize));
    loaded.run(120);
    EXPECT_TRUE(loaded.delivered.empty());
}

// An entry that is damaged is not trusted: it is left out and what it carries is delivered at the
// load, a group's once and only when none of it flies on; the others fly on and deliver as they land.
TEST_F(CometPoolSave, ADamagedEntryIsLeftOutAndWhatItCarriesDeliveredAtTheLoad)
{
    PlayedPool unsaved;
    ASSERT_NO_FATAL_FAILURE(launchTwo(unsaved, true));
    unsaved.run(2);
    const std::string saved = saveOf(*unsaved.pool);
    const std::string groupFirst = withEntryValue(saved, 0, "mPathPoints", "9");
    const struct
    {
        const char* what;
        std::string saved;
        std::vector<std::string> atTheLoad;
        std::size_t flying;
    } kCases[] = {
        {"age not a number", withEntryValue(saved, 3, "age", "nan"), {"load: 0.125000"}, 5},
        {"set off far beyond the screen", withEntryValue(saved, 4, "at", "1e9"), {"load: 0.125000"}, 5},
        {"flying to no number", withEntryValue(saved, 5, "mTo", "inf"), {"load: 0.125000"}, 5},
        {"path points the set never makes", withEntryValue(saved, 3, "mPathPoints", "9"), {"load: 0.125000"}, 5},
        {"its group still flying", groupFirst, {}, 5},
        {"its whole group",
         withEntryValue(withEntryValue(groupFirst, 1, "age", "-nan"), 2, "mTo", "-inf"), {"load: 0.500000"}, 3},
        {"carrying no number", withEntryValue(saved, 3, "mAmount", "nan"), {}, 5},
        {"every entry missing a member",
         withoutMember(saved, "mTo"),
         {"load: 0.125000", "load: 0.125000", "load: 0.125000", "load: 0.500000"},
         0},
    };
    for (const auto& damaged : kCases)
    {
        SCOPED_TRACE(damaged.what);
        PlayedPool loaded;
        ASSERT_TRUE(loadInto(loaded, damaged.saved));
        EXPECT_EQ(loaded.delivered, damaged.atTheLoad);
        EXPECT_EQ(loaded.pool->flying().size(), damaged.flying);
        loaded.run(300);
        double total = 0.0;
        for (const std::string& line : loaded.delivered)
            total += std::stod(line.substr(line.find(' ') + 1));
        const bool amountLost = std::string(damaged.what) == "carrying no number";
        EXPECT_NEAR(total, amountLost ? 0.75 : 0.875, 1e-6) << "everything delivered once";
        EXPECT_EQ(loaded.pool->idleCount(), std::size_t(kPoolSize));
    }
}

} // namespace
