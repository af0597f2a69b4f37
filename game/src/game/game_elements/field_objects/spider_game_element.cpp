/*
 * Keeps a list of spiders that block their cells, climb with the player's moves and multiply when
 * killed. activate starts the list with one spider; load rebuilds it from saved cells, and
 * restoreAfterLoad adds one if it is still empty. Destroyed chips reach onChipsDestroyed through
 * the trigger, and it kills, climbs and spawns in that order. A spider's cell pointer leads:
 * update takes x and y from it. mSpiderCount is kept beside the list and decides whether deaths
 * bring new spiders.
 */
#include "game/game_elements/field_objects/spider_game_element.h"

#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "core/random.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_elements/field_objects/zone_cells.h"
#include "game/game_field/cell.h"
#include "game/game_field/chip.h"
#include "game/game_field/field_random.h"
#include "game/game_field/game_field_properties.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include <algorithm>

SpiderGameElement::SpiderGameElement(GameElementsManager* manager, ElementHost* owner) : IGameElement(manager, owner) {}

SpiderGameElement::~SpiderGameElement()
{
    // The trigger's callback points at this element: it goes with it.
    goal_trigger::release(manager, mTrigger);
}

void SpiderGameElement::loadParameters(const pugi::xml_node&)
{
    mTrigger = goal_trigger::watchDestroyedChips(manager, [this](std::vector<Chip*>* chips) { onChipsDestroyed(chips); });
}

void SpiderGameElement::activate()
{
    goal_trigger::switchOn(mTrigger);
    mSpiderCount = 1;
    spawn(1);
}

void SpiderGameElement::deactivate() { goal_trigger::switchOff(mTrigger); }

void SpiderGameElement::restoreAfterLoad()
{
    goal_trigger::switchOn(mTrigger);
    // Takes the current move count as already seen, so that a move made before the save does not
    // make the spiders climb again.
    mLastSwapCount.mLastSeen = playerMoveCount(owner);
    // A save that held no spiders starts as the level did.
    if (mSpiders.empty())
    {
        mSpiderCount = 1;
        spawn(1);
    }
}

Cell* SpiderGameElement::cellAt(VX::Vector2<int> at) const
{
    const GameFieldProperties* grid = zone_cells::workingCells(owner);
    if (!grid || at.x < 0 || at.x >= grid->mGridWidth || at.y < 0 || at.y > grid->mGridHeight)
        return nullptr;
    return grid->getCell(at.x, at.y);
}

bool SpiderGameElement::addSpider(VX::Vector2<int> at, float x, float y)
{
    // Tested first, so a place without a cell changes nothing. If the scene fails to load, the
    // spider is not drawn but still blocks its cell and climbs.
    Cell* cell = cellAt(at);
    if (!cell)
        return false;
    cell->mClickable = false;
    Spider spider;
    spider.scene.reset(AE::loadScene("spider_chip_tpl_xml"));
    spider.x = x;
    spider.y = y;
    spider.cell = cell;
    mSpiders.push_back(std::move(spider));
    return true;
}

void SpiderGameElement::spawn(int count)
{
    FieldRandom::reseed();
    // Dead spiders stay in the list until here: kill only marks them, because onChipsDestroyed is
    // walking the list when it calls kill and erasing would invalidate that walk.
    std::erase_if(mSpiders, [](const Spider& spider) { return spider.dead; });
    const GameFieldProperties* grid = zone_cells::workingCells(owner);
    const int width = grid ? grid->mGridWidth : 0;
    if (width <= 0)
        return;
    auto taken = [&](int column) {
        return std::any_of(mSpiders.begin(), mSpiders.end(), [&](const Spider& s) { return s.x == static_cast<float>(column); });
    };
    for (int n = 0; n < count; ++n)
    {
        // A field narrower than the spawning has no column left for the rest.
        int free = 0;
        for (int column = 0; column < width; ++column)
            free += taken(column) ? 0 : 1;
        if (free == 0)
            return;
        // Draws until a free column comes up; the count above has shown that there is one, without
        // which this loop would not end.
        int column = VX::rand15() % width;
        while (taken(column))
            column = VX::rand15() % width;
        if (grid->mGridHeight < kSpawnRow || !addSpider({column, kSpawnRow}, static_cast<float>(column), kSpawnRow + 0.5f))
            return;
    }
}

void SpiderGameElement::climb()
{
    for (Spider& spider : mSpiders)
    {
        // A spider at y 9.5 goes to 8.5 and so on; from 2.5 it reaches 1.5, which is no longer
        // above 2, and stays there for getProgress to find.
        if (spider.dead || !(spider.y > 2.0f))
            continue;
        const VX::Vector2<int> from{static_cast<int>(spider.x), static_cast<int>(spider.y)};
        if (Cell* cell = cellAt(from))
            cell->mClickable = true;
        spider.cell = cellAt({from.x, from.y - 1});
        if (spider.cell)
            spider.cell->mClickable = false;
        spider.y -= 1.0f;
    }
}

void SpiderGameElement::kill(Spider& spider)
{
    spider.dead = true;
    if (Cell* cell = cellAt({static_cast<int>(spider.x), static_cast<int>(spider.y)}))
        cell->mClickable = true;
    spider.cell = nullptr;
}

void SpiderGameElement::onChipsDestroyed(std::vector<Chip*>* chips)
{
    int kills = 0;
    // Deaths are judged on the rows held before this move's climb. In one column, a chip at y 6.5
    // kills a spider at 4.5 and a chip at 3.5 does not; the dead test keeps a spider from being
    // counted twice when several chips match.
    for (Spider& spider : mSpiders)
        for (const Chip* chip : *chips)
            if (!spider.dead && chip->mPosition.x == spider.x && !(chip->mPosition.y < spider.y))
            {
                kill(spider);
                ++kills;
            }
    if (mLastSwapCount.passes(playerMoveCount(owner)))
        climb();
    if (kills > 0)
    {
        mSpiderCount -= kills;
        // From one spider, a kill leaves 0, asks for two and counts 2. From eight, a kill leaves
        // 7, above kMostAlive, and brings none. Coming after the climb, new spiders keep the spawn
        // row for this move.
        if (mSpiderCount <= kMostAlive)
        {
            spawn(2 * kills);
            mSpiderCount += 2 * kills;
        }
    }
}

void SpiderGameElement::update(float dt)
{
    const GameFieldProperties* grid = zone_cells::workingCells(owner);
    for (Spider& spider : mSpiders)
    {
        // kill clears the cell, so dead spiders are passed over here.
        if (!spider.cell)
            continue;
        spider.x = static_cast<float>(spider.cell->x) + 0.5f;
        spider.y = static_cast<float>(spider.cell->y) + 0.5f;
        if (spider.scene && grid)
        {
            spider.scene->setWorldPosition({(spider.x - 0.5f) * grid->mCellWidth + static_cast<float>(grid->mGridOffsetX),
                                            (spider.y - 0.5f) * grid->mCellHeight + static_cast<float>(grid->mGridOffsetY)});
            spider.scene->update(dt);
        }
    }
}

void SpiderGameElement::drawBottomLayers()
{
    for (const Spider& spider : mSpiders)
        if (!spider.dead && spider.scene)
            AE::drawScene(spider.scene.get());
}

float SpiderGameElement::getProgress()
{
    // All or nothing, and not remembered: if the spider up there dies, the result falls back to 0.
    return std::any_of(mSpiders.begin(), mSpiders.end(), [](const Spider& s) { return !s.dead && s.y < 2.0f; }) ? 1.0f : 0.0f;
}

int SpiderGameElement::save(SaveGameOutputSerializer& out)
{
    IGameElement::save(out);
    std::vector<VX::Vector2<int>> living;
    for (const Spider& spider : mSpiders)
        if (!spider.dead && spider.cell)
            living.push_back({spider.cell->x, spider.cell->y});
    saveCells(out, "mSpiders", living);
    return out.saveInt("mSpiderCount", mSpiderCount);
}

int SpiderGameElement::load(SaveGameInputSerializer& in)
{
    const int result = IGameElement::load(in);
    std::vector<VX::Vector2<int>> living;
    // Leaves before the list is cleared, so a save without spiders changes nothing here.
    if (loadCells(in, "mSpiders", living) != 0)
        return result;
    mSpiders.clear();
    for (const VX::Vector2<int>& at : living)
        addSpider(at, static_cast<float>(at.x) + 0.5f, static_cast<float>(at.y) + 0.5f);
    in.loadInt("mSpiderCount", mSpiderCount);
    return result;
}
