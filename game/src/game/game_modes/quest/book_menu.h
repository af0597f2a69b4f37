#pragma once
// The quest's level-selection screen: an open book whose chapters are the quest's episodes and
// whose pages show one level at a time. The two pages are UI windows with the level's notes scene
// over them; chapter tabs and level buttons choose a level, and every change of selection turns a
// page with the animated page mesh (the turning page carries the pictures of the pages it covers
// and uncovers, drawn into the mesh's targets once per turn). The play button (a scene and an
// effect that wakes under the cursor) starts the selected level, through a confirmation window
// when the level has a saved game; the book zooms through its owner's shade as it opens and as
// play starts, and the level starts once the shade has covered the screen.
//
// The commands are registered only while the book's windows are built; the widgets keep their
// own copies, so no command name outlives loadResources. A command's index comes from a UI script:
// it is checked against the chapter and level counts before anything is read with it.
//
// Errors: a missing configuration is logged and leaves the book without its windows and scene;
// missing widgets, scene nodes and sprites are skipped. A chapter or level index beyond the book
// is a fatal engine error (source "book_menu").
// Ownership: owns its scenes, camera, sprites, page mesh and effect, and removes its windows from
// the UI manager when it unloads; the quest properties, the owner and its shade are borrowed.
// Threads: loadResources and unloadResources on the owner's jobs (under its book mutex);
// everything else on the main thread. show registers the saved-game question with the blur
// renderer, which only the main thread touches.
#include "core/rect.h"
#include "game/game_modes/quest/quest_book.h"
#include "core/vector2.h"
#include "render/kept_drawing.h"

#include <array>
#include <memory>
#include <string>

namespace AE {
class ISceneNode;
class MovieCamera;
}

namespace VX {
class FastSprite;
class ParticleFX;
class Sprite;
class UIWidget;
}

class AnimatedPageMesh;
class QuestEpisode;
class QuestLevel;
class QuestProperties;
class ShadowEffect;

class BookMenu : public QuestBook
{
public:
    static constexpr int kMaxChapters = 10;
    static constexpr int kMaxLevels = 20;

    // What the book asks of the quest mode that owns it.
    class Owner
    {
    public:
        virtual ~Owner() = default;
        // The shade the book zooms through; may be null.
        virtual ShadowEffect* getBookShade() = 0;
        virtual bool hasSavedProgress(int episode, int level) = 0;
        // The book has closed on this level: the mode makes it current and starts it, continuing
        // its saved game when asked.
        virtual void startBookLevel(int episode, int level, bool continueSaved) = 0;
    };

    struct BookEntry
    {
        AE::ISceneNode* notesScene = nullptr;
        VX::Vector2<float> notesPosition{0.0f, 0.0f};
        QuestEpisode* episode = nullptr;
        QuestLevel* level = nullptr;
        VX::FastSprite* levelImage = nullptr;
    };

    BookMenu(QuestProperties& properties, Owner& owner);
    ~BookMenu() override;
    BookMenu(const BookMenu&) = delete;
    BookMenu& operator=(const BookMenu&) = delete;

    // Reads "BookWidgetFile", "BookWidgetTable" and "BookScene"; an unreadable document is logged
    // and leaves them empty.
    void loadConfig(const std::string& name);
    void loadResources() override;
    void unloadResources() override;
    // Opens on the quest's current episode and level, out of the shade.
    void show() override;
    void hide() override;
    void update(float dt) override;
    void render() override;

    // The levels of all scenes of the episode; fatal for a chapter beyond the episodes.
    int getLevelCount(int chapter) const;
    // Fatal beyond 10 chapters or 20 levels.
    BookEntry& getEntry(int chapter, int level);

    // The commands (UI names: the method names, "bookReplaySelectedLevel" for play too).
    void bookPlaySelectedLevel();
    void bookSelectPreviousLevel();
    void bookSelectNextLevel();
    void bookOpenMainMenu();
    void bookSelectChapter(unsigned int chapter);
    void bookSelectLevel(unsigned int level);
    void continueGameBtnPressed();
    void restartGameBtnPressed();
    void cancelGameBtnPressed();

    // Tabs and level buttons from the progress of the selected chapter.
    void refreshPages();
    void markCurrentLevel();
    void updatePoints(int chapter, int level);
    void startPageTurn(int chapter, int level);
    void onPageTurnFinished();
    // The cursor (virtual screen) over the play button wakes its effect while the shade is idle.
    void updatePlayButton(const VX::Vector2<float>& cursor, float dt);
    // The page mesh of the first page sprite's size, telling the book when a turn is over.
    void createPageMesh();

    bool isLoaded() const { return mLoaded; }
    bool isShown() const { return mShown; }

    bool mLoaded = false;
    bool mShown = false;
    QuestProperties& mQuestProperties;
    Owner& mOwner;
    int mSelectedChapter = 0;
    int mSelectedLevel = 0;
    int mChapterCount = 0;
    int mLevelCount = 0;
    std::string mBookWidgetFile, mBookWidgetTable, mBookScene;
    VX::UIWidget* mBookWidget = nullptr;
    VX::UIWidget* mLeftPage = nullptr;
    VX::UIWidget* mRightPage = nullptr;
    std::unique_ptr<AE::ISceneNode> mBookSceneNode;
    // The book scene's backdrop (depth kBackdropDepth and beyond) is still under moving light
    // spots: kept as a picture and copied while it holds.
    static constexpr float kBackdropDepth = 30.0f;
    VX::KeptDrawing mBackdrop;
    std::unique_ptr<AE::ISceneNode> mStatsScene;
    std::array<std::array<BookEntry, kMaxLevels>, kMaxChapters> mEntries{};
    VX::Vector2<float> mLeftNoteAnchor{0.0f, 0.0f};
    VX::Vector2<float> mRightNoteAnchor{0.0f, 0.0f};
    std::unique_ptr<AnimatedPageMesh> mPageMesh;
    VX::Sprite* mPageSprite0 = nullptr;
    VX::Sprite* mPageSprite1 = nullptr;
    VX::Sprite* mPageShadowSprite1 = nullptr;
    VX::Sprite* mPageShadowSprite0 = nullptr;
    bool mRenderPagesPending = false;
    int mTurnFromChapter = 0, mTurnFromLevel = 0, mTurnToChapter = 0, mTurnToLevel = 0;
    int mTurnBackward = 0;
    int mTurnState = 0;
    ShadowEffect* mShade = nullptr;
    std::unique_ptr<AE::MovieCamera> mCamera;
    bool mPlayRequested = false;
    bool mContinueSaved = false;
    VX::UIWidget* mConfirmWindow = nullptr;
    VX::Rect mPlayButtonRect{1032.0f, 578.0f, 1222.0f, 657.0f};
    VX::ParticleFX* mPlayButtonEffect = nullptr;
    std::unique_ptr<AE::ISceneNode> mPlayButtonScene;
    bool mPlayButtonHover = false;

private:
    void registerLuaFunctions();
    void unregisterLuaFunctions();
    void loadPages();
    void loadScenes();
    void loadEntries();
    void releaseEntries();
    void startPlay();
    // The book and its pages under the shade's view.
    void drawPages();
    // toTarget: drawn into a page target, shifted from the screen to the target's corner.
    void drawLeftPage(int chapter, int level, bool toTarget);
    void drawRightPage(int chapter, int level, bool toTarget);
    void renderPageTextures();
    void renderPageTexture(int target, VX::Sprite* page, int chapter, int level, bool right);
    void refreshLevelButton(int button);
    // Whether entry (chapter, level) has a level, without a fatal error outside the book.
    bool levelEnabled(int chapter, int level) const;
};
