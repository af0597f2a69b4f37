/*
 * Runs a score panel on a loaded animation scene. The constructor looks up the nodes once and
 * keeps plain pointers into the scene the panel owns, so they must not outlive it.
 * setStarsTargetScores prepares a level, and update then moves the displayed score toward the
 * field's points. The number, the bar and the stars all follow that displayed score, so they lag
 * behind the real points together. Showing and hiding are separate from counting, which goes on
 * while the panel is hidden.
 */
#include "game/game_modes/basic_gamefield_extension/gamefield_scores_panel.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "core/log_system.h"
#include "game/game_field/game_field.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"
#include "text/text_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr const char* kSceneName = "scores_interface_ui_scene_xml";
// Bronze, silver, gold: the same order as the target scores, the reached flags and the stored
// positions, which share one index.
constexpr const char* kStarPaths[3] = {"/root_group/window/stars/star_1", "/root_group/window/stars/star_2",
                                       "/root_group/window/stars/star_3"};

// Every entry's node back at time 0 and not playing; the marker stopped.
void rewind(AE::Marker* marker)
{
    if (!marker)
        return;
    marker->stop(true);
    marker->setTime(0.0f);
}

// Widens byte by byte, which suits the plain digits passed here but does not decode UTF-8. The
// unsigned cast keeps a byte such as 0xE9 at 0x00E9, where a signed char would extend to 0xFFE9.
VX::WString widen(const char* text)
{
    VX::WString wide;
    for (const char* c = text; *c; ++c)
        wide.push_back(char16_t(static_cast<unsigned char>(*c)));
    return wide;
}

} // namespace

GamefieldScoresPanel::GamefieldScoresPanel(GameField* field, BasicGameFieldExtension* owner)
    : mField(field), mOwner(owner)
{
    mPanelScene.reset(AE::loadScene(kSceneName));
    if (!mPanelScene)
    {
        VX::logMessage("ERROR: Can't load mPanelScene in GamefieldScoresPanel from file '%s'", kSceneName);
        // Leaves the node pointers null, which is why the other methods test them before use.
        return;
    }
    mPanelScene->play(true);
    mScoresText = dynamic_cast<AE::TextSceneNode*>(mPanelScene->findByPath("/root_group/window/scores_panel/scores_text"));
    if (!mScoresText)
        VX::logMessage("WARNING: Can't get node /root_group/window/scores_panel/scores_text in GamefieldScoresPanel");
    mGoldText = dynamic_cast<AE::TextSceneNode*>(mPanelScene->findByPath("/root_group/window/gold_scores_text"));
    if (!mGoldText)
        VX::logMessage("WARNING: Can't get node /root_group/window/gold_scores_text in GamefieldScoresPanel");
    mStarsProgress = mPanelScene->findByPath("/root_group/window/stars_progress");
    if (!mStarsProgress)
        VX::logMessage("WARNING: Can't find /root_group/window/stars_progress in GamefieldScoresPanel");
    else if ((mProgressMarker = mStarsProgress->getMarker("progress")))
    {
        // The marker is not left to play by itself: update sets its time from the score, with the
        // duration as the full bar.
        mProgressMarker->stop(true);
        mProgressDuration = mProgressMarker->getDuration();
    }
    for (std::size_t i = 0; i < 3; ++i)
    {
        mStarNodes[i] = mPanelScene->findByPath(kStarPaths[i]);
        if (!mStarNodes[i])
            VX::logMessage("WARNING: Can't find node '%s' in GamefieldScoresPanel", kStarPaths[i]);
        else
            mStarsSceneNodesInitialPositions[i] = mStarNodes[i]->getPosition();
    }
    if (AE::ISceneNode* window = mPanelScene->findByPath("/root_group/window"))
        mPosition = window->getPosition();
}

GamefieldScoresPanel::~GamefieldScoresPanel() = default;

// The panel's own markers are looked up on the scene's first child, not on the scene node itself.
AE::Marker* GamefieldScoresPanel::topMarker(const char* name) const
{
    if (!mPanelScene || mPanelScene->getChildren().empty())
        return nullptr;
    return mPanelScene->getChildren().front()->findMarker(name);
}

void GamefieldScoresPanel::playTopMarker(const char* name)
{
    // Both animations are stopped first, so showing and hiding never run against each other.
    for (const char* other : {"show", "hide"})
        if (AE::Marker* marker = topMarker(other))
            marker->stop(true);
    if (AE::Marker* marker = topMarker(name))
        marker->play(true);
}

AE::ISceneNode* GamefieldScoresPanel::getStarNode(int star) const
{
    return star >= 1 && star <= 3 ? mStarNodes[std::size_t(star - 1)] : nullptr;
}

void GamefieldScoresPanel::setStarsTargetScores(std::uint32_t bronze, std::uint32_t silver, std::uint32_t gold)
{
    // Together with the cleared flag this lets the next show play its animation from the start.
    rewind(topMarker("show"));
    mShown = false;
    mStarsTargetScores = {bronze, silver, gold};

    // Used when the bar node cannot be found.
    float barWidth = 200.0f;
    if (mPanelScene)
        if (AE::ISceneNode* bar = mPanelScene->findByPath("/root_group/window/stars_progress/stencil_bar/bar"))
            barWidth = bar->getSize().x;
    for (std::size_t i = 0; i < 3; ++i)
    {
        AE::ISceneNode* star = mStarNodes[i];
        if (!star)
            continue;
        if (!star->findMarker("activate"))
            VX::logMessage("ERROR: Can't find marker '%s' in node '%s'", "activate", star->getName().c_str());
        // Gold is the divisor, so with a target of 0 the stars stay where they are.
        if (gold != 0)
        {
            // Measured from the position stored at construction, not the current one, or the
            // shifts would pile up from level to level. With targets 3000, 9000 and 15000 on a bar
            // 200 wide the stars move by 40, 120 and 200.
            const VX::Vector2<float> origin = mStarsSceneNodesInitialPositions[i];
            star->setPosition({origin.x + float(mStarsTargetScores[i]) / float(gold) * barWidth, origin.y});
        }
    }
    if (mGoldText)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%.1fK", double(gold) / 1000.0);
        mGoldText->setWideText(widen(text));
    }
    if (mPanelScene)
        if (AE::ISceneNode* window = mPanelScene->findByPath("/root_group/window"))
            mPosition = window->getPosition();
    restartCount();
}

// Only the display restarts. If the field already has 5000 points, the number climbs to them again
// from 0 and the stars light up anew on the way.
void GamefieldScoresPanel::restartCount()
{
    rewind(mProgressMarker);
    for (std::size_t i = 0; i < 3; ++i)
    {
        if (mStarNodes[i])
            rewind(mStarNodes[i]->findMarker("activate"));
        mStarsTargetScoresReached[i] = false;
    }
    mDisplayedScore = 0.0f;
    mCountSpeed = 200.0f;
    mCountDistance = 50.0f;
}

void GamefieldScoresPanel::update(float dt)
{
    if (mPanelScene)
        mPanelScene->update(dt);

    // Full speed while far behind, slowing in proportion over the last count distance.
    const float target = mField ? float(mField->mGamePoints) : mDisplayedScore;
    // Without a field the target equals the displayed score, so nothing moves.
    const float distance = target - mDisplayedScore;
    if (distance != 0.0f)
    {
        // Is 1 at 50 points or more behind and shrinks below that. At dt 0.02 a gap of 1000 gives
        // a step of 4, and a gap of 25 gives 2.
        const float r = std::min(std::fabs(distance), mCountDistance) / mCountDistance;
        // The floor of 0.05 lets the count arrive instead of creeping ever slower, and the cap at
        // the distance keeps it from overshooting. The sign is applied afterwards, so the display
        // can also count down.
        const float step = std::min(std::max(mCountSpeed * dt * r, 0.05f), std::fabs(distance));
        mDisplayedScore += distance > 0.0f ? step : -step;
    }

    const std::uint32_t gold = mStarsTargetScores[2];
    if (gold != 0)
    {
        // Clamped so that a score beyond gold leaves the bar full.
        const float covered = std::clamp(mDisplayedScore / float(gold), 0.0f, 1.0f);
        if (mProgressMarker)
            mProgressMarker->setTime(mProgressDuration * covered);
        for (std::size_t i = 0; i < 3; ++i)
        {
            // The flag keeps a star from restarting its animation each frame. With gold 15000 and
            // 7500 displayed, half the bar is covered, which lights a star at 3000 but not one at
            // 9000.
            if (mStarsTargetScoresReached[i] || float(mStarsTargetScores[i]) > float(gold) * covered)
                continue;
            if (mStarNodes[i])
                if (AE::Marker* activate = mStarNodes[i]->findMarker("activate"))
                    activate->play(true);
            // Set even if the node or its marker is missing, so the lookup is not repeated.
            mStarsTargetScoresReached[i] = true;
        }
    }

    if (mScoresText)
    {
        char digits[16];
        // The cast drops the fraction, so 99.7 is shown as 99 until the count really gets to 100.
        VX::formatNumber(digits, std::int32_t(mDisplayedScore));
        mScoresText->setWideText(widen(digits));
    }
}

void GamefieldScoresPanel::show()
{
    // A repeated call returns here and does not restart the animation.
    if (mShown)
        return;
    playTopMarker("show");
    mShown = true;
}

void GamefieldScoresPanel::hide()
{
    if (!mShown)
        return;
    playTopMarker("hide");
    mShown = false;
}

void GamefieldScoresPanel::setStarsVisible(bool visible)
{
    if (!mPanelScene)
        return;
    for (AE::ISceneNode* star : mStarNodes)
        if (star)
            star->setEnabled(visible);
    for (const char* path : {"/root_group/window/stars_progress", "/root_group/window/gold_scores_text"})
        if (AE::ISceneNode* node = mPanelScene->findByPath(path))
            node->setEnabled(visible);
}

// Counts from the points passed in, not from the displayed score. It stops at the first target
// missed, so the targets have to rise: with 3000, 9000 and 15000, exactly 9000 points earn two
// stars.
int GamefieldScoresPanel::starsReached(std::int64_t points) const
{
    int stars = 0;
    while (stars < 3 && points >= std::int64_t(mStarsTargetScores[std::size_t(stars)]))
        ++stars;
    return stars;
}

VX::Vector2<float> GamefieldScoresPanel::getProgressFxPosition() const
{
    if (!mPanelScene)
        return {};
    AE::ISceneNode* fx = mPanelScene->findByPath("/root_group/window/stars_progress/stencil_bar/bokovoe_menu_hotbar_fx");
    return fx ? fx->getWorldPosition() : VX::Vector2<float>();
}

int GamefieldScoresPanel::save(SaveGameOutputSerializer& out)
{
    out.saveEntries("mStarsSceneNodesInitialPositions", 3, [&](std::size_t i, const std::string& entry) {
        out.saveVector2(entry.c_str(), mStarsSceneNodesInitialPositions[i]);
    });
    // The array is written as signed integers; load casts the values back to unsigned.
    std::int32_t targets[3] = {std::int32_t(mStarsTargetScores[0]), std::int32_t(mStarsTargetScores[1]),
                               std::int32_t(mStarsTargetScores[2])};
    out.saveIntArray("mStarsTargetScores", targets, 3);
    out.saveBoolArray("mStarsTargetScoresReached", mStarsTargetScoresReached.data(), 3);
    out.saveVector2("mPosition", mPosition);
    return 0;
}

// Fills the fields only: the star nodes are not moved and no animation is started here.
int GamefieldScoresPanel::load(SaveGameInputSerializer& in)
{
    // At most the three positions, whatever "size" the file gives.
    in.loadEntries("mStarsSceneNodesInitialPositions", 3, [](std::size_t) {}, [&](std::size_t i, const std::string& entry) {
        in.loadVector2(entry.c_str(), mStarsSceneNodesInitialPositions[i]);
    });
    // Starts from the current targets, which are replaced only if the whole read reports success.
    std::int32_t targets[3] = {std::int32_t(mStarsTargetScores[0]), std::int32_t(mStarsTargetScores[1]),
                               std::int32_t(mStarsTargetScores[2])};
    if (in.loadIntArray("mStarsTargetScores", targets, 3) == 0)
        for (std::size_t i = 0; i < 3; ++i)
            mStarsTargetScores[i] = std::uint32_t(targets[i]);
    in.loadBoolArray("mStarsTargetScoresReached", mStarsTargetScoresReached.data(), 3);
    in.loadVector2("mPosition", mPosition);
    return 0;
}
