#pragma once
// The in-game score display of every mode: the scene "scores_interface_ui_scene_xml" counting its
// shown score toward the field's, the gold target as "15.0K", and a stars-progress bar whose three
// stars sit at the level's bronze, silver and gold targets and light up once each as the shown
// score passes them. The extension creates it with its resources, updates it with the interface
// time, draws its scene and saves it; the field sets the targets while it loads a level.
// A missing scene or node is logged once at construction and skipped afterwards.
// Thread: main thread (setStarsTargetScores also on a mode's level-loading job, under the
// extension's mutex).
#include "core/vector2.h"

#include <array>
#include <cstdint>
#include <memory>

namespace AE {
class ISceneNode;
class Marker;
class TextSceneNode;
}

class BasicGameFieldExtension;
class GameField;
class SaveGameInputSerializer;
class SaveGameOutputSerializer;

class GamefieldScoresPanel
{
public:
    GamefieldScoresPanel(GameField* field, BasicGameFieldExtension* owner);
    virtual ~GamefieldScoresPanel();
    GamefieldScoresPanel(const GamefieldScoresPanel&) = delete;
    GamefieldScoresPanel& operator=(const GamefieldScoresPanel&) = delete;

    // "mStarsSceneNodesInitialPositions", "mStarsTargetScores", "mStarsTargetScoresReached",
    // "mPosition". The shown score is not saved: the extension sets it after loading.
    virtual int save(SaveGameOutputSerializer& out);
    virtual int load(SaveGameInputSerializer& in);

    // Rewinds the panel and places the stars for a new level's targets.
    void setStarsTargetScores(std::uint32_t bronze, std::uint32_t silver, std::uint32_t gold);
    // The shown score back at 0, no star lit, the bar empty; the targets stay.
    void restartCount();
    void update(float dt);
    void show();
    void hide();
    // The stars, the bar and the gold text (the puzzle mode shows them; the others do not).
    void setStarsVisible(bool visible);
    // The stars `points` earn: how many of the three target scores, in order, they reach.
    int starsReached(std::int64_t points) const;
    // Where the progress ribbons fly to: the bar's effect node in world space; (0, 0) without it.
    VX::Vector2<float> getProgressFxPosition() const;

    AE::ISceneNode* getScene() const { return mPanelScene.get(); }
    // Star 1 (bronze) to 3 (gold); null when missing or out of range.
    AE::ISceneNode* getStarNode(int star) const;
    bool isShown() const { return mShown; }

    std::unique_ptr<AE::ISceneNode> mPanelScene;
    AE::TextSceneNode* mScoresText = nullptr;
    AE::TextSceneNode* mGoldText = nullptr;
    AE::ISceneNode* mStarsProgress = nullptr;
    AE::Marker* mProgressMarker = nullptr;
    float mProgressDuration = 0.0f;
    float mCountSpeed = 200.0f;
    float mCountDistance = 50.0f;
    std::array<AE::ISceneNode*, 3> mStarNodes{};
    std::array<VX::Vector2<float>, 3> mStarsSceneNodesInitialPositions{};
    std::array<std::uint32_t, 3> mStarsTargetScores{100, 200, 1000};
    std::array<bool, 3> mStarsTargetScoresReached{};
    float mDisplayedScore = 0.0f;
    GameField* mField = nullptr;
    VX::Vector2<float> mPosition;
    bool mShown = false;
    BasicGameFieldExtension* mOwner = nullptr;

private:
    AE::Marker* topMarker(const char* name) const;
    void playTopMarker(const char* name);
};
