/*
 * Builds the quest from XML and keeps its progress. The configuration document lists the parts;
 * each names an episode document, which is turned into scenes, levels and triggers, while the
 * script texts found on the way are defined as named functions in mScripts. Levels are addressed
 * by episode index and by a zero-based number that runs on across the episode's scenes, and
 * levelAt translates that number into a scene and a place in it. Completing a level opens the next
 * level or episode, or calls the owner when the last episode ends. The script state has to be set
 * before loading, since hooks are defined and triggers receive it during the parse.
 */
#include "game/game_modes/quest/quest_properties.h"

#include "core/file.h"
#include "core/file_system.h"
#include "core/log_system.h"
#include "game/achievements/game_achievements.h"
#include "game/game_modes/quest/game_lua_state.h"
#include "game/game_modes/quest/quest_trigger.h"
#include "game/profiles_system/game_properties.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// More levels than any book shows: a larger "actionId" is a broken document, not a quest.
constexpr long kMaxLevelsPerScene = 200;

// A missing attribute reads as an empty text and gives 0, and "12abc" gives 12. A number too large
// for long gives 0, while one that fits long but not int is clamped: with a 64-bit long,
// 3000000000 becomes 2147483647.
int readInt(const pugi::xml_node& node, const char* name)
{
    const char* text = node.attribute(name).value();
    // strtol sets errno only on failure, so a value left by an earlier call would be mistaken for
    // an overflow.
    errno = 0;
    const long value = std::strtol(text, nullptr, 10);
    if (errno == ERANGE)
        return 0;
    return static_cast<int>(std::clamp<long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

float readFloat(const pugi::xml_node& node, const char* name)
{
    const float value = std::strtof(node.attribute(name).value(), nullptr);
    // Infinity and NaN, whether written out or produced by an overflow such as "1e99", become 0
    // and never reach the zone or delay values.
    return std::isfinite(value) ? value : 0.0f;
}

bool readBool(const pugi::xml_node& node, const char* name)
{
    // The value of a missing attribute is an empty string, not null, so index 0 reads its
    // terminator and the result is false.
    const char first = node.attribute(name).value()[0];
    return first == '1' || first == 'T' || first == 'Y' || first == 't' || first == 'y';
}

std::string hookName(const char* stem, long long a, long long b)
{
    // For example, "onStartLevel_", 0 and 4 give "onStartLevel_0_4". Whoever calls the hook has to
    // build exactly the same name.
    return std::string(stem) + std::to_string(a) + "_" + std::to_string(b);
}

std::string hookName(const char* stem, long long a, long long b, long long c)
{
    return hookName(stem, a, b) + "_" + std::to_string(c);
}

// The document's text; false after logging `missing` when the package has no such file.
bool readDocument(const std::string& name, const char* missing, std::string& text)
{
    auto* files = VX::FileSystem::getSingletonPtr();
    std::unique_ptr<VX::File> file(files ? files->openFile("default", name) : nullptr);
    if (!file) {
        // `missing` serves as the format string, so it must hold exactly one %s, for the name.
        VX::logMessage(missing, name.c_str());
        return false;
    }
    text.assign(static_cast<std::size_t>(std::max(0, file->size())), '\0');
    // The text is cut to the bytes really read; a negative size or read result counts as 0 and
    // leaves an empty text.
    text.resize(static_cast<std::size_t>(std::max(0, VX::readFully(*file, text.data(), file->size()))));
    return true;
}

bool parse(const std::string& text, const std::string& name, pugi::xml_document& document)
{
    if (document.load_buffer(text.data(), text.size()))
        return true;
    VX::logMessage("ERROR:Can't parse XML file %s", name.c_str());
    return false;
}

GameAchievements* achievements()
{
    auto* properties = GameProperties::getSingletonPtr();
    return properties ? properties->getStats().getGameAchievements() : nullptr;
}

} // namespace

QuestProperties::QuestProperties(Owner* owner) : mOwner(owner) {}

QuestProperties::~QuestProperties() = default;

void QuestProperties::loadConfig(const std::string& name)
{
    std::string text;
    if (readDocument(name, "ERROR:Can't load QuestPrperties config xml %s", text))
        loadConfigText(text, name);
}

// Episodes are appended to mEpisodes, so a second call adds to the list instead of replacing it.
void QuestProperties::loadConfigText(const std::string& text, const std::string& name)
{
    pugi::xml_document document;
    if (!parse(text, name, document))
        return;
    int e = 0;
    for (pugi::xml_node part : document.child("QuestParts").children("Part")) {
        std::unique_ptr<QuestEpisode> episode = loadEpisode(part.attribute("config").value(), e);
        if (episode) {
            episode->mMovie = part.child("Movie").attribute("filename").value();
            int i = 0;
            // Notes are matched to levels by position across all scenes of the episode: the first
            // LevelScene goes to level 0, and entries beyond the last level are dropped with a
            // warning.
            for (pugi::xml_node notes : part.children("LevelScene")) {
                QuestLevel* level = levelAt(*episode, i);
                if (!level) {
                    VX::logMessage("WARNING: Too much level notes scenes %i int episode %i", i + 1, e);
                    break;
                }
                level->mNotesScene = notes.attribute("file").value();
                ++i;
            }
            if (e == 0)
                openEpisode(*episode);
            mEpisodes.push_back(std::move(episode));
        }
        // Counted for an unreadable part too, so later episodes keep the index that their hooks
        // and getLevel use.
        ++e;
    }
}

std::unique_ptr<QuestEpisode> QuestProperties::loadEpisode(const std::string& name, int episode)
{
    std::string text;
    if (!readDocument(name, "ERROR:Can't load QuestProperties::loadEpisode config xml %s", text))
        return nullptr;
    return loadEpisodeText(text, name, episode);
}

// Reads the scenes in document order. Level numbers in the document start again at 1 in each
// scene, and `before` turns them into numbers for the whole episode: after a first scene with 3
// levels, a trigger with actionId 2 gets mLevelNumber 5 and belongs to the level with mIndex 4.
std::unique_ptr<QuestEpisode> QuestProperties::loadEpisodeText(const std::string& text, const std::string& name,
                                                                int e)
{
    pugi::xml_document document;
    if (!parse(text, name, document))
        return nullptr;
    auto episode = std::make_unique<QuestEpisode>();
    episode->mIndex = e;
    long long before = 0; // levels of the earlier scenes
    for (pugi::xml_node sceneNode : document.children("Scene")) {
        auto scene = std::make_unique<QuestScene>();
        scene->mBackScene = sceneNode.attribute("file").value();
        // The back pointers to episode, scene and level stay valid because each object is held by
        // a unique_ptr: moving the pointer into a vector does not move the object.
        scene->mEpisode = episode.get();

        for (pugi::xml_node script : sceneNode.children("Script")) {
            // These two hooks use the zero-based level, whereas the trigger hooks below use the
            // one-based number. With 3 levels before the scene, actionid 2 defines
            // "onStartLevel_<e>_4", but a trigger of that same level gets
            // "beforeDelay_<e>_5_<id>".
            const long long level = before + readInt(script, "actionid") - 1;
            defineHook(hookName("onStartLevel_", e, level), script.attribute("scriptText").value());
            defineHook(hookName("onCompleteLevel_", e, level), script.attribute("completeScriptText").value());
        }

        // The triggers are collected first because the scene's number of levels is known only from
        // the largest actionId among them.
        std::vector<std::unique_ptr<QuestTrigger>> triggers;
        long levels = 0;
        for (pugi::xml_node node : sceneNode.children("Trigger")) {
            auto trigger = std::make_unique<QuestTrigger>(readInt(node, "id"), readBool(node, "active"));
            trigger->mItemSlotId = readInt(node, "itemSlotId");
            trigger->mRelativeTriggerId = readInt(node, "relativeTriggerId");
            trigger->mParticleName = node.attribute("particleName").value();
            trigger->mHintText = node.attribute("hintText").value();
            const pugi::xml_node zone = node.child("Zone");
            trigger->mZoneX = readFloat(zone, "px");
            trigger->mZoneY = readFloat(zone, "py");
            trigger->mZoneWidth = readFloat(zone, "width");
            trigger->mZoneHeight = readFloat(zone, "height");
            trigger->mZoneAngle = readFloat(zone, "angle");
            trigger->mViewExtensionName = node.attribute("minigameExtension").value();
            trigger->mViewExtensionConfig = node.attribute("minigameConfig").value();
            trigger->mScripts = mScripts;
            trigger->mEpisode = e;
            const int actionId = readInt(node, "actionId");
            // A negative or oversized number belongs to no level.
            const long level = actionId > 0 && actionId <= kMaxLevelsPerScene ? actionId : 0;
            if (actionId > kMaxLevelsPerScene)
                VX::logMessage("WARNING: Trigger %i of episode %i names level %i of a scene; at most %li are read",
                               trigger->mId, e, actionId, kMaxLevelsPerScene);
            trigger->mLevelNumber = level > 0 ? static_cast<int>(before + level) : 0;
            const long long number = before + actionId;
            defineHook(hookName("beforeDelay_", e, number, trigger->mId), node.child("BeforeDelayScript").attribute("text").value());
            defineHook(hookName("afterDelay_", e, number, trigger->mId), node.child("AfterDelayScript").attribute("text").value());
            trigger->mDelay = readFloat(node.child("Delay"), "value");
            trigger->initZone();
            levels = std::max(levels, level);
            triggers.push_back(std::move(trigger));
        }

        // A number that no trigger uses still makes a level: actionIds 1 and 3 give three levels,
        // the second without triggers.
        for (long i = 0; i < levels; ++i) {
            auto level = std::make_unique<QuestLevel>();
            level->mIndex = static_cast<int>(before + i);
            level->mScene = scene.get();
            level->mEpisode = episode.get();
            for (auto& trigger : triggers) {
                // Triggers already moved into a level leave null behind, hence the first check.
                // Those with mLevelNumber 0 match no level and are destroyed with the vector at
                // the end of the scene.
                if (trigger && trigger->mLevelNumber == before + i + 1) {
                    trigger->mLevel = level.get();
                    level->mTriggers.push_back(std::move(trigger));
                }
            }
            scene->mLevels.push_back(std::move(level));
        }
        // Advanced only after the scene is complete, since all the numbers above count from the
        // levels of earlier scenes.
        before += levels;
        episode->mScenes.push_back(std::move(scene));
    }
    return episode;
}

void QuestProperties::defineHook(const std::string& name, const std::string& text)
{
    // Without a script state the hooks are skipped and the documents still load.
    if (mScripts)
        mScripts->defineFunction(name, text);
}

int QuestProperties::levelCount(const QuestEpisode& episode)
{
    std::size_t count = 0;
    for (const auto& scene : episode.mScenes)
        count += scene->mLevels.size();
    return static_cast<int>(count);
}

void QuestProperties::openEpisode(QuestEpisode& episode)
{
    episode.mEnabled = true;
    if (!episode.mScenes.empty() && !episode.mScenes.front()->mLevels.empty())
        episode.mScenes.front()->mLevels.front()->mEnabled = true;
}

QuestLevel* QuestProperties::levelAt(const QuestEpisode& episode, int level)
{
    // Walks the scenes with `first` as the number of the scene's first level. With scenes of 3 and
    // 4 levels, level 5 is the third level of the second scene; a negative number or one past the
    // end gives null, which completeLevel takes as the end of the episode.
    if (level < 0)
        return nullptr;
    int first = 0;
    for (const auto& scene : episode.mScenes) {
        const int count = static_cast<int>(scene->mLevels.size());
        if (level < first + count)
            return scene->mLevels[static_cast<std::size_t>(level - first)].get();
        first += count;
    }
    return nullptr;
}

QuestLevel* QuestProperties::getLevel(int episode, int level) const
{
    // By the episode's own index: a skipped document leaves a gap in the list, not in the numbers.
    for (const auto& record : mEpisodes)
        if (record->mIndex == episode)
            return levelAt(*record, level);
    return nullptr;
}

int QuestProperties::getLevelCount() const
{
    int count = 0;
    for (const auto& episode : mEpisodes)
        count += levelCount(*episode);
    return count;
}

float QuestProperties::getCompletedFraction() const
{
    int completed = 0;
    for (const auto& episode : mEpisodes)
        for (const auto& scene : episode->mScenes)
            for (const auto& level : scene->mLevels)
                completed += level->mCompleted ? 1 : 0;
    const int count = getLevelCount();
    // A quest without levels counts as 0 instead of dividing by zero.
    return count > 0 ? float(completed) / float(count) : 0.0f;
}

// Both numbers are zero-based; only the error message shows them from 1. An unknown level changes
// nothing.
void QuestProperties::completeLevel(int e, int l)
{
    QuestLevel* level = getLevel(e, l);
    if (!level) {
        VX::logMessage("ERROR: Can't get level %i in episode %i for levelComplete", l + 1, e + 1);
        return;
    }
    if (GameAchievements* unlocks = achievements()) {
        // Zero-based as well: the seventh and tenth levels of the first episode and the tenth of
        // the second.
        if (e == 0 && l == 6)
            unlocks->unlockRelaxMode();
        else if (e == 0 && l == 9)
            unlocks->unlockPuzzleMode();
        else if (e == 1 && l == 9)
            unlocks->unlockFirefliesMode();
    }
    // Taken before the flag is set, because it later tells the first completion of the quest's
    // last level from a replay.
    const bool completedBefore = level->mCompleted;
    level->mCompleted = true;

    if (QuestLevel* next = getLevel(e, l + 1)) {
        next->mEnabled = true;
    } else {
        QuestEpisode& episode = *level->mEpisode;
        episode.mCompleted = true;
        // The following episode is found by its place in the list, not by index + 1, so an index
        // gap left by an unreadable document is stepped over.
        auto at = std::find_if(mEpisodes.begin(), mEpisodes.end(),
                               [&](const auto& record) { return record.get() == &episode; });
        // After the last episode the owner gets one call: campaignCompleted the first time,
        // backToBook on a replay. In the other cases no call is made, and moving on is left to the
        // caller.
        if (at != mEpisodes.end() && std::next(at) != mEpisodes.end())
            openEpisode(**std::next(at));
        else if (mOwner && !completedBefore)
            mOwner->campaignCompleted();
        else if (mOwner)
            mOwner->backToBook();
    }
    if (auto* properties = GameProperties::getSingletonPtr())
        properties->getStats().mData.mTotalStats.mQuestProgress = getCompletedFraction();
}

void QuestProperties::resetProgress()
{
    for (auto& episode : mEpisodes) {
        episode->mCompleted = episode->mEnabled = episode->mMoviePlayed = false;
        for (auto& scene : episode->mScenes) {
            for (auto& level : scene->mLevels) {
                level->mCompleted = level->mEnabled = level->mHintShown = false;
                // A fresh record clears the results, but the best player's name is carried over.
                LevelStats cleared;
                cleared.mBestPlayerName = level->mStats.mBestPlayerName;
                level->mStats = cleared;
            }
        }
    }
    // Leaves the same starting state as a fresh load: the first episode and its first level open,
    // everything else closed.
    if (!mEpisodes.empty())
        openEpisode(*mEpisodes.front());
    mCurrentEpisode = 0;
    mCurrentLevel = 0;
}
