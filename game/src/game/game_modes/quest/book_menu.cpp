/*
 * Loads the quest book's windows, sprites, scenes and effects once and steps them while the book
 * is shown. Paths and names come from loadConfig, then loadResources builds everything, and update
 * does nothing until show has run as well. The selected chapter and level, taken from the quest
 * properties in show, pick the entry whose notes are animated. A request to play is only a flag:
 * update waits for the shade to come to rest, hides the book and hands the selection to the owner.
 * Windows, sprites and effects belong to their managers and go back to them in unloadResources.
 */
#include "game/game_modes/quest/book_menu.h"

#include "animationeditor/movie_camera.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "core/lex_binded_function_manager.h"
#include "core/lex_binder.h"
#include "core/log_system.h"
#include "core/raise_error.h"
#include "core/xml_data_reader.h"
#include "game/game_modes/quest/animated_page_mesh.h"
#include "game/game_modes/quest/quest_properties.h"
#include "game/states/shadow_effect.h"
#include "game/states/state_host.h"
#include "game/states/window_blur.h"
#include "game/windows/named_commands.h"
#include "input/input_manager.h"
#include "input/mouse_device.h"
#include "particles/particle_fx.h"
#include "particles/particle_system.h"
#include "render/fast_sprite.h"
#include "render/sprite.h"
#include "render/sprite_manager.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

#include <cstdio>

namespace {

constexpr const char* kPackage = "default";
constexpr const char* kSprites = "book_UI_sprites";
constexpr const char* kPlayEffect = "button_play_book_fx";

// Registering and unregistering both walk this table, so a new row is covered by both. The play
// and replay names run the same method.
constexpr NamedCommand<BookMenu> kCommands[] = {
    {"bookPlaySelectedLevel", &BookMenu::bookPlaySelectedLevel},
    {"bookReplaySelectedLevel", &BookMenu::bookPlaySelectedLevel},
    {"bookSelectPreviousLevel", &BookMenu::bookSelectPreviousLevel},
    {"bookSelectNextLevel", &BookMenu::bookSelectNextLevel},
    {"bookOpenMainMenu", &BookMenu::bookOpenMainMenu},
    {"continueGameBtnPressed", &BookMenu::continueGameBtnPressed},
    {"restartGameBtnPressed", &BookMenu::restartGameBtnPressed},
    {"cancelGameBtnPressed", &BookMenu::cancelGameBtnPressed},
};
using IndexCommand = void (BookMenu::*)(unsigned int);
// For commands that take an index: they are bound through LexBinder1, one by one, instead of
// through addCommands.
struct NamedIndexCommand
{
    const char* name;
    IndexCommand method;
};
constexpr NamedIndexCommand kIndexCommands[] = {
    {"bookSelectChapter", &BookMenu::bookSelectChapter},
    {"bookSelectLevel", &BookMenu::bookSelectLevel},
};

// A window drawn only by the book, loaded hidden.
VX::UIWidget* loadPage(const std::string& script, const std::string& table)
{
    VX::UIWidget* widget = VX::UIManager::getSingleton()->loadUI(script, table, nullptr, kPackage);
    if (widget) {
        widget->mManualRendering = true;
        widget->setStateForcibly("onHide");
    }
    return widget;
}

VX::Sprite* loadPageSprite(const char* table)
{
    return VX::SpriteManager<VX::Sprite>::getSingleton()->loadSprite(kSprites, table, kPackage);
}

// Takes the pointer by reference and clears it even when the manager is already gone, so a second
// call does nothing.
void destroyPageSprite(VX::Sprite*& sprite)
{
    if (sprite)
        if (auto* sprites = VX::SpriteManager<VX::Sprite>::getSingletonPtr())
            sprites->destroySprite(sprite);
    sprite = nullptr;
}

// A scene seen through the book's camera instead of its own.
std::unique_ptr<AE::ISceneNode> loadBookScene(const std::string& name, AE::MovieCamera* camera)
{
    std::unique_ptr<AE::ISceneNode> scene(AE::loadScene(name.c_str()));
    if (scene) {
        // The scene keeps a plain pointer to the book's camera, so the camera has to outlive it. A
        // scene that fails to load is returned as null.
        scene->setCamerasEnabled(false);
        scene->setActiveCamera(camera);
    }
    return scene;
}

} // namespace

BookMenu::BookMenu(QuestProperties& properties, Owner& owner) : mQuestProperties(properties), mOwner(owner)
{
    mChapterCount = int(properties.getEpisodes().size());
    // Chapter 0 must exist: getLevelCount raises an error when the properties hold no episodes.
    // Both counts are taken once here and do not follow later changes to the episode list.
    mLevelCount = getLevelCount(0);
}

BookMenu::~BookMenu() { unloadResources(); }

// Has to run before loadResources, which skips the windows or the scenes whose names are still
// empty. A file that fails to load leaves the names as they were.
void BookMenu::loadConfig(const std::string& name)
{
    VX::XmlDataReader reader;
    if (!reader.load(kPackage, name)) {
        VX::logMessage("ERROR: Can't load bookMenu config file %s", name.c_str());
        return;
    }
    reader.getString("BookWidgetFile", &mBookWidgetFile);
    reader.getString("BookWidgetTable", &mBookWidgetTable);
    reader.getString("BookScene", &mBookScene);
}

int BookMenu::getLevelCount(int chapter) const
{
    const auto& episodes = mQuestProperties.getEpisodes();
    if (chapter < 0 || chapter >= int(episodes.size()))
        VX::raiseError("VX", "Bad chapter index specified!", "book_menu", 639);
    // Levels are counted across all scenes of the chapter: scenes with 3 and 4 levels give 7. An
    // empty episode slot counts as 0.
    int count = 0;
    if (const QuestEpisode* episode = episodes[std::size_t(chapter)].get())
        for (const auto& scene : episode->mScenes)
            count += int(scene->mLevels.size());
    return count;
}

// Checks against the size of the fixed table, not against the configured chapters, so an entry in
// range may be empty and its pointers must be tested before use.
BookMenu::BookEntry& BookMenu::getEntry(int chapter, int level)
{
    if (chapter < 0 || chapter >= kMaxChapters || level < 0 || level >= kMaxLevels)
        VX::raiseError("VX", "Bad chapter or level index specified!", "book_menu", 1032);
    return mEntries[std::size_t(chapter)][std::size_t(level)];
}

void BookMenu::registerLuaFunctions()
{
    addCommands<BookMenu>(this, kCommands);
    auto* commands = VX::LexBindedFunctionManager::getSingleton();
    // The binder is given this book's address, so it must be removed before the book is destroyed.
    for (const NamedIndexCommand& command : kIndexCommands)
        commands->addBinder(command.name, new VX::LexBinder1<unsigned int, BookMenu>(this, command.method));
}

void BookMenu::unregisterLuaFunctions()
{
    removeCommands<BookMenu>(this, kCommands);
    auto* commands = VX::LexBindedFunctionManager::getSingleton();
    for (const NamedIndexCommand& command : kIndexCommands)
        commands->removeBinder(command.name, this);
}

// A second call does nothing until unloadResources has run.
void BookMenu::loadResources()
{
    if (mLoaded)
        return;
    // The commands are registered only for the time of loading. A window loaded outside this pair
    // of calls would be loaded without them.
    registerLuaFunctions();
    loadPages();
    // Must come before loadEntries, because it creates the camera that the notes' scenes are
    // given.
    loadScenes();
    loadEntries();
    mPageSprite0 = loadPageSprite("s_stranitsa_0_book_psd");
    mPageSprite1 = loadPageSprite("s_stranitsa_1_book_psd");
    mPageShadowSprite1 = loadPageSprite("s_stranitsa_1_shadow_book_psd");
    mPageShadowSprite0 = loadPageSprite("s_stranitsa_0_shadow_book_psd");
    // Borrowed from the owner; unloadResources does not free it.
    mShade = mOwner.getBookShade();
    mConfirmWindow = VX::UIManager::getSingleton()->loadUI("confirm_continue_wnd_ui", "ConfirmContinueWindow",
                                                           nullptr, kPackage);
    if (mConfirmWindow)
        mConfirmWindow->hideForcibly();
    unregisterLuaFunctions();

    if (auto* particles = VX::ParticleSystem::getSingletonPtr()) {
        // Created inactive; updatePlayButton starts it when the cursor enters the button.
        mPlayButtonEffect = particles->createFX(kPlayEffect, false);
        if (mPlayButtonEffect)
            mPlayButtonEffect->mActive = false;
    }
    // In virtual screen coordinates, the same ones as the mouse position tested against it in
    // update.
    mPlayButtonRect = VX::Rect(1032.0f, 578.0f, 1222.0f, 657.0f);
    mPlayButtonScene.reset(AE::loadScene("play_button_xml"));
    if (mPlayButtonScene) {
        // Stopped and set back to time 0 first, so that the animation begins at its start.
        mPlayButtonScene->stop(true);
        mPlayButtonScene->setTime(0.0f, true);
        mPlayButtonScene->play(true);
    }
    // Set last, so update and unloadResources do nothing while loading is still under way.
    mLoaded = true;
}

void BookMenu::loadPages()
{
    // Both names are needed. Without them all page windows stay null, which is why later code
    // tests each one.
    if (mBookWidgetFile.empty() || mBookWidgetTable.empty())
        return;
    mBookWidget = loadPage(mBookWidgetFile, mBookWidgetTable);
    mLeftPage = loadPage("book_left_page_ui", "BookLeftPage");
    mRightPage = loadPage("book_right_page_ui", "BookRightPage");
    // The child widget only marks a place: update puts the left or right notes at its position. A
    // page without it keeps its anchor unchanged.
    if (VX::UIWidget* dummy = mLeftPage ? mLeftPage->findChild("noteDummy") : nullptr)
        mLeftNoteAnchor = dummy->getAbsolutePosition();
    if (VX::UIWidget* dummy = mRightPage ? mRightPage->findChild("noteDummy") : nullptr)
        mRightNoteAnchor = dummy->getAbsolutePosition();
}

void BookMenu::loadScenes()
{
    // Without a scene name there is no camera either, so the statistics scene is not loaded and
    // the notes' scenes get a null camera.
    if (mBookScene.empty())
        return;
    mCamera = std::make_unique<AE::MovieCamera>();
    mBookSceneNode = loadBookScene(mBookScene, mCamera.get());
    if (mBookSceneNode)
        mBookSceneNode->setEnabled(true);
    mStatsScene = loadBookScene("book_stats_xml", mCamera.get());
}

void BookMenu::loadEntries()
{
    const auto& episodes = mQuestProperties.getEpisodes();
    for (int c = 0; c < int(episodes.size()); ++c) {
        QuestEpisode* episode = episodes[std::size_t(c)].get();
        // The row of a missing episode stays empty, while later chapters keep their own index.
        if (!episode)
            continue;
        // Runs on through all scenes of the episode, the same flat numbering that getLevelCount
        // counts.
        int l = 0;
        for (const auto& scene : episode->mScenes)
            for (const auto& level : scene->mLevels) {
                // Raises an error when the configuration has more chapters or levels than the
                // table holds.
                BookEntry& entry = getEntry(c, l);
                if (!level->mNotesScene.empty()) {
                    entry.notesScene = AE::loadScene(level->mNotesScene.c_str());
                    if (entry.notesScene) {
                        entry.notesScene->setCamerasEnabled(false);
                        entry.notesScene->setActiveCamera(mCamera.get());
                        // An update without elapsed time comes before the position is read, so
                        // that it is the scene's position at its start.
                        entry.notesScene->update(0.0f);
                        entry.notesPosition = entry.notesScene->getPosition();
                    }
                }
                char table[48];
                // Names count from 1 and have no separator: chapter 0, level 2 gives
                // "s_level13_book_psd".
                std::snprintf(table, sizeof table, "s_level%i%i_book_psd", c + 1, l + 1);
                entry.levelImage = VX::SpriteManager<VX::FastSprite>::getSingleton()->loadSprite(kSprites, table, kPackage);
                // Episode and level are borrowed from the quest properties, which must keep them
                // for as long as the entries are in use.
                entry.episode = episode;
                entry.level = level.get();
                ++l;
            }
    }
}

void BookMenu::releaseEntries()
{
    auto* sprites = VX::SpriteManager<VX::FastSprite>::getSingletonPtr();
    // Walks the whole table, configured or not; deleting a null scene does nothing.
    for (auto& chapter : mEntries)
        for (BookEntry& entry : chapter) {
            delete entry.notesScene;
            if (entry.levelImage && sprites)
                sprites->destroySprite(entry.levelImage);
            // Emptied after its objects are freed, so a second release finds nothing to free.
            entry = BookEntry();
        }
}

void BookMenu::unloadResources()
{
    if (!mLoaded)
        return;
    // Cleared first, so the destructor's call after an explicit unload returns at once.
    mLoaded = false;
    // The mesh holds the shadow sprite too: it must not free it a second time.
    if (mPageMesh)
        mPageMesh->shadowSprite = nullptr;
    destroyPageSprite(mPageSprite0);
    destroyPageSprite(mPageSprite1);
    destroyPageSprite(mPageShadowSprite1);
    destroyPageSprite(mPageShadowSprite0);
    mBookSceneNode.reset();
    // The backdrop's full-screen picture is the quest's: the menu and the other modes need not hold it.
    mBackdrop.release();
    mStatsScene.reset();
    if (auto* ui = VX::UIManager::getSingletonPtr()) {
        for (VX::UIWidget** widget : {&mBookWidget, &mLeftPage, &mRightPage, &mConfirmWindow}) {
            if (*widget)
                ui->removeWidget(*widget);
            *widget = nullptr;
        }
    }
    releaseEntries();
    // Only after the book, statistics and notes scenes are gone, since they hold plain pointers to
    // it.
    mCamera.reset();
    if (mPlayButtonEffect)
        if (auto* particles = VX::ParticleSystem::getSingletonPtr())
            particles->releaseFX(mPlayButtonEffect);
    mPlayButtonEffect = nullptr;
    mPlayButtonScene.reset();
    if (mPageMesh)
        mPageMesh->release();
    mPageMesh.reset();
}

void BookMenu::show()
{
    if (mShade) {
        mShade->setup(VX::Vector2<float>(-1.0f, -1.0f), VX::Vector2<float>(-1.0f, -1.0f), 1.3f, 0.8f);
        mShade->startUncovering();
    }
    // Needed before the update at the end of this method, which would otherwise return at once.
    mShown = true;
    // Registered here rather than while loading: the blur renderer is the main thread's.
    if (auto* blur = WindowBlur::getSingletonPtr(); blur && mConfirmWindow)
        blur->pushWidget(mConfirmWindow);
    // Read again on each show and before the pages are refreshed; update uses the pair as an
    // index, so it must lie within the entry table.
    mSelectedChapter = mQuestProperties.mCurrentEpisode;
    mSelectedLevel = mQuestProperties.mCurrentLevel;
    // Shown first: a closed button passes no state on to its parts, which would stay hidden.
    for (VX::UIWidget* widget : {mBookWidget, mLeftPage, mRightPage})
        if (widget)
            widget->showForcibly();
    refreshPages();
    markCurrentLevel();
    if (auto* states = StateHost::getSingletonPtr())
        states->playMainTheme();
    // A first small step puts the notes and the camera in place before the book is drawn.
    update(0.01f);
}

void BookMenu::hide()
{
    mShown = false;
    // Includes the confirm window, which show leaves hidden but which may be open by now.
    for (VX::UIWidget* widget : {mBookWidget, mLeftPage, mRightPage, mConfirmWindow})
        if (widget)
            widget->hideForcibly();
}

void BookMenu::update(float dt)
{
    if (!mLoaded || !mShown)
        return;
    const bool shadeRunning = mShade && mShade->isRunning();
    // The request waits while the shade is moving. It is cleared before the owner is called, so an
    // update from inside that call cannot start the level twice.
    if (!shadeRunning && mPlayRequested) {
        hide();
        mPlayRequested = false;
        mOwner.startBookLevel(mSelectedChapter, mSelectedLevel, mContinueSaved);
    }
    if (mBookSceneNode)
        mBookSceneNode->update(dt);
    if (mStatsScene)
        mStatsScene->update(dt);
    // Only the two halves are stepped, not the whole scene, each moved to its page's anchor first.
    // An entry without notes is skipped.
    if (AE::ISceneNode* notes = getEntry(mSelectedChapter, mSelectedLevel).notesScene) {
        if (AE::ISceneNode* left = AE::findNode(notes, "left")) {
            left->setPosition(mLeftNoteAnchor);
            left->update(dt);
        }
        if (AE::ISceneNode* right = AE::findNode(notes, "right")) {
            right->setPosition(mRightNoteAnchor);
            right->update(dt);
        }
    }
    if (mPageMesh)
        mPageMesh->update(dt);
    if (mCamera && mShade) {
        // The camera moves against the shade: a shade at (120, 40) puts it at (-120, -40), so the
        // scenes seen through it shift along with the shade. The scale is taken over unchanged.
        mCamera->setPosition(mShade->getPosition() * -1.0f);
        mCamera->setScaleX(mShade->getScale().x);
        mCamera->setScaleY(mShade->getScale().y);
        mCamera->update(dt);
    }

    // Lies outside the play button, so without a mouse the button counts as not hovered.
    VX::Vector2<float> cursor(-1.0f, -1.0f);
    auto* input = VX::InputManager::getSingletonPtr();
    if (VX::MouseDevice* mouse = input ? input->getMouse() : nullptr) {
        std::int32_t x = 0, y = 0;
        mouse->getVirtualPosition(x, y);
        cursor = VX::Vector2<float>(float(x), float(y));
    }
    updatePlayButton(cursor, dt);

    if (mPlayButtonScene) {
        // The shade is asked again instead of using the value from above, because starting a level
        // in between can have changed it.
        if ((mShade && mShade->isRunning()) || mTurnState == 1)
            mPlayButtonScene->stop(true);
        else
            mPlayButtonScene->play(true);
        mPlayButtonScene->update(dt);
    }
}

void BookMenu::updatePlayButton(const VX::Vector2<float>& cursor, float dt)
{
    if (!mPlayButtonEffect)
        return;
    // Rewound and switched off on every update outside the button, so the next hover begins from
    // the start.
    if (!mPlayButtonRect.containsPoint(cursor)) {
        mPlayButtonHover = false;
        mPlayButtonEffect->restart();
        mPlayButtonEffect->mActive = false;
    } else if (!mPlayButtonHover && !(mShade && mShade->isRunning())) {
        // The flag limits the restart to the moment of entering; restarting on each update would
        // hold the effect at its beginning. While the shade runs the flag stays unset, so a cursor
        // already waiting there starts the effect once the shade has stopped.
        mPlayButtonHover = true;
        mPlayButtonEffect->restart();
    }
    mPlayButtonEffect->update(dt);
}
