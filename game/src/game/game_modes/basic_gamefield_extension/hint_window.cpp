/*
 * Runs two help windows over a level: a small one with the level's hint scene and a main one with
 * pages. The constructor loads both windows and hands the help scenes to the main window's page
 * widgets; setLevelHintScene supplies the hint and may be called again for another level. Every
 * page change goes through hintBtnPressed, which show and the scroll handlers call. The small
 * window closes in two stages: the close command starts its "hide" marker and lets the owner play,
 * and update later hides the widget and lets the grid's elements start. The profile's stats decide
 * which pages are locked.
 */
#include "game/game_modes/basic_gamefield_extension/hint_window.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "core/lex_binded_function_manager.h"
#include "core/lex_binder.h"
#include "core/string_utils.h"
#include "game/game_field/game_field.h"
#include "game/game_field/game_field_properties.h"
#include "game/game_modes/basic_gamefield_extension/basic_gamefield_extension.h"
#include "game/profiles_system/game_properties.h"
#include "game/states/window_blur.h"
#include "game/window_scene.h"
#include "text/text_manager.h"
#include "ui/ui_manager.h"
#include "ui/ui_scene_node.h"
#include "ui/ui_widget.h"

#include <algorithm>
#include <utility>

namespace {

// The order matters: the constructor binds each handler to its name by index.
constexpr const char* kCommands[] = {"hintBtnPressed", "scrollLeftPressed", "scrollRightPressed",
                                     "closeSmallHelpWndBtnPressed"};
// The page buttons, page 1 first.
constexpr const char* kPageButtons[] = {"btnHint1", "btnHint2", "btnHint4", "btnHint5"};

// Null when there is no GameProperties; the two helpers below then report no fire and 0 bonus
// types, so the pages that depend on them are locked.
const ProfileStats::Data* profileStats()
{
    auto* properties = GameProperties::getSingletonPtr();
    return properties ? &properties->getStats().mData : nullptr;
}

bool fireAvailable()
{
    const ProfileStats::Data* stats = profileStats();
    return stats && stats->mAvailableFire;
}

int bonusTypesAvailable()
{
    const ProfileStats::Data* stats = profileStats();
    return stats ? stats->mMaxBonusTypeAvailable : 0;
}

// Null for a missing window, a missing child or a child of another widget type, so callers need a
// single check.
VX::UISceneNode* sceneChild(VX::UIWidget* window, const std::string& name)
{
    return window ? dynamic_cast<VX::UISceneNode*>(window->findChild(name)) : nullptr;
}

// The button sits two levels down: the holder widget first, then its child "btn". If either is
// missing nothing changes.
void setButtonEnabled(VX::UIWidget* window, const char* holder, bool enabled)
{
    VX::UIWidget* widget = window ? window->findChild(holder) : nullptr;
    VX::UIWidget* button = widget ? widget->findChild("btn") : nullptr;
    if (!button)
        return;
    if (enabled)
        button->enable();
    else
        button->disable();
}

// An empty name means "no scene" and does not reach the loader.
AE::ISceneNode* loadSceneNamed(const std::string& name)
{
    return name.empty() ? nullptr : AE::loadScene(name.c_str());
}

} // namespace

HintWindow::HintWindow(BasicGameFieldExtension* owner) : mOwner(owner)
{
    // The binders must be in place before loadUI, because the window tables name these commands;
    // the loop at the end takes them off again.
    auto* commands = VX::LexBindedFunctionManager::getSingleton();
    commands->addBinder(kCommands[0], new VX::LexBinder1<int, HintWindow>(this, &HintWindow::hintBtnPressed));
    commands->addBinder(kCommands[1], new VX::LexBinder<HintWindow>(this, &HintWindow::scrollLeftPressed));
    commands->addBinder(kCommands[2], new VX::LexBinder<HintWindow>(this, &HintWindow::scrollRightPressed));
    commands->addBinder(kCommands[3], new VX::LexBinder<HintWindow>(this, &HintWindow::closeSmallHelpWndBtnPressed));

    auto* ui = VX::UIManager::getSingleton();
    auto* blur = WindowBlur::getSingletonPtr();
    mMainWindow = ui->loadUI("hint_window_ui", "HintWindow", nullptr, "default");
    if (mMainWindow) {
        mMainWindow->hideForcibly();
        if (blur)
            blur->pushWidget(mMainWindow);
    }
    mFireHelp = AE::loadScene("help_fire_xml");
    mComboHelp = AE::loadScene("help_combo_xml");
    mBonusHelp = AE::loadScene("help_bonus_xml");
    // "dummy1" is left out here, since it takes the level's hint in setLevelHintScene. Page 2 is
    // fire, page 3 combos, page 4 bonuses.
    attachPage("dummy2", mFireHelp);
    attachPage("dummy3", mComboHelp);
    attachPage("dummy4", mBonusHelp);

    mSmallWindow = ui->loadUI("help_wnd_small_ui", "HelpWndSmall", nullptr, "default");
    if (mSmallWindow) {
        mSmallWindow->hideForcibly();
        if (blur)
            blur->pushWidget(mSmallWindow);
    }
    for (const char* name : kCommands)
        commands->removeBinder(name, this);
}

HintWindow::~HintWindow()
{
    if (auto* ui = VX::UIManager::getSingletonPtr()) {
        ui->removeWidget(mSmallWindow);
        ui->removeWidget(mMainWindow);
    }
}

// When no widget takes the scene, the field pointing at it is cleared before the delete, so that
// hintBtnPressed cannot search a freed mComboHelp. A null scene passes through without harm.
void HintWindow::attachPage(const char* page, AE::ISceneNode* scene)
{
    if (VX::UISceneNode* widget = sceneChild(mMainWindow, page)) {
        widget->setSceneNode(scene);
        return;
    }
    // No page to hold it: nothing would ever show or free it.
    if (scene == mFireHelp)
        mFireHelp = nullptr;
    if (scene == mComboHelp)
        mComboHelp = nullptr;
    if (scene == mBonusHelp)
        mBonusHelp = nullptr;
    delete scene;
}

// The scene is loaded twice because the page and the small window each delete the tree they hold;
// one shared tree would be freed twice.
void HintWindow::setLevelHintScene(const std::string& name)
{
    mLevelHintSceneName = name;
    AE::ISceneNode* scene = loadSceneNamed(name);

    if (AE::ISceneNode* small = getWidgetScene(mSmallWindow)) {
        if (AE::ISceneNode* attach = small->findByPath("/root_group/help_scene_attach_node")) {
            // The attach node holds one hint at a time. The old copy is detached before it is
            // deleted, so the node keeps no pointer to freed memory.
            if (!attach->getChildren().empty()) {
                AE::ISceneNode* old = attach->getChildren().front();
                attach->removeChild(old, true);
                delete old;
            }
            // When the first load gave nothing, no copy is tried and the attach node stays empty.
            if (scene)
                if (AE::ISceneNode* copy = loadSceneNamed(name)) {
                    attach->addChild(copy, true);
                    copy->play(true);
                }
        }
    }

    // The page widget deletes the hint it held when it takes the new one.
    mUnattachedHint.reset();
    // This pointer only observes the scene; the page widget or mUnattachedHint below becomes its
    // owner.
    mLevelHintScene = scene;
    if (VX::UISceneNode* page = sceneChild(mMainWindow, "dummy1"))
        page->setSceneNode(scene);
    else
        mUnattachedHint.reset(scene);
}

// The locks are read from the profile at each opening, so a page unlocked since the last one
// becomes available here.
void HintWindow::show()
{
    hintBtnPressed(1);
    // The button names run one ahead of the pages: "btnHint5" belongs to page 4 and "btnHint4" to
    // page 3, as in kPageButtons.
    setButtonEnabled(mMainWindow, "btnHint5", fireAvailable());
    setButtonEnabled(mMainWindow, "btnHint4", bonusTypesAvailable() >= 1);
    showLockedNote();
    if (mMainWindow)
        mMainWindow->show();
    mOpen = true;
}

void HintWindow::showLockedNote()
{
    // A dimmed tab alone told a new player neither why nor when it opens.
    auto* note = dynamic_cast<AE::TextSceneNode*>(AE::findNode(getWidgetScene(mMainWindow), "locked_note"));
    if (!note)
        return;
    VX::WString text;
    // These are the conditions show uses for the two buttons. With both locked the sentences are
    // joined by one space; with one locked there is no leading space.
    const std::pair<bool, const char*> locks[] = {{bonusTypesAvailable() < 1, "HINT_LOCKED_COMBO"},
                                                  {!fireAvailable(), "HINT_LOCKED_BONUS"}};
    for (const auto& [locked, key] : locks)
        if (locked)
            text += (text.empty() ? VX::WString() : VX::WString(u" ")) + VX::localizedText(key);
    note->setWideText(text);
    note->setEnabled(!text.empty());
}

void HintWindow::showLevelHint()
{
    if (!mSmallWindow)
        return;
    mSmallWindow->showForcibly();
    if (AE::Marker* marker = findSceneMarker(getWidgetScene(mSmallWindow), "show"))
        marker->play(true);
}

// Pages are switched by visibility alone, and one without a widget or scene is passed over. A
// number outside 1 to 4 hides every page that has a scene and is still stored in mPage, but the
// frame stays where it was.
void HintWindow::hintBtnPressed(int page)
{
    if (!mMainWindow)
        return;
    for (int i = 1; i <= 4; ++i) {
        VX::UISceneNode* dummy = sceneChild(mMainWindow, VX::formatString("dummy%d", i));
        if (!dummy || !dummy->getSceneNode())
            continue;
        dummy->setVisible(i == page);
        if (i != page)
            continue;
        if (AE::ISceneNode* text = AE::findNode(dummy->getSceneNode(), "regular_font_fnt")) {
            const VX::Vector2<float> at = text->getWorldPosition();
            const VX::Vector2<float> size = text->getSize();
            // The corners are cut to whole units: a text at (10.5, 20) of size (100, 30) gives 10,
            // 20, 110, 50. A page without the text node leaves the former rectangle.
            mDebugRect = {int(at.x), int(at.y), int(at.x + size.x), int(at.y + size.y)};
        }
    }
    // The combo page shows only what the profile has: with 2 types available, bonus_1 and bonus_2
    // are enabled with their children and bonus_3 is disabled with its own.
    if (page == 3 && mComboHelp) {
        const int bonuses = bonusTypesAvailable();
        for (int i = 1; i <= 3; ++i) {
            AE::ISceneNode* node = mComboHelp->findByPath(VX::formatString("/root_group/bonus_%d", i).c_str());
            if (!node)
                continue;
            node->setEnabled(bonuses >= i);
            if (bonuses >= i)
                node->enableChildren();
            else
                node->disableChildren();
        }
    }
    mPage = page;

    // Guards the array index below: page 3 reads kPageButtons[2], which is "btnHint4".
    if (page < 1 || page > 4)
        return;
    AE::ISceneNode* button = getWidgetScene(mMainWindow->findChild(kPageButtons[page - 1]));
    AE::ISceneNode* regular = AE::findNode(button, "regular");
    AE::ISceneNode* frame = AE::findNode(getWidgetScene(mMainWindow), "ramka");
    // World positions are used because the button and the frame sit in different scenes.
    if (regular && frame)
        frame->setWorldPosition(regular->getWorldPosition());
}

void HintWindow::scrollLeftPressed()
{
    // There is no wrap-around: on page 1 the press does nothing.
    if (mPage > 1)
        hintBtnPressed(mPage - 1);
}

void HintWindow::scrollRightPressed()
{
    const int last = fireAvailable() ? 4 : 2;
    if (mPage < last)
        hintBtnPressed(mPage + 1);
}

void HintWindow::closeSmallHelpWndBtnPressed()
{
    if (AE::ISceneNode* small = getWidgetScene(mSmallWindow)) {
        // The running markers are stopped first, so that a "show" still in progress does not
        // compete with "hide" over the same nodes.
        small->stopMarkers(true, false);
        if (AE::Marker* hide = findSceneMarker(small, "hide"))
            hide->play(true);
    }
    // Only a flag: update does the actual hiding when the marker is through.
    mSmallWindowClosing = true;
    // The owner plays on from the press itself, while the grid's elements wait for update. Before
    // the resources are loaded its flags are left alone.
    if (mOwner->mResourcesLoaded) {
        mOwner->mPlaying = true;
        mOwner->mPaused = false;
    }
    if (auto* properties = GameProperties::getSingletonPtr())
        if (!properties->getStats().mData.mFirstButtonHintShowed)
            mOwner->playHintCaption();
}

void HintWindow::update(float dt)
{
    // A hint a page widget holds advances with that widget.
    if (mUnattachedHint)
        mUnattachedHint->update(dt);
    if (!mSmallWindow || !mSmallWindowClosing)
        return;
    // Without a "hide" marker the window closes at once: waiting for it would never start the level.
    AE::Marker* hide = findSceneMarker(getWidgetScene(mSmallWindow), "hide");
    if (hide && hide->getState() != AE::Marker::kFinished)
        return;
    // The elements are released only after the widget is hidden, and the flag cleared at the end
    // makes this happen once per closing.
    mSmallWindow->hideForcibly();
    if (mOwner->mGameField)
        if (GameFieldProperties* grid = mOwner->mGameField->workingGrid())
            grid->mElementsDisabled = false;
    mSmallWindowClosing = false;
}

// mTransparency is read as opacity: with the small window at 0.2 and the main one at 0.7 the
// result is 0.7.
float HintWindow::getAlpha() const
{
    const float small = mSmallWindow ? mSmallWindow->mTransparency : 0.0f;
    const float main = mMainWindow ? mMainWindow->mTransparency : 0.0f;
    return std::max(small, main);
}

void HintWindow::close()
{
    if (mMainWindow)
        mMainWindow->hide();
    if (mLevelHintScene) {
        mLevelHintScene->stop(true);
        mLevelHintScene->setEnabled(false);
    }
    if (mSmallWindow)
        mSmallWindow->hide();
    mOpen = false;
}
