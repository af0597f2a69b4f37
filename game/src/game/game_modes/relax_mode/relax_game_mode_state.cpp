/*
 * Runs the relax mode from loading to saving. load() builds the field extension, the background,
 * the tree, the progress bar and the pop-ups, and update() drives them each frame while the state
 * is available. Destroyed chips reach the progress bar through a trigger on the field, and the
 * bar's level-up events make the tree grow; the score the panel shows feeds the achievement, the
 * total points and the rank. A saved game lies in two places: field, score and level in the
 * profile's record, the tree in its own file. unload() stores both before it releases anything.
 */
#include "game/game_modes/relax_mode/relax_game_mode_state.h"

#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/sprite_scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "core/function.h"
#include "core/lex_binded_function_manager.h"
#include "core/lex_binder.h"
#include "core/log_system.h"
#include "core/string_utils.h"
#include "game/achievements/achievement.h"
#include "game/achievements/game_achievements.h"
#include "game/achievements/popup_achievements.h"
#include "game/game_elements/core/game_elements_manager.h"
#include "game/game_elements/core/game_trigger.h"
#include "game/game_elements/core/trigger_manager.h"
#include "game/game_field/game_field.h"
#include "game/game_field/swap_field_controller.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "game/game_modes/basic_gamefield_extension/gamefield_scores_panel.h"
#include "game/game_modes/relax_mode/relax_gamefield_extension.h"
#include "game/game_modes/relax_mode/sprout_mesh.h"
#include "game/game_modes/relax_mode/wonder_tree.h"
#include "game/game_modes/unlimited_mode/endless_modes.h"
#include "game/profiles_system/game_properties.h"
#include "game/rank_system/rank_system.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"
#include "game/save_game/unusable_save_files.h"
#include "game/states/state_host.h"
#include "game/states/volume_fades.h"
#include "game/states/window_blur.h"
#include "game/windows/double_sided_mesh.h"
#include "render/sprite.h"
#include "sound_system/sound_desc.h"
#include "sound_system/sound_manager.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

#include <cmath>

namespace {

constexpr const char* kRestartCommand = "restartRelax";
constexpr const char* kTreeNode = "mWonderTree";

ProfileStats::Data* profileData()
{
    // Null without game properties, so each caller checks before it reads or writes the profile.
    auto* properties = GameProperties::getSingletonPtr();
    return properties ? &properties->getStats().mData : nullptr;
}

std::string progressFileName()
{
    const auto* properties = GameProperties::getSingletonPtr();
    // Each profile id has its own file; without game properties the id is 0.
    return VX::formatString(kRelaxProgressFile, properties ? properties->getCurrentProfileId() : 0u);
}

void applyVolumes()
{
    if (VolumeFades* app = VolumeFades::get())
        app->updateVolumes();
}

// The achievement pop-up neither shows nor waits to show anything.
bool achievementPopupIdle()
{
    const PopupAchievements* popup = PopupAchievements::getSingletonPtr();
    if (!popup)
        return true;
    // Both conditions count: between two queued pop-ups no scene may be playing although the next
    // one is still due.
    return (!popup->getScene() || !popup->getScene()->isPlaying()) && popup->getQueue().empty();
}

} // namespace

RelaxGameModeState::RelaxGameModeState() = default;

RelaxGameModeState::~RelaxGameModeState() { unload(); }

RelaxProfileInfo* RelaxGameModeState::profileRecord()
{
    ProfileStats::Data* data = profileData();
    return data ? dynamic_cast<RelaxProfileInfo*>(data->mGameModesInfoManager.find("RelaxProfileInfo")) : nullptr;
}

void RelaxGameModeState::load()
{
    // Held until the state is built, so that captureRelaxProgress(), which only tries the lock,
    // gives up instead of reading a half-built field.
    getMutex().lock();
    extension = std::make_unique<RelaxGamefieldExtension>();
    applyVolumes();

    backScene.reset(AE::loadScene("back_5_xml"));
    if (backScene)
        backScene->play(true);
    // The extension borrows the scene, which this state owns; it needs the pointer before it can
    // look for the nodes that keep moving.
    extension->mBackScene = backScene.get();
    extension->findNonFreezeNodes();

    auto* states = StateHost::getSingletonPtr();
    extension->loadResources(states ? states->getTaskManager() : nullptr);
    if (!extension->loadLevel(kLevel))
        VX::logMessage("ERROR: relax mode: the level %s cannot be played", kLevel);
    extension->activate();
    applyVolumes();

    extension->showInterface();
    if (GamefieldScoresPanel* panel = extension->mScoresPanel)
        panel->setStarsVisible(false);

    wonderTree = std::make_unique<WonderTree>();
    wonderTree->scene = backScene.get();

    progress.createBar(AE::loadScene("empty_progress1_xml"));
    // Needs the field, so it follows loadLevel(); without one no trigger is made and chips are not
    // counted.
    createCollectTrigger();

    if (ProfileStats::Data* data = profileData()) {
        // The hint shows only for a profile that has not had it. The flag is set at once, so the
        // next load of the mode no longer asks for it.
        extension->mShowLevelHint = !data->mRelaxModeHintShowed;
        data->mRelaxModeHintShowed = true;
    }
    // The game menu's restart asks first and keeps the collect trigger; the extension's own reload
    // would replace the field that owns it.
    extension->mRestartCallback =
        std::make_unique<VX::Function<RelaxGameModeState>>(this, &RelaxGameModeState::restartLevel);

    rankPopup.scene.reset(AE::loadScene("popup_rank_ui_scene_xml"));
    if (rankPopup.scene) {
        rankPopup.image = AE::findNode(rankPopup.scene.get(), "rang_img");
        rankPopup.text = dynamic_cast<AE::TextSceneNode*>(AE::findNode(rankPopup.scene.get(), "desc_text"));
        rankPopup.scene->stop(true);
    }

    if (backScene) {
        rootGroupNode = backScene->findByPath("/root_group/root_group1");
        basketNode = backScene->findByPath("/root_group/effects_scale_basket");
        for (AE::ISceneNode* node : {rootGroupNode, basketNode})
            if (node)
                node->stop(true);
    }

    lastPoints = 0.0f;
    if (RelaxProfileInfo* record = profileRecord()) {
        if (continueSavedGame) {
            // Needs the field, the bar and the tree built above. The tree's file is read after the
            // record: if it cannot be loaded, the tree keeps the stage that restoreGame() worked
            // out from the saved level.
            restoreGame(*record);
            loadProgress(false);
        }
        record->mPlayedGameState = true;
        // The record points at this state from here on; unload() must clear that pointer before
        // the state goes.
        record->setProgressHolder(this);
    }

    if (states)
        states->stopMainTheme();

    auto* commands = VX::LexBindedFunctionManager::getSingletonPtr();
    // The command has to be registered before the window loads, so that its button can find
    // "restartRelax", and is needed no longer than that.
    if (commands)
        commands->addBinder(kRestartCommand,
                            new VX::LexBinder<RelaxGameModeState>(this, &RelaxGameModeState::restartRelax));
    if (auto* ui = VX::UIManager::getSingletonPtr()) {
        restartQuestion = ui->loadUI("yes_no_question_window_ui", "YesNoQuestionWindow", nullptr, "default");
        restartQuestion->hideForcibly();
        if (auto* blur = WindowBlur::getSingletonPtr())
            blur->pushWidget(restartQuestion);
    }
    // The window's button keeps its own copy of the command.
    if (commands)
        commands->removeBinder(kRestartCommand, this);

    if (auto* sound = VX::SoundManager::getSingletonPtr()) {
        plantSound = sound->getSoundIndex("relax_plant_sound");
        // Index 0 stands for a sound that is not loaded yet; only then is it loaded here. unload()
        // and onLevelUpStarted() also take 0 as no sound.
        if (plantSound == 0) {
            VX::SoundDesc desc;
            desc.fileName = "relax_plant_sound";
            desc.volume = 1.0f;
            desc.priority = 30;
            plantSound = sound->loadSound(desc);
        }
    }
    restartRequested = false;
    // Leaves the start of the music to the first update.
    musicStarted = false;
    getMutex().unlock();
    setReady(true);
}

void RelaxGameModeState::unload()
{
    // The destructor calls this too, so a state that was already unloaded, or never finished
    // loading, must do nothing here.
    if (!isReady())
        return;
    if (auto* sound = VX::SoundManager::getSingletonPtr(); sound && plantSound)
        sound->unloadSound(plantSound);
    plantSound = 0;
    RelaxProfileInfo* record = profileRecord();
    // Comes before the lock below, because the capture tries the same mutex itself and also needs
    // the field and the ready flag. The tree is likewise saved while it still exists.
    if (record)
        captureRelaxProgress(*record);
    saveProgress();

    getMutex().lock();
    if (record)
        record->setProgressHolder(nullptr);
    // The trigger belongs to the field's trigger manager, so it has to be taken out before the
    // level is unloaded.
    removeCollectTrigger();
    if (extension) {
        // The scene is owned here and freed below; the extension must not keep its pointer while
        // it unloads.
        extension->mBackScene = nullptr;
        extension->unloadLevel();
        extension->unloadResources();
    }
    backScene.reset();
    // Both nodes are part of the scene just freed, so the pointers go with it.
    rootGroupNode = basketNode = nullptr;
    extension.reset();
    wonderTree.reset();
    rankPopup = RankPopup();
    progress.clear();
    if (auto* ui = VX::UIManager::getSingletonPtr(); ui && restartQuestion)
        ui->removeWidget(restartQuestion);
    restartQuestion = nullptr;
    getMutex().unlock();
    setReady(false);
}

bool RelaxGameModeState::captureRelaxProgress(RelaxProfileInfo& record)
{
    // Does not wait: while load() or unload() holds the mutex on another thread, the record stays
    // as it was and the caller gets false.
    if (!getMutex().tryLock())
        return false;
    getMutex().unlock();
    if (!isReady() || !extension || !extension->mGameField)
        return false;
    GameField& field = *extension->mGameField;
    // Emptied first, so that a second capture does not add the chips to those of the one before.
    record.mChipDefs.clear();
    field.collectChipDefs(record.mChipDefs);
    field.mFieldController->capture(record.mController);
    record.mScoresCount = field.mGamePoints;
    progress.capture(record.mLevel, record.mCollectedChipCount);
    record.mPlayedGameState = true;
    return true;
}

void RelaxGameModeState::restoreGame(const RelaxProfileInfo& record)
{
    if (!record.mPlayedGameState || !extension || !extension->mGameField)
        return;
    GameField& field = *extension->mGameField;
    // The controller points into the chips that go now.
    field.mFieldController->reset(true);
    field.deleteAllChips();
    field.createChipsFromDefs(record.mChipDefs);
    field.relinkChipsAfterLoad();
    field.mFieldController->restore(record.mController);
    // The field, the panel and lastPoints all take the saved score. With 12000 saved, the next
    // updatePoints() sees 12000 - 12000 = 0 and does not credit the old points to the profile
    // again.
    lastPoints = float(record.mScoresCount);
    field.mGamePoints = record.mScoresCount;
    if (extension->mScoresPanel)
        extension->mScoresPanel->mDisplayedScore = float(record.mScoresCount);
    progress.restore(record.mLevel, record.mCollectedChipCount);
    if (wonderTree) {
        // The level as a fraction of the stages: level 3 of 10 stages gives 0.3.
        wonderTree->setProgress(float(record.mLevel) * (1.0f / float(wonderTree->stagesNum)));
        wonderTree->stageIndex = record.mLevel;
    }
}

int RelaxGameModeState::saveProgress()
{
    if (!wonderTree)
        return 1;
    SaveGameOutputSerializer archive;
    archive.appendRoot();
    archive.saveObject(kTreeNode, *wonderTree);
    return archive.save(progressFileName());
}

int RelaxGameModeState::loadProgress(bool checkOnly)
{
    if (!wonderTree && !checkOnly)
        return 1;
    SaveGameInputSerializer archive;
    // With checkOnly the archive is opened and judged, but the tree is left alone.
    const int result = archive.load(progressFileName(), kTreeNode);
    // Each check judges the file as it is now; a damaged or unreadable one is kept aside before
    // the mode's next save takes its name.
    progressFileValid = result != kSaveGameRejected && result != kSaveGameUnreadable;
    // A result other than rejected or unreadable also ends here with 1, yet leaves
    // progressFileValid true: there is nothing to read, but nothing damaged either.
    if (result != 0)
        return 1;
    if (!checkOnly) {
        if (!wonderTree)
            wonderTree = std::make_unique<WonderTree>();
        archive.loadObject(kTreeNode, *wonderTree);
        // A tree that does not read whole is kept aside before the next save takes its name.
        archive.rejectIfDamaged();
    }
    return 0;
}

bool RelaxGameModeState::checkSavedGame(int)
{
    // The return value is not used, because it is 1 for every failure; progressFileValid tells a
    // damaged file from the others.
    loadProgress(true);
    // The player is told next that a copy is kept.
    if (!progressFileValid)
        keepNotedSaveFileAside(progressFileName());
    return progressFileValid;
}

void RelaxGameModeState::createCollectTrigger()
{
    TriggerManager* triggers = extension && extension->mGameField ? levelTriggers(extension->mGameField) : nullptr;
    if (!triggers)
        return;
    auto* trigger = new GameTrigger(triggers);
    // The zone covers the whole field, so chips count wherever they are destroyed.
    trigger->mZone.addAllFieldCells();
    trigger->setCallback(GameTrigger::Destroyed, this, &RelaxGameModeState::onChipsDestroyed);
    triggers->addTrigger(trigger);
    trigger->activate();
    trigger->mActive = true;
    collectTrigger = trigger;
}

void RelaxGameModeState::removeCollectTrigger()
{
    if (collectTrigger && extension && extension->mGameField)
        if (TriggerManager* triggers = levelTriggers(extension->mGameField))
            triggers->removeTrigger(collectTrigger);
    // Forgotten even when there is no field to remove it from, so a later call cannot use an old
    // pointer.
    collectTrigger = nullptr;
}

void RelaxGameModeState::onChipsDestroyed(std::vector<Chip*>* chips)
{
    if (chips)
        progress.addChips(std::uint32_t(chips->size()));
}

void RelaxGameModeState::update(float dt)
{
    if (!isAvailable())
        return;
    if (restartQuestion)
        restartQuestion->update(dt);
    // Runs once after load() and once after each restartGame(), which clears the flag again.
    if (!musicStarted) {
        musicStarted = true;
        VolumeFades::setMusicVolume(1.0f, 1.0f);
        VolumeFades::setAmbientVolume(0.0f, 0.0f);
        applyVolumes();
        extension->playGameplayMusic();
    }
    const float alpha = extension->mGamefieldAlpha;
    if (rootGroupNode) {
        const VX::Color c = rootGroupNode->getColor();
        // Only the alpha changes, the colour stays. The clamp keeps the product within a byte: 0.5
        // gives 127, and 1.2 gives 255 instead of wrapping.
        rootGroupNode->setColor(VX::Color::fromBytes(c.r(), c.g(), c.b(), uint8_t(std::clamp(alpha, 0.0f, 1.0f) * 255.0f)));
        rootGroupNode->updateDerived(0.0f);
    }
    // The far layer freezes while the field shows; an update of the whole scene as well would run
    // the near layer twice and keep the far layer moving.
    extension->mFieldAppearance = alpha;
    extension->updateFieldAppearance(dt);
    extension->update(dt);
    if (wonderTree) {
        wonderTree->alpha = alpha;
        wonderTree->update(dt);
    }
    // Follows the extension's update, so it reads the score the panel shows in this frame.
    updatePoints();
    if (rankPopup.scene)
        rankPopup.scene->update(dt);
    // The bar reports a level-up in two steps: its start plays the basket effect and the sound,
    // its end lets the tree grow.
    switch (progress.update(dt, alpha)) {
    case RelaxLevelProgress::kLevelUpStarted:
        onLevelUpStarted();
        break;
    case RelaxLevelProgress::kLevelUpEnded:
        onLevelUpEnded();
        break;
    case RelaxLevelProgress::kNoEvent:
        break;
    }
    // Carried out at the end of the frame, when the extension, tree and bar are done with the old
    // level. The flag is cleared first, so one request restarts once.
    if (restartRequested) {
        restartRequested = false;
        restartGame();
    }
}

void RelaxGameModeState::updatePoints()
{
    // Only whole points count: with 100 credited and 120.7 shown, delta is 20, and the 0.7 is
    // counted once the panel reaches 121. Without a panel delta is 0.
    const float shown = extension->mScoresPanel ? std::trunc(extension->mScoresPanel->mDisplayedScore) : lastPoints;
    const float delta = shown - lastPoints;
    lastPoints = shown;
    ProfileStats::Data* data = profileData();
    // A shown score that falls takes nothing back (a wrapped unsigned would add billions).
    if (delta >= 1.0f) {
        if (auto* achievements = GameAchievements::getSingletonPtr())
            if (Achievement* relax = achievements->get(GameAchievements::kRelaxScores))
                relax->addProgress(std::uint32_t(delta));
        if (data)
            data->mTotalStats.mTotalPoints += std::uint64_t(delta);
    }
    if (!data)
        return;
    // Every frame: a rank reached while the achievement pop-up was busy is announced once it is idle.
    TotalStats& totals = data->mTotalStats;
    const std::int32_t rank = RankSystem::getRankIndex(totals.mTotalPoints);
    // The rank is stored only when it is announced, so a busy pop-up merely postpones it. If
    // several ranks are passed meanwhile, say from 2 to 4, only the last one is shown. A lower
    // rank never replaces a higher one.
    if (rank > totals.mRankID && achievementPopupIdle()) {
        totals.mRankID = rank;
        showRankPopup(rank);
    }
}

void RelaxGameModeState::onLevelUpStarted()
{
    if (basketNode) {
        // Rewound first, so each level-up plays the effect from its start.
        basketNode->setTime(0.0f, true);
        basketNode->play(true);
    }
    if (auto* sound = VX::SoundManager::getSingletonPtr(); sound && plantSound)
        sound->playSoundByIndex(plantSound);
}

void RelaxGameModeState::onLevelUpEnded()
{
    if (!wonderTree)
        return;
    wonderTree->setTargetProgress(wonderTree->progress + wonderTree->stageStep);
    // Stops at the last stage: with 10 stages, 9 becomes 10 and 10 stays 10.
    wonderTree->stageIndex = std::min(wonderTree->stageIndex + 1, wonderTree->stagesNum);
}

void RelaxGameModeState::showRankPopup(std::int32_t rank)
{
    if (!rankPopup.scene)
        return;
    const RankSystem* ranks = RankSystem::getSingletonPtr();
    const std::int32_t count = ranks ? std::int32_t(ranks->getRankCount()) : 0;
    std::int32_t imageRank = -1;
    VX::WString name;
    // Ranks below the last configured one use their own image and name. With 10 ranks, rank 8
    // does, while rank 12 takes image 9 and the suffix 12 - 10 + 1 = 3.
    if (ranks && rank >= 0 && rank < count - 1) {
        imageRank = rank;
        name = ranks->getRankName(rank);
    } else if (ranks) {
        // Past the configured ranks: the last rank's image, its title and how far beyond it.
        imageRank = rank >= 0 && rank < count ? rank : count - 1;
        name = ranks->getRankName(rank) + VX::toWide(VX::formatString(" %d", rank - count + 1));
    }
    if (auto* sprite = dynamic_cast<AE::SpriteSceneNode*>(rankPopup.image); sprite && ranks)
        if (VX::Sprite* image = ranks->createRankSprite(imageRank))
            sprite->setSprite(image);
    if (rankPopup.text)
        rankPopup.text->setWideText(name);
    // Stopped before it plays, so a pop-up still running starts over with the new rank.
    rankPopup.scene->stop(true);
    rankPopup.scene->play(true);
}

void RelaxGameModeState::restartLevel()
{
    // Only asks; the level is reloaded in restartGame(), which update() calls once
    // restartRequested is set.
    if (restartQuestion)
        restartQuestion->show();
}

void RelaxGameModeState::restartGame()
{
    if (restartQuestion)
        restartQuestion->hide();
    // Must come before loadLevel(), which replaces the field whose manager holds the trigger; a
    // new one is made for the new field below.
    removeCollectTrigger();
    if (extension->mGameField)
        extension->loadLevel(extension->mGameField->levelName);
    extension->mLevelFailed = false;
    extension->mLevelFailReason = 0;
    extension->activate();
    extension->showInterface();
    // The reloaded level starts at 0 points; so does what the panel shows.
    if (extension->mScoresPanel)
        extension->mScoresPanel->mDisplayedScore = 0.0f;
    if (ProfileStats::Data* data = profileData())
        extension->mShowLevelHint = !data->mRelaxModeHintShowed;

    // Has to be reset together with the panel's score. If the panel still showed 500 while this
    // was 0, the next updatePoints() would credit those 500 points a second time.
    lastPoints = 0.0f;
    musicStarted = false;
    progress.restart();
    createCollectTrigger();
    if (extension->mGameMenuWidget)
        extension->mGameMenuWidget->hide();

    if (wonderTree) {
        wonderTree->reset();
        if (backScene) {
            backScene->stopMarkers(true, true);
            backScene->setTime(0.0f, true);
            // The two nodes are stopped after the scene starts playing, as in load(), so they are
            // at rest until something plays them.
            backScene->play(true);
        }
        for (AE::ISceneNode* node : {rootGroupNode, basketNode})
            if (node)
                node->stop(true);
    }
}

void RelaxGameModeState::handleInput(const InputSnapshot& input)
{
    if (extension)
        extension->handleInput(input);
}

void RelaxGameModeState::onDeviceReset()
{
    if (extension)
        extension->redrawAfterDeviceReset();
}

void RelaxGameModeState::pauseOnDeactivate()
{
    // Opens the game menu only when no menu is visible, so losing the focus does not press the
    // button again under an open one.
    if (!extension || !extension->mGameMenuWidget || extension->getMenusAlpha() > 0.001f)
        return;
    extension->btnMenuPressed();
}

void RelaxGameModeState::render()
{
    if (!isAvailable())
        return;
    extension->mFieldAppearance = extension->mGamefieldAlpha;
    extension->renderGrayscaleField();
    extension->render();
    // The scene is drawn in two ranges with the sprouts and the progress bar between them: this
    // range lies behind them, the one from -1000000 to 0 in front.
    if (backScene)
        AE::drawSceneRange(backScene.get(), 0.0f, 1.0f);
    extension->renderOverlay();
    // Drawn from the last sprout to the first, so the first ends up on top; each one's leaves go
    // over its own mesh.
    if (wonderTree)
        for (auto it = wonderTree->sprouts.rbegin(); it != wonderTree->sprouts.rend(); ++it) {
            drawMeshDoubleSided((*it)->getRenderData());
            (*it)->drawLeaves();
        }
    extension->renderDebugInfo();
    if (AE::ISceneNode* bar = progress.getBarScene(); bar && bar->isEnabled())
        AE::drawScene(bar);
    if (backScene)
        AE::drawSceneRange(backScene.get(), -1000000.0f, 0.0f);
    // After the scene's second range, so the flowers are not covered by it.
    if (wonderTree)
        wonderTree->drawFlowers();
    extension->renderInterface();
    // Last, so the rank shows above the interface too.
    if (rankPopup.scene)
        AE::drawScene(rankPopup.scene.get());
}
