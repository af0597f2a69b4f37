#include "game/game_elements/arcade/unlimited_tetris.h"

#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "game/game_elements/arcade/marker_holder.h"
#include "game/game_elements/core/element_host.h"
#include "game/game_elements/core/field_visibility.h"
#include "game/game_elements/core/game_trigger.h"
#include "game/game_field/field_shell.h"
#include "game/game_field/game_field.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "game/game_field/swap_field_controller.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"
#include "render/animation.h"

#include <algorithm>

namespace {

constexpr const char* kAchievement = "AC_LINE_COMPLETE";

// How far the candle stands: the higher the highest line of the ten rows, the higher it is.
float candleHeight(int topRow) { return 1.0f - static_cast<float>(topRow) / 10.0f; }

} // namespace

UnlimitedTetris::UnlimitedTetris(GameElementsManager* manager, ElementHost* owner) : TetrisLines(manager, owner, true)
{
}

UnlimitedTetris::~UnlimitedTetris()
{
    mGauge.reset();
    mCandle.reset();
}

void UnlimitedTetris::loadParameters(const pugi::xml_node& node)
{
    TetrisLines::loadParameters(node);
    mCandle.reset(AE::loadScene("svecha_xml"));
    if (mCandle)
        mCandle->play(true);
    mGauge = std::make_unique<ProgressiveScene>();
    if (mCandle)
        mGauge->setParametres(markerHolder(mCandle.get(), "progress"), "progress", false, 0, 0, 0.0f);
}

void UnlimitedTetris::update(float dt)
{
    TetrisLines::update(dt);
    mGauge->mTargetValue = candleHeight(mTopRow);
    mGauge->update(dt);
    if (mCandle)
    {
        fadeNode(mCandle.get(), fieldVisibility(owner));
        mCandle->update(dt);
    }
}

void UnlimitedTetris::drawMiddleLayers()
{
    TetrisLines::drawMiddleLayers();
    if (mCandle)
        AE::drawScene(mCandle.get());
}

void UnlimitedTetris::onLineRemoved()
{
    if (FieldShell* shell = getFieldShell())
        shell->addAchievementProgress(kAchievement, 1);
}

int UnlimitedTetris::save(SaveGameOutputSerializer& out)
{
    TetrisLines::save(out);
    const FieldShell* shell = getFieldShell();
    out.saveInt("linesCount", static_cast<std::int32_t>(shell ? shell->achievementCounter(kAchievement) : 0));
    // The candle eases to the highest line: a load that started it again showed it burn down and
    // grow back.
    return mGauge ? out.saveObject("mGauge", *mGauge) : 0;
}

int UnlimitedTetris::load(SaveGameInputSerializer& in)
{
    TetrisLines::load(in);
    std::int32_t counter = 0;
    const int result = in.loadInt("linesCount", counter);
    if (result == 0)
        if (FieldShell* shell = getFieldShell())
            shell->setAchievementCounter(kAchievement, static_cast<std::uint32_t>(counter));
    // A save without the candle shows it at the loaded lines' height at once (the top row is only
    // found again by the next update).
    if (mGauge && loadProgressiveScene(in, "mGauge", mGauge) != 0)
    {
        int top = mTopRow;
        for (const auto& line : lines)
            if (!line->mCellsList.empty())
                top = std::min(top, line->mCellsList.front().y);
        mGauge->mValue = mGauge->mTargetValue = candleHeight(top);
    }
    return result;
}
