/*
 * Builds the stage-selection screen and keeps it in step with the owner's progress. The
 * constructor loads the windows and lines the stage panels up side by side under the scroll area's
 * controller. A button command changes the owner's current level or stage, and the stage commands
 * then call refresh, which rewrites locks, icons and stars from PuzzleProperties and scrolls to
 * the current stage. Hints run separately, from update on each frame. A stage's index is also its
 * panel's place under the controller and in mStagePanelScenes, so those orders must agree.
 */
#include "game/game_modes/puzzle/puzzle_level_selection_menu.h"

#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "core/lex_binded_function_manager.h"
#include "core/lex_binder.h"
#include "core/log_system.h"
#include "game/game_modes/puzzle/puzzle_game_mode_state.h"
#include "game/game_modes/puzzle/puzzle_properties.h"
#include "game/states/state_host.h"
#include "game/states/virtual_screen.h"
#include "game/states/volume_fades.h"
#include "game/window_scene.h"
#include "sound_system/sound_manager.h"
#include "ui/ui_manager.h"
#include "ui/ui_scene_node.h"
#include "ui/ui_scroll_area.h"
#include "ui/ui_widget.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr const char* kMenuScript = "puzzle_stages_select_menu_ui";
constexpr const char* kScrollSound = "island_scroll_sound";
// The stage bar under the panels.
constexpr float kStageBarHeight = 200.0f;
constexpr float kHintFadePerSecond = 4.0f;
constexpr int kStarsPerLevel = 3;
constexpr float kMusicFadeSeconds = 1.0f;

using Command = void (PuzzleLevelSelectionMenu::*)();
struct NamedCommand
{
    const char* name;
    Command method;
};
// The names are matched as text, so their spelling has to stay the same as in the UI scripts that
// use them.
constexpr NamedCommand kCommands[] = {
    {"btnPrevStagePresed", &PuzzleLevelSelectionMenu::btnPrevStagePresed},
    {"btnNextStagePresed", &PuzzleLevelSelectionMenu::btnNextStagePresed},
    {"btnExitPresed", &PuzzleLevelSelectionMenu::btnExitPresed},
};
// These two commands pass an int from the script, so they need LexBinder1 and can't sit in
// kCommands.
constexpr const char* kPlayLevel = "btnPlayLevelPressed";
constexpr const char* kStage = "btnStagePressed";

// The pattern must hold exactly one int conversion: "/star_%i" with 2 gives "/star_2". Results
// longer than 95 characters are cut off.
std::string format(const char* pattern, int value)
{
    char text[96];
    std::snprintf(text, sizeof(text), pattern, value);
    return text;
}

// The node with all its descendants.
void setSubtreeEnabled(AE::ISceneNode* node, bool enabled)
{
    if (node)
        node->setEnabled(enabled);
}

AE::ISceneNode* sceneOf(VX::UIWidget* widget)
{
    // The type test is what makes the static_cast below valid; a null widget or one of another
    // type gives null, which callers handle.
    if (!widget || widget->getType() != VX::UIWidget::kSceneNode)
        return nullptr;
    return static_cast<VX::UISceneNode*>(widget)->getSceneNode();
}

void playScrollSound()
{
    if (auto* sounds = VX::SoundManager::getSingletonPtr())
        sounds->playSound(kScrollSound);
}

} // namespace

PuzzleLevelSelectionMenu::PuzzleLevelSelectionMenu(PuzzleGameModeState& owner) : mOwner(owner)
{
    // Order matters from here on: the commands must exist while the scripts load, the controller
    // must be found before panels are attached to it, and the scroll width is computed from the
    // number of panels built.
    registerCommands();
    VX::UIManager* ui = VX::UIManager::getSingleton();
    mStagesWindow = ui->loadUI(kMenuScript, "StagesSelectMenu", nullptr, "default");
    mScrollAreaWindow = ui->loadUI(kMenuScript, "StagesSelectMenuScrollArea", nullptr, "default");
    mScrollArea = dynamic_cast<VX::UIScrollArea*>(mScrollAreaWindow->findChild("scrollArea"));
    mController = mScrollArea ? mScrollArea->findChild("controller") : nullptr;
    // The menu carries on without a controller: panels are still loaded but not attached, and the
    // scroll setup, getStagePanel and the hints do nothing.
    if (!mController)
        VX::logMessage("ERROR: %s has no scroll area with a controller", kMenuScript);
    buildStagePanels();
    setUpScrollArea();
    unregisterCommands();
}

PuzzleLevelSelectionMenu::~PuzzleLevelSelectionMenu()
{
    if (auto* sounds = VX::SoundManager::getSingletonPtr())
        sounds->releaseSoundByName(kScrollSound);
    // The pointer form lets the menu be destroyed after the UI manager has gone; the windows are
    // then left alone.
    if (auto* ui = VX::UIManager::getSingletonPtr()) {
        ui->removeWidget(mScrollAreaWindow);
        ui->removeWidget(mStagesWindow);
    }
    // These pointers are borrowed from the panels, so they are only dropped here, not deleted.
    mStagePanelScenes.clear();
}

void PuzzleLevelSelectionMenu::registerCommands()
{
    auto* commands = VX::LexBindedFunctionManager::getSingleton();
    for (const NamedCommand& command : kCommands)
        commands->addBinder(command.name, new VX::LexBinder<PuzzleLevelSelectionMenu>(this, command.method));
    commands->addBinder(kPlayLevel, new VX::LexBinder1<int, PuzzleLevelSelectionMenu>(
                                        this, &PuzzleLevelSelectionMenu::btnPlayLevelPressed));
    commands->addBinder(kStage, new VX::LexBinder1<int, PuzzleLevelSelectionMenu>(
                                    this, &PuzzleLevelSelectionMenu::btnStagePressed));
}

// Has to mirror registerCommands. Entries in kCommands are covered by the loop, but a command that
// takes an int must be added by hand in both places.
void PuzzleLevelSelectionMenu::unregisterCommands()
{
    auto* commands = VX::LexBindedFunctionManager::getSingleton();
    for (const NamedCommand& command : kCommands)
        commands->removeBinder(command.name, this);
    commands->removeBinder(kPlayLevel, this);
    commands->removeBinder(kStage, this);
}

void PuzzleLevelSelectionMenu::buildStagePanels()
{
    const VX::Vector2<float> screen = virtualScreenSize();
    VX::UIManager* ui = VX::UIManager::getSingleton();
    const PuzzleProperties& properties = mOwner.getProperties();
    for (int i = 0; i < properties.getStageCount(); ++i) {
        VX::UIWidget* panel = ui->loadUI(properties.mStages[i].menuWidget, "LevelSelectMenu", nullptr, "default");
        // A null scene is stored too, so that the index in this list stays equal to the stage
        // index.
        mStagePanelScenes.push_back(sceneOf(panel));
        // Stage i starts i screens to the right: on a screen 1000 wide, stage 2 stands at x =
        // 2000.
        panel->mPosition = VX::Vector2<float>(screen.x * float(i), 0.0f);
        if (mController)
            ui->setParent(panel, mController);
    }
}

void PuzzleLevelSelectionMenu::setUpScrollArea()
{
    if (!mScrollArea || !mController)
        return;
    const VX::Vector2<float> screen = virtualScreenSize();
    mScrollArea->mPosition = VX::Vector2<float>(0.0f, 0.0f);
    // The view stops short of the stage bar: a screen 768 high leaves 568 for the panels.
    mScrollArea->mViewSize = VX::Vector2<float>(screen.x, screen.y - kStageBarHeight);
    const VX::Vector2<float> origin = mScrollArea->getAbsolutePosition();
    // Cancels the area's own offset so that panel coordinates start at the screen's corner. An
    // area at (10, 20) puts the controller at (-10, -20).
    mController->mPosition = VX::Vector2<float>(-origin.x, -origin.y);
    // Must come before the extent is assigned, so that the fixed width of one screen per stage is
    // the value that stays.
    mScrollArea->updateContentSize();
    // One screen per stage, measured once: the area must not look for a bar or measure again.
    mScrollArea->mContentExtent = VX::Vector2<float>(screen.x * float(mStagePanelScenes.size()), screen.y);
    mScrollArea->mScrollBarLookedUp = true;
    mScrollArea->mScrollBar = nullptr;
    mScrollArea->mHorizontal = true;
    // One item is one screen wide, which lets scrollToStage pass a stage index as an item index.
    // The lower bound keeps the step above zero if the screen has no width.
    mScrollArea->mItemStep = std::max(screen.x, 1.0f);
}

VX::UIWidget* PuzzleLevelSelectionMenu::getStagePanel(int stage) const
{
    // Relies on the panels being the controller's children in stage order; an index outside them
    // gives null.
    if (!mController || stage < 0 || stage >= int(mController->getChildren().size()))
        return nullptr;
    return mController->getChildren()[std::size_t(stage)];
}

void PuzzleLevelSelectionMenu::showWindows()
{
    mScrollAreaWindow->showForcibly();
    mStagesWindow->showForcibly();
}

void PuzzleLevelSelectionMenu::hideWindows()
{
    mScrollAreaWindow->hideForcibly();
    mStagesWindow->hideForcibly();
}

void PuzzleLevelSelectionMenu::show()
{
    showWindows();
    VolumeFades::setMusicVolume(1.0f, kMusicFadeSeconds);
    if (auto* states = StateHost::getSingletonPtr())
        states->playMainTheme();
    // Comes last and also scrolls to the owner's current stage, so the menu returns to the stage
    // the player left.
    refresh();
}

void PuzzleLevelSelectionMenu::scrollToStage(int stage)
{
    // Clamped before the conversion, since -1 would become 4294967295 as an unsigned index.
    if (mScrollArea)
        mScrollArea->scrollToItem(std::uint32_t(std::max(stage, 0)));
}

void PuzzleLevelSelectionMenu::render()
{
    if (mBackgroundScene)
        AE::drawScene(mBackgroundScene);
    mScrollAreaWindow->render(true);
    mStagesWindow->render(true);
}

// ---- Commands

void PuzzleLevelSelectionMenu::btnPlayLevelPressed(int levelNumber)
{
    // Scripts count levels from 1 and the owner from 0, so button 1 selects level 0.
    mOwner.mCurrentLevel = levelNumber - 1;
    if (auto* states = StateHost::getSingletonPtr())
        states->stopMainTheme();
    // A second choice while the shade closes only changes the level that will load.
    if (mOwner.isShadeRunning())
        return;
    // Reached only by the press that starts the shade, so the timer and the completed flag are
    // reset once for the coming level.
    mOwner.startClosingShade();
    mOwner.mFailedLevelTimer = 0.0f;
    mOwner.mLevelCompletedNoted = false;
}

void PuzzleLevelSelectionMenu::moveToStage(int stage)
{
    // The stage isn't checked here; callers must pass one that is in range. They also call refresh
    // afterwards to move the selected mark.
    playScrollSound();
    mOwner.mCurrentStage = stage;
    scrollToStage(stage);
}

void PuzzleLevelSelectionMenu::btnPrevStagePresed()
{
    if (mOwner.mCurrentStage <= 0)
        return;
    moveToStage(mOwner.mCurrentStage - 1);
    refresh();
}

void PuzzleLevelSelectionMenu::btnNextStagePresed()
{
    const PuzzleProperties& properties = mOwner.getProperties();
    const int next = mOwner.mCurrentStage + 1;
    // The range test must stand first, because it guards the index. With 5 stages, next = 5 is
    // turned away before mStages[5] is read.
    if (next >= properties.getStageCount() || !properties.mStages[next].available)
        return;
    moveToStage(next);
    refresh();
}

void PuzzleLevelSelectionMenu::btnExitPresed()
{
    auto* states = StateHost::getSingletonPtr();
    // A press in any other phase of the host is dropped, so the exit can't start a second state
    // change during one.
    if (states && states->getPhase() == StateHost::kRunning)
        states->setState("MainMenu");
}

void PuzzleLevelSelectionMenu::btnStagePressed(int stage)
{
    const PuzzleProperties& properties = mOwner.getProperties();
    // The index comes from a UI script.
    if (stage >= 0 && stage < properties.getStageCount() && properties.mStages[stage].available)
        moveToStage(stage);
    // Runs for a refused stage as well, which scrolls back to the current stage and leaves the
    // selection as it was.
    refresh();
}

// ---- Display

void PuzzleLevelSelectionMenu::refresh()
{
    for (int i = 0; i < mOwner.getProperties().getStageCount(); ++i)
        refreshStage(i);
    scrollToStage(mOwner.mCurrentStage);
}

void PuzzleLevelSelectionMenu::refreshStage(int stage)
{
    AE::ISceneNode* bar = sceneOf(mStagesWindow);
    // Node names count from 1, so stage 0 looks for stage_1_button. If the button is missing, the
    // stage's panel isn't refreshed either.
    const std::string name = format("/root_group/stage_%i_button", stage + 1);
    AE::ISceneNode* button = bar ? bar->findByPath(name.c_str()) : nullptr;
    if (!button) {
        VX::logMessage("WARNING: Can't fint button for puzzle stage '%s'", name.c_str());
        return;
    }
    refreshStageButton(stage, button);
    refreshPanel(stage);
}

void PuzzleLevelSelectionMenu::refreshStageButton(int stage, AE::ISceneNode* button)
{
    const PuzzleProperties::Stage& data = mOwner.getProperties().mStages[std::size_t(stage)];
    const char* buttonName = button->getName().c_str();
    if (AE::ISceneNode* locked = button->findByPath("/locked"))
        setSubtreeEnabled(locked, !data.available);
    else
        VX::logMessage("WARNING: Can't find /locked node in puzzle menu button %s", buttonName);
    if (AE::ISceneNode* selected = button->findByPath("/selected"))
        setSubtreeEnabled(selected, stage == mOwner.mCurrentStage);
    else
        VX::logMessage("WARNING: Can't find /selected node in puzzle menu button %s", buttonName);

    for (int j = 0; j < PuzzleProperties::kLevelsPerStage; ++j) {
        const PuzzleProperties::Level& level = data.levels[std::size_t(j)];
        const std::string path = format("/levels_icons/l%i", j + 1);
        AE::ISceneNode* icon = button->findByPath(path.c_str());
        if (!icon) {
            VX::logMessage("WARNING: Can't find level icon %s for puzzle button %s", path.c_str(), buttonName);
            continue;
        }
        // This switches the gold mark along with its parent icon, so the mark has to be set
        // afterwards. A complete level with 2 stars shows its icon with the mark turned off again.
        setSubtreeEnabled(icon, level.complete);
        // The empty test protects front() below; an incomplete level needs no more work, as its
        // whole icon is already off.
        if (!level.complete || icon->getChildren().empty())
            continue;
        // The first child is the gold mark of a three-star level.
        setSubtreeEnabled(icon->getChildren().front(), level.stats.mStarsCount >= kStarsPerLevel);
    }
}

void PuzzleLevelSelectionMenu::refreshPanel(int stage)
{
    const PuzzleProperties::Stage& data = mOwner.getProperties().mStages[std::size_t(stage)];
    VX::UIWidget* panel = getStagePanel(stage);
    VX::UIWidget* holder = panel ? panel->findChild("button_level8") : nullptr;
    if (VX::UIWidget* eighth = holder ? holder->findChild("btn") : nullptr) {
        // The last level's availability drives this button. Disabling is skipped when it is
        // already disabled, so repeated refreshes don't disable it twice.
        if (data.levels.back().available)
            eighth->enable();
        else if (eighth->mEnabled)
            eighth->disable();
    }

    // A stage with no scene gives null, and each of its buttons is then logged and skipped.
    AE::ISceneNode* scene = std::size_t(stage) < mStagePanelScenes.size() ? mStagePanelScenes[std::size_t(stage)] : nullptr;
    for (int j = 0; j < PuzzleProperties::kLevelsPerStage; ++j) {
        const PuzzleProperties::Level& level = data.levels[std::size_t(j)];
        const std::string name = format("/root_group/button_level%i", j + 1);
        AE::ISceneNode* button = scene ? scene->findByPath(name.c_str()) : nullptr;
        if (!button) {
            VX::logMessage("WARNING: Can't find level button node '%s'", name.c_str());
            continue;
        }
        // Stars fill from the first: with a count of 2, stars 1 and 2 are on and star 3 is off.
        for (int k = 1; k <= kStarsPerLevel; ++k) {
            const std::string star = format("/star_%i", k);
            if (AE::ISceneNode* node = button->findByPath(star.c_str()))
                setSubtreeEnabled(node, k <= level.stats.mStarsCount);
            else
                VX::logMessage("WARNING: Can't find star node '%s' for button '%s' in stage %i", star.c_str(),
                               name.c_str(), stage + 1);
        }
        // Marks levels that are open but not yet completed; locked and finished ones have no
        // border.
        if (AE::ISceneNode* ice = button->findByPath("/ice_border"))
            setSubtreeEnabled(ice, level.available && !level.complete);
    }
}

// ---- Hover hints

void PuzzleLevelSelectionMenu::update(float dt)
{
    updateHints(pointerOnScreen(), dt);
}

void PuzzleLevelSelectionMenu::updateHints(const VX::Vector2<float>& cursor, float dt)
{
    if (!mController)
        return;
    // A button's level is its place among the panel's children, so reordering the children in a
    // script changes which level a hint describes.
    const std::vector<VX::UIWidget*>& panels = mController->getChildren();
    for (std::size_t stage = 0; stage < panels.size(); ++stage) {
        const std::vector<VX::UIWidget*>& buttons = panels[stage]->getChildren();
        for (std::size_t position = 0; position < buttons.size(); ++position)
            updateHint(buttons[position], int(position), int(stage), cursor, dt);
    }
}

void PuzzleLevelSelectionMenu::updateHint(VX::UIWidget* button, int position, int stage,
                                          const VX::Vector2<float>& cursor, float dt)
{
    AE::ISceneNode* scene = sceneOf(button);
    AE::ISceneNode* hint = scene ? AE::findNode(scene, "hint") : nullptr;
    AE::ISceneNode* text = scene ? AE::findNode(scene, "text") : nullptr;
    AE::ISceneNode* frame = scene ? AE::findNode(scene, "ramka") : nullptr;
    // Children without all three nodes are passed over, though they still take up a position in
    // the count.
    if (!hint || !text || !frame)
        return;
    const VX::Vector2<float> corner = frame->getWorldPosition();
    const VX::Vector2<float> size = frame->getSize();
    const bool over = cursor.x >= corner.x && cursor.x <= corner.x + size.x && cursor.y >= corner.y &&
                      cursor.y <= corner.y + size.y;
    // The fade keeps no state of its own: its progress is read back from the hint's colour each
    // frame. At 4 per second, a full fade takes a quarter of a second.
    float alpha = float(hint->getColor().a()) / 255.0f;
    if (over) {
        alpha = std::min(alpha + kHintFadePerSecond * dt, 1.0f);
        const PuzzleProperties::Level* level = mOwner.getProperties().findLevel(stage, position);
        char key[48];
        // On the first stage the fourth button gives "level14", or "level_disable14" if its level
        // is locked or not found. Both patterns must take the same two ints.
        std::snprintf(key, sizeof(key), level && level->available ? "level%i%i" : "level_disable%i%i",
                      mOwner.mCurrentStage + 1, position + 1);
        // The cast is valid only for a text node, so a "text" node of another type keeps its
        // content.
        if (text->getType() == AE::ISceneNode::kText)
            static_cast<AE::TextSceneNode*>(text)->setText(key);
    } else {
        alpha = std::max(alpha - kHintFadePerSecond * dt, 0.0f);
    }
    hint->setColor(VX::Color(1.0f, 1.0f, 1.0f, alpha));
}
