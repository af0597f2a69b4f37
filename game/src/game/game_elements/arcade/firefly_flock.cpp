/*
 * Moves fireflies from chip to chip and keeps the cells under them closed to clicks. build creates
 * the records; placing one claims a free chip and starts a flight whose animation writes the
 * firefly's mPosition, and updateFireOnChip advances that flight or, once it has ended, keeps the
 * firefly on its chip. Chips are held as plain pointers the flock does not own, so a firefly whose
 * chip was destroyed looks for another at its next update. The shared list also decides which
 * chips are taken, which cells are covered and in what order scenes are saved.
 */
#include "game/game_elements/arcade/firefly_flock.h"

#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "core/random.h"
#include "game/game_elements/core/element_host.h"
#include "game/game_elements/core/element_names.h"
#include "game/game_elements/core/element_parameters.h"
#include "game/game_elements/core/field_visibility.h"
#include "game/game_elements/core/scene_play_state.h"
#include "game/game_field/cell.h"
#include "game/game_field/chip.h"
#include "game/game_field/game_field.h"
#include "game/game_field/game_field_properties.h"
#include "game/game_field/render/game_field_renderer.h"
#include "render/animation.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kPlacementDraws = 20;
constexpr float kHopHalf = 0.5f;
constexpr int kRibbonsPerCatch = 3;
const VX::Color kWhite = VX::Color::fromBytes(255, 255, 255, 255);

// size x rand15()/32767 truncated; a size of 0 draws nothing.
int drawIndex(int size)
{
    if (size <= 0)
        return 0;
    // A draw of 32767 gives size itself, so the result runs from 0 to size: with 9, a draw of
    // 16384 gives 4 and 32767 gives 9. The caller must therefore check the cell it looks up.
    return static_cast<int>(static_cast<float>(size) * static_cast<float>(VX::rand15()) / 32767.0f);
}

} // namespace

int fireflyChipCount(const pugi::xml_node& block)
{
    const int cells = ElementParameters::fieldWidth() * ElementParameters::fieldHeight();
    // A 9 x 9 field allows 81 / 3 = 27 fireflies, as does a field whose size is not known (0
    // cells). The lower bound of 1 matters on a field of one or two cells, where the division
    // gives 0.
    return ElementParameters::count(block, "maxChips", 0, 0, std::max(1, (cells > 0 ? cells : 81) / 3));
}

VX::Vector2<float> getCurvePoint(VX::Vector2<float> from, VX::Vector2<float> to)
{
    const VX::Vector2<float> d{to.x - from.x, to.y - from.y};
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // Two equal points have no direction: dir stays zero, nothing is divided by zero, and the
    // result is the point itself.
    const VX::Vector2<float> dir = length > 0.0f ? VX::Vector2<float>{d.x / length, d.y / length} : VX::Vector2<float>{};
    // +90 degrees maps (x, y) to (-y, x), -90 degrees to (y, -x).
    const VX::Vector2<float> side = from.y < to.y ? VX::Vector2<float>{-dir.y, dir.x} : VX::Vector2<float>{dir.y, -dir.x};
    // From (0, 0) down to (0, 100), dir is (0, 1) and side (-1, 0), which gives (-20, 50). The way
    // back up takes the other rotation and gives (-20, 50) again, so both flights bulge to the
    // same side of the screen.
    return {from.x + d.x * 0.5f + side.x * length * 0.2f, from.y + d.y * 0.5f + side.y * length * 0.2f};
}

FireOnChip::FireOnChip() : mHopAnimation(std::make_unique<VX::Animation>())
{
    VX::Animation& hop = *mHopAnimation;
    // The animation is bound to the address of mPosition, so a FireOnChip must stay where it was
    // built. The flock's list holds pointers, and growing it moves no firefly.
    hop.bindParameter("pos", &mPosition);
    hop.addFrame(kHopHalf);
    hop.addFrame(kHopHalf);
    hop.addFrame(0.0f);
    hop.enableSmoothing();
    // Stays stopped until placeOnRandomChip has filled the three keys.
    hop.mPlaying = false;
}

FireOnChip::~FireOnChip() = default;

FireflyFlock::FireflyFlock(ElementHost* owner, std::string typeName, VX::Vector2<float> ribbonTarget)
    : mRibbonTarget(ribbonTarget), mOwner(owner), mTypeName(std::move(typeName)), mRibbons(kRibbonCount, kWhite),
      mFlyingSound("ribbon_flying_sound")
{
}

GameField* FireflyFlock::field() const { return mOwner ? mOwner->mGameField : nullptr; }

void FireflyFlock::build(int count, const std::string& sceneName, int maxHits, int maxSteps, VX::Vector2<float> start)
{
    // Checked once: every firefly loads its own copy of the one scene.
    const bool shown = !sceneName.empty() && ElementParameters::knownScene("FireSceneFile", sceneName);
    if (sceneName.empty())
        ElementParameters::warn("FireSceneFile", "names no scene; the fireflies are not shown");
    for (int i = 0; i < count; ++i)
    {
        auto fire = std::make_unique<FireOnChip>();
        fire->mHits = fire->mMaxHits = maxHits;
        fire->mSteps = fire->mMaxSteps = maxSteps;
        fire->mPosition = start;
        if (shown)
            fire->mScene.reset(AE::loadScene(sceneName.c_str()));
        if (fire->mScene)
        {
            // A firefly not yet in play waits at the start point, not at its scene's origin on screen.
            fire->mScene->setPosition(start);
            fire->mScene->play(true);
        }
        mFireOnChipList.push_back(std::move(fire));
    }
}

bool FireflyFlock::referenced(const Chip* chip) const
{
    for (const auto& fire : mFireOnChipList)
        if (fire->mChip == chip)
            return true;
    return false;
}

VX::Vector2<float> FireflyFlock::chipPoint(const Chip& chip) const
{
    const GameField* f = field();
    if (!f || !f->workingGrid())
        return {};
    const GameFieldProperties& grid = *f->workingGrid();
    // mPosition is the chip's centre in cell units, hence the half cell taken off: at x 3.5, with
    // cells 50 wide and an offset of 100, the corner is at 250 and chipCentre gives 275.
    return {f->mCellWidth * (chip.mPosition.x - 0.5f) + static_cast<float>(grid.mGridOffsetX),
            f->mCellHeight * (chip.mPosition.y - 0.5f) + static_cast<float>(grid.mGridOffsetY)};
}

VX::Vector2<float> FireflyFlock::chipCentre(const Chip& chip) const
{
    const GameField* f = field();
    if (!f || !f->workingGrid())
        return {};
    const GameFieldProperties& grid = *f->workingGrid();
    return {f->mCellWidth * chip.mPosition.x + static_cast<float>(grid.mGridOffsetX),
            f->mCellHeight * chip.mPosition.y + static_cast<float>(grid.mGridOffsetY)};
}

bool FireflyFlock::placeOnRandomChip(FireOnChip& fire)
{
    const GameField* f = field();
    const GameFieldProperties* grid = f ? f->workingGrid() : nullptr;
    Chip* found = nullptr;
    for (int i = 0; grid && i < kPlacementDraws && !found; ++i)
    {
        const int row = drawIndex(grid->mGridHeight);
        const int column = drawIndex(grid->mGridWidth);
        const Cell* cell = grid->getCell(column, row);
        // The firefly's own present chip counts as taken too, so a hop ends on a different chip.
        if (cell && cell->chip && !referenced(cell->chip))
            found = cell->chip;
    }
    if (!found)
    {
        if (!mNoChipLogged)
        {
            const ElementParameters::Scope scope(f ? f->levelName : std::string(), mTypeName, 0, 0);
            ElementParameters::warn("maxChips", "finds no free chip for a firefly; it waits for one");
        }
        mNoChipLogged = true;
        return false;
    }
    mNoChipLogged = false;
    // A firefly with a chip leaves from that chip's corner. One without flies from mPosition,
    // which before its first placement is the start point given to build.
    const VX::Vector2<float> start = fire.mChip ? chipPoint(*fire.mChip) : fire.mPosition;
    fire.mChip = found;
    const VX::Vector2<float> end = chipPoint(*found);
    VX::Animation& hop = *fire.mHopAnimation;
    hop.getKeyValue<VX::Vector2<float>>("pos", 0) = start;
    hop.getKeyValue<VX::Vector2<float>>("pos", 1) = getCurvePoint(start, end);
    hop.getKeyValue<VX::Vector2<float>>("pos", 2) = end;
    // The one animation serves all hops of this firefly, so it has to be rewound or the new flight
    // would go on from the time the last one reached.
    hop.mTime = 0.0f;
    hop.mPlaying = true;
    if (fire.mScene)
        fire.mScene->play(true);
    return true;
}

void FireflyFlock::standOnChip(FireOnChip& fire)
{
    // A flight left running would overwrite mPosition at the next update. Without a chip the
    // firefly stays at the mPosition it already has.
    fire.mHopAnimation->mPlaying = false;
    if (fire.mChip)
        fire.mPosition = chipPoint(*fire.mChip);
    if (fire.mScene)
        fire.mScene->setPosition(fire.mPosition);
}

void FireflyFlock::launchRibbons(const Chip& chip)
{
    if (mRibbons.launch(kRibbonsPerCatch, chipCentre(chip), mRibbonTarget))
        mFlyingSound.play();
}

void FireflyFlock::updateClickableCells()
{
    GameField* f = field();
    GameFieldProperties* grid = f ? f->workingGrid() : nullptr;
    if (!grid)
        return;
    // Every row of the board, the bottom one too.
    for (int x = 0; x < grid->mGridWidth; ++x)
        for (int y = 1; y <= grid->mGridHeight; ++y)
        {
            Cell* cell = grid->getCell(x, y);
            if (!cell)
                continue;
            bool covered = false;
            // Truncation gives the cell that holds the chip's centre: a chip falling through y
            // 4.99 still covers row 4, and at 5.0 it covers row 5.
            for (const auto& fire : mFireOnChipList)
                if (fire->mActive && fire->mChip && static_cast<int>(fire->mChip->mPosition.x) == cell->x &&
                    static_cast<int>(fire->mChip->mPosition.y) == cell->y)
                    covered = true;
            // Written both ways, so a cell opens again after its firefly has hopped away or been
            // caught. It also overwrites whatever mClickable held before, and needs a new call
            // whenever chips or fireflies have moved.
            cell->mClickable = !covered;
        }
}

void FireflyFlock::updateFireOnChip(FireOnChip& fire, float dt)
{
    // If no free chip is found, this is tried again on the next update, since the condition still
    // holds.
    if (!fire.mChip || fire.mChip->mDestroyed)
        placeOnRandomChip(fire);
    const GameField* f = field();
    const float visibility = fieldVisibility(mOwner);
    const float chipAlpha = f && f->mGameFieldRenderer ? f->mGameFieldRenderer->mFadeValue : 1.0f;
    if (fire.mScene)
    {
        const VX::Color own = fire.mScene->getColor();
        tintNode(fire.mScene.get(), VX::Color::fromBytes(own.r(), own.g(), own.b(), 255), chipAlpha * visibility * visibility);
    }
    VX::Animation& hop = *fire.mHopAnimation;
    if (hop.isPlaying())
    {
        // The chip may fall during the flight, so the last key is refreshed before the animation
        // advances; the firefly then lands where the chip is now, not where it was at the start.
        if (fire.mChip)
            hop.getKeyValue<VX::Vector2<float>>("pos", 2) = chipPoint(*fire.mChip);
        hop.update(dt);
        if (fire.mScene)
            fire.mScene->setEnabled(true);
    }
    else if (fire.mChip)
        fire.mPosition = chipPoint(*fire.mChip);
    if (fire.mScene)
    {
        // Comes after the hop has advanced, because that is what changes mPosition; moving the
        // scene earlier would show it a frame behind.
        fire.mScene->setPosition(fire.mPosition);
        fire.mScene->update(dt);
    }
    fire.mAlpha = std::min(fire.mAlpha + dt, 1.0f);
}

void FireflyFlock::updateRibbons(float dt) { mRibbons.update(dt, fieldVisibility(mOwner)); }

void FireflyFlock::draw(bool activeOnly) const
{
    const float visibility = fieldVisibility(mOwner);
    for (const auto& fire : mFireOnChipList)
        if (fire->mScene && (fire->mActive || !activeOnly))
        {
            tintNode(fire->mScene.get(), kWhite, visibility);
            AE::drawScene(fire->mScene.get());
        }
    mRibbons.draw();
}

namespace {

// A firefly without a scene keeps its place as a null entry, so entry i belongs to firefly i when
// saving and when loading.
std::vector<AE::ISceneNode*> scenesOf(const std::vector<std::unique_ptr<FireOnChip>>& fires)
{
    std::vector<AE::ISceneNode*> scenes;
    for (const auto& fire : fires)
        scenes.push_back(fire->mScene.get());
    return scenes;
}

} // namespace

int FireflyFlock::saveScenes(SaveGameOutputSerializer& out) const
{
    return scene_play_state::save(out, "mFireScenes", scenesOf(mFireOnChipList));
}

int FireflyFlock::loadScenes(SaveGameInputSerializer& in)
{
    // The owner must have brought the list to its loaded length first, because the scenes are
    // matched to the fireflies as they stand now.
    return scene_play_state::load(in, "mFireScenes", scenesOf(mFireOnChipList));
}
