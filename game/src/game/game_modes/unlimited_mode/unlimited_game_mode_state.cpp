/*
 * Runs one endless game at a time, with a table row supplying the chosen variant's background,
 * level, save name and profile flags. load() builds the extension, starts a fresh level and then,
 * if asked, lays the saved game over it; update() and render() drive the extension each frame;
 * unload() saves a game that has not ended and takes everything down. Saving and loading pass
 * through an archive that calls back into save() and load(). The variant has to be chosen before
 * load(), because the save file name follows it.
 */
#include "game/game_modes/unlimited_mode/unlimited_game_mode_state.h"

#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "core/function.h"
#include "core/log_system.h"
#include "core/string_utils.h"
#include "game/game_field/chip_def.h"
#include "game/game_elements/core/game_elements_manager.h"
#include "game/game_field/controller_save_data.h"
#include "game/game_field/game_field.h"
#include "game/game_field/swap_field_controller.h"
#include "game/game_modes/basic_gamefield_extension/gamefield_scores_panel.h"
#include "game/game_modes/basic_gamefield_extension/stats_window.h"
#include "game/game_modes/unlimited_mode/endless_modes.h"
#include "game/game_modes/unlimited_mode/unlimited_gamefield_extension.h"
#include "game/states/state_host.h"
#include "game/states/volume_fades.h"
#include "game/windows/options_window.h"
#include "game/profiles_system/game_properties.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"
#include "game/save_game/unusable_save_files.h"
#include "ui/ui_widget.h"

#include <algorithm>
#include <vector>

namespace {

// Null without a GameProperties instance; callers then skip the profile flags and the game runs
// on.
ProfileStats::Data* profileData()
{
    auto* properties = GameProperties::getSingletonPtr();
    return properties ? &properties->getStats().mData : nullptr;
}

} // namespace

// The row index is the variant number and also the top table's index, so the order matters. The
// file code is part of the save name: changing it would leave existing saves unfound. The member
// pointers let the same code read and set each variant's own flags.
const UnlimitedGameModeState::Variant UnlimitedGameModeState::kVariants[4] = {
    {"frf", "back_1_xml", "unlimited_svetlyak_xml", &ProfileStats::Data::mFirefliesModeHintShowed,
     &ProfileStats::Data::mStartedFirefliesMode},
    {"que", "back_2_xml", "unlimited_queue_xml", &ProfileStats::Data::mQueueModeHintShowed,
     &ProfileStats::Data::mStartedQueueMode},
    {"lin", "back_3_xml", "unlimited_lines_xml", &ProfileStats::Data::mLinesModeHintShowed,
     &ProfileStats::Data::mStartedLinesMode},
    {"tet", "back_4_xml", "unlimited_timer_xml", &ProfileStats::Data::mTetrisModeHintShowed,
     &ProfileStats::Data::mStartedTetrisMode},
};

UnlimitedGameModeState::UnlimitedGameModeState() { setVariant(0); }

// Leaving by destruction also saves a running game, since unload() does that; if the state is not
// ready it returns at once.
UnlimitedGameModeState::~UnlimitedGameModeState() { unload(); }

void UnlimitedGameModeState::setVariant(int index)
{
    // Out-of-range numbers go to the nearest end: 7 becomes 3 and -1 becomes 0. Only the names
    // change here; a scene or level already loaded stays as it is.
    variant = std::clamp(index, 0, 3);
    backgroundName = kVariants[variant].background;
    levelName = kVariants[variant].level;
}

std::string UnlimitedGameModeState::progressFileName() const
{
    const auto* properties = GameProperties::getSingletonPtr();
    // Variant 1 with profile 3 gives "unlim_que_progress_3.dat"; without properties the profile id
    // is 0. The index is clamped again because the variant is a public field.
    return VX::formatString("unlim_%s_progress_%u.dat", kVariants[std::clamp(variant, 0, 3)].fileCode,
                            properties ? properties->getCurrentProfileId() : 0u);
}

void UnlimitedGameModeState::silenceAmbient()
{
    VolumeFades::setAmbientVolume(0.0f, 0.0f);
    if (VolumeFades* app = VolumeFades::get())
        app->updateVolumes();
}

void UnlimitedGameModeState::load()
{
    getMutex().lock();
    extension = std::make_unique<UnlimitedGamefieldExtension>();
    background.reset(AE::loadScene(backgroundName.c_str()));
    if (background) {
        background->setTime(0.0f, true);
        background->play(true);
    }
    silenceAmbient();
    // The extension only borrows the scene, which may be null if loading failed; unload() clears
    // this pointer again.
    extension->mBackScene = background.get();
    extension->findNonFreezeNodes();
    auto* states = StateHost::getSingletonPtr();
    extension->loadResources(states ? states->getTaskManager() : nullptr);
    // Installed once here: a restart runs through this callback, so it must not replace itself.
    // It resets the variant (elements, music, statistics), not only the field.
    extension->mRestartCallback =
        std::make_unique<VX::Function<UnlimitedGameModeState>>(this, &UnlimitedGameModeState::restartLevel);
    resetVariant();
    statsShown = false;
    extension->topTableIndex = variant;
    musicStarted = false;
    if (states)
        states->stopMainTheme();
    // Comes after resetVariant() because load() needs a field to work on: it replaces the fresh
    // level's chips with the saved ones.
    if (continueSavedGame)
        loadProgress(true);
    // Stays set while the game runs; unload() clears it if the game has ended by then.
    if (ProfileStats::Data* data = profileData())
        data->*kVariants[variant].started = true;
    getMutex().unlock();
    setReady(true);
}

void UnlimitedGameModeState::resetVariant()
{
    if (!extension->loadLevel(levelName))
        VX::logMessage("ERROR: unlimited mode: the level %s cannot be played", levelName.c_str());
    extension->activate();
    silenceAmbient();
    extension->showInterface();
    extension->mLevelFailed = false;
    extension->mLevelFailReason = 0;
    if (ProfileStats::Data* data = profileData()) {
        // The flag is read before it is set, so the hint appears in the profile's first game of
        // this variant and not after a restart.
        extension->mShowLevelHint = !(data->*kVariants[variant].hintShown);
        data->*kVariants[variant].hintShown = true;
    }
    // The window's "OK" after a game over.
    if (extension->mStatsWindow)
        extension->mStatsWindow->setCloseCallback(
            new VX::Function<UnlimitedGameModeState>(this, &UnlimitedGameModeState::goToMainMenu));
}

// Reached through the restart callback set in load(). The old game's elements are switched off
// before the level is loaded again. Clearing the two flags lets update() start the music anew and
// show the statistics window for the new game too. The save file is not touched here.
void UnlimitedGameModeState::restartLevel()
{
    if (extension && extension->mGameField)
        if (GameElementsManager* elements = levelElements(extension->mGameField))
            elements->setActive(false);
    musicStarted = false;
    statsShown = false;
    resetVariant();
}

void UnlimitedGameModeState::unload()
{
    if (!isReady())
        return;
    getMutex().lock();
    // The same limit that lets update() show the statistics: with a delay of 2, an end time of 2.5
    // counts as finished and 1.5 does not.
    const bool finished = extension->levelEndTime > extension->levelEndDelay;
    // Has to run before the level is unloaded, because save() reads the chips, elements and points
    // from the live field.
    if (!finished)
        saveProgress();
    background.reset();
    extension->mBackScene = nullptr;
    extension->unloadLevel();
    extension->unloadResources();
    extension.reset();
    if (ProfileStats::Data* data = profileData())
        data->*kVariants[variant].started = !finished;
    getMutex().unlock();
    setReady(false);
}

void UnlimitedGameModeState::update(float dt)
{
    if (!isAvailable())
        return;
    // The game stands still while its menu is open.
    if (extension->mGameMenuWidget && extension->mGameMenuWidget->mShown) {
        if (extension->mOptionsWnd && extension->mOptionsWnd->getWidget()->mShown)
            extension->mOptionsWnd->update(dt);
        return;
    }
    extension->mFieldAppearance = extension->mGamefieldAlpha;
    extension->updateFieldAppearance(dt);
    // Music starts on the first frame that gets past the open-menu check, after a load as well as
    // after a restart.
    if (!musicStarted) {
        musicStarted = true;
        VolumeFades::setMusicVolume(1.0f, 1.0f);
        silenceAmbient();
        extension->playGameplayMusic();
    }
    extension->update(dt);
    // Waits until the end time has passed the delay, then opens the window once; statsShown blocks
    // further calls until a restart clears it.
    if (extension->mLevelFailed && !statsShown && extension->levelEndTime > extension->levelEndDelay) {
        statsShown = true;
        extension->showStatsWindow();
    }
}

void UnlimitedGameModeState::render()
{
    if (!isAvailable())
        return;
    extension->mFieldAppearance = extension->mGamefieldAlpha;
    // The order of the calls is the layering. The background scene is drawn in two passes, range 0
    // to 1 before the extension's overlay and the negative range after it, so the overlay lies
    // between the two parts and the interface comes on top.
    extension->renderGrayscaleField();
    extension->render();
    if (background)
        AE::drawSceneRange(background.get(), 0.0f, 1.0f);
    extension->renderOverlay();
    extension->renderDebugInfo();
    if (background)
        AE::drawSceneRange(background.get(), -1000000.0f, 0.0f);
    extension->renderInterface();
}

void UnlimitedGameModeState::handleInput(const InputSnapshot& input)
{
    if (extension)
        extension->handleInput(input);
}

void UnlimitedGameModeState::onDeviceReset()
{
    if (extension)
        extension->redrawAfterDeviceReset();
}

void UnlimitedGameModeState::pauseOnDeactivate()
{
    // Nothing opens when a menu is already visible, meaning an alpha above 0.001, or when the
    // level's goal has been reached.
    if (!extension || !extension->mGameMenuWidget || extension->getMenusAlpha() > 0.001f ||
        extension->isLevelGoalReached())
        return;
    extension->btnMenuPressed();
}

void UnlimitedGameModeState::goToMainMenu()
{
    if (auto* states = StateHost::getSingletonPtr())
        states->setState("MainMenu");
}

int UnlimitedGameModeState::saveProgress()
{
    SaveGameOutputSerializer archive;
    archive.appendRoot();
    // Calls save() on this object; loadProgress() looks the entry up under the same name, so the
    // two must match.
    archive.saveObject("data", *this);
    return archive.save(progressFileName());
}

bool UnlimitedGameModeState::checkSavedGame(int variant)
{
    setVariant(variant);
    // Reset first so that a bad file of a variant checked earlier does not count against this one.
    // A missing file leaves it true.
    savedGameReadable = true;
    loadProgress(false);
    // The player is told next that a copy is kept.
    if (!savedGameReadable)
        keepNotedSaveFileAside(progressFileName());
    return savedGameReadable;
}

int UnlimitedGameModeState::loadProgress(bool readGame)
{
    SaveGameInputSerializer archive;
    const int result = archive.load(progressFileName(), "data");
    if (result == kSaveGameRejected || result == kSaveGameUnreadable)
        savedGameReadable = false;
    // Other failures, such as a missing file, return their code without marking the save as
    // unreadable.
    if (result != 0)
        return result;
    // Without readGame the file is only opened and checked; the running field is left alone and 0
    // means it could be read.
    if (readGame && extension) {
        const int loaded = archive.loadObject("data", *this);
        // A game that does not read whole is kept aside before the next save takes its name.
        archive.rejectIfDamaged();
        return loaded;
    }
    return 0;
}

int UnlimitedGameModeState::save(SaveGameOutputSerializer& out)
{
    // Without a field there is nothing to write, and 1 reports the failure.
    GameField* field = extension ? extension->mGameField : nullptr;
    if (!field)
        return 1;
    std::vector<ChipDef> chips;
    field->collectChipDefs(chips);
    out.saveVector("chipDefs", chips);
    if (GameElementsManager* elements = levelElements(field))
        out.saveObject("GameElements", *elements);
    out.saveUnsigned("gamePoints", field->mGamePoints);
    // After the older members: the combo's progress and the swaps under way.
    ControllerSaveData controller;
    field->mFieldController->capture(controller);
    return out.saveObject("mFieldController", controller);
}

int UnlimitedGameModeState::load(SaveGameInputSerializer& in)
{
    GameField* field = extension ? extension->mGameField : nullptr;
    if (!field)
        return 1;
    std::vector<ChipDef> chips;
    // The definitions are read before the old chips are deleted; the new chips are then created
    // from them and relinked before the elements and the controller are restored.
    in.loadVector("chipDefs", chips);
    // The controller points into the chips that go now.
    field->mFieldController->reset(true);
    field->deleteAllChips();
    field->createChipsFromDefs(chips);
    field->relinkChipsAfterLoad();
    if (GameElementsManager* elements = levelElements(field))
        in.loadObject("GameElements", *elements);
    std::uint32_t points = 0;
    in.loadUnsigned("gamePoints", points);
    // The saved points are added to what the field already holds: 1200 saved on a field with 0
    // gives 1200. Loading twice into the same field would count them twice.
    field->mGamePoints += points;
    // An older save holds no controller: the combo starts fresh.
    if (in.findElement("mFieldController")) {
        ControllerSaveData controller;
        in.loadObject("mFieldController", controller);
        // Comes after the chips exist again, since the controller refers to them.
        field->mFieldController->restore(controller);
    }
    // Sets the panel straight to the restored total, so the shown score and the real one start out
    // equal.
    if (extension->mScoresPanel)
        extension->mScoresPanel->mDisplayedScore = float(field->mGamePoints);
    extension->mCanHideGamefield = true;
    return 0;
}
