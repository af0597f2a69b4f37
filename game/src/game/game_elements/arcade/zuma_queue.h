#pragma once
// The chip queue both queue elements play: a row of coloured chips rolls from right to left along
// the scale "shkala_zuma_xml"; each player swap that destroys chips removes one queue chip of the
// colour of the swapped chip (the first when destroyed, else the second; the first report after the
// swap only), and each destroyed field chip that lost a BonusMark removes one of its colour. A
// removed chip leaves after 0.2 s, a new one joins at the back, the speed rises, and the forward
// movement pauses at least 1.2 s while the chips in front roll back into the gaps. The queue starts
// with 30 chips after a 2 s start phase with input blocked (again after the in-game menu).
//
// Level parameters: "ProgressiveScenePosx"/"ProgressiveScenePosy" (the scale's position; chips show
// and can be hit in the window (posX + 72, posY + 27)-(posX + 643, posY + 59)), "QueueStartStep"
// (start speed, pixels per second), the speed step (the key the element names), "target".
// Scenes: "shkala_zuma_xml" (nodes "s_red/green/blue/yelow/orange/fiol_shkala_zuma_psd" of colours 1
// to 6, the side light "s_shkala_bort_light_shkala_zuma_psd", markers "fire_on_plates",
// "bort_light_shkala_zuma", "fire_flash"), "start_level_xml"; effect "remove_roundels_on_plates_fx";
// sound "right_chip_destroyed_sound".
// A chip whose colour has no node in the scale is never shown, hit, measured or moved back.
// Saves "mActive", "mTrigger", "zumaChipDefs" (position, angle, hit flag and colour per chip),
// "mStartQueuePosition", "mQueueSpeed", "mLastSpeed", "mdQueueSpeed", "mForwardPause", "mBackDelay",
// "mBackTime", "mWarningEnable", "mCurrentHits", then "mIntro", "mIntroTime" and "mQueueScenes" (the
// play state of the scale and the start scene): a load plays on where the queue stood, its start
// phase too (a save without them: the queue plays on, the scenes as the level's making left them).
// A kind that greets the player on every load keeps the scale's play state only.
// Each chip's record holds "mRemoval" (added later: where its sparks burst, the time since its hit
// and their own random seed): a chip hit before the save leaves when it would have, its sparks
// played on with the same particles (a save without it: it leaves 0.2 s after the load, its sparks
// from their start). A save without queue chips
// starts the 30 chips afresh.
// Ownership: owns the queue chips (with their effects), the scale and the start scene; the trigger
// belongs to the trigger manager.
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "core/vector2.h"
#include "game/game_elements/core/element_sound.h"
#include "game/game_elements/core/game_element.h"
#include "game/game_elements/core/played_effect.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace VX {
class ParticleFX;
}
class Chip;
class GameTrigger;

class ZumaQueue : public IGameElement
{
public:
    // The saved form of one chip.
    struct ZumaChipDef
    {
        int save(SaveGameOutputSerializer& out);
        int load(SaveGameInputSerializer& in);

        VX::Vector2<float> mPosition;
        float mAngle = 0.0f;
        bool mDestroyed = false;
        std::int32_t mGroup = 0;
        PlayedEffect mRemoval; // its sparks' place and the time since its hit
    };
    struct ZumaChip
    {
        ZumaChip() = default;
        ~ZumaChip();
        ZumaChip(const ZumaChip&) = delete;
        ZumaChip& operator=(const ZumaChip&) = delete;

        AE::ISceneNode* mNode = nullptr; // the scale's node of its colour, shared
        VX::Vector2<float> mPosition;
        float mAngle = 0.0f;
        bool mDestroyed = false;
        int mGroup = 0;
        VX::ParticleFX* mEffect = nullptr; // "remove_roundels_on_plates_fx", inactive until hit
        float mRemovalTimer = 0.0f;
        std::uint32_t mRemovalSeed = 0; // of its sparks' own random stream
    };

    static constexpr int kStartCount = 30;
    static constexpr float kBackDelay = 1.2f;
    static constexpr float kIntroTime = 2.0f;
    static constexpr float kLeaveDelay = 0.2f;
    static constexpr float kFastForward = 100.0f;
    static constexpr float kChipRadius = 18.0f;
    static constexpr int kEndDistance = 20;
    static constexpr int kLightDistance = 200;
    static constexpr int kAlignDistance = 565;

    // `speedStepKey` names the level parameter of the speed step.
    ZumaQueue(GameElementsManager* manager, ElementHost* owner, const char* speedStepKey);
    ~ZumaQueue() override;

    void loadParameters(const pugi::xml_node& node) override;
    void activate() override;
    void deactivate() override;
    // The restart of the start phase when the in-game menu closes.
    void resume() override;
    // The unlimited queue plays its start phase again when a running game is loaded.
    virtual bool greetsOnLoad() const { return false; }
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;
    // Removed chips over "target"; 0 without a target (not clamped).
    float getProgress() override;
    void drawBottomLayers() override;

    void onChipsDestroyed(std::vector<Chip*>* chips);
    // The first undestroyed chip of the field chip's colour in the window from the front is hit
    // and a new one joins; false when none is there.
    bool removeChipOfGroup(const Chip& fieldChip);
    // Hit chips leave 0.2 s after their hit, each raising the speed and pausing the queue.
    void removeDestroyedChips(float dt);
    void moveForward(float dt);
    void moveBack(float dt);
    bool isClosed() const;
    // A closed row from the front chip, at whole pixels.
    void alignChips();
    bool hasChipNearEnd(int distance) const;
    bool hasVisibleChip() const;
    void drawChips() const;

    // The scale's node of a colour group, null outside 1..6 or when the scale lacks it.
    AE::ISceneNode* nodeOfGroup(int group) const;
    // A new chip of the group behind the row that starts at `first`.
    ZumaChip& appendChip(VX::Vector2<float> first, int group);
    bool inWindow(const ZumaChip& chip) const;

    GameTrigger* mTrigger = nullptr;
    std::vector<std::unique_ptr<ZumaChip>> mQueue; // front (smallest x) first
    VX::Vector2<float> mStartQueuePosition;
    std::unique_ptr<AE::ISceneNode> mScale;
    std::int32_t mLastSwapCount = 0;
    VX::Vector2<float> mScalePosition;
    float mLeft = 0.0f, mTop = 0.0f, mRight = 0.0f, mBottom = 0.0f; // the scale window
    float mQueueSpeed = 0.0f;
    float mLastSpeed = 0.0f;
    float mdQueueSpeed = 0.0f;
    bool mForwardPause = false;
    float mBackDelay = kBackDelay;
    float mBackTime = 0.0f;
    bool mWarningEnable = false;
    AE::ISceneNode* mSideLight = nullptr;
    float mCurrentHits = 0.0f;
    float mTarget = 0.0f;
    bool mIntro = false;
    float mIntroTime = 0.0f;
    std::unique_ptr<AE::ISceneNode> mStartScene;

protected:
    // What a hit adds (the unlimited queue: its achievement and comets).
    virtual void onChipHit(const Chip&) {}
    // What a chip leaving the queue adds (the unlimited queue: flask time).
    virtual void onChipLeft() {}
    // The unlimited queue pushes the whole row back while its flask drains.
    virtual bool pushing() const { return false; }
    // The gap a pair may keep and still count as closed.
    virtual float gapTolerance() const { return 0.0f; }
    // The plain queue speeds up by the step every second of forward movement too.
    virtual bool acceleratesOverTime() const { return true; }

    // The members the queue was first saved with; a kind's own follow them, then the standing.
    int saveQueue(SaveGameOutputSerializer& out);
    int loadQueue(SaveGameInputSerializer& in);
    // Where the start phase and the scale's scenes stood, so a load plays on from there.
    int saveStanding(SaveGameOutputSerializer& out);
    int loadStanding(SaveGameInputSerializer& in);

    float widthOf(const ZumaChip& chip) const;
    // The hit chip's sparks, from their start where it stands.
    void startRemovalEffect(ZumaChip& chip);
    // A chip saved hit leaves when it would have, its sparks played on where they burst, up to
    // their age (a save without the record: hit at the load).
    void resumeRemoval(ZumaChip& chip, const PlayedEffect& removal);
    void createChips();
    void blockInput(bool blocked);
    // The start phase: 2 s with input blocked.
    void updateIntro(float dt);
    // The forward movement, or the pause that closes the gaps (the manager updates the trigger).
    void moveQueue(float dt);
    void updateSideLight();
    bool fireHelperFlying() const;
    // The scenes follow the field's visibility; the start scene advances.
    void updateStartScene(float dt);
    void updateRemovalEffects(float dt);
    // Every roundel's node advances (a node shared by several roundels once per roundel).
    void updateNodes(float dt);
    // A roundel at the end: the scale flashes.
    void flashTheEnd();
    // The level lost ("level_failed_xml"), once.
    void failLevel();
    void restartStartScene();

    const char* mSpeedStepKey;
    ElementSound mHitSound;
};
