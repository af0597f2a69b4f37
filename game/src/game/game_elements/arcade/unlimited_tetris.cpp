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

} // namespace

int UnlimitedTetris::ZoneLineDef::save(SaveGameOutputSerializer& out)
{
    saveCells(out, "mCellsList", mCellsList);
    out.saveInt("mLenght", mLenght);
    out.saveInt("mGroup", mGroup);
    out.saveBool("mDead", mDead);
    return out.saveVector2("mPosition", mPosition);
}

int UnlimitedTetris::ZoneLineDef::load(SaveGameInputSerializer& in)
{
    loadCells(in, "mCellsList", mCellsList);
    in.loadInt("mLenght", mLenght);
    in.loadInt("mGroup", mGroup);
    in.loadBool("mDead", mDead);
    return in.loadVector2("mPosition", mPosition);
}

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
    mConfiguredStages = mStagesList.size();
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
    mGauge->mTargetValue = 1.0f - static_cast<float>(mTopRow) / 10.0f;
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
    IGameElement::save(out);
    if (mTrigger)
        out.saveObject("mTrigger", *mTrigger);
    out.saveEntries("zoneLinesDefs", lines.size(), [&](std::size_t i, const std::string& entry) {
        const ZoneLine& line = *lines[i];
        ZoneLineDef record{line.mCellsList, line.mLenght, line.mGroup, line.mDead, line.mPosition};
        out.saveObject(entry.c_str(), record);
    });
    out.saveInt("mActionsCount", mActionsCount);
    out.saveVector("mStagesList", mStagesList);
    out.saveInt("mCurrentHitsCount", mCurrentHitsCount);
    const FieldShell* shell = getFieldShell();
    return out.saveInt("linesCount", static_cast<std::int32_t>(shell ? shell->achievementCounter(kAchievement) : 0));
}

int UnlimitedTetris::load(SaveGameInputSerializer& in)
{
    IGameElement::load(in);
    if (mTrigger)
        in.loadObject("mTrigger", *mTrigger);
    in.loadEntries(
        "zoneLinesDefs", kMaxSaveGamePointerSlots, [&](std::size_t) { lines.clear(); },
        [&](std::size_t, const std::string& entry) {
            ZoneLineDef record;
            in.loadObject(entry.c_str(), record);
            // A line without cells has no place on the field: a damaged save loses it.
            if (record.mCellsList.empty())
                return;
            std::unique_ptr<ZoneLine> line = makeLine();
            line->mCellsList = record.mCellsList;
            line->mLenght = record.mLenght;
            line->mGroup = record.mGroup;
            line->mDead = record.mDead;
            line->mPosition = record.mPosition;
            lines.push_back(std::move(line));
        });
    // The clearing is not saved: lines saved while dying are removed a second after the load.
    mClearing = std::any_of(lines.begin(), lines.end(), [](const auto& line) { return line->mDead; });
    mClearTimer = 0.0f;
    in.loadInt("mActionsCount", mActionsCount);
    in.loadVector("mStagesList", mStagesList);
    // Stages only the save knows have no maximum of their own: the widest line, as for "maxlength" 0.
    for (std::size_t i = mConfiguredStages; i < mStagesList.size(); ++i)
    {
        Stage& stage = mStagesList[i];
        stage.mMaxLength = 9;
        if (stage.mMaxLength < stage.mMinLength)
            std::swap(stage.mMaxLength, stage.mMinLength);
    }
    in.loadInt("mCurrentHitsCount", mCurrentHitsCount);
    if (mActionsCount >= 0 && owner && owner->mGameField && owner->mGameField->mFieldController)
        owner->mGameField->mFieldController->mMoveCounter = static_cast<std::uint32_t>(mActionsCount);
    std::int32_t counter = 0;
    const int result = in.loadInt("linesCount", counter);
    if (result == 0)
        if (FieldShell* shell = getFieldShell())
            shell->setAchievementCounter(kAchievement, static_cast<std::uint32_t>(counter));
    return result;
}
