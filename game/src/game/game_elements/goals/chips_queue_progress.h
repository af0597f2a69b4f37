#pragma once
// A goal shown as a queue of chips waiting on a bar ("ChipsQueueProgress"): the queue holds, for
// every counter segment, as many chips of each listed kind as the segment's target. The first
// unlocked chip is the current one: a chip of its colour destroyed in the zone sends three comets
// to the bar; when all three have arrived the queue rolls one place left, the chip leaving slot 0
// is locked, and 0.6 s later the first unlocked chip becomes current. Progress is the share of
// locked chips (0 for an empty queue). AmuletProgressBarGameElement embeds one as its bar.
//
// Level parameters: zone "ActiveArea" (missing or empty: the whole field), "ChipTypes" holding
// "Segments", "ProgressiveScene" (scene reference), "configName" (a document "Chips" of "chip"
// entries @group @node: the scene node showing a chip of that group; the first entry of a group
// wins), "ProgressiveScenePosx"/"Posy".
// Saves "mActive", "mChipCounterTrigger", "mQueueBorder", "mProgressBarrPos", "mChipsQueuePos",
// "mDrawableElementsCount", "mChipsQueue", "mQueueMove", "mStartQueueSize", "mPlayersActions",
// "mChipChangeDelay", "mChangeTime", "currentChip" (an index; one outside the queue: none), then
// "mArrivedValue" (what has arrived toward the next roll, the comets still flying counted as
// arrived; a save without it: nothing).
// Ownership: owns its scene when it loaded it, the queue's animations, the comets and their
// parameters, the chip sprites and the roll effect; the trigger belongs to the trigger manager.
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "core/vector2.h"
#include "game/game_elements/core/game_element.h"

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pugi {
class xml_document;
}
namespace VX {
class Animation;
class ParticleFX;
class Sprite;
}
class Chip;
class ChipCounterTrigger;
class ICustomTail;
class RandomPathRibbonParametres;

class ChipsQueueProgress : public IGameElement
{
public:
    class ChipInQueue
    {
    public:
        ChipInQueue();
        virtual ~ChipInQueue();
        ChipInQueue(ChipInQueue&&) noexcept;
        ChipInQueue& operator=(ChipInQueue&&) noexcept;
        virtual int save(SaveGameOutputSerializer& out);
        virtual int load(SaveGameInputSerializer& in);

        std::int32_t mGroup = 0;
        AE::ISceneNode* mNode = nullptr;             // not saved
        std::unique_ptr<VX::Animation> mAnimation;   // not saved
        VX::Vector2<float> mSize{0.0f, 0.0f};
        VX::Vector2<float> mPosition{0.0f, 0.0f};
        float mAngle = 0.0f; // degrees
        bool mLocked = false;
        std::int32_t mQueuePos = 0;
    };
    struct RibbonSlot
    {
        std::unique_ptr<ICustomTail> ribbon;
        float value = 0.0f;
    };

    static constexpr int kRibbonCount = 32;
    static constexpr int kRibbonsPerChip = 3;

    ChipsQueueProgress(GameElementsManager* manager, ElementHost* owner);
    ~ChipsQueueProgress() override;

    void loadParameters(const pugi::xml_node& node) override;
    // Builds everything below the parameters; the trigger (or null) is taken over and registered.
    void init(ChipCounterTrigger* trigger, const std::string& sceneReference, const std::string& configName, int x,
              int y);
    void activate() override;
    void deactivate() override;
    void update(float dt) override;
    float getProgress() override;
    void drawTopLayers() override {}
    void drawBottomLayers() override;
    std::string getTypeName() const override { return "ChipsQueueProgress"; }
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;

    // Replaces mChipNodes by the config document's "Chips"/"chip" entries.
    void readConfig(const pugi::xml_document& document);
    void rollQueue();
    // The position of queue slot k.
    VX::Vector2<float> slotPosition(int slot, const ChipInQueue& chip) const;

    ChipCounterTrigger* mChipCounterTrigger = nullptr;
    AE::ISceneNode* mSceneNode = nullptr;
    bool mOwnScene = false;
    std::int32_t mQueueBorder = 0;
    VX::Vector2<float> mProgressBarrPos{0.0f, 0.0f};
    VX::Vector2<float> mChipsQueuePos{740.0f, 45.0f};
    std::int32_t mDrawableElementsCount = 17;
    std::vector<ChipInQueue> mChipsQueue;
    bool mQueueMove = false;
    std::int32_t mStartQueueSize = 0;
    ChipInQueue* mCurrentChip = nullptr;
    std::vector<std::pair<int, std::string>> mChipNodes;
    std::array<VX::Sprite*, 6> mChipSprites{};
    std::int32_t mPlayersActions = 0;
    VX::ParticleFX* mQueueEffect = nullptr;
    std::vector<RibbonSlot*> mFreeRibbons;
    std::vector<RibbonSlot*> mFlyingRibbons;
    std::unique_ptr<RandomPathRibbonParametres> mRibbonParametres;
    VX::Vector2<float> mRibbonTarget{0.0f, 0.0f};
    float mArrivedValue = 0.0f;
    bool mChipChangeDelay = false;
    float mChangeTime = 0.0f;

private:
    void onChipsDestroyed(std::vector<Chip*>* chips);
    void launchRibbons(const Chip& chip);
    void buildQueue();
    void loadConfig(const std::string& name);
    void bindChipNodes();
    std::unique_ptr<VX::Animation> makeMoveAnimation(ChipInQueue& chip);
    void drawQueueChips();
    ChipInQueue* firstUnlocked();
    std::vector<std::unique_ptr<RibbonSlot>> mRibbonSlots; // every slot, free or flying
};
