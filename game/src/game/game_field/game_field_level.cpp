// Level loading: "gamefield_lua" and the level XML file into the level grid.
#include "game/game_field/game_field.h"

#include "core/file.h"
#include "core/file_system.h"
#include "core/log_system.h"
#include "core/lua_script.h"
#include "core/raise_error.h"
#include "core/string_utils.h"
#include "game/game_field/chip.h"
#include "game/game_field/chip_appearence.h"
#include "game/game_field/chip_manager.h"
#include "game/game_field/field_numbers.h"
#include "game/game_field/field_profile_link.h"
#include "game/game_field/field_host.h"
#include "game/game_field/render/game_field_renderer.h"
#include "game/game_field/swap_field_controller.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <pugixml.hpp>
#include <utility>

using FieldNumbers::cellOf;

namespace {

// The largest grid the line search's lists hold: a line is at most width + height - 1 chips.
constexpr int kMaxGridWidthPlusHeight = 33;

// pugixml gives an empty string for a missing attribute, so parseInt receives text even when the
// attribute is absent.
std::int32_t intAttribute(const pugi::xml_node& node, const char* name)
{
    return FieldNumbers::parseInt(node.attribute(name).as_string());
}

// Grid offsets are screen points: far beyond any screen they only overflow the sums made of them.
constexpr std::int32_t kMaxOffset = 100000;

// With both parts limited to 100000 either way, the configured offset plus a level's own offset
// stays near 200000 at most, far inside 32 bits.
std::int32_t clampOffset(std::int32_t offset) { return std::clamp(offset, -kMaxOffset, kMaxOffset); }

// Reads a value of the `Parameters` table; a missing or unreadable key keeps the default.
template <class T, class Getter>
void readParameter(LuaScript& script, const char* key, T& value, Getter getter)
{
    // The getter writes to a temporary, so a failed read cannot disturb the default already in
    // value.
    T read{};
    if ((script.*getter)(key, &read))
        value = read;
}

} // namespace

// Builds a new level grid in fixed steps: drop the old grids, reset the field's state, read the
// configuration, then parse the file. The grid stays in mOtherProperties until activateLoadedLevel
// takes it over. Since the old grids go first, a failed load does not bring the previous level
// back.
bool GameField::loadLevel(const std::string& name)
{
    releaseGrid(mOtherProperties);
    releaseGrid(mGameFieldProperties);
    // With no pool, the chips made during loading are handed to the level grid by loadChips.
    mChipManager->mChipPool = nullptr;
    mOtherProperties = std::make_unique<GameFieldProperties>();
    VX::logMessage("Loading level...");

    if (mOwner)
    {
        // The elements are attached before the configuration is read, because readConfig sets up
        // their triggers, which need the field.
        mOtherProperties->mElements = mOwner->createElements();
        mOtherProperties->mElements->attachField(this);
    }

    mFieldController->reset(true);
    mFireHelperUsed = false;
    // Runs after the new grid exists, since clearLevel returns early without one and would leave
    // the destroyed-chip counters and level prototypes as they were.
    clearLevel();
    // Before the file is read: a level that fails to load shows no points of the previous one.
    mGamePoints = 0;
    // Inactive elements make isLevelCompleted fall back to mFinished.
    if (mOtherProperties->mElements)
        mOtherProperties->mElements->setActive(false);
    mGameFieldRenderer->clearDrawList();
    clearFieldEffects();

    // Has to come before the level body: createLevelGrid uses the grid size, the level's Offset is
    // added to the configured one, and the shake coefficient below needs the motion constants.
    loadConfig();
    VX::logMessage("Grid size is %d x %d\n", int(gridWidth), int(gridHeight));

    std::unique_ptr<VX::File> file(VX::FileSystem::getSingleton()->openFile("default", name));
    if (!file)
    {
        VX::logMessage("ERROR: Can't find XML level file %s", name.c_str());
        return false;
    }
    // A negative size is treated as an empty file; the parser then finds no document element, and
    // the load fails below.
    std::string bytes(std::size_t(std::max(file->size(), 0)), '\0');
    const std::int32_t read = bytes.empty() ? 0 : VX::readFully(*file, bytes.data(), std::int32_t(bytes.size()));
    // Cut to the bytes really read, so that a short read does not leave trailing zeros for the
    // parser; an error code below zero leaves nothing.
    bytes.resize(std::size_t(std::max(read, 0)));
    pugi::xml_document document;
    if (!document.load_buffer(bytes.data(), bytes.size()))
    {
        VX::logMessage("ERROR: Can't load XML file %s", name.c_str());
        return false;
    }

    // Named before its body is read: the elements' parameter lines name the level file.
    levelName = name;
    // A file without GameField gives a null node. Its child lookups are null as well, so the load
    // runs on and ends at the Field check.
    const pugi::xml_node root = document.child("GameField");
    loadLevelBody(root);
    mGameFieldRenderer->setupFade();

    // The fall constants give the shake coefficient: t is the larger root of (A/2)t^2 - vt - h = 0.
    const float a = Chip::sMotion.acceleration;
    const float v = Chip::sMotion.initialMovingSpeed;
    const float h = float(gridHeight);
    // With the default constants a = 20 and v = 7.5 and a height of 9, the root is (7.5 +
    // sqrt(56.25 + 360)) / 20, about 1.395.
    const float t = (v + std::sqrt(v * v + 2.0f * a * h)) / a;
    // Scales a speed to an offset in cells: with the same numbers v + a * t is about 35.4, and a
    // maximum offset of 0.5 gives a coefficient of about 0.0141.
    mShakeCoeff = mMaxChipOffset / (v + a * t);

    levelName = name;
    FieldProfileLink::resetLevelCounters();
    mShakingTimer = 0.0f;
    mClickCounter = 0;
    mElapsedLevelTime = 0.0f;
    mClickMissCounter = 0;
    mPenalizedForClickMisses = false;
    mTimeAddedOnUnlimitedGameLevel = false;
    mGamePoints = 0;
    // Waits until loadLevelBody has created the elements, as only triggers registered by then can
    // be started.
    if (mOtherProperties->mElements)
        mOtherProperties->mElements->activateTriggers();
    mPlay = true;
    VX::logMessage("Loading done.");

    if (!root.child("Field"))
    {
        VX::logMessage("ERROR: Level %s has no Field: it cannot be played", name.c_str());
        return false;
    }
    // The elements said why (one ERROR): a level won before its first move or never must not play.
    return !(mOtherProperties->mElements && mOtherProperties->mElements->refusesLevel());
}

void GameField::loadConfig()
{
    // The values go into the level grid, so without one the script is not even loaded.
    if (!mOtherProperties)
        return;
    LuaScript script;
    if (!script.loadScript("gamefield_lua", "default"))
        VX::raiseError("VX", "Failed to load config file gamefield_lua", __FILE__, __LINE__);
    readConfig(script);
}

void GameField::readConfig(LuaScript& script)
{
    if (!mOtherProperties)
        return;
    if (!script.openTable("Parameters"))
        VX::raiseError("VX", "", __FILE__, __LINE__);

    GameFieldProperties& grid = *mOtherProperties;
    // These locals hold the defaults for absent keys. Nothing reaches the field or the shared chip
    // constants until the grid size has been checked.
    std::uint8_t width = 9;
    std::uint8_t height = 9;
    float cellWidth = 90.0f;
    float cellHeight = 90.0f;
    float initialSpeed = 7.5f;
    float suspendTime = 0.0f;
    float shakingAttenuation = 1.75f;
    float acceleration = 20.0f;
    std::int32_t offsetX = 734;
    std::int32_t offsetY = 70;
    ChipMotion motion;
    float maxChipOffset = 0.5f;
    float chipHotspotPeriod = 5.0f;
    float chipHotspotSpeed = 1.0f;
    float cellHotspotPeriod = 5.0f;
    float hintPeriod = 5.0f;
    float chipHotspotDelay = 1.0f;

    // Pairs each key with the local it fills, so that one loop reads all the floats. A new float
    // setting needs a default above, an entry here and an assignment below.
    const std::pair<const char*, float*> floats[] = {
        {"cellWidth", &cellWidth},
        {"cellHeight", &cellHeight},
        {"chipInitialMovingSpeed", &initialSpeed},
        {"estimateSuspendTime", &suspendTime},
        {"shakingAttenuation", &shakingAttenuation},
        {"chipAcceleration", &acceleration},
        {"chipSpeedDamping", &motion.speedDamping},
        {"chipBeforeCheckingDestroyingTime", &motion.beforeCheckingDestroyingTime},
        {"chipBeforeFallingDelay", &motion.beforeFallingDelay},
        {"maxChipOffset", &maxChipOffset},
        {"chipHotspotPeriod", &chipHotspotPeriod},
        {"chipHotspotAnimationSpeed", &chipHotspotSpeed},
        {"cellHotspotPeriod", &cellHotspotPeriod},
        {"hintPeriod", &hintPeriod},
        {"chipHotspotDelayCoeff", &chipHotspotDelay},
        {"chipShakeBackCoef", &motion.shakeBackCoef},
        {"chipShakeDamp", &motion.shakeDamp},
        {"chipBounce", &motion.bounce},
    };
    // Read as bytes, matching the type of gridWidth and gridHeight.
    readParameter(script, "gridWidth", width, &LuaScript::getByte);
    readParameter(script, "gridHeight", height, &LuaScript::getByte);
    readParameter(script, "gridOffsetX", offsetX, &LuaScript::getInt);
    readParameter(script, "gridOffsetY", offsetY, &LuaScript::getInt);
    for (const auto& [key, value] : floats)
        readParameter(script, key, *value, &LuaScript::getFloat);
    script.closeTable();

    // The line search holds at most width + height - 1 chips; an empty grid cannot play.
    if (width == 0 || height == 0 || int(width) + int(height) > kMaxGridWidthPlusHeight)
        VX::raiseError("VX",
                       VX::formatString("gamefield_lua: a grid of %d x %d cells is not supported (each side at least 1, "
                                        "width + height at most %d)",
                                        int(width), int(height), kMaxGridWidthPlusHeight),
                       __FILE__, __LINE__);

    // Only sizes that passed the check arrive here: 9 + 9 = 18 fits, 16 + 17 = 33 is the largest
    // sum allowed, and 17 + 17 is fatal.
    gridWidth = width;
    gridHeight = height;
    // Limited before the row shift below and the level's Offset are added, so neither sum can
    // overflow.
    offsetX = clampOffset(offsetX);
    offsetY = clampOffset(offsetY);
    mEstimateSuspendTime = suspendTime;
    mShakingAttenuation = shakingAttenuation;
    motion.initialMovingSpeed = initialSpeed;
    motion.acceleration = acceleration;
    // One set of constants shared by all chips; loadLevel reads it back for the shake coefficient.
    Chip::sMotion = motion;
    grid.mChipInitialMovingSpeed = initialSpeed;
    grid.mChipAcceleration = acceleration;
    grid.mGridOffsetX = offsetX;
    grid.mGridOffsetY = offsetY;
    mMaxChipOffset = maxChipOffset;
    mChipHotspotPeriod = chipHotspotPeriod;
    mChipHotspotAnimationSpeed = chipHotspotSpeed;
    mCellHotspotPeriod = cellHotspotPeriod;
    mHintPeriod = hintPeriod;
    mChipHotspotDelayCoeff = chipHotspotDelay;

    // Sprites are authored for 90 x 90 cells: the configured size becomes a scale.
    mCellScaleX = cellWidth / 90.0f;
    // A configured height of 72 gives a scale of 0.8, while the cell itself stays 90 units high in
    // all position arithmetic.
    mCellScaleY = cellHeight / 90.0f;
    mCellWidth = 90.0f;
    mCellHeight = 90.0f;
    grid.mCellWidth = 90.0f;
    grid.mCellHeight = 90.0f;
    // Moves the origin up one cell to make room for row 0: a configured offset of 70 becomes -20,
    // and row 1, the first visible one, starts at 70 again.
    grid.mGridOffsetY -= std::int32_t(mCellHeight);
    // Copied after the shift, so the initial and basic offsets include it as well.
    grid.mInitialGridOffsetX = grid.mBasigGridOffsetX = grid.mGridOffsetX;
    grid.mInitialGridOffsetY = grid.mBasigGridOffsetY = grid.mGridOffsetY;
    // TriggerManager::init takes its dimensions from the field, so trigger set-up waits until
    // gridWidth and gridHeight are assigned.
    if (grid.mElements)
        grid.mElements->initTriggers();
}

// The order of the sections matters: the available chips come before collectSimplePrototypes and
// the chips, the cells before the chips that are placed in them, and the game elements last, when
// grid and chips exist. Each section is optional.
void GameField::loadLevelBody(const pugi::xml_node& root)
{
    if (const pugi::xml_node time = root.child("LevelTime"))
        mTotalLevelTime = FieldNumbers::parseFloat(time.attribute("value").as_string());
    if (const pugi::xml_node hint = root.child("hintScene"); hint && mOwner)
        mOwner->mHintSceneName = hint.attribute("filename").as_string();
    if (const pugi::xml_node stars = root.child("stars"); stars && mOwner)
        mOwner->setStarTargets(intAttribute(stars, "bronze"), intAttribute(stars, "silver"), intAttribute(stars, "gold"));
    if (const pugi::xml_node available = root.child("AvailableChips"))
        loadAvailableChips(available);
    if (const pugi::xml_node offset = root.child("Offset"))
    {
        GameFieldProperties& grid = *mOtherProperties;
        // The level's offset is added to the configured one: -20 with a y of 30 gives 10. The
        // basic offset is left alone and still holds the configured value.
        grid.mInitialGridOffsetX += clampOffset(intAttribute(offset, "x"));
        grid.mInitialGridOffsetY += clampOffset(intAttribute(offset, "y"));
        grid.mGridOffsetX = grid.mInitialGridOffsetX;
        grid.mGridOffsetY = grid.mInitialGridOffsetY;
    }
    if (const pugi::xml_node field = root.child("Field"))
    {
        // Cells exist only if the level has a Field; loadChips asks hasCells for that reason.
        createLevelGrid();
        loadCells(field);
    }
    const pugi::xml_node track = root.child("PlayingTrack");
    // Set to empty when the level names no track, so the previous level's track is not carried
    // over.
    playingTrackId = track ? track.attribute("id").as_string() : "";
    mChipManager->collectSimplePrototypes();
    if (const pugi::xml_node chips = root.child("Chips"))
        loadChips(chips);
    if (const pugi::xml_node elements = root.child("GameElements"); elements && mOtherProperties && mOtherProperties->mElements)
        mOtherProperties->mElements->createElements(elements);
}

void GameField::createLevelGrid()
{
    // Reservations point at cells, so they are dropped before deleteCells frees those cells.
    forgetReservedCells(*mOtherProperties);
    mOtherProperties->deleteCells();
    mOtherProperties->createCells(gridWidth, gridHeight);
}

void GameField::loadCells(const pugi::xml_node& field)
{
    for (pugi::xml_node node = field.child("Cell"); node; node = node.next_sibling("Cell"))
    {
        const int x = intAttribute(node, "x");
        const int y = intAttribute(node, "y");
        // The result of getCell is used unchecked below, so this test is what keeps stray
        // coordinates out. Row 0 is refused too: a level file cannot set its solidity.
        if (x < 0 || x >= gridWidth || y < 1 || y > gridHeight)
            continue;
        mOtherProperties->getCell(x, y)->solidity = intAttribute(node, "solidity");
    }
    // Follows the cell loop but covers the whole grid, including cells the file does not mention.
    resetRespawnRow();
}

void GameField::loadChips(const pugi::xml_node& chips)
{
    // Appearances may still be moving chips, so they end before the chips are deleted.
    mChipAppearenceManager->clear();
    mChipManager->deleteAllChips();
    // Without a pool (the level grid is not the working grid yet) each chip is new and the level
    // grid takes it. Random chips are chosen after every fixed chip exists, so that the limiters
    // count the fixed ones.
    // A chip beyond the field's cells would be destroyed (and scored) as the level starts: it is
    // never placed.
    int outside = 0;
    for (int mode = 1; mode <= 2; ++mode)
        for (pugi::xml_node node = chips.child("Chip"); node; node = node.next_sibling("Chip"))
        {
            const VX::Vector2<float> at = ChipManager::xmlChipPosition(node);
            // Without cells there is nothing to test against, and the chip is kept unlinked.
            if (mOtherProperties->hasCells() && !mOtherProperties->getCell(cellOf(at.x), cellOf(at.y)))
            {
                // Both passes visit every node, so only the first one counts; otherwise a single
                // stray chip would be reported as two.
                outside += mode == 1;
                continue;
            }
            Chip* chip = mChipManager->createChipFromXml(mode, node);
            // A null result means this pass makes no chip from the node, so there is nothing to
            // store.
            if (!chip)
                continue;
            // The level grid owns the chip from here on, and the cell below only points to it.
            mOtherProperties->mChips.emplace_back(chip);
            if (Cell* cell = mOtherProperties->getCell(cellOf(chip->mPosition.x), cellOf(chip->mPosition.y)))
                cell->chip = chip;
        }
    if (outside > 0)
        VX::logMessage("WARNING: %d chips of the level lie outside its %d x %d field and are left out", outside,
                       int(gridWidth), int(gridHeight));
}

void GameField::loadAvailableChips(const pugi::xml_node& available)
{
    // The limiters are rebuilt from this list, so those of an earlier level must not remain. A
    // level without the section does not get here.
    mChipManager->mLimiters.clear();
    for (pugi::xml_node node = available.child("chip"); node; node = node.next_sibling("chip"))
    {
        const std::string name = node.attribute("prototype").as_string();
        if (name.empty())
            continue;
        ChipPrototype* prototype = mChipManager->findPrototype(name);
        if (!prototype)
        {
            VX::logMessage("WARNING: Can't find prototype '%s'!", name.c_str());
            continue;
        }
        mChipManager->mAvailablePrototypes.emplace(name, prototype);
        const std::uint32_t minimum = FieldNumbers::parseUnsigned(node.attribute("min").as_string());
        const std::uint32_t maximum = FieldNumbers::parseUnsigned(node.attribute("max").as_string());
        // Zero for both bounds means no limiter at all, whereas a minimum of 0 with a maximum of 5
        // creates one.
        if (minimum != 0 || maximum != 0)
        {
            ChipPrototypeLimiter limiter;
            // Each limiter made here covers a single prototype and carries that prototype's name.
            limiter.prototypes.push_back(prototype);
            limiter.minimum = minimum;
            limiter.maximum = maximum;
            limiter.name = name;
            mChipManager->mLimiters.push_back(std::move(limiter));
        }
    }
}
