#pragma once
// A picture cut into pieces over the field ("PuzzleGameElement", "PuzzleTwoGameElement"). At load
// every piece is dealt to a place that is not its own; the chip of the player's move selects a
// piece (its first child shows frame 30), a second selection slides the two pieces into each
// other's places in 0.5 s, and the goal is reached when every piece is home (its first child shows
// frame 15, its marker "inclusion_effect" plays and "right_pair_sound" sounds once).
// PuzzleGameElement picks the piece whose cells hold the chip (the cells travel with the piece; a
// piece home stays there); PuzzleTwoGameElement the piece of the chip's colour group (a piece home
// may be moved off again). Only the first nine pieces can be selected.
//
// Level parameters: "puzzleScene" (scene resource with the pieces' nodes), "configName" (the
// PuzzleElements file, puzzle_kit.h), zones "Zone1", "Zone2", ... (PuzzleGameElement: the
// cells of each piece in file order). Fixed resources: "puzzle_grid_tpl_xml" (advanced, never
// drawn), "right_pair_sound".
// Saves "mActive", then the player's arrangement: each piece's place ("mPlaces", the index of the
// home place it lies at or slides to), the place its slide left and how far it is ("mLeftPlaces",
// "mSlideTimes", -1 at rest), the pieces found home ("mPlaced"), the piece selected
// ("mFirstSelected") and the fade ("mFadeTime"). A save without them (or of another layout) keeps
// the load's own deal. After the load the trigger is switched on again (restoreAfterLoad).
// Ownership: owns both scenes and the pieces; the trigger belongs to the trigger manager.
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "game/game_elements/arcade/puzzle_kit.h"
#include "game/game_elements/core/element_moves.h"
#include "game/game_elements/core/element_sound.h"
#include "game/game_elements/core/game_element.h"
#include "game/game_elements/core/game_trigger.h"

#include <memory>
#include <vector>

class PuzzleGameElement : public IGameElement
{
public:
    // One piece; `zone` (the cells it covers now) and `mininode` are PuzzleGameElement's, `group`
    // PuzzleTwoGameElement's.
    struct PuzzlePiece
    {
        TriggerZone zone;
        puzzle::PieceNode node;
        puzzle::PieceNode mininode;
        int group = 0;
        bool placed = false;
        int place = -1;     // the home place it lies at (or slides to)
        int leftPlace = -1; // the place its last slide started from
    };
    // A home place, used while the pieces are dealt.
    struct PuzzleHomeSlot
    {
        VX::Vector2<float> nodePosition;
        VX::Vector2<float> mininodePosition;
        std::vector<VX::Vector2<int>> cells;
        bool free = true;
        const PuzzlePiece* piece = nullptr;
    };

    PuzzleGameElement(GameElementsManager* manager, ElementHost* owner);
    ~PuzzleGameElement() override;

    void loadParameters(const pugi::xml_node& node) override;
    void activate() override;
    void deactivate() override;
    void restoreAfterLoad() override;
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;
    void update(float dt) override;
    void drawMiddleLayers() override;
    float getProgress() override;
    std::string getTypeName() const override { return "PuzzleGameElement"; }

    void onChipsDestroyed(std::vector<Chip*>* chips);

    GameTrigger* mTrigger = nullptr;
    std::vector<std::unique_ptr<PuzzlePiece>> mPieces;
    std::unique_ptr<AE::ISceneNode> mGridScene;
    std::unique_ptr<AE::ISceneNode> mPuzzleScene;
    MoveGate mLastMove;
    int mSelectedFrame = 30;
    int mPlacedFrame = 15;
    int mFirstSelected = -1;
    int mSecondSelected = -1;
    std::vector<PuzzleHomeSlot> mSlots;
    puzzle::FadeIn mFade;

protected:
    // PuzzleTwoGameElement: pieces chosen by colour group, no zones, no mininodes.
    PuzzleGameElement(GameElementsManager* manager, ElementHost* owner, bool byGroup);

private:
    void readPiece(const puzzle::PictureEntry& entry, const pugi::xml_node& zone);
    void buildSlots();
    void shufflePieces();
    void dealLastPiece(std::size_t last, std::vector<const PuzzleHomeSlot*>& dealt);
    int findPiece(const Chip& chip) const;
    void select(int index);
    void swapPieces(PuzzlePiece& a, PuzzlePiece& b);
    void markPlaced(PuzzlePiece& piece);
    // The saved arrangement, when it is one of this layout; false leaves the load's own deal.
    bool loadArrangement(SaveGameInputSerializer& in);
    void lay(PuzzlePiece& piece, int place, int leftPlace, float slideTime);

    bool mByGroup = false;
    ElementSound mRightPairSound;
};

class PuzzleTwoGameElement : public PuzzleGameElement
{
public:
    PuzzleTwoGameElement(GameElementsManager* manager, ElementHost* owner);
    std::string getTypeName() const override { return "PuzzleTwoGameElement"; }
};
