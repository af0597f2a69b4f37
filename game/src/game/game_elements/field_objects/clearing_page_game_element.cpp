/*
 * Turns destroyed bottle chips into cleaned cells of a page and draws the result. Loading finds
 * the scene nodes, fixes the number of dirty cells and seeds the field with bottles; from then on
 * the trigger's callback drives everything. Each destroyed bottle starts a splash from a fixed
 * pool and queues a delayed task, and that task moves cells from the dirty zone to the cleared
 * list. Both drawing passes use the cleared list as their mask, while the progress is worked out
 * from what is left in the dirty zone. Loading a save relies on loadParameters having filled the
 * zone and the splash pool first.
 */
#include "game/game_elements/field_objects/clearing_page_game_element.h"
#include "game/game_elements/core/element_names.h"
#include "game/game_elements/core/element_parameters.h"

#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "core/log_system.h"
#include "core/random.h"
#include "game/game_elements/core/element_host.h"
#include "game/game_elements/core/field_visibility.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_elements/core/scene_play_state.h"
#include "game/game_elements/field_objects/zone_cells.h"
#include "game/game_field/chip.h"
#include "game/game_field/chip_manager.h"
#include "game/game_field/field_numbers.h"
#include "game/game_field/game_field.h"
#include "game/game_field/game_field_properties.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"
#include "game/services/task.h"

#include <algorithm>
#include <cmath>

namespace {

// Draws per bottle before the mixing gives up on a field with too few plain chips.
constexpr int kDrawsPerBottle = 100;

// A chip also counts as a bottle if the type is among its destroyed behaviours, so the answer does
// not depend on whether the behaviour has already been taken off it when the trigger reports the
// chip.
bool isBottle(const Chip& chip)
{
    const std::vector<std::int32_t>& lost = chip.mBehaviors.mDestroyedTypes;
    return chip.hasBehaviorType(ClearingPageGameElement::kBottle) ||
           std::find(lost.begin(), lost.end(), ClearingPageGameElement::kBottle) != lost.end();
}

// Runs as the queued task. The lock succeeds only while the element still holds mSelf; the shared
// pointer keeps the small box with the pointer alive, not the element itself.
void cleanLater(std::weak_ptr<ClearingPageGameElement*> element, VX::Vector2<float> position)
{
    if (const std::shared_ptr<ClearingPageGameElement*> alive = element.lock())
        ClearingPageGameElement::clusterCleared(*alive, position);
}

// Screen position of a cell's upper left corner: with cells of 50 x 50 and an offset of (100, 20),
// cell (3, 2) gives (250, 120).
VX::Vector2<float> cellCorner(const GameFieldProperties& grid, const VX::Vector2<int>& cell)
{
    return {static_cast<float>(cell.x) * grid.mCellWidth + static_cast<float>(grid.mGridOffsetX),
            static_cast<float>(cell.y) * grid.mCellHeight + static_cast<float>(grid.mGridOffsetY)};
}

} // namespace

// mSelf boxes the element's own address. Tasks get weak links to the box, and as the element holds
// the lasting strong one, the links expire together with it.
ClearingPageGameElement::ClearingPageGameElement(GameElementsManager* manager, ElementHost* owner)
    : IGameElement(manager, owner), mSelf(std::make_shared<ClearingPageGameElement*>(this))
{
}

// The trigger's callback captures a bare this, so the trigger has to be given back before the
// element is gone.
ClearingPageGameElement::~ClearingPageGameElement() { goal_trigger::release(manager, mChipDestroyingInspector); }

// The order matters in places: the small cluster size is read before the position that is
// corrected by it, and the zone before its cells are counted. A missing scene or node only costs
// its picture; the cleaning and the progress work without it.
void ClearingPageGameElement::loadParameters(const pugi::xml_node& node)
{
    const std::string file = getStringParameter(node, "PageSceneFile");
    mPageScene.reset(ElementParameters::scene("PageSceneFile", file));
    if (!mPageScene)
    {
        if (file.empty())
            ElementParameters::warn("PageSceneFile", "names no scene; no page is shown");
    }
    else
    {
        const std::string clear = getStringParameter(node, "ClearPageNode");
        const std::string dirty = getStringParameter(node, "DirtyPageNode");
        mClearPageNode = mPageScene->findByPath(clear.c_str());
        mDirtyPageNode = mPageScene->findByPath(dirty.c_str());
        if (!mClearPageNode)
            ElementParameters::warn("ClearPageNode", "= \"" + clear + "\" names no node of the page scene; it is not shown");
        if (!mDirtyPageNode)
            ElementParameters::warn("DirtyPageNode", "= \"" + dirty + "\" names no node of the page scene; it is not shown");
    }
    const std::string small = getStringParameter(node, "SmallCLearPageNode");
    // The back scene is searched first and the page scene only if that finds nothing. Either way
    // the pointer is borrowed, never freed here.
    if (owner && owner->mBackScene)
        mSmallPageNode = owner->mBackScene->findByPath(small.c_str());
    if (!mSmallPageNode && mPageScene)
        mSmallPageNode = mPageScene->findByPath(small.c_str());
    if (!mSmallPageNode)
        ElementParameters::warn("SmallCLearPageNode", "= \"" + small + "\" names no node of the back or page scene; it is not shown");

    mSmallClusterSize = {ElementParameters::number(node, "SmallPageClusterSizeX", ElementParameters::kDistance),
                         ElementParameters::number(node, "SmallPageClusterSizeY", ElementParameters::kDistance)};
    // Row 1 of the page lands on the given y.
    mSmallPagePosition = ElementParameters::point(node, "SmallPagePosX", "SmallPagePosY");
    // Drawing multiplies the row number by the cluster height, and rows count from 1. With a y of
    // 100 and a height of 8, 92 is stored, and row 1 is drawn at 92 + 8 = 100.
    mSmallPagePosition.y -= mSmallClusterSize.y;
    mDirtyZone.loadFromXml(findZone(node, "PageZone"));
    // The divisor of the progress. It is taken from the level's full zone and is not saved, so a
    // continued level still measures against the whole page.
    mInitialDirtyCount = static_cast<unsigned>(mDirtyZone.mCells.size());
    mChipDestroyingInspector = goal_trigger::watchDestroyedChips(
        manager, [this](std::vector<Chip*>* chips) { onChipsDestroyed(chips); });
    mClusterWaitDelay = ElementParameters::number(node, "ClusterWaitDelay", ElementParameters::kSeconds);
    const int minimum = ElementParameters::count(node, "BottlesMin", ElementParameters::kTally);
    const int maximum = ElementParameters::count(node, "BottlesMax", ElementParameters::kTally);
    // Each bound falls back on its own: a minimum of 3 with no maximum gives 3 and 5.
    mixBottles(minimum > 0 ? minimum : 2, maximum > 0 ? maximum : 5);
    // The pool is filled up front so that no scene is loaded during play. The first scene that
    // fails to load ends the loop; a short or empty pool only means fewer splashes at once.
    for (int i = 0; i < kSplashCount; ++i)
    {
        std::unique_ptr<AE::ISceneNode> splash(AE::loadScene("splashes_xml"));
        if (!splash)
            break;
        splash->setPlaying(false, false);
        splash->stop(true);
        mIdleSplashes.push_back(std::move(splash));
    }
}

// Works in two steps: first every available colour that has a bottle prototype is made available
// as a bottle and put under one shared limiter, then some plain chips already on the field are
// turned into bottles.
void ClearingPageGameElement::mixBottles(int minimum, int maximum)
{
    GameField* field = owner ? owner->mGameField : nullptr;
    ChipManager* chips = field ? field->chipManager() : nullptr;
    if (!chips)
        return;
    ChipPrototypeLimiter limiter;
    limiter.name = "Bottle";
    limiter.minimum = static_cast<std::uint32_t>(minimum);
    limiter.maximum = static_cast<std::uint32_t>(maximum);
    // A snapshot: the walk makes more prototypes available.
    std::vector<ChipPrototype*> available;
    for (const auto& [name, prototype] : chips->mAvailablePrototypes)
        available.push_back(prototype);
    for (const ChipPrototype* prototype : available)
    {
        const std::string bottle = "Bottle_" + std::to_string(prototype->mGroup);
        ChipPrototype* found = chips->findPrototype(bottle);
        if (!found)
            continue;
        chips->addAvailablePrototype(bottle);
        // Two available prototypes of the same group lead to the same bottle, which must stand in
        // the limiter only once.
        if (std::find(limiter.prototypes.begin(), limiter.prototypes.end(), found) == limiter.prototypes.end())
            limiter.prototypes.push_back(found);
    }
    chips->mLimiters.push_back(std::move(limiter));

    const GameFieldProperties* grid = zone_cells::levelCells(owner);
    if (!grid || grid->mGridWidth <= 0 || grid->mGridHeight <= 0)
        return;
    // Whole-number division: bounds of 2 and 5 want 3 bottles, for which at most 300 draws are
    // made. The cap ends the loop on a field where plain chips run out.
    const int wanted = (minimum + maximum) / 2;
    int made = 0;
    for (int draw = 0; made < wanted && draw < wanted * kDrawsPerBottle; ++draw)
    {
        // Rows run from 1 to the grid height, as row 0 lies above the field; columns run from 0 to
        // the width less 1.
        const int row = VX::rand15() % grid->mGridHeight + 1;
        const int column = VX::rand15() % grid->mGridWidth;
        const Cell* cell = grid->getCell(column, row);
        Chip* chip = cell ? cell->chip : nullptr;
        // Only a chip whose single behaviour is of type 0 is replaced. The count is tested first,
        // so at(0) has something to return, and a chip already made a bottle fails the type test
        // and is not counted twice.
        if (!chip || chip->mBehaviors.getCount() != 1 || chip->mBehaviors.at(0)->mTypeId != 0)
            continue;
        // Named after its own colour, so that the bottle limiter and the chip agree.
        ChipPrototype* bottle = chips->findPrototype("Bottle_" + std::to_string(chip->mGroup));
        if (!bottle)
            continue;
        // Behaviour, prototype name and prototype count change together; if one were left out, the
        // limiter's view of the field would no longer match the chips on it.
        chip->mBehaviors.clear();
        chip->mBehaviors.add(Behavior::create(kBottle, chip->mGroup));
        chip->mPrototypeName = bottle->mName;
        chips->incPrototypeCount(bottle, chip);
        ++made;
    }
}

void ClearingPageGameElement::activate() { goal_trigger::switchOn(mChipDestroyingInspector); }

void ClearingPageGameElement::deactivate() { goal_trigger::switchOff(mChipDestroyingInspector); }

// Called by the trigger with the chips just destroyed; those that are no bottles are passed over.
// Without a field nothing can be queued, so no cleaning follows.
void ClearingPageGameElement::onChipsDestroyed(std::vector<Chip*>* chips)
{
    GameField* field = owner ? owner->mGameField : nullptr;
    for (const Chip* chip : *chips)
    {
        if (!isBottle(*chip))
            continue;
        // The centre of the chip's cell, 3.8 becoming 3.5. It is passed by value because the chip
        // itself may be gone when the delay has run out.
        const VX::Vector2<float> centre{std::floor(chip->mPosition.x) + 0.5f, std::floor(chip->mPosition.y) + 0.5f};
        if (field)
            field->addTask(new ParamTask<&cleanLater, std::weak_ptr<ClearingPageGameElement*>, VX::Vector2<float>>(
                mClusterWaitDelay, 0, mSelf, centre));
        startSplash(*chip);
    }
}

// Takes the first idle splash, sets it up for this chip and moves it to the playing list. With
// none idle the bottle goes without a splash, but its cleaning is queued all the same.
void ClearingPageGameElement::startSplash(const Chip& chip)
{
    const GameFieldProperties* grid = zone_cells::workingCells(owner);
    if (mIdleSplashes.empty() || !grid)
        return;
    AE::ISceneNode* splash = mIdleSplashes.front().get();
    // All six colour nodes are set, not just the matching one, because a reused scene still shows
    // the colour of its last bottle. A group outside 1 to 6 shows none.
    for (int colour = 1; colour <= 6; ++colour)
    {
        const std::string path = "/klyaksa/colr" + std::to_string(colour);
        if (AE::ISceneNode* node = splash->findByPath(path.c_str()))
            node->setEnabled(colour == chip.mGroup);
    }
    const VX::Vector2<float> centre{std::floor(chip.mPosition.x) + 0.5f, std::floor(chip.mPosition.y) + 0.5f};
    // The scene is placed one cell left of and above the chip's cell: an x of 4.3 has its centre
    // at 4.5, and 4.5 - 1.5 = 3 cell widths from the grid's offset.
    splash->setPosition({(centre.x - 1.5f) * grid->mCellWidth + static_cast<float>(grid->mGridOffsetX),
                         (centre.y - 1.5f) * grid->mCellHeight + static_cast<float>(grid->mGridOffsetY)});
    // A reused scene stands where its last run ended, past kSplashLife, so it must be rewound or
    // the next update would retire it at once.
    splash->setTime(0.0f, true);
    splash->play(true);
    // Splicing moves the list node itself, so the scene is neither copied nor reloaded and the
    // pointer held above stays valid.
    mPlayingSplashes.splice(mPlayingSplashes.end(), mIdleSplashes, mIdleSplashes.begin());
}

void ClearingPageGameElement::clusterCleared(ClearingPageGameElement* element, VX::Vector2<float> position)
{
    const int x = FieldNumbers::cellOf(position.x);
    const int y = FieldNumbers::cellOf(position.y);
    std::vector<VX::Vector2<int>>& dirty = element->mDirtyZone.mCells;
    // Around cell (4, 1) this visits columns 3 to 5 and rows 0 to 2; row 0 is refused below, which
    // leaves six cells at most.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
        {
            const VX::Vector2<int> cell{x + dx, y + dy};
            // Only a cell still dirty passes, so where the blocks of two bottles overlap, the
            // shared cells join the cleared list once.
            if (cell.y < 1 || std::find(dirty.begin(), dirty.end(), cell) == dirty.end())
                continue;
            element->mClearedClusters.push_back(cell);
            element->mDirtyZone.removeCell(cell);
        }
}

void ClearingPageGameElement::update(float dt)
{
    if (mPageScene)
    {
        // The tint is set before the scene's update, since the update is what carries a colour
        // through to drawing.
        tintNode(mPageScene.get(), VX::Color::fromFloats(1.0f, 1.0f, 1.0f, 1.0f), fieldVisibility(owner));
        mPageScene->update(dt);
    }
    for (auto it = mPlayingSplashes.begin(); it != mPlayingSplashes.end();)
    {
        AE::ISceneNode* splash = it->get();
        splash->update(dt);
        // The age is read from the first child, or from the splash itself if it has no children.
        const AE::ISceneNode* first = splash->getChildren().empty() ? splash : splash->getChildren().front();
        if (first->getMaxCurrentTime() > kSplashLife)
        {
            // The iterator steps on before the splice; otherwise the loop would go on through the
            // idle list.
            auto done = it++;
            mIdleSplashes.splice(mIdleSplashes.end(), mPlayingSplashes, done);
        }
        else
            ++it;
    }
}

// Back to front: the dirty page, the clean page cut to the mask, then the splashes over both.
void ClearingPageGameElement::drawMiddleLayers()
{
    const GameFieldProperties* grid = zone_cells::workingCells(owner);
    if (mDirtyPageNode)
        AE::drawScene(mDirtyPageNode);
    if (mClearPageNode && grid)
    {
        const VX::Vector2<float> cellSize{grid->mCellWidth, grid->mCellHeight};
        // The first function draws the shape of the mask, the second the picture seen through it.
        // The clean page is drawn once as a whole, however many cells are clean.
        drawThroughMask(
            [&] {
                for (const VX::Vector2<int>& cell : mClearedClusters)
                    mCellMask.draw(cellCorner(*grid, cell), cellSize);
                // The screen left of the field shows the clean page whole.
                mCellMask.draw({0.0f, 0.0f}, {static_cast<float>(grid->mInitialGridOffsetX), 1000.0f});
            },
            [&] { AE::drawScene(mClearPageNode); });
    }
    for (const auto& splash : mPlayingSplashes)
        AE::drawScene(splash.get());
}

void ClearingPageGameElement::drawBottomLayers()
{
    if (!mSmallPageNode)
        return;
    // Colours reach the drawn (world) colour through an update of the node.
    mSmallPageNode->setColor(VX::Color::fromFloats(1.0f, 1.0f, 1.0f, 1.0f));
    mSmallPageNode->update(0.0f);
    // Above 1.0 the node is left at full alpha, so its own scene shows the small page whole and
    // the mask is no longer needed.
    if (getProgress() > 1.0f)
        return;
    drawThroughMask(
        [&] {
            for (const VX::Vector2<int>& cell : mClearedClusters)
                mSmallMask.draw({static_cast<float>(cell.x) * mSmallClusterSize.x + mSmallPagePosition.x,
                                 static_cast<float>(cell.y) * mSmallClusterSize.y + mSmallPagePosition.y},
                                mSmallClusterSize);
        },
        [&] { AE::drawScene(mSmallPageNode); });
    // Its own scene shows it only through the mask above.
    mSmallPageNode->setColor(VX::Color::fromFloats(1.0f, 1.0f, 1.0f, 0.0f));
    mSmallPageNode->update(0.0f);
}

// Starts at 0.02 with every cell dirty; with 100 page cells, 50 dirty ones give 0.52, one gives
// 1.01 and none 1.02. The result is not cut off at 1.0, and drawBottomLayers relies on that. The
// test for zero also prevents a division by zero.
float ClearingPageGameElement::getProgress()
{
    if (mInitialDirtyCount == 0)
        return 1.0f;
    return 1.02f - static_cast<float>(mDirtyZone.mCells.size()) / static_cast<float>(mInitialDirtyCount);
}

int ClearingPageGameElement::save(SaveGameOutputSerializer& out)
{
    IGameElement::save(out);
    if (mChipDestroyingInspector)
        out.saveObject("mChipDestroyingInspector", *mChipDestroyingInspector);
    out.saveObject("mDirtyZone", mDirtyZone);
    const int result = saveCells(out, "mClearedClusters", mClearedClusters);
    // Only the splashes under way are written, in list order; idle ones hold nothing worth
    // keeping.
    std::vector<AE::ISceneNode*> splashes;
    for (const auto& splash : mPlayingSplashes)
        splashes.push_back(splash.get());
    scene_play_state::save(out, "mSplashes", splashes);
    return result;
}

// Reads the same names in the order save wrote them. The zone must still hold the level file's
// cells on entry, as they are the measure for what the save may bring in.
int ClearingPageGameElement::load(SaveGameInputSerializer& in)
{
    IGameElement::load(in);
    if (mChipDestroyingInspector)
        in.loadObject("mChipDestroyingInspector", *mChipDestroyingInspector);
    // Only cells of the page: a damaged save never dirties or cleans what the level does not hold.
    const std::vector<VX::Vector2<int>> page = mDirtyZone.mCells;
    in.loadObject("mDirtyZone", mDirtyZone);
    // With a page of (1, 1) and (1, 2), a saved zone of (1, 2) and (9, 9) is cut down to (1, 2).
    std::erase_if(mDirtyZone.mCells, [&page](const VX::Vector2<int>& cell) {
        return std::find(page.begin(), page.end(), cell) == page.end();
    });
    const int result = zone_cells::loadCellsWithin(in, "mClearedClusters", mClearedClusters, page);
    // The splashes under way spread on from where they were: as many as the save holds play on.
    mPlayingSplashes.splice(mPlayingSplashes.end(), mIdleSplashes);
    std::vector<AE::ISceneNode*> splashes;
    for (const auto& splash : mPlayingSplashes)
        splashes.push_back(splash.get());
    // The whole pool now stands in the playing list so that the save can restore as many as it
    // holds. If it restores 2 of 6, the last 4 go back to the idle list; the count starts at 0, so
    // a save without splashes returns them all.
    std::size_t playing = 0;
    scene_play_state::load(in, "mSplashes", splashes, &playing);
    mIdleSplashes.splice(mIdleSplashes.end(), mPlayingSplashes,
                         std::next(mPlayingSplashes.begin(), static_cast<std::ptrdiff_t>(playing)),
                         mPlayingSplashes.end());
    return result;
}
