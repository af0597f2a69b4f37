/*
 * Turns the counted share of destroyed chips into the height of a layer and into the state of the
 * cells it covers. Each update derives the height from the progress, marks the cells, eases the
 * display towards the same progress and lets the regress take chips off last, so the layer answers
 * a regress in the next frame. Height and cell flags are derived from the count and not saved:
 * after a load restoreAfterLoad() works them out again. The display object exists from
 * construction on, while its scene arrives with loadParameters().
 */
#include "game/game_elements/goals/rising_flurn_game_element.h"

#include "animationeditor/scene_node.h"
#include "game/game_field/cell.h"
#include "game/game_elements/core/chip_counter_trigger.h"
#include "game/game_elements/core/goal_scene.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_field/game_field.h"
#include "game/game_field/game_field_properties.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "game/game_elements/core/element_host.h"
#include "game/game_elements/core/element_parameters.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include <algorithm>
#include <cmath>

RisingFlurnGameElement::RisingFlurnGameElement(GameElementsManager* manager, ElementHost* owner)
    : ChipCountingElement(manager, owner)
{
    mProgressiveScene = std::make_unique<ProgressiveScene>();
}

void RisingFlurnGameElement::loadParameters(const pugi::xml_node& node)
{
    bool owned = false;
    AE::ISceneNode* scene = resolveSceneNode(getStringParameter(node, "ProgressiveScene"), owned);
    mProgressiveScene->setParametres(scene, getStringParameter(node, "ProgressiveSceneNodeMarker").c_str(), owned,
                                     ElementParameters::screenPoint(node, "ProgressiveScenePosx"),
                                     ElementParameters::screenPoint(node, "ProgressiveScenePosy"), 0.0f);
    mRegressDelay = ElementParameters::number(node, "RegressDelay", ElementParameters::kSeconds);
    // Only its size counts, whatever the sign.
    mRegressValue = ElementParameters::count(node, "RegressValue", 0, -ElementParameters::kMaxTally, ElementParameters::kMaxTally);

    const GameField* field = owner ? owner->mGameField : nullptr;
    const GameFieldProperties* grid = field ? field->levelGrid() : nullptr;
    // Only an owned scene is moved; one that belongs to another scene keeps its place. Field rows
    // count from 1, hence the extra cell height: a scene at y 5 with a grid offset of 100 and
    // cells 60 high ends at 165.
    if (mProgressiveScene->mOwnScene && scene && grid)
    {
        const VX::Vector2<float> at = scene->getPosition();
        scene->setPosition({at.x + static_cast<float>(grid->mInitialGridOffsetX),
                            at.y + static_cast<float>(grid->mInitialGridOffsetY) + grid->mCellHeight});
        scene->update(0.0f);
    }

    // Rows of the layer: past the tallest field it only takes longer to sink.
    mFlurnHeight = ElementParameters::count(node, "flurnHeight", 0, 0, 64);
    // The layer starts at its full height, as for progress 0.
    mFlurnLevel = static_cast<float>(mFlurnHeight);

    makeCounter(node, "RisingFlurnGameElement", mProgressiveScene->getScene());
}

void RisingFlurnGameElement::activate()
{
    ChipCountingElement::activate();
    // An interval begun before the activation does not count towards the first regress.
    mRegressTimer = 0.0f;
}

int RisingFlurnGameElement::save(SaveGameOutputSerializer& out)
{
    IGameElement::save(out);
    if (mChipCounterTrigger)
        out.saveObject("mChipCounterTrigger", *mChipCounterTrigger);
    out.saveFloat("mRegressTimer", mRegressTimer);
    // The layer's display eases to the count: a load that started it again showed the water rise
    // and sink back.
    return mProgressiveScene ? out.saveObject("mProgressiveScene", *mProgressiveScene) : 0;
}

int RisingFlurnGameElement::load(SaveGameInputSerializer& in)
{
    const int result = IGameElement::load(in);
    // A save from before the counts were kept holds neither: the layer starts again.
    if (mChipCounterTrigger)
        in.loadObject("mChipCounterTrigger", *mChipCounterTrigger);
    in.loadFloat("mRegressTimer", mRegressTimer);
    // A NaN would stay NaN however many frames were added to it, so the interval starts afresh
    // instead.
    if (!std::isfinite(mRegressTimer) || mRegressTimer < 0.0f)
        mRegressTimer = 0.0f;
    // Must follow the trigger's load: getProgress() gives the value the display stands at when the
    // save holds none, and it has to come from the loaded count.
    loadDisplayOrStand(in, "mProgressiveScene", mProgressiveScene.get(), getProgress());
    return result;
}

void RisingFlurnGameElement::restoreAfterLoad()
{
    // The layer stands where the loaded count puts it, its cells marked before the first frame.
    riseToProgress();
}

void RisingFlurnGameElement::riseToProgress()
{
    const auto height = static_cast<float>(mFlurnHeight);
    // With a height of 5, progress 0 gives min(5, 6) = 5 rows, 0.5 gives 3.5 and 1 gives 1.
    // Because of the added row the layer only starts to sink once progress passes 1/height, here
    // 0.2. A height of 0 stays 0 at any progress.
    mFlurnLevel = std::min(height, 1.0f + height * (1.0f - getProgress()));
    markCells();
}

void RisingFlurnGameElement::update(float dt)
{
    const float progress = getProgress();
    riseToProgress();

    // The display eases towards the progress by itself, while the cells above have already taken
    // the new height.
    mProgressiveScene->mTargetValue = progress;
    goal_scene::advanceDisplay(*mProgressiveScene, dt);

    goal_trigger::regress(mChipCounterTrigger, mRegressTimer, mRegressDelay, mRegressValue, dt);
}

void RisingFlurnGameElement::markCells()
{
    GameField* field = owner ? owner->mGameField : nullptr;
    if (!field)
        return;
    const auto rows = static_cast<float>(field->gridHeight);
    // Rows run from 1 at the top. With 8 rows and a level of 3.5 the surface is 5.5: rows 1 to 5
    // are clickable, 6 to 8 locked. A level of 3 puts it at 6, where row 6 is neither clickable
    // nor locked and the lock starts at row 7.
    const float surface = rows - mFlurnLevel + 1.0f; // the first row the layer reaches
    for (int y = 1; y <= field->gridHeight; ++y)
        for (int x = 0; x < field->gridWidth; ++x)
            if (Cell* cell = field->getCell(x, y))
            {
                cell->mClickable = static_cast<float>(y) < surface;
                // The half row lets a row that is just being reached lose its clicks before it is
                // locked. At a level of 1 the bottom row is not clickable and no row is locked.
                cell->mLocked = static_cast<float>(y) >= surface + 0.5f;
            }
}

void RisingFlurnGameElement::drawTopLayers()
{
    // Must come before the base class draws, or the display would show the last frame's alpha. A
    // scene that is not owned keeps the alpha it has.
    if (owner && mProgressiveScene->mOwnScene)
        goal_scene::setAlpha(mProgressiveScene->getScene(), owner->mGamefieldAlpha);
    ChipCountingElement::drawTopLayers();
}
