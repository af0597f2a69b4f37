#pragma once
// A memory game over the field ("PairesGameElement"): hidden pictures each cover a zone of cells,
// dealt to random places at load. The chip of the player's move opens the picture under it (its
// node at frame 15); a second opened picture of the same group makes a found pair (the node's
// first child at frame 30, the mininode's marker "inclusion_effect", "right_pair_sound"), one of
// another group waits one second ("wrong_pair_sound") and both close again. The same picture twice
// closes it. The goal is reached when all pictures but at most one are paired.
//
// Level parameters: "puzzleScene" (scene resource with the pictures' nodes), "configName" (the
// PuzzleElements file, puzzle_kit.h: "node", "mininode", "group"), zones "Zone1", "Zone2", ...
// (the cells of each picture in file order). Fixed resources: "puzzle_grid_tpl_xml" (advanced,
// never drawn), "image_open_sound", "right_pair_sound", "wrong_pair_sound".
// A picture whose node or mininode is not in the scene is left out (logged).
// Saves "mActive", then the player's table: each picture's place ("mPlaces"), the pairs found
// ("mMatched"), the open pictures ("mFirstSelected", "mSecondSelected"), a wrong pair waiting to
// close ("mWrongPair", "mWrongPairTime"), the fade ("mFadeTime") and the pictures' play state
// ("mPuzzleScenePlay": a found pair's flash goes on where it stood). A save without the table (or
// of another layout) keeps the load's own deal. After the load the trigger is switched on again
// (restoreAfterLoad).
// Ownership: owns both scenes and the pictures; the trigger belongs to the trigger manager.
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "game/game_elements/arcade/puzzle_kit.h"
#include "game/game_elements/core/element_moves.h"
#include "game/game_elements/core/element_sound.h"
#include "game/game_elements/core/game_element.h"
#include "game/game_elements/core/game_trigger.h"

#include <memory>
#include <vector>

class PairesGameElement : public IGameElement
{
public:
    struct PairesPicture
    {
        TriggerZone zone;
        AE::ISceneNode* node = nullptr;
        AE::ISceneNode* mininode = nullptr;
        int group = 0;
        bool matched = false;
        int place = -1; // the index of the place it was dealt
    };
    struct PairesSlot
    {
        VX::Vector2<float> nodePosition;
        VX::Vector2<float> mininodePosition;
        bool free = true;
        std::vector<VX::Vector2<int>> cells;
    };

    PairesGameElement(GameElementsManager* manager, ElementHost* owner);
    ~PairesGameElement() override;

    void loadParameters(const pugi::xml_node& node) override;
    void activate() override;
    void deactivate() override;
    void restoreAfterLoad() override;
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;
    void update(float dt) override;
    void drawMiddleLayers() override;
    float getProgress() override;
    std::string getTypeName() const override { return "PairesGameElement"; }

    void onChipsDestroyed(std::vector<Chip*>* chips);

    GameTrigger* mTrigger = nullptr;
    std::vector<std::unique_ptr<PairesPicture>> mPieces;
    std::unique_ptr<AE::ISceneNode> mGridScene;
    std::unique_ptr<AE::ISceneNode> mPuzzleScene;
    MoveGate mLastMove;
    int mOpenFrame = 15;
    int mFirstSelected = -1;
    int mSecondSelected = -1;
    bool mWrongPair = false;
    float mWrongPairTime = 0.0f;
    std::vector<PairesSlot> mSlots;
    puzzle::FadeIn mFade;

private:
    void readPicture(const puzzle::PictureEntry& entry, const pugi::xml_node& zone);
    void buildSlots();
    void shufflePictures();
    void open(const PairesPicture& picture, int frame);
    void matchPair();
    void lay(PairesPicture& picture, int place);
    // The saved table, when it is one of this layout; false leaves the load's own deal.
    bool loadTable(SaveGameInputSerializer& in);

    ElementSound mImageOpenSound;
    ElementSound mRightPairSound;
    ElementSound mWrongPairSound;
};
