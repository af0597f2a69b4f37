/*
 * Runs a quest playthrough as a state machine: update() advances whichever of book, movie,
 * opening, field or action part is current, and render() and handleInput() branch on the same
 * state. Loading runs in jobs that raise atomic flags for the next update to pick up; update() and
 * render() merely try the locks, so a frame skips what a job holds. A level goes from
 * loadLevelAsync() through startLevel(), startField(), onLevelFinished() and enterActionState() to
 * finishLevel(); handleRequests() then completes it and queues the next. Progress is saved per
 * profile, best results in one common file.
 */
#include "game/game_modes/quest/quest_game_mode_state.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "core/file.h"
#include "core/file_system.h"
#include "core/function.h"
#include "core/job.h"
#include "core/job_manager.h"
#include "core/log_system.h"
#include "core/string_utils.h"
#include "core/vtimer.h"
#include "game/achievements/achievement.h"
#include "game/achievements/game_achievements.h"
#include "game/game_elements/core/game_elements_manager.h"
#include "game/game_field/field_numbers.h"
#include "game/game_field/field_profile_link.h"
#include "game/game_field/game_field.h"
#include "game/game_field/scenes/scenenode_save_data.h"
#include "game/game_modes/basic_gamefield_extension/gamefield_scores_panel.h"
#include "game/game_modes/basic_gamefield_extension/stats_window.h"
#include "game/game_modes/quest/lua_integration.h"
#include "game/game_modes/quest/game_lua_state.h"
#include "game/game_modes/quest/quest_action.h"
#include "game/game_modes/quest/quest_book.h"
#include "game/game_modes/quest/quest_gamefield_extension.h"
#include "game/windows/message_wnd.h"
#include "game/profile_info/game_modes_profile_info_manager.h"
#include "game/states/shadow_effect.h"
#include "game/states/state_host.h"
#include "game/states/volume_fades.h"
#include "game/windows/options_window.h"
#include "platform/keyboard_table.h"
#include "game/profiles_system/game_properties.h"
#include "game/save_game/save_game_files.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"
#include "game/save_game/unusable_save_files.h"
#include "render/render_system.h"
#include "sound_system/sound_manager.h"
#include "ui/ui_widget.h"
#include "video/video_player.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <tuple>

#include <pugixml.hpp>

namespace {

constexpr const char* kConfig = "quest_config_xml";
constexpr const char* kShadeConfig = "std_shade_config_xml";
// Both node names are written by saveObject() and looked up again on loading, so a renamed one
// would no longer find what earlier files hold.
constexpr const char* kProgressNode = "progressSerializationWrapper";
constexpr const char* kStatsNode = "questLevelsStatsSerializationWrapper";
constexpr float kCentre = -1.0f;
// Set by a progress load: the field starts in the next update.
constexpr float kStartAtOnce = 1.1920929e-7f;

// Null before the properties exist, and also when the record found under this name has another
// type, because the cast then fails. registerProgressHolder() relies on that null to do nothing.
QuestProfileInfo* currentProfileRecord()
{
    auto* properties = GameProperties::getSingletonPtr();
    if (!properties)
        return nullptr;
    return dynamic_cast<QuestProfileInfo*>(
        properties->getStats().mData.mGameModesInfoManager.find("QuestProfileInfo"));
}

// The best results of every level, in the quest's order.
class LevelStatsDef
{
public:
    virtual ~LevelStatsDef() = default;
    // The key strings are the file format. load() asks for the same five names, so a key changed
    // here alone would not be found again, and one changed in both would orphan the files already
    // written.
    virtual int save(SaveGameOutputSerializer& out)
    {
        out.saveInt("mEpisodeId", mEpisodeId);
        out.saveInt("mQuestSceneId", mQuestSceneId);
        out.saveInt("mQuestLevelId", mQuestLevelId);
        out.saveInt("mBestPointsCount", mBestPointsCount);
        return out.saveWString("mBestProfileName", mBestProfileName);
    }
    virtual int load(SaveGameInputSerializer& in)
    {
        in.loadInt("mEpisodeId", mEpisodeId);
        in.loadInt("mQuestSceneId", mQuestSceneId);
        in.loadInt("mQuestLevelId", mQuestLevelId);
        in.loadInt("mBestPointsCount", mBestPointsCount);
        return in.loadWString("mBestProfileName", mBestProfileName);
    }

    std::int32_t mEpisodeId = 0;
    std::int32_t mQuestSceneId = 0;
    std::int32_t mQuestLevelId = 0;
    std::int32_t mBestPointsCount = 0;
    VX::WString mBestProfileName;
};

class QuestLevelsStatsDef
{
public:
    virtual ~QuestLevelsStatsDef() = default;
    virtual int save(SaveGameOutputSerializer& out) { return out.saveVector("mLevelStatsDef", mLevelStatsDef); }
    // Each entry names its level, so a damaged one is left out without moving the others.
    virtual int load(SaveGameInputSerializer& in) { return in.loadWholeEntries("mLevelStatsDef", mLevelStatsDef); }

    std::vector<LevelStatsDef> mLevelStatsDef;
};

// Adds one more object level, "questLevelsStatsDef", between the file's node and the vector. It
// keeps a reference, so the definition has to outlive the wrapper; both callers hold the two side
// by side on the stack.
class LevelsStatsWrapper
{
public:
    explicit LevelsStatsWrapper(QuestLevelsStatsDef& def) : mDef(def) {}
    virtual ~LevelsStatsWrapper() = default;
    virtual int save(SaveGameOutputSerializer& out) { return out.saveObject("questLevelsStatsDef", mDef); }
    virtual int load(SaveGameInputSerializer& in) { return in.loadObject("questLevelsStatsDef", mDef); }

private:
    QuestLevelsStatsDef& mDef;
};

// The stars `points` earn against the star targets of the level file `name`, as its scores panel
// counts them; none without the file or its targets.
int starsEarned(const std::string& name, std::int32_t points)
{
    auto* files = VX::FileSystem::getSingletonPtr();
    std::unique_ptr<VX::File> file(files ? files->openFile("default", name) : nullptr);
    if (!file || file->size() <= 0)
        return 0;
    std::string bytes(std::size_t(file->size()), '\0');
    // The buffer is cut to what was really read: a short read keeps its part, and a negative
    // result becomes 0, which leaves nothing to parse and so no stars.
    bytes.resize(std::size_t(std::max(VX::readFully(*file, bytes.data(), std::int32_t(bytes.size())), 0)));
    pugi::xml_document document;
    const pugi::xml_node targets = document.load_buffer(bytes.data(), bytes.size())
                                       ? document.child("GameField").child("stars")
                                       : pugi::xml_node();
    if (!targets)
        return 0;
    // The targets are tried from the lowest up and the first one missed ends the count. With
    // targets 1000, 2000 and 3000, a score of 2500 passes bronze and silver, stops at gold and
    // gives 2.
    int stars = 0;
    for (const char* target : {"bronze", "silver", "gold"}) {
        // The target is taken as unsigned and both sides are widened to 64 bits. A target above
        // the signed 32-bit range thus stays a large number instead of turning negative and being
        // met by any score.
        if (std::int64_t(points) < std::int64_t(std::uint32_t(FieldNumbers::parseInt(targets.attribute(target).as_string()))))
            break;
        ++stars;
    }
    return stars;
}

void fadeSounds(float target, float seconds)
{
    VolumeFades::setMusicVolume(target, seconds);
    VolumeFades::setAmbientVolume(target, seconds);
}

} // namespace

// The saved game: which level, the background now, and the field or action part's own state.
class QuestGameModeState::ProgressRecord
{
public:
    // Works on the live mode, not on a copy: load() changes the background, the extension and the
    // action while the archive is being read. startLevel() therefore reaches it only after the
    // level has been activated.
    explicit ProgressRecord(QuestGameModeState& state) : mState(state) {}
    virtual ~ProgressRecord() = default;
    virtual int save(SaveGameOutputSerializer& out);
    virtual int load(SaveGameInputSerializer& in);

private:
    QuestGameModeState& mState;
};

// Only which level a saved game belongs to.
class QuestGameModeState::ProgressChecker
{
public:
    virtual ~ProgressChecker() = default;
    virtual int save(SaveGameOutputSerializer&) { return 1; }
    virtual int load(SaveGameInputSerializer& in)
    {
        in.loadInt("mCurrentEpisode", mEpisode);
        return in.loadInt("mCurrentLevel", mLevel);
    }

    // Levels count from 0, so these start values match no level that hasSavedProgress() could be
    // asked about.
    std::int32_t mEpisode = -1;
    std::int32_t mLevel = -1;
};

int QuestGameModeState::ProgressRecord::save(SaveGameOutputSerializer& out)
{
    QuestGamefieldExtension* extension = mState.mExtension.get();
    int state = mState.getQuestState();
    // A level whose result is due goes on in its action part.
    const bool finished = state == kGamefield && extension && extension->isLevelFinishDelayPassed();
    if (finished)
        state = kAction;
    // The state written may differ from the live one: with the statistics window open the mode is
    // still in kGamefield, but the file says kAction, so loading does not play the won field
    // again.
    out.saveInt("mQuestState", state);
    out.saveInt("mCurrentEpisode", mState.mCurrentEpisode);
    out.saveInt("mCurrentLevel", mState.mCurrentLevel);
    ScenenodeSaveData current;
    if (mState.mBackScene)
        current.capture(mState.mBackScene.get());
    out.saveObject("mBackSceneCurrent", current);
    if (state == kGamefield && extension)
        out.saveObject("mGamefieldExtension", *extension);
    if (state == kAction) {
        // A level saved between field and action has not been through enterActionState() yet, and
        // a snapshot held now could belong to an earlier level, so it is taken afresh. In a
        // running action part the existing snapshot is kept, because it shows the background
        // before the player's first click.
        if (finished || !mState.mBackSceneStateOnActionStateStart)
            mState.mBackSceneStateOnActionStateStart = std::make_unique<ScenenodeSaveData>(mState.mBackScene.get());
        out.saveObject("mBackSceneStateOnActionStateStart", *mState.mBackSceneStateOnActionStateStart);
    }
    return out.saveObject("mQuestAction", *mState.mAction);
}

int QuestGameModeState::ProgressRecord::load(SaveGameInputSerializer& in)
{
    std::int32_t state = kGamefield;
    // Read into locals and not applied: loadProgress() has already compared the file's episode and
    // level with the current ones through hasSavedProgress().
    std::int32_t episode = 0;
    std::int32_t level = 0;
    in.loadInt("mQuestState", state);
    in.loadInt("mCurrentEpisode", episode);
    in.loadInt("mCurrentLevel", level);
    // Only the field and action parts are ever written.
    if (state != kGamefield && state != kAction)
        state = kGamefield;
    ScenenodeSaveData current;
    in.loadObject("mBackSceneCurrent", current);
    if (AE::ISceneNode* scene = mState.mBackScene.get()) {
        // Markers still running would go on moving the nodes that the next line puts in place, so
        // they are stopped first.
        scene->stopMarkers(true, false);
        current.restore(scene);
        // Has to be above zero, because update() counts down and calls startField() only for a
        // positive delay. The first frame with time in it takes this value below zero and the
        // field starts.
        mState.mGamefieldAppearDelay = kStartAtOnce;
    }
    if (state == kGamefield) {
        if (!mState.mExtension)
            mState.mExtension = std::make_unique<QuestGamefieldExtension>();
        in.loadObject("mGamefieldExtension", *mState.mExtension);
    } else {
        // The action part resumes from its beginning: the snapshot goes over the current
        // background restored above, undoing what the player had already set off. This matches
        // start(), which begins with the triggers as read.
        auto snapshot = std::make_unique<ScenenodeSaveData>();
        in.loadObject("mBackSceneStateOnActionStateStart", *snapshot);
        if (mState.mBackScene)
            snapshot->restore(mState.mBackScene.get());
        mState.enterActionState();
        // enterActionState() has just taken a snapshot of its own; the loaded one replaces it, so
        // that a further save writes the same starting point again.
        mState.mBackSceneStateOnActionStateStart = std::move(snapshot);
    }
    if (!mState.mAction)
        mState.mAction = std::make_unique<QuestAction>();
    const int result = in.loadObject("mQuestAction", *mState.mAction);
    // The file holds node paths, not nodes, so the item is looked up again in the background. This
    // comes after the background was restored, because the item's home is wherever it stands at
    // this moment.
    if (!mState.mAction->mItemNodePath.empty())
        mState.mAction->addItemSlot(mState.mBackScene.get(), mState.mAction->mItemNodePath,
                                    mState.mAction->mItemPanelNodePath);
    mState.setQuestState(state);
    return result;
}

// Builds what lasts as long as the mode: properties, scripts and book. The field's resources and
// the background come later, with load() or a level job. Registering as progress holder and script
// host comes last, when the members those calls reach already exist.
QuestGameModeState::QuestGameModeState()
{
    mProperties = std::make_unique<QuestProperties>(this);
    // The documents define their hooks in the scripts' state: it exists before they are read.
    mAction = std::make_unique<QuestAction>();
    mAction->create(mProperties.get());
    mProperties->loadConfig(kConfig);
    // The book's chapters are the episodes: a quest without any (its configuration missing or
    // broken, as logged) has no book to open.
    if (!mProperties->getEpisodes().empty()) {
        auto book = std::make_unique<BookMenu>(*mProperties, *this);
        book->loadConfig("book_menu_config_xml");
        mBook = std::move(book);
    }
    registerProgressHolder(this);
    LuaIntegration::setHost(this);
}

// unload() comes first, since it saves the progress and the best results and needs every member
// for that. The outside pointers to this object are cleared next, the script host only if no other
// mode has taken its place. The book goes before the properties it was built on.
QuestGameModeState::~QuestGameModeState()
{
    unload();
    if (LuaIntegration::getHost() == this)
        LuaIntegration::setHost(nullptr);
    registerProgressHolder(nullptr);
    mShade.reset();
    mBook.reset();
    mAction.reset();
    mProperties.reset();
}

void QuestGameModeState::registerProgressHolder(QuestProgressHolder* holder)
{
    if (QuestProfileInfo* record = currentProfileRecord())
        record->setProgressHolder(holder);
}

// File names count from 1 while the code and the script hooks count from 0: episode 0, level 2 is
// read from "level_quest_1_3_xml" but starts with the hook "onStartLevel_0_2".
std::string QuestGameModeState::levelResourceName(int episode, int level)
{
    return VX::formatString("level_quest_%i_%i_xml", episode + 1, level + 1);
}

// One saved game per profile, whatever the level. Whoever reads it has to check which level it
// belongs to, as hasSavedProgress() does. Without properties the profile number is 0.
std::string QuestGameModeState::progressFileName()
{
    auto* properties = GameProperties::getSingletonPtr();
    return VX::formatString("quest_progress%u.dat", properties ? properties->getCurrentProfileId() : 0u);
}

QuestLevel* QuestGameModeState::currentLevel() const
{
    return mProperties->getLevel(mCurrentEpisode, mCurrentLevel);
}

// Looks for the episode's own index rather than its place in the list; null when there is no such
// episode.
QuestEpisode* QuestGameModeState::currentEpisode() const
{
    for (const auto& episode : mProperties->getEpisodes())
        if (episode->mIndex == mCurrentEpisode)
            return episode.get();
    return nullptr;
}

// ---- load and unload ----

void QuestGameModeState::load()
{
    getMutex().lock();
    mCampaignCompleted = false;
    setQuestState(kLoading);
    mExtension = std::make_unique<QuestGamefieldExtension>();
    mShade = std::make_unique<ShadowEffect>();
    mShade->loadConfig(kShadeConfig);
    mCurrentLevel = mProperties->mCurrentLevel;
    mCurrentEpisode = mProperties->mCurrentEpisode;
    const QuestEpisode* episode = currentEpisode();
    // Only a quest never begun opens with the first episode's movie. update() counts the wait down
    // and then calls startEpisodeMovie(); in every other case the player lands in the book.
    if (episode && !episode->mMoviePlayed && mCurrentEpisode == 0 && mCurrentLevel == 0) {
        // The book waits behind the movie; without one the movie's own job loads the level.
        if (mBook)
            openBook();
        loadGamefieldResources();
        mWaitMovieTime = kWaitMovieSeconds;
        // Set after openBook() and loadGamefieldResources(), which both change the state
        // themselves, so that the wait is what update() finds.
        setQuestState(kWaitMovie);
        if (auto* states = StateHost::getSingletonPtr())
            states->stopMainTheme();
    } else {
        loadGamefieldResources();
        openBook();
    }
    loadLevelsStats();
    getMutex().unlock();
    setReady(true);
}

void QuestGameModeState::unload()
{
    if (!isReady())
        return;
    getMutex().lock();
    // Both saves come before anything is released: the progress is captured from the live
    // background, extension and action.
    saveProgress();
    saveLevelsStats();
    if (mBookLoaded) {
        std::lock_guard<std::mutex> lock(mBookMutex);
        const int state = getQuestState();
        // While the book's resources go, the state says kLoading, so that update() and render()
        // leave the book alone; a running movie keeps its state. The old state is put back
        // afterwards.
        if (state != kMovie)
            setQuestState(kLoading);
        mBook->unloadResources();
        mBookLoaded = false;
        setQuestState(state);
    }
    unloadGamefield();
    {
        std::lock_guard<std::mutex> lock(mBackSceneMutex);
        mBackScene.reset();
        mBackSceneInitialState.reset();
    }
    mNotice.reset();
    mExtension.reset();
    getMutex().unlock();
    setReady(false);
}

void QuestGameModeState::runJob(void (QuestGameModeState::*job)())
{
    VX::JobManager::getSingleton()->createJob(new VX::Function<QuestGameModeState>(this, job))->start();
}

// Loads the current level on a job; `mode` is explained at loadLevelAsync(). The loading flag goes
// up here and not in the job, because update() could otherwise see a finished movie before the job
// has begun and start the opening without a level.
void QuestGameModeState::runLevelJob(int mode)
{
    mLevelLoading.store(true, std::memory_order_release);
    VX::JobManager::getSingleton()
        ->createJob(new VX::Function1<int, QuestGameModeState>(this, &QuestGameModeState::loadLevelAsync, mode))
        ->start();
}

// Runs on the loading thread or on a job of its own. The resources are loaded once and kept until
// unload(), so later visits merely ask for the book to be shown.
void QuestGameModeState::openBook()
{
    if (!mBook) {
        // Without a book the current level is the choice.
        setQuestState(kLoading);
        loadLevelAsync(1);
        return;
    }
    setQuestState(kLoading);
    if (!mBookLoaded) {
        std::lock_guard<std::mutex> lock(mBookMutex);
        mBook->loadResources();
        mBookLoaded = true;
    }
    // Showing starts the shade and the theme and sets the windows: the main thread's next update
    // does it, so the frame never meets a half-shown book.
    mBookShowPending.store(true, std::memory_order_release);
}

// Does nothing once the resources are there, so each level job may call it. It takes the field
// lock itself, which is not recursive: a caller must not hold it.
void QuestGameModeState::loadGamefieldResources()
{
    if (mGamefieldLoaded)
        return;
    std::lock_guard<std::mutex> lock(mGamefieldMutex);
    const int state = getQuestState();
    // A movie keeps its state, so the main thread goes on treating it as one while this loads
    // behind it. Any other state is covered by kLoading and restored at the end.
    if (state != kMovie)
        setQuestState(kLoading);
    VX::VTimer timer;
    auto* states = StateHost::getSingletonPtr();
    mExtension->loadResources(states ? states->getTaskManager() : nullptr);
    VX::logMessage("@@@ Gamefield load resouces %f", timer.getElapsedSeconds());
    mAction->mMenuButton = mExtension->mMenuButtonWidget;
    mAction->mOptionsWindow = mExtension->mOptionsWnd.get();
    mGamefieldLoaded = true;
    setQuestState(state);
}

void QuestGameModeState::unloadGamefield()
{
    if (!mGamefieldLoaded)
        return;
    std::lock_guard<std::mutex> lock(mGamefieldMutex);
    const int state = getQuestState();
    setQuestState(kLoading);
    // The action only borrows these two from the extension, so they are cleared before the
    // extension releases them.
    mAction->mMenuButton = nullptr;
    mAction->mOptionsWindow = nullptr;
    mExtension->unloadLevel();
    mExtension->unloadResources();
    {
        // The background lock is taken inside the field lock. loadLevelAsync() nests them the same
        // way through prepareLevel(); the opposite order in one place could leave two threads
        // waiting for each other.
        std::lock_guard<std::mutex> scene(mBackSceneMutex);
        mExtension->mBackScene = nullptr;
        mBackScene.reset();
        mBackSceneInitialState.reset();
    }
    mGamefieldLoaded = false;
    setQuestState(state);
}

// The book's choice. `continueSaved` is only noted here; startLevel() acts on it once the level
// has been loaded.
void QuestGameModeState::startBookLevel(int episode, int level, bool continueSaved)
{
    mCurrentEpisode = episode;
    mCurrentLevel = level;
    mContinueSavedGame = continueSaved;
    startSelectedLevel();
}

void QuestGameModeState::startSelectedLevel()
{
    runLevelJob(1);
}

// `mode` says how the level comes in. 0 keeps the background as the last level left it and starts
// without a reveal; 1 resets the background and uncovers the shade; 2 resets it as well but loads
// behind the episode movie, where update() begins the opening when the movie ends.
void QuestGameModeState::loadLevelAsync(int mode)
{
    VX::logMessage("============ BEGIN loadLevelAsync ===============");
    // Before the lock below, because this call takes the same lock itself.
    loadGamefieldResources();
    {
        std::lock_guard<std::mutex> lock(mGamefieldMutex);
        restoreLevelDisplays();
        prepareLevel(mode > 0);
        // The field logged why a level is refused; the main thread takes the player back.
        mLevelRefused.store(!mExtension->loadLevel(levelResourceName(mCurrentEpisode, mCurrentLevel)),
                            std::memory_order_release);
        // The restart command and the game menu's other button are the mode's for every level.
        mExtension->mRestartCallback.reset(
            new VX::Function<QuestGameModeState>(this, &QuestGameModeState::restartLevel));
        mExtension->setOtherButton("BACK_TO_BOOK",
                                   new VX::Function<QuestGameModeState>(this, &QuestGameModeState::backToBook));
        // A refused level takes the other branch even behind a movie, since it is the pending
        // start that brings the main thread to refuseLoadedLevel().
        if (mode == 2 && !mLevelRefused.load(std::memory_order_acquire)) {
            setQuestState(kMovie);
        } else {
            // The level starts on the main thread: starting touches the interface and the scripts.
            mRevealOnStart = mode > 0;
            // Raised last: the release order makes the refusal and the reveal stored above visible
            // to the update that sees this flag.
            mLevelStartPending.store(true, std::memory_order_release);
        }
    }
    mLevelLoading.store(false, std::memory_order_release);
    VX::logMessage("============ END loadLevelAsync ===============");
}

// Brings background, sound and panel to a level's starting point, without starting it.
// `resetBackScene` is false when the next level goes on in the background as the last one left it.
void QuestGameModeState::prepareLevel(bool resetBackScene)
{
    // Before the lock below, since loading the background takes that lock itself. It also makes
    // sure that the state restored further down belongs to the scene now loaded.
    loadBackScene();
    mStatsShown = false;
    if (resetBackScene && mBackScene) {
        std::lock_guard<std::mutex> lock(mBackSceneMutex);
        // Everything that moves is stopped before the initial state goes back in, or a running
        // marker would overwrite it.
        mBackScene->stopMarkers(true, true);
        mBackScene->stop(true);
        if (mBackSceneInitialState)
            mBackSceneInitialState->restore(mBackScene.get());
    }
    mExtension->clearConcealableNodes();
    // The default wait before the field starts. With updates of 0.04 s it goes 0.06, 0.02, -0.02,
    // and the third one calls startField(). The level's start hook runs later and may replace it
    // through setBeforeGamefieldAppearDelay().
    mGamefieldAppearDelay = 0.1f;
    VolumeFades::setAmbientVolume(1.0f, 1.0f);
    mLevelMusicPlaying = true;
    // A script may have moved the panel for the last level through setScoresCaptionPos(), so each
    // level begins with it back at the origin.
    if (mExtension->mScoresPanel)
        if (AE::ISceneNode* panel = mExtension->mScoresPanel->getScene())
            panel->setPosition(VX::Vector2<float>(0.0f, 0.0f));
    // Still in the movie state means that this level opens its episode: the hint is set going now
    // and endBeginningEpisode() takes it away again.
    if (getQuestState() == kMovie && mBackScene)
        mBackScene->playMarker("episode_hint_appear", true);
}

void QuestGameModeState::restoreLevelDisplays()
{
    // Before the background may be replaced: the displays are nodes of it.
    std::lock_guard<std::mutex> lock(mBackSceneMutex);
    if (GameElementsManager* elements = mExtension ? levelElements(mExtension->mGameField) : nullptr)
        elements->restoreBackDisplays();
}

void QuestGameModeState::loadBackScene()
{
    const QuestLevel* level = currentLevel();
    if (!level || !level->mScene)
        return;
    const std::string& file = level->mScene->mBackScene;
    // Levels that share a background keep the loaded scene, and with it whatever the action part
    // changed there, unless prepareLevel() resets it.
    if (!mBackScene || mBackScene->getFileName() != file) {
        std::lock_guard<std::mutex> lock(mBackSceneMutex);
        // 1 marks the time of the replacement, during which the drawing methods leave the
        // background out; 4 at the end of this method says it is in place.
        mBackSceneState = 1;
        mBackSceneChanged = true;
        // The extension's pointer is borrowed, so it goes before the scene it points at, and is
        // set again only once the new scene has loaded.
        mExtension->mBackScene = nullptr;
        mBackScene.reset();
        mBackSceneInitialState.reset();
        mBackScene.reset(AE::loadScene(file.c_str()));
        if (mBackScene) {
            // The name is what tells a level whether its background is already there.
            mBackScene->setFileName(file);
            // Only the lights the scene names keep moving; the rest waits for the scripts' markers.
            if (AE::Marker* lights = mBackScene->findMarker("non_freeze_nodes"))
                lights->play(true);
            mExtension->mBackScene = mBackScene.get();
            mExtension->findNonFreezeNodes();
            // Taken before any level script has touched the new scene; this is what prepareLevel()
            // returns to when a level asks for a fresh background.
            mBackSceneInitialState = std::make_unique<ScenenodeSaveData>(mBackScene.get());
        }
    }
    mBackSceneState = 4;
}

// Without a shade nothing runs, so isShadeRunning() stays false and the requests waiting for it go
// through in the next handleRequests().
void QuestGameModeState::runShade(bool covering, float fromX, float fromY, float scale, float seconds)
{
    if (!mShade)
        return;
    mShade->setup(VX::Vector2<float>(fromX, fromY), VX::Vector2<float>(kCentre, kCentre), scale, seconds);
    if (covering)
        mShade->startCovering();
    else
        mShade->startUncovering();
}

bool QuestGameModeState::isShadeRunning() const
{
    return mShade && mShade->isRunning();
}

// Main thread only. The first level of an episode not yet opened passes here twice: the first call
// runs the opening and returns, the second, from endBeginningEpisode(), starts the level proper.
// The start hook is called both times and can tell them apart by the quest state.
void QuestGameModeState::startLevel(bool reveal)
{
    if (reveal)
        runShade(false, kCentre, kCentre, 1.0f, 0.6f);
    QuestEpisode* episode = currentEpisode();
    GameLuaState* scripts = levelScripts();
    const std::string startHook = VX::formatString("onStartLevel_%i_%i", int(mCurrentEpisode), int(mCurrentLevel));
    if (mCurrentLevel == 0 && episode && !episode->mMoviePlayed) {
        setQuestState(kBeginningEpisode);
        if (scripts)
            scripts->callFunction(VX::formatString("onStartLevel_%i_%i", int(mCurrentEpisode), 0));
        mBeginEpisodeTime = 0.0f;
        // Set at once, so that the second call goes past this branch instead of opening the
        // episode again.
        episode->mMoviePlayed = true;
        return;
    }
    mExtension->activate();
    if (scripts)
        scripts->callFunction(startHook);
    // Checked after the start hook, which may have set a delay of its own. The field stays hidden
    // until startField() clears this.
    if (mGamefieldAppearDelay > 0.0f && mExtension->mResourcesLoaded)
        mExtension->mGamefieldHidden = true;
    // Requests left from the level before would otherwise finish or leave this one in its first
    // frame.
    mLevelFinishRequest = mBackToBookRequest = false;
    mCompleteScriptPending = true;
    // The properties follow the level really started, so the profile's record and the next load()
    // come back to it.
    mProperties->mCurrentEpisode = mCurrentEpisode;
    mProperties->mCurrentLevel = mCurrentLevel;
    mBackSceneChanged = false;
    if (mContinueSavedGame) {
        // On success the saved game has set the state itself, field or action part, and setting
        // kGamefield below would undo the latter. If nothing could be loaded, the level begins
        // from its start.
        if (loadProgress() == 0) {
            mContinueSavedGame = false;
            return;
        }
    }
    setQuestState(kGamefield);
}

void QuestGameModeState::refuseLoadedLevel()
{
    // Not backToBook: that saves the level's progress, and a refused level has none.
    mBackToBookRequest = true;
    runShade(true, kCentre, kCentre, 1.0f, 0.6f);
    if (!mNotice)
        mNotice = std::make_unique<MessageWnd>();
    mNotice->show("level_refused");
}

void QuestGameModeState::startField()
{
    if (!mExtension->mResourcesLoaded)
        return;
    mExtension->mGamefieldHidden = false;
    mExtension->mPlaying = true;
    mExtension->mPaused = false;
    mExtension->showInterface();
    QuestLevel* level = currentLevel();
    // The hint comes up only for a level whose hint has not been shown before; that flag is kept
    // in the profile's record.
    mExtension->mShowLevelHint = !(level && level->mHintShown);
    mExtension->mCurrentQuestLevel = level;
    // Music and ambient sound are opposites: one at 1 means the other at 0. A script's earlier
    // setLevelMusicPlaying() decides which, and the change is immediate here.
    VolumeFades::setMusicVolume(mLevelMusicPlaying ? 1.0f : 0.0f, 0.0f);
    VolumeFades::setAmbientVolume(mLevelMusicPlaying ? 0.0f : 1.0f, 0.0f);
    mExtension->playGameplayMusic();
}

// ---- frames ----

void QuestGameModeState::update(float dt)
{
    if (!isAvailable())
        return;
    // If a job still holds the book, the flag stays up and the next update tries again, so the
    // main thread does not wait.
    if (mBookShowPending.load(std::memory_order_acquire) && mBookMutex.try_lock()) {
        mBookShowPending.store(false, std::memory_order_release);
        mBook->show();
        // Only from kLoading: behind the wait for the first movie the book is shown as well, but
        // the state has to stay kWaitMovie for the movie to follow.
        if (getQuestState() == kLoading)
            setQuestState(kBook);
        mBookMutex.unlock();
    }
    if (getQuestState() == kWaitMovie) {
        mWaitMovieTime -= dt;
        if (mWaitMovieTime < 0.0f) {
            setQuestState(kMovie);
            if (mBookLoaded)
                mBook->hide();
            startEpisodeMovie();
        }
        // Until the movie begins nothing else moves, not even the shade.
        return;
    }
    if (mLevelStartPending.load(std::memory_order_acquire) && mGamefieldMutex.try_lock()) {
        // Taken down before starting, so a level starts once for each job. The field lock makes
        // sure the job has let go of the level.
        mLevelStartPending.store(false, std::memory_order_release);
        if (mLevelRefused.load(std::memory_order_acquire))
            refuseLoadedLevel();
        else
            startLevel(mRevealOnStart);
        mGamefieldMutex.unlock();
    }
    float menus = 0.0f;
    if (mGamefieldLoaded && mGamefieldMutex.try_lock()) {
        menus = mExtension->getMenusAlpha();
        // Remembered for handleInput(), so that a click that closes the menu, or comes while it
        // fades, does not reach the action part behind it.
        mMenuWasUp = menus > 0.0f || (mExtension->mGameMenuWidget && mExtension->mGameMenuWidget->mShown);
        mGamefieldMutex.unlock();
    }
    // Game time slows as a menu fades in and stands still under a full one: at dt 0.02 and alpha
    // 0.25 the game gets 0.015, at alpha 1 nothing. The book, the opening and the shade use the
    // plain dt.
    const float d = (1.0f - menus) * dt;

    // Read once, after a pending start. One of the branches below runs per update at most, and a
    // state set inside it takes effect in the next.
    const int state = getQuestState();
    const bool sceneShown = state == kGamefield || state == kAction || state == kBeginningEpisode ||
                            (state == kLoading && mLoadingShown);
    if (mBackScene && sceneShown && mBackSceneMutex.try_lock()) {
        mExtension->updateFieldAppearance(d);
        mBackSceneMutex.unlock();
    }

    if (state == kBook && mBookLoaded && mBookMutex.try_lock()) {
        mBook->update(dt);
        mBookMutex.unlock();
    } else if (state == kGamefield && mGamefieldLoaded && mGamefieldMutex.try_lock()) {
        mLoadingShown = false;
        if (mGamefieldAppearDelay > 0.0f) {
            mGamefieldAppearDelay -= d;
            if (mGamefieldAppearDelay <= 0.0f)
                startField();
        }
        // Follows the field's alpha while the level is being played and stays at its last value
        // once the goal is reached. The action part then counts it down.
        if (!mExtension->isLevelGoalReached())
            mFieldAppearance = mExtension->mGamefieldAlpha;
        mExtension->update(d);
        GameField* field = mExtension->mGameField;
        // A lost level is not completed: its scripts would move the quest on.
        if (field && field->isLevelCompleted() && !mExtension->mLevelFailed && mCompleteScriptPending) {
            mCompleteScriptPending = false;
            if (GameLuaState* scripts = levelScripts())
                scripts->callFunction(
                    VX::formatString("onCompleteLevel_%i_%i", int(mCurrentEpisode), int(mCurrentLevel)));
        }
        if (mExtension->isLevelFinishDelayPassed())
            onLevelFinished();
        else if (mExtension->isLevelLostShown())
            onLevelLost();
        mGamefieldMutex.unlock();
    } else if (state == kAction && mGamefieldLoaded && mGamefieldMutex.try_lock()) {
        // From 1.0 this runs out in one second of game time, during which the background gets its
        // colour back.
        mFieldAppearance = std::max(mFieldAppearance - d, 0.0f);
        mAction->update(d);
        // Not during a scripted background change (state 0), which asks for the finish itself
        // below once its shade has closed, and not again while the request is waiting.
        if (mAction->isFinished() && mBackSceneState == 4 && !mLevelFinishRequest)
            finishLevel();
        mGamefieldMutex.unlock();
    } else if (state == kMovie) {
        // The opening needs the level that loads behind the movie.
        if (!isMoviePlaying() && !mLevelLoading.load(std::memory_order_acquire)) {
            setQuestState(kBeginningEpisode);
            mBeginEpisodeTime = 0.0f;
            if (GameLuaState* scripts = levelScripts())
                scripts->callFunction(
                    VX::formatString("onStartLevel_%i_%i", int(mCurrentEpisode), int(mCurrentLevel)));
        }
    } else if (state == kBeginningEpisode && mGamefieldLoaded && mGamefieldMutex.try_lock()) {
        mBeginEpisodeTime += dt;
        if (mBeginEpisodeTime > kOpeningSeconds)
            endBeginningEpisode();
        mGamefieldMutex.unlock();
    }

    if (mShade)
        mShade->update(dt);
    handleRequests();
    // changeQuestBack() set this state and started the shade; now that it has closed, the level
    // counts as finished. The request is served by the next update, which also leaves state 0.
    if (mBackSceneState == 0 && !isShadeRunning()) {
        if (!mScriptedMovie.empty())
            playMovie(mScriptedMovie);
        mLevelFinishRequest = true;
    }
}

void QuestGameModeState::handleRequests()
{
    // Requests wait for the shade to come to rest, so that what they replace is changed under a
    // closed shade. One of them is served per call, leaving first, then finishing, then video.
    if (!(mLevelFinishRequest || mBackToBookRequest || mVideoRequest || mVideoPlaying) || isShadeRunning())
        return;
    if (mBackToBookRequest) {
        mExtension->hideInterfaceForcibly();
        mBackToBookRequest = false;
        if (mBook) {
            setQuestState(kLoading);
            runJob(&QuestGameModeState::openBook);
        } else if (auto* states = StateHost::getSingletonPtr()) {
            states->setState("MainMenu");
        }
    } else if (mLevelFinishRequest && !mVideoRequest) {
        completeLevel();
        // The flag was down when this branch was chosen, so finding it up means that completing
        // the level asked for the book.
        if (mBackToBookRequest) {
            mLevelFinishRequest = mBackToBookRequest = false;
            mScriptedMovie.clear();
            mBackSceneState = 4;
            if (mBook) {
                setQuestState(kLoading);
                runJob(&QuestGameModeState::openBook);
                // The book comes out of a clear shade, not out of the black of the run just begun.
                if (mShade && mShade->getSprite())
                    mShade->createSprite();
            } else if (auto* states = StateHost::getSingletonPtr()) {
                states->setState("MainMenu");
            }
        } else if (mCampaignCompleted) {
            // The main menu follows; the finished quest's last level is not loaded again meanwhile.
            mLevelFinishRequest = false;
        } else if (getQuestState() == kGamefield || getQuestState() == kAction) {
            // Keeps the background on screen while the next level loads; the first update of the
            // field clears it.
            mLoadingShown = true;
            setQuestState(kLoading);
            // Read before the state is set to 4. After a scripted change it is 0, so the next
            // level gets a reset background and a reveal; after a plain finish it is 4 and the
            // level goes on in the same picture.
            const bool reset = mBackSceneState != 4;
            mBackSceneState = 4;
            mLevelFinishRequest = false;
            // Raised before the job exists, for the same reason as in runLevelJob();
            // loadLevelAsync() lowers it at its end.
            mLevelLoading.store(true, std::memory_order_release);
            VX::JobManager::getSingleton()
                ->createJob(new VX::Function1<bool, QuestGameModeState>(this, &QuestGameModeState::nextLevelJob, reset))
                ->start();
        } else {
            mLevelFinishRequest = false;
        }
    } else if (mVideoRequest) {
        // The video's steps over several updates: playVideo() closes the shade, this branch starts
        // the film and asks for the finish, the next update completes the level and queues the
        // following one, and the last branch opens the shade once no film is playing.
        mVideoRequest = false;
        mVideoPlaying = true;
        playMovie(mVideoName);
        VolumeFades::setMusicVolume(1.0f, 0.0f);
        VolumeFades::setAmbientVolume(1.0f, 0.0f);
        finishLevel();
    } else if (mVideoPlaying && !isMoviePlaying()) {
        runShade(false, kCentre, kCentre, 1.0f, 0.6f);
        mVideoPlaying = false;
    }
}

// Moves on by one level or to the next episode's first: in an episode of five levels, (0, 4)
// becomes (1, 0). After the quest's last level the position stays and the same level is loaded.
void QuestGameModeState::nextLevelJob(bool resetBackScene)
{
    if (mProperties->getLevel(mCurrentEpisode, mCurrentLevel + 1)) {
        mCurrentLevel = mCurrentLevel + 1;
    } else if (mProperties->getLevel(mCurrentEpisode + 1, 0)) {
        mCurrentEpisode = mCurrentEpisode + 1;
        mCurrentLevel = 0;
    }
    loadLevelAsync(resetBackScene ? 1 : 0);
}

void QuestGameModeState::onLevelFinished()
{
    // Called every frame once the finish delay has passed, so the shown flag makes the result
    // count once. An open menu postpones it.
    if (mStatsShown || mExtension->getMenusAlpha() > 0.001f)
        return;
    const QuestLevel* level = currentLevel();
    // Copied before setCurrentLevelStats() below overwrites them, so the window can compare the
    // new result with the old record.
    const std::int32_t previousBest = level ? level->mStats.mBestPointsCount : 0;
    const VX::WString previousPlayer = level ? level->mStats.mBestPlayerName : VX::WString();
    if (const GameField* field = mExtension->mGameField; field && !mExtension->mLevelFailed)
        FieldProfileLink::levelWon(*field);
    // The result is the final score: the end's comets (what was left of the limits) have added
    // their points since the sequence took the result. A won level earns the stars its file's
    // targets give that score; a lost one none.
    LevelStats& result = mExtension->mLevelStats;
    if (const GameField* field = mExtension->mGameField)
        result.mPointsCount = std::int32_t(std::min<std::uint32_t>(field->mGamePoints, std::numeric_limits<std::int32_t>::max()));
    const GamefieldScoresPanel* panel = mExtension->mScoresPanel;
    result.mStarsCount = panel && !mExtension->mLevelFailed ? panel->starsReached(result.mPointsCount) : 0;
    setCurrentLevelStats(result);
    mStatsShown = true;
    StatsWindow* window = mExtension->mStatsWindow.get();
    if (!window) {
        // Without a UI (headless) there is no window to continue from.
        enterActionState();
        return;
    }
    // The level's own record is shown where there is one, since it now holds this result together
    // with the best ones.
    window->setLevelStats(level ? level->mStats : mExtension->mLevelStats, previousBest, previousPlayer);
    window->setCloseCallback(new VX::Function<QuestGameModeState>(this, &QuestGameModeState::enterActionState));
    mExtension->showStatsWindow();
}

void QuestGameModeState::onLevelLost()
{
    // Called every frame while the loss is shown; the raised request and the running shade keep it
    // from leaving twice.
    if (mBackToBookRequest || isShadeRunning() || mExtension->getMenusAlpha() > 0.001f)
        return;
    // Nothing to continue: the book offers the level again from its start.
    deleteLostLevelProgress();
    leaveForBook();
}

void QuestGameModeState::setCurrentLevelStats(const LevelStats& stats)
{
    QuestLevel* level = currentLevel();
    if (!level) {
        VX::logMessage("ERROR: Can't get level %i in episode %i for setCurrentLevelStats", mCurrentLevel + 1,
                       mCurrentEpisode + 1);
        return;
    }
    LevelStats& record = level->mStats;
    record.mPointsCount = stats.mPointsCount;
    record.mStarsCount = stats.mStarsCount;
    record.mTimeCount = stats.mTimeCount;
    record.mStepsCount = stats.mStepsCount;
    // Best stars and best points are kept apart, each rising on its own.
    record.mBestStarsCount = std::max(record.mBestStarsCount, stats.mStarsCount);
    // Strictly greater, so an equal score leaves the record with whoever set it first: at a best
    // of 5000, another player's 5000 changes nothing and 5001 takes the name.
    if (stats.mPointsCount > record.mBestPointsCount) {
        record.mBestPointsCount = stats.mPointsCount;
        auto* profiles = GameProperties::getSingletonPtr();
        record.mBestPlayerName = profiles ? profiles->getCurrentProfileName() : VX::WString();
    }
}

// Reached when the statistics window closes, when a saved action part is loaded, and directly
// where there is no window. The snapshot is taken before start(), so it shows the background
// before the action part has changed it.
void QuestGameModeState::enterActionState()
{
    setQuestState(kAction);
    if (mBackScene)
        mBackSceneStateOnActionStateStart = std::make_unique<ScenenodeSaveData>(mBackScene.get());
    VolumeFades::setAmbientVolume(1.0f, 1.0f);
    mAction->start(mCurrentEpisode, mCurrentLevel);
}

// Only asks for the finish and clears the screen. The completing and the next level are handled by
// handleRequests() in a later call, when no shade is running.
void QuestGameModeState::finishLevel()
{
    mLevelFinishRequest = true;
    if (auto* sounds = VX::SoundManager::getSingletonPtr())
        sounds->stopMusic();
    if (mExtension->mOptionsWnd && mExtension->mOptionsWnd->getWidget())
        mExtension->mOptionsWnd->getWidget()->hide();
    if (mExtension->mGameMenuWidget)
        mExtension->mGameMenuWidget->hide();
    if (mExtension->mStatsWindow)
        mExtension->mStatsWindow->hideForcibly();
}

// Moves the position in the properties, which the profile remembers, but not the mode's own, which
// nextLevelJob() advances. It is moved before the profile is saved, so a player who quits now
// comes back to the next level. The saved game goes last, as it belongs to the level just
// finished.
void QuestGameModeState::completeLevel()
{
    const int episode = mCurrentEpisode;
    const int level = mCurrentLevel;
    mProperties->completeLevel(episode, level);
    if (mProperties->getLevel(episode, level + 1)) {
        mProperties->mCurrentLevel = level + 1;
    } else if (mProperties->getLevel(episode + 1, 0)) {
        mProperties->mCurrentEpisode = episode + 1;
        mProperties->mCurrentLevel = 0;
    }
    if (auto* profiles = GameProperties::getSingletonPtr())
        profiles->saveAll();
    saveLevelsStats();
    deleteProgress();
}

// The level is saved while it is still whole, before leaveForBook() hides its interface.
void QuestGameModeState::backToBook()
{
    saveProgress();
    leaveForBook();
}

// The way out shared by the menu's button and a lost level. It saves nothing itself, because a
// lost level must not leave a saved game; handleRequests() opens the book, or the main menu
// without one, once the shade has closed.
void QuestGameModeState::leaveForBook()
{
    mBackToBookRequest = true;
    mCompleteScriptPending = true;
    runShade(true, kCentre, kCentre, 1.0f, 0.6f);
    mExtension->hideInterfaceForcibly();
    if (auto* sounds = VX::SoundManager::getSingletonPtr())
        sounds->stopMusic();
    if (mExtension->mStatsWindow)
        mExtension->mStatsWindow->hideForcibly();
    VolumeFades::setMusicVolume(0.0f, 1.0f);
}

// The flag has to be up before the state host is asked for the menu: handleRequests() looks at it
// after completing the level, and would otherwise load another one.
void QuestGameModeState::campaignCompleted()
{
    mCampaignCompleted = true;
    if (GameAchievements* achievements = GameAchievements::getSingletonPtr())
        if (Achievement* record = achievements->get(GameAchievements::kCampaignComplete))
            record->addProgress(1);
    if (auto* states = StateHost::getSingletonPtr())
        states->setState("MainMenu");
}

// Runs straight through without a job or a shade, and only from the field or the action part. The
// background's name has not changed, so the scene stays loaded and prepareLevel(true) returns it
// to its initial state, undoing the action part's changes.
void QuestGameModeState::restartLevel()
{
    const int state = getQuestState();
    if (state != kGamefield && state != kAction)
        return;
    setQuestState(kGamefield);
    VolumeFades::setMusicVolume(0.0f, 1.0f);
    restoreLevelDisplays();
    loadBackScene();
    mExtension->loadLevel(levelResourceName(mCurrentEpisode, mCurrentLevel));
    prepareLevel(true);
    startLevel(false);
}

// True only if the player accepted the film, for which play() answers 0. Without a player no film
// runs, and isMoviePlaying() says so too, so nothing waits for one.
bool QuestGameModeState::playMovie(const std::string& name)
{
    auto* player = VX::VideoPlayer::getSingletonPtr();
    return player && player->play(name) == 0;
}

bool QuestGameModeState::isMoviePlaying() const
{
    auto* player = VX::VideoPlayer::getSingletonPtr();
    return player && player->getCount() != 0;
}

void QuestGameModeState::startEpisodeMovie()
{
    QuestEpisode* episode = currentEpisode();
    if (!episode || episode->mMovie.empty())
        return;
    // The job is queued before the film begins: this raises the loading flag, which holds the end
    // of the movie back until the level is there.
    runLevelJob(2);
    playMovie(episode->mMovie);
    VolumeFades::setMusicVolume(1.0f, 0.0f);
    VolumeFades::setAmbientVolume(1.0f, 0.0f);
    // Already counts as opened, so that startLevel() after the opening goes on to the field.
    episode->mMoviePlayed = true;
}

// Called when the opening's time is up or the player has clicked. The appearing hint is brought to
// its end first, in case the click came while it was still running.
void QuestGameModeState::endBeginningEpisode()
{
    if (mBackScene) {
        if (AE::Marker* appear = mBackScene->findMarker("episode_hint_appear"))
            appear->finish();
        mBackScene->playMarker("episode_hint_disappear", true);
    }
    // The level's start hook asks whether the opening runs: not any more.
    setQuestState(kGamefield);
    startLevel(false);
}

// Movie, book and loading states get nothing from here. Escape is dropped for a frame in which a
// job holds the field.
void QuestGameModeState::handleInput(const InputSnapshot& input)
{
    const int state = getQuestState();
    // Escape opens and closes the game menu in the field and in the action part alike.
    if ((state == kGamefield || state == kAction) && input.keyPressed == VX::VK_ESCAPE && mGamefieldLoaded &&
        mGamefieldMutex.try_lock()) {
        mExtension->escapePressed();
        mGamefieldMutex.unlock();
    }
    switch (state) {
    case kGamefield:
        mExtension->handleInput(input);
        break;
    case kAction:
        // Both tests are needed: the first covers a menu still fading or closed since the last
        // update, the second one opened by the Escape handled just above.
        if (!mMenuWasUp && !(mExtension->mGameMenuWidget && mExtension->mGameMenuWidget->mShown))
            mAction->handleInput(input);
        break;
    case kBeginningEpisode:
        // The opening ends in the next frame.
        if (input.leftPressed)
            mBeginEpisodeTime = 30.0f;
        break;
    default:
        break;
    }
}

void QuestGameModeState::onDeviceReset()
{
    // A level job holds the lock while it replaces the background; its field takes the picture
    // again as it settles.
    if (!mGamefieldLoaded || !mGamefieldMutex.try_lock())
        return;
    mExtension->redrawAfterDeviceReset();
    mGamefieldMutex.unlock();
}

// Brings up the game menu when the window loses the focus during the field. A menu already visible
// is left as it is, and without one nothing is paused, since the player would have no way to go
// on.
void QuestGameModeState::pauseOnDeactivate()
{
    if (getQuestState() != kGamefield || !mExtension)
        return;
    if (mExtension->mGameMenuWidget && mExtension->getMenusAlpha() > 0.001f)
        return;
    if (mExtension->mGameMenuWidget) {
        mExtension->mGameMenuWidget->show();
        if (mExtension->mResourcesLoaded) {
            mExtension->mPlaying = false;
            mExtension->mPaused = true;
        }
    }
}

// ---- drawing ----

void QuestGameModeState::render()
{
    if (!isAvailable())
        return;
    // A part whose lock is held by a job is left out of this frame, and only the shade is drawn.
    const int state = getQuestState();
    if (state == kBook && mBookLoaded && mBookMutex.try_lock()) {
        mBook->render();
        mBookMutex.unlock();
    } else if (state == kGamefield && mGamefieldLoaded && mGamefieldMutex.try_lock()) {
        drawGamefieldState();
        mGamefieldMutex.unlock();
    } else if (state == kAction && mGamefieldLoaded && mGamefieldMutex.try_lock()) {
        drawActionState();
        mGamefieldMutex.unlock();
    } else if ((state == kBeginningEpisode || (state == kLoading && mLoadingShown)) && mBackScene &&
               mBackSceneMutex.try_lock()) {
        // The opening and the loading between two levels show the background alone, so its own
        // lock is enough and the field may be loading meanwhile.
        AE::drawScene(mBackScene.get());
        mBackSceneMutex.unlock();
    }
    // Last, so that it covers everything drawn above.
    if (mShade && mShade->getSprite())
        mShade->draw();
}

void QuestGameModeState::drawGamefieldState()
{
    // A mask drawn before may have left its stencil test on, which would hide the field.
    if (VX::RenderSystem* render = VX::RenderSystem::getSingletonPtr()) {
        render->flush();
        render->disableStencil();
    }
    mExtension->updateConcealableNodes();
    if (mBackScene && mBackSceneState != 1) {
        // The extension draws the far layer by this value, so it is handed over first.
        mExtension->mFieldAppearance = mFieldAppearance;
        mExtension->renderGrayscaleField();
    }
    mExtension->render();
    // The background is drawn in slices around the overlay: 0 to 1 lies over the field but under
    // the overlay, and what is below 0 lies over the overlay but under the interface. Changing the
    // order of these calls changes what hides what.
    if (mBackScene)
        AE::drawSceneRange(mBackScene.get(), 0.0f, 1.0f);
    mExtension->renderOverlay();
    mExtension->renderDebugInfo();
    if (mBackScene)
        AE::drawSceneRange(mBackScene.get(), -1000000.0f, 0.0f);
    mExtension->renderInterface();
}

void QuestGameModeState::drawActionState()
{
    // A scripted camera change flies the background under the shade's view; the lock keeps
    // whatever the background draws (its cached picture, scene cameras) from taking it back.
    VX::RenderSystem* render = VX::RenderSystem::getSingletonPtr();
    // State 0 is the scripted change begun by changeQuestBack(). The view is set and locked for
    // the background alone and given back before the action's own parts are drawn.
    const bool flight = mBackSceneState == 0 && render;
    if (flight) {
        render->setView(mShade ? mShade->getView() : VX::RenderView());
        render->mViewLocked = true;
    }
    if (mBackScene && mBackSceneState != 1) {
        // The far layer regains its colour as the field's appearance runs out.
        mExtension->mFieldAppearance = mFieldAppearance;
        mExtension->renderGrayscaleField();
        // One range takes in both slices of the field's drawing, as there is no field or overlay
        // to put between them.
        AE::drawSceneRange(mBackScene.get(), std::numeric_limits<float>::lowest(), 1.0f);
    }
    // The action's hints and buttons and the statistics window stay where the player left them.
    if (flight) {
        render->mViewLocked = false;
        render->setView(VX::RenderView());
    }
    mAction->draw();
    if (StatsWindow* window = mExtension->mStatsWindow.get(); window && window->getWidget())
        window->getWidget()->render(true);
    // The extension's menu button, and the game menu and options it opens, draw only when drawn
    // by hand (the UI manager leaves them out): without this the action part's Menu never shows.
    mExtension->renderMenuButton();
    VX::UIWidget* options = mExtension->mOptionsWnd ? mExtension->mOptionsWnd->getWidget() : nullptr;
    // Either may be missing, and one that has faded out is skipped.
    for (VX::UIWidget* menu : {mExtension->mGameMenuWidget, options})
        if (menu && !BasicGameFieldExtension::hasFadedOut(menu))
            menu->render(true);
}

// ---- files ----

int QuestGameModeState::saveProgress()
{
    // 1 means that nothing was written: outside the field and the action part there is no level to
    // save, and an earlier saved game stays as it is.
    const int state = getQuestState();
    if (state != kGamefield && state != kAction)
        return 1;
    if (state == kGamefield && mExtension && mExtension->mLevelFailed) {
        // A lost level has nothing to go on with; its saved game would resume it as if unlost.
        deleteLostLevelProgress();
        return 1;
    }
    SaveGameOutputSerializer archive;
    archive.appendRoot();
    ProgressRecord record(*this);
    archive.saveObject(kProgressNode, record);
    return archive.save(progressFileName());
}

// Returns 0 once a saved game has been applied, 1 when there is none for the current level or it
// cannot be read. The level is checked first, because applying the record changes the live
// background and state at once and could not be taken back.
int QuestGameModeState::loadProgress()
{
    if (!hasSavedProgress(mCurrentEpisode, mCurrentLevel))
        return 1;
    SaveGameInputSerializer archive;
    if (archive.load(progressFileName(), kProgressNode) != 0)
        return 1;
    ProgressRecord record(*this);
    archive.loadObject(kProgressNode, record);
    // A level that does not read whole is kept aside before the next save takes its name.
    archive.rejectIfDamaged();
    return 0;
}

// True also when there is no file at all: only a file that exists but was rejected or cannot be
// read counts as a failure. The argument is ignored, since a profile has one file for all its
// levels.
bool QuestGameModeState::checkSavedGame(int)
{
    SaveGameInputSerializer archive;
    const int result = archive.load(progressFileName(), kProgressNode);
    if (result != kSaveGameRejected && result != kSaveGameUnreadable)
        return true;
    // The player is told next that a copy is kept.
    keepNotedSaveFileAside(progressFileName());
    return false;
}

void QuestGameModeState::deleteProgress()
{
    removeSaveGameFile(progressFileName());
}

void QuestGameModeState::deleteLostLevelProgress()
{
    // Another level's saved game is the player's still.
    if (hasSavedProgress(mCurrentEpisode, mCurrentLevel))
        deleteProgress();
}

// Reads only the two numbers through ProgressChecker, so asking does not disturb the level being
// played. False for a missing or unreadable file.
bool QuestGameModeState::hasSavedProgress(int episode, int level)
{
    SaveGameInputSerializer archive;
    if (archive.load(progressFileName(), kProgressNode) != 0)
        return false;
    ProgressChecker checker;
    if (archive.loadObject(kProgressNode, checker) != 0)
        return false;
    return checker.mEpisode == episode && checker.mLevel == level;
}

// Writes an entry for every level, played or not. The file is shared by the profiles, which is why
// each best result carries the name of its player.
void QuestGameModeState::saveLevelsStats()
{
    if (!mProperties)
        return;
    QuestLevelsStatsDef def;
    for (const auto& episode : mProperties->getEpisodes()) {
        // Scenes are counted within the episode and levels within the scene: with scenes of three
        // and two levels, the episode's fifth level is scene 1, level 1. loadLevelsStats() counts
        // the same way, and the two have to stay alike for the entries to be found.
        int s = 0;
        for (const auto& scene : episode->mScenes) {
            int l = 0;
            for (const auto& level : scene->mLevels) {
                LevelStatsDef entry;
                entry.mEpisodeId = episode->mIndex;
                entry.mQuestSceneId = s;
                entry.mQuestLevelId = l++;
                entry.mBestPointsCount = level->mStats.mBestPointsCount;
                entry.mBestProfileName = level->mStats.mBestPlayerName;
                def.mLevelStatsDef.push_back(entry);
            }
            ++s;
        }
    }
    SaveGameOutputSerializer archive;
    archive.appendRoot();
    LevelsStatsWrapper wrapper(def);
    archive.saveObject(kStatsNode, wrapper);
    archive.save(kLevelsStatsFile);
}

void QuestGameModeState::loadLevelsStats()
{
    if (!mProperties)
        return;
    QuestLevelsStatsDef def;
    LevelsStatsWrapper wrapper(def);
    SaveGameInputSerializer archive;
    // Only an absent file ends here. From a damaged one the entries that could be read are still
    // used.
    if (archive.loadRecord(kLevelsStatsFile, kStatsNode, wrapper) == kSaveGameAbsent)
        return;
    // By the level each entry names: a left-out entry costs only its own level.
    std::map<std::tuple<int, int, int>, const LevelStatsDef*> byLevel;
    // Should two entries name the same level, the first one stays, as emplace() does not replace.
    // The map points into the vector, which must not change from here on.
    for (const LevelStatsDef& entry : def.mLevelStatsDef)
        byLevel.emplace(std::tuple(entry.mEpisodeId, entry.mQuestSceneId, entry.mQuestLevelId), &entry);
    bool allFound = true;
    auto* profiles = GameProperties::getSingletonPtr();
    const VX::WString player = profiles ? profiles->getCurrentProfileName() : VX::WString();
    for (const auto& episode : mProperties->getEpisodes()) {
        int s = 0;
        for (const auto& scene : episode->mScenes) {
            int l = 0;
            for (const auto& level : scene->mLevels) {
                // The level counter moves on in the lookup itself, so a level without an entry
                // does not shift the ones after it. Such a level keeps the statistics it has.
                const auto found = byLevel.find(std::tuple(episode->mIndex, s, l++));
                if (found == byLevel.end()) {
                    allFound = false;
                    continue;
                }
                const LevelStatsDef* entry = found->second;
                // Points and name are taken over whoever set them, but the stars only for a
                // completed level whose best belongs to the current profile. With targets 1000,
                // 2000 and 3000, its 2500 points bring at least 2 stars, and a higher number
                // already there stays.
                level->mStats.mBestPointsCount = entry->mBestPointsCount;
                level->mStats.mBestPlayerName = entry->mBestProfileName;
                // The file keeps the best points alone: the book's stars of the player's own best
                // are what those points earn.
                if (entry->mBestPointsCount > 0 && level->mCompleted && entry->mBestProfileName == player)
                    level->mStats.mBestStarsCount =
                        std::max(level->mStats.mBestStarsCount,
                                 starsEarned(levelResourceName(episode->mIndex, level->mIndex), entry->mBestPointsCount));
            }
            ++s;
        }
    }
    if (!allFound)
        VX::logMessage("[SAVEGAME SERIALIZATION] Error during loading Quest Levels Stats");
}

bool QuestGameModeState::checkBestResults()
{
    QuestLevelsStatsDef def;
    LevelsStatsWrapper wrapper(def);
    SaveGameInputSerializer archive;
    // A damaged file stays where it is: the book reads what is legible of it, and the next save
    // keeps it aside before writing its name.
    const int result = archive.loadRecord(kLevelsStatsFile, kStatsNode, wrapper);
    return result == kSaveGameRead || result == kSaveGameAbsent;
}

// ---- the scripts' side ----

QuestTrigger* QuestGameModeState::findTrigger(int id)
{
    // Null when there is no current level or none of its triggers has this id.
    QuestLevel* level = currentLevel();
    if (!level)
        return nullptr;
    for (const auto& trigger : level->mTriggers)
        if (trigger->getId() == id)
            return trigger.get();
    return nullptr;
}

// The scripts give paths only; they are looked up in the background loaded at this moment, so the
// call belongs to a level that has started.
void QuestGameModeState::addItemSlot(const std::string& itemPath, const std::string& panelPath)
{
    mAction->addItemSlot(mBackScene.get(), itemPath, panelPath);
}

// Only notes the film and closes the shade. handleRequests() plays it when the shade is shut, and
// ends the level with it.
void QuestGameModeState::playVideo(const std::string& movie)
{
    mVideoRequest = true;
    mVideoName = movie;
    fadeSounds(0.0f, 0.8f);
    runShade(true, kCentre, kCentre, 1.0f, 0.6f);
}

// Ends the level by a move into the next background. State 0 makes update() ask for the finish as
// soon as the shade has closed, and the level that follows gets its background reset.
void QuestGameModeState::changeQuestBack(float x, float y)
{
    mBackSceneState = 0;
    if (mExtension->mMenuButtonWidget)
        mExtension->mMenuButtonWidget->hide();
    // A negative x means no particular point: a plain fade from the centre in 0.6 s. Otherwise the
    // shade closes from (x, y) at scale 1.3 in 0.8 s, with the camera's sound.
    if (x < 0.0f) {
        runShade(true, kCentre, kCentre, 1.0f, 0.6f);
    } else {
        runShade(true, x, y, 1.3f, 0.8f);
        if (auto* sounds = VX::SoundManager::getSingletonPtr())
            sounds->playSound("camera_forward_sound");
    }
    mScriptedMovie.clear();
    fadeSounds(0.0f, 1.0f);
}

// Meant for a level's start hook, which runs after prepareLevel() has set the default and before
// startLevel() decides whether to hide the field. A positive delay also holds the game until
// startField() sets it going.
void QuestGameModeState::setBeforeGamefieldAppearDelay(float seconds)
{
    mGamefieldAppearDelay = seconds;
    if (seconds > 0.0f && mExtension && mExtension->mResourcesLoaded) {
        mExtension->mPlaying = false;
        mExtension->mPaused = true;
    }
}

void QuestGameModeState::setLevelFinishDelay(float seconds)
{
    if (mExtension)
        mExtension->setLevelEndDelay(seconds);
}

// In the field's appearance phase 3 the two volumes cross over in 16 seconds. At other times the
// wish is only stored, and startField() applies it when the field begins.
void QuestGameModeState::setLevelMusicPlaying(bool playing)
{
    const GameField* field = mExtension ? mExtension->mGameField : nullptr;
    if (field && field->mAppearancePhase == 3) {
        VolumeFades::setAmbientVolume(playing ? 0.0f : 1.0f, 16.0f);
        VolumeFades::setMusicVolume(playing ? 1.0f : 0.0f, 16.0f);
    }
    mLevelMusicPlaying = playing;
}

void QuestGameModeState::addConcealableNode(AE::ISceneNode* node)
{
    if (mExtension)
        mExtension->addConcealableNode(node);
}

// Holds for the current level only, since prepareLevel() puts the panel back to the origin.
void QuestGameModeState::setScoresCaptionPos(float x, float y)
{
    if (mExtension && mExtension->mScoresPanel)
        if (AE::ISceneNode* panel = mExtension->mScoresPanel->getScene())
            panel->setPosition(VX::Vector2<float>(x, y));
}

GameLuaState* QuestGameModeState::getScripts()
{
    return mAction ? mAction->getScripts() : nullptr;
}

// Tells the scripts which level is current before handing them out. The level hooks are called
// through this one and not through getScripts(), so that they run with the right level set.
GameLuaState* QuestGameModeState::levelScripts()
{
    GameLuaState* scripts = getScripts();
    if (scripts)
        scripts->setLevel(levelResourceName(mCurrentEpisode, mCurrentLevel));
    return scripts;
}

// ---- the profile's record ----

void QuestGameModeState::getQuestProgress(QuestPropertiesDef& progress)
{
    progress.mLastEpisode = mProperties->mCurrentEpisode;
    progress.mLastLevel = mProperties->mCurrentLevel;
    // Cleared first, so that a record used before does not grow. The lists are filled in the
    // quest's own order, because setQuestProgress() matches them by place and not by name.
    progress.mQuestEpisodeDef.clear();
    for (const auto& episode : mProperties->getEpisodes()) {
        QuestEpisodeDef e;
        e.mEpisodeCompleted = episode->mCompleted;
        e.mEpisodeEnabled = episode->mEnabled;
        e.mEpisodeMoviePlayed = episode->mMoviePlayed;
        for (const auto& scene : episode->mScenes) {
            QuestSceneDef s;
            for (const auto& level : scene->mLevels) {
                QuestLevelDef l;
                l.mLevelEnabled = level->mEnabled;
                l.mLevelCompleted = level->mCompleted;
                l.mHintWasShown = level->mHintShown;
                s.mQuestLevelDef.push_back(l);
            }
            e.mQuestSceneDef.push_back(std::move(s));
        }
        progress.mQuestEpisodeDef.push_back(std::move(e));
    }
}

// The counterpart of getQuestProgress(). What the quest has beyond the record keeps its present
// values, and what the record has beyond the quest is ignored: two saved levels against a scene of
// three leave the third as it was.
void QuestGameModeState::setQuestProgress(const QuestPropertiesDef& progress)
{
    mProperties->mCurrentEpisode = progress.mLastEpisode;
    mProperties->mCurrentLevel = progress.mLastLevel;
    const auto& episodes = mProperties->getEpisodes();
    for (std::size_t e = 0; e < episodes.size() && e < progress.mQuestEpisodeDef.size(); ++e) {
        const QuestEpisodeDef& from = progress.mQuestEpisodeDef[e];
        QuestEpisode& episode = *episodes[e];
        episode.mCompleted = from.mEpisodeCompleted;
        episode.mEnabled = from.mEpisodeEnabled;
        episode.mMoviePlayed = from.mEpisodeMoviePlayed;
        for (std::size_t s = 0; s < episode.mScenes.size() && s < from.mQuestSceneDef.size(); ++s) {
            const auto& levels = from.mQuestSceneDef[s].mQuestLevelDef;
            auto& live = episode.mScenes[s]->mLevels;
            for (std::size_t l = 0; l < live.size() && l < levels.size(); ++l) {
                live[l]->mEnabled = levels[l].mLevelEnabled;
                live[l]->mCompleted = levels[l].mLevelCompleted;
                live[l]->mHintShown = levels[l].mHintWasShown;
            }
        }
    }
    // A position outside this quest starts it over.
    if (!mProperties->getLevel(mProperties->mCurrentEpisode, mProperties->mCurrentLevel)) {
        mProperties->mCurrentEpisode = 0;
        mProperties->mCurrentLevel = 0;
    }
}

void QuestGameModeState::resetQuestProgress()
{
    mProperties->resetProgress();
}
