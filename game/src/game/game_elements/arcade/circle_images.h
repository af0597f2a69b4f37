#pragma once
// Three rotating lines of images ("CircleImages"): the rows "top", "mid" and "bot" of one scene turn
// a step (of six per turn, 10 scene frames each) whenever the chip of the player's move (the first
// chip of the swap when destroyed or reported, else the second; once per move) has the line's
// colour group: "top" 2, "mid" 4, "bot" 1. At the load the images of each row are shuffled over
// its first four slots and each row gets a position id (0, 1, 2 in random order); the goal is
// reached when every line stands at its position: frame 0 for id 0, 4 for id 1, 2 for id 2. The
// scene is drawn in the middle pass, beside the field.
//
// Level parameter: "scene" (the scene resource). The scene must hold the three row nodes, each with
// at least four sprite children cut from one texture; without the rows of four the element is
// switched off for good (logged): nothing turns and its progress is 1.0.
// Saves "mActive", then the deal and the turns: the image each slot shows ("mSlotImages", row by
// row, -1 for none), "mPositionIds", "mCompletableImageID", each line's step ("mLineFrames") and
// where its node stands in its turn ("mLine0".."mLine2"). A save without them (or of another
// scene's shape) keeps the load's own shuffle with every line at frame 0. After the load the
// trigger is switched on again and the move count seen is the field's.
// Ownership: owns its scene and the image and slot records; the trigger belongs to the trigger
// manager.
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "core/rect.h"
#include "game/game_elements/core/element_moves.h"
#include "game/game_elements/core/game_element.h"

#include <array>
#include <memory>
#include <vector>

class GameTrigger;

class CircleImages : public IGameElement
{
public:
    struct Image
    {
        VX::Rect rect;
        int index = 0;
        int row = 0; // 1 top, 2 mid, 3 bot
    };
    struct Slot
    {
        Image* image = nullptr;
        AE::ISceneNode* node = nullptr;
        int row = 0;
        // The sprite node's frame that draws its row's first image (the row's images follow in
        // order); -1 when the node draws no sprite.
        int firstImageFrame = -1;
    };
    struct Line
    {
        AE::ISceneNode* node = nullptr;
        int frame = 0;
        int group = 0;
    };
    static constexpr int kRows = 3;
    static constexpr int kSlotsNeeded = 4;

    CircleImages(GameElementsManager* manager, ElementHost* owner);
    ~CircleImages() override;

    void loadParameters(const pugi::xml_node& node) override;
    void activate() override;
    void deactivate() override;
    void restoreAfterLoad() override;
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;
    void update(float dt) override;
    void drawMiddleLayers() override;
    float getProgress() override;
    std::string getTypeName() const override { return "CircleImages"; }

    void onChipsDestroyed(std::vector<Chip*>* chips);
    void turnLines(const Chip& chip);
    // The slot's sprite node gets its row's images as frames of its own (the node's frame selects
    // the part of the texture it draws); a node without a sprite gets none.
    static void offerImages(Slot& slot, const std::vector<std::unique_ptr<Image>>& images);
    // The slot shows an image of its row (offered before): its sprite draws the image's part of the
    // texture.
    static void show(Slot& slot, Image* image);

    GameTrigger* mTrigger = nullptr;
    std::unique_ptr<AE::ISceneNode> mScene;
    std::vector<std::vector<std::unique_ptr<Image>>> mImageRows;
    std::vector<std::vector<Slot>> mSlotRows;
    int mDisableImageID = 0;
    int mCompletableImageID = 0;
    std::vector<int> mPositionIds;
    int mFramesPerTurn = 6;
    int mPositionFactor = 2;
    int mFrameStep = 10;
    std::array<Line, kRows> mLines;
    MoveGate mLastSwapCount;
    bool mUsable = false; // the scene holds the three rows of four

private:
    void shuffle();
    // The saved deal, when it fits this scene's rows; false leaves the load's own.
    bool loadDeal(SaveGameInputSerializer& in);
};
