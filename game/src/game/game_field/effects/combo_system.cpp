#include "game/game_field/effects/combo_system.h"

#include "core/log_system.h"
#include "core/xml_data_reader.h"
#include "game/game_field/field_profile_link.h"
#include "game/game_field/swap_field_controller.h"
#include "sound_system/sound_manager.h"

#include <cstdio>

namespace {

void playSound(const std::string& name)
{
    if (auto* sounds = VX::SoundManager::getSingletonPtr())
        sounds->playSound(name);
}

// The reader writes 0 for a missing key; here a missing key keeps its default.
template <class T>
void readKey(const VX::XmlDataReader& reader, const std::string& key, T& value,
             bool (VX::XmlDataReader::*get)(const std::string&, T*) const)
{
    T read{};
    if ((reader.*get)(key, &read))
        value = read;
}

} // namespace

ComboSystem::ComboSystem(SwapFieldController* owner) : mOwner(owner), mField(owner ? owner->mField : nullptr)
{
    for (int i = 0; i < kLevels; ++i)
    {
        mStageDelays[i] = 0.5f;
        mStageCoefs[i] = 1.0f;
    }
    readConfig();
    reset(true);
}

void ComboSystem::readConfig()
{
    VX::XmlDataReader reader;
    if (!reader.load("default", "combo_system_xml"))
        return;
    using Reader = VX::XmlDataReader;
    readKey(reader, "TargetChipsCount", mTargetChipsCount, &Reader::getUnsigned);
    readKey(reader, "RushModeDelay", mRushModeDelay, &Reader::getFloat);
    readKey(reader, "ComboAnimationsScene", mComboAnimationsScene, &Reader::getString);
    readKey(reader, "BeforeComboChipsCount", mBeforeComboChipsCount, &Reader::getUnsigned);
    readKey(reader, "BeforeComboChipsDelay", mBeforeComboChipsDelay, &Reader::getFloat);
    for (int i = 0; i < kLevels; ++i)
    {
        readKey(reader, "ComboStageDelay" + std::to_string(i + 1), mStageDelays[i], &Reader::getFloat);
        readKey(reader, "ComboStageCoef" + std::to_string(i + 1), mStageCoefs[i], &Reader::getFloat);
    }
    for (int i = 0; i < 3; ++i)
        readKey(reader, "FireRushStage" + std::to_string(i + 1) + "BombsCount", mFireRushStageBombsCount[i],
                &Reader::getUnsigned);
}

void ComboSystem::update(float dt)
{
    if (!isRushMode())
    {
        mComboTimer -= dt;
        if (mComboTimer < 0.0f)
        {
            mComboTimer = 0.0f;
            mComboLevel = 0;
            mBeforeComboCounter = 0;
            mComboCoefficient = 1.0f;
            mComboActive = false;
            FieldProfileLink::resetComboChips();
        }
    }
    else
    {
        mRushTimer -= dt;
        if (mRushTimer <= 0.0f)
            endRushMode();
    }
}

void ComboSystem::raiseComboLevel(Chip*, Chip*)
{
    if (isRushMode())
        return;
    if (mBeforeComboCounter < mBeforeComboChipsCount)
    {
        ++mBeforeComboCounter;
        mComboTimer += mBeforeComboChipsDelay;
    }
    else
    {
        // Below 9 outside the rush mode, which ends with the level back at 0.
        const int level = mComboLevel + 1;
        mComboTimer += mStageDelays[level - 1];
        mComboCoefficient = mStageCoefs[level - 1];
        char sound[32];
        std::snprintf(sound, sizeof sound, "combo%i_sound", level);
        playSound(sound);
        mComboLevel = level;
        if (level == kLevels)
            startRushMode();
        else
            VX::logMessage("NEW COMBO LEVEL %i", level);
    }
    mComboActive = true;
}

void ComboSystem::startRushMode()
{
    mRushTimer = mRushModeDelay;
    mComboActive = false;
    FieldProfileLink::rushModeStarted();
    VX::logMessage("START RUSH MODE");
}

void ComboSystem::endRushMode()
{
    VX::logMessage("END RUSH MODE");
    mBeforeComboCounter = 0;
    mRushTimer = 0.0f;
    mComboLevel = 0;
    mComboTimer = 0.0f;
    mComboCoefficient = 1.0f;
}

void ComboSystem::onChipDestroyed(Chip*)
{
    if (mComboActive)
        FieldProfileLink::countComboChip();
}

void ComboSystem::reset(bool)
{
    mFireStage = 0;
    mRushTimer = 0.0f;
    mComboTimer = 0.0f;
    mComboLevel = 0;
    mBeforeComboCounter = 0;
    mComboCoefficient = 1.0f;
    mLaunched = false;
    mRushRunning = false;
}
