/*
 * Runs a falling-blocks game without a goal, in which cleared rows both shorten the coming cycles
 * and earn a dropped help row. loadGoal sets the counters and builds the glass; after that
 * onRowCleared does the bookkeeping, and beforeRise hands the shortened length to
 * mStepsForCreating. update turns the rows counted so far into the fill of the glass. save and
 * load go through the members in the same order, so a change to one needs the same change in the
 * other.
 */
#include "game/game_elements/arcade/unlimited_tetris_two.h"
#include "game/game_elements/core/element_parameters.h"

#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "game/game_elements/arcade/marker_holder.h"
#include "game/game_elements/core/element_host.h"
#include "game/game_elements/core/field_visibility.h"
#include "game/game_elements/core/game_trigger.h"
#include "game/game_field/field_shell.h"
#include "game/game_field/game_field.h"
#include "game/game_field/game_field_properties.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include <algorithm>

namespace {

constexpr const char* kAchievement = "AC_TETRIS_COMPLETE";
constexpr int kFewestSteps = 5;
constexpr int kDefaultHelpLines = 7;

} // namespace

UnlimitedTetrisTwo::UnlimitedTetrisTwo(GameElementsManager* manager, ElementHost* owner)
    : FallingBlocks(manager, owner, true)
{
}

UnlimitedTetrisTwo::~UnlimitedTetrisTwo()
{
    // The gauge was bound to a marker taken from the glass's scene, so it goes first, while that
    // scene still exists.
    mGlassGauge.reset();
    mGlass.reset();
}

void UnlimitedTetrisTwo::loadGoal(const pugi::xml_node& node)
{
    mTarget = 0;
    // Needs mStepsForCreating already read: the cycles keep the level's length until a row is
    // cleared.
    mNextSteps = mStepsForCreating;
    mStepsDec = ElementParameters::count(node, "stepsDec", ElementParameters::kTally);
    mGlass.reset(AE::loadScene("stakan_xml"));
    if (mGlass)
        mGlass->play(true);
    mGlassGauge = std::make_unique<ProgressiveScene>();
    if (mGlass)
        mGlassGauge->setParametres(markerHolder(mGlass.get(), "progress"), "progress", false, 0, 0, 0.0f);
    mLinesForHelp = ElementParameters::count(node, "helpLines", ElementParameters::kTally);
    if (mLinesForHelp == 0)
        mLinesForHelp = kDefaultHelpLines;
    mIncLinesForHelp = ElementParameters::count(node, "dHelpLines", ElementParameters::kTally);
}

void UnlimitedTetrisTwo::onRowCleared()
{
    if (FieldShell* shell = getFieldShell())
        shell->addAchievementProgress(kAchievement, 1);
    // Reckoned from the cycle now running, not from mNextSteps, so several rows cleared before one
    // rise shorten it only once: with 8 steps and "stepsDec" 2 each of them gives 6, and
    // beforeRise then makes 6 the base for the next cut.
    mNextSteps = std::max(mStepsForCreating - mStepsDec, kFewestSteps);
    mCurrentLinesCount += 1;
    // The count has to pass the threshold, not just reach it: with 7 it is the eighth counted row
    // that brings help.
    if (mCurrentLinesCount <= mLinesForHelp)
        return;
    mLinesForHelp += mIncLinesForHelp;
    mCreateSound.play();
    const GameField* field = owner ? owner->mGameField : nullptr;
    const GameFieldProperties* grid = field ? field->workingGrid() : nullptr;
    std::vector<VX::Vector2<int>> help;
    for (int x = 0; grid && x < grid->mGridWidth; ++x)
        help.emplace_back(x, 1);
    createBlock(help, true);
    // From -1 the next cleared row only brings the count back to 0, so it does not fill the glass.
    mCurrentLinesCount = -1;
}

void UnlimitedTetrisTwo::update(float dt)
{
    fadeNode(mGlass.get(), fieldVisibility(owner));
    FallingBlocks::update(dt);
    if (mGlass)
        mGlass->update(dt);
    // A help-row threshold driven to 0 by a negative "dHelpLines" shows an empty glass.
    mGlassGauge->mTargetValue =
        mLinesForHelp == 0 ? 0.0f : static_cast<float>(mCurrentLinesCount) / static_cast<float>(mLinesForHelp);
    mGlassGauge->update(dt);
}

void UnlimitedTetrisTwo::drawBottomLayers()
{
    FallingBlocks::drawBottomLayers();
    if (mGlass)
        AE::drawScene(mGlass.get());
}

int UnlimitedTetrisTwo::save(SaveGameOutputSerializer& out)
{
    saveBlocks(out);
    out.saveInt("mLinesForHelp", mLinesForHelp);
    out.saveInt("mIncLinesForHelp", mIncLinesForHelp);
    const FieldShell* shell = getFieldShell();
    out.saveInt("achievCount", static_cast<std::int32_t>(shell ? shell->achievementCounter(kAchievement) : 0));
    savePending(out);
    out.saveInt("mNextSteps", mNextSteps);
    // The glass eases to the cleared rows' share: a load that started it again showed it empty and
    // filling back.
    if (mGlassGauge)
        out.saveObject("mGlassGauge", *mGlassGauge);
    return saveScale(out);
}

int UnlimitedTetrisTwo::load(SaveGameInputSerializer& in)
{
    const std::int32_t levelSteps = mStepsForCreating; // as the level file set it
    loadBlocks(in);
    in.loadInt("mLinesForHelp", mLinesForHelp);
    in.loadInt("mIncLinesForHelp", mIncLinesForHelp);
    std::int32_t counter = 0;
    const int result = in.loadInt("achievCount", counter);
    // This one read decides both the returned result and whether the profile's counter is
    // overwritten; when it fails, the counter stays as it is.
    if (result == 0)
        if (FieldShell* shell = getFieldShell())
            shell->setAchievementCounter(kAchievement, static_cast<std::uint32_t>(counter));
    loadPending(in);
    // The next cycle's length as the cleared rows left it (a save without it: the current one).
    mNextSteps = mStepsForCreating;
    // A stored value under the bound below is lifted to it: a level of 3 steps accepts 3 and more,
    // one of 8 steps accepts 5 and more, and 1 is the least for any level.
    in.loadInt("mNextSteps", mNextSteps);
    // Cleared rows shorten the cycle to 5 at the least; a level may start below that.
    mNextSteps = std::max(mNextSteps, std::max(std::min(levelSteps, kFewestSteps), 1));
    // A save without the glass shows it at the loaded rows' share at once.
    if (mGlassGauge && loadProgressiveScene(in, "mGlassGauge", mGlassGauge) != 0)
        mGlassGauge->mValue = mGlassGauge->mTargetValue =
            mLinesForHelp == 0 ? 0.0f : static_cast<float>(mCurrentLinesCount) / static_cast<float>(mLinesForHelp);
    loadScale(in);
    return result;
}
