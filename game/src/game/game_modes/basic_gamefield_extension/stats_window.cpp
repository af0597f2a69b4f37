/*
 * Shows the result of a level and books its points into the profile. load finds the scene's nodes
 * and markers once; setLevelStats must come before show, which prepares the texts, the bar and the
 * stars. update then takes mStep through kStarsFlying, kAfterStars, kRankBar and kFinished, while
 * the rank bar runs a cycle of its own in mRankPhase: fill, rank-up animation, next fill.
 * okBtnPressed may come at any step: skipToEnd brings display and profile to their final state,
 * then the close callback runs and the window hides.
 */
#include "game/game_modes/basic_gamefield_extension/stats_window.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/sprite_scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "core/function.h"
#include "core/lex_binded_function_manager.h"
#include "core/lex_binder.h"
#include "core/log_system.h"
#include "core/matrix3.h"
#include "core/string_utils.h"
#include "game/game_modes/basic_gamefield_extension/basic_gamefield_extension.h"
#include "game/game_modes/basic_gamefield_extension/gamefield_scores_panel.h"
#include "game/profiles_system/game_properties.h"
#include "game/rank_system/rank_system.h"
#include "game/states/window_blur.h"
#include "game/window_scene.h"
#include "sound_system/sound_manager.h"
#include "text/text_manager.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kAwardSound = "nagrada_okno_sound";
// The window is over in about two seconds: players waited on a three-second count.
constexpr float kStarsPause = 0.5f;
// Both delays count from the start of the rank bar, where update sets mTimer back to 0.
constexpr float kBestPlayerDelay = 0.3f;
constexpr float kBestResultDelay = 0.5f;
// The points count, (t / T)^2 of the points, runs from the window's opening for T seconds.
constexpr float kPointsCountTime = 1.0f;
// A level total this close above a rank's threshold ends the bar without a rank-up.
constexpr std::uint64_t kRankSlack = 5;

// The current profile's totals; null without profiles.
TotalStats* totals()
{
    auto* properties = GameProperties::getSingletonPtr();
    return properties ? &properties->getStats().mData.mTotalStats : nullptr;
}

// The result is 0 without a profile, the same as for the first rank.
std::int32_t currentRank()
{
    const TotalStats* data = totals();
    return data ? data->mRankID : 0;
}

// The share of rank `rank`'s span that `points` has reached.
float barFraction(std::uint64_t points, std::int32_t rank)
{
    const auto r = static_cast<std::uint64_t>(std::max(rank, 0));
    const std::uint64_t low = RankSystem::getRankThreshold(r);
    const std::uint64_t high = RankSystem::getRankThreshold(r + 1);
    // Thresholds that do not rise leave no span to divide by, so the bar counts as full.
    if (high <= low)
        return 1.0f;
    // With thresholds 100 and 300, 150 points give 0.25. The signed cast turns points below the
    // lower threshold into a small negative share instead of a huge unsigned number.
    return float(double(std::int64_t(points - low)) / double(high - low));
}

// Values are held between 0 and INT32_MAX. The largest has ten digits, so three separators and the
// terminator bring it to 14 of the 16 characters.
VX::WString groupedNumber(std::int64_t value)
{
    char buffer[16];
    VX::formatNumber(buffer, std::int32_t(std::clamp<std::int64_t>(value, 0, INT32_MAX)));
    return VX::toWide(buffer);
}

// A missing marker counts as done, so a step that waits for it moves on instead of hanging.
bool markerDone(const AE::Marker* marker) { return !marker || marker->getState() != AE::Marker::kPlaying; }

void stopMarker(AE::Marker* marker)
{
    if (marker)
        marker->stop(true);
}

void playMarker(AE::Marker* marker)
{
    if (marker)
        marker->play(true);
}

// Null when the scene or the node is missing, and also when the node has another type.
template <class Node>
Node* findTyped(AE::ISceneNode* scene, const char* path)
{
    return scene ? dynamic_cast<Node*>(scene->findByPath(path)) : nullptr;
}

} // namespace

StatsWindow::StatsWindow() = default;

StatsWindow::~StatsWindow()
{
    if (auto* ui = VX::UIManager::getSingletonPtr())
        ui->removeWidget(mWidget);
}

// A later call replaces the former callback; okBtnPressed copes with having none.
void StatsWindow::setCloseCallback(VX::IFunction* callback) { mCloseCallback.reset(callback); }

void StatsWindow::load(const std::string& script, const std::string& table)
{
    auto* commands = VX::LexBindedFunctionManager::getSingleton();
    // The commands are bound before loadUI, since the window's table names them, and taken off
    // right after, so the names stay free for other windows.
    commands->addBinder("okBtnPressed", new VX::LexBinder<StatsWindow>(this, &StatsWindow::okBtnPressed));
    commands->addBinder("menuBtnPressed", new VX::LexBinder<StatsWindow>(this, &StatsWindow::menuBtnPressed));
    mWidget = VX::UIManager::getSingleton()->loadUI(script, table, nullptr, "default");
    commands->removeBinder("okBtnPressed", this);
    commands->removeBinder("menuBtnPressed", this);

    if (!mWidget) {
        VX::logMessage("WARNING: Can't load stats window widget %s %s", script.c_str(), table.c_str());
        return;
    }
    mWidget->hideForcibly();
    if (auto* blur = WindowBlur::getSingletonPtr())
        blur->pushWidget(mWidget);

    // The nodes and markers found below are borrowed from this scene. A missing one costs only its
    // part of the display, as the later steps check for null.
    mScene = getWidgetScene(mWidget);
    if (!mScene)
        return;
    mScene->stop(true);

    const char* name = table.c_str();
    mRankProgress = mScene->findByPath("/stats_wnd/rank_progress/progress");
    if (!mRankProgress)
        VX::logMessage("WARNING: Can't find node /stats_wnd/rank_progress/progress in widget %s", name);
    mRankImage = findTyped<AE::SpriteSceneNode>(mScene, "/stats_wnd/rank_progress/c_rank_img/rank_img");
    if (!mRankImage)
        VX::logMessage("WARNING: Can't find node /stats_wnd/rank_progress/rank_img_c/rank_img in widget %s", name);
    mRankText = findTyped<AE::TextSceneNode>(mScene, "/stats_wnd/window/rang");
    if (!mRankText)
        VX::logMessage("WARNING: Can't find node /stats_wnd/window/rang in widget %s", name);
    mNewRankName = findTyped<AE::TextSceneNode>(mScene, "/stats_wnd/rank_progress/new_rank_name");
    if (!mNewRankName)
        VX::logMessage("WARNING: Can't find node /stats_wnd/rank_progress/new_rank_name %s", name);
    mPointsText = findTyped<AE::TextSceneNode>(mScene, "/stats_wnd/window/points_node");
    if (!mPointsText)
        VX::logMessage("WARNING: Can't find node /stats_wnd/window/points_node %s", name);

    if (mRankProgress) {
        mRankProgressMarker = mRankProgress->findMarker("progress");
        stopMarker(mRankProgressMarker);
        // setBar and updateRankProgress multiply a fraction by this length to get the marker's
        // time; at 0 the bar does not move.
        mRankProgressDuration = mRankProgressMarker ? mRankProgressMarker->getDuration() : 0.0f;
    }
    mPointsEffect = findSceneMarker(mScene, "show_points_effect");
    mScoresAppear = findSceneMarker(mScene, "scores_appear");
    mNewBestPlayer = findSceneMarker(mScene, "new_bestplayer_appear");
    mNewRankFirst = findSceneMarker(mScene, "new_rank_anim_0");
    mNewRank = findSceneMarker(mScene, "new_rank_anim");
    mNewRankEffects = findSceneMarker(mScene, "new_rank_effects");
    for (AE::Marker* marker : {mPointsEffect, mScoresAppear, mNewBestPlayer, mNewRankFirst, mNewRank, mNewRankEffects})
        stopMarker(marker);

    // A layout without the star group is accepted silently, while a single star missing from the
    // group is logged.
    if (!mScene->findByPath("/stats_wnd/stars"))
        return;
    for (std::size_t i = 0; i < mStars.size(); ++i) {
        const std::string path = VX::formatString("/stats_wnd/stars/star%d", int(i + 1));
        const std::string markerName = VX::formatString("star%d", int(i + 1));
        mStars[i] = mScene->findByPath(path.c_str());
        if (!mStars[i])
            VX::logMessage("WARNING: Cant find star node %s in %s", path.c_str(), name);
        mStarMarkers[i] = findSceneMarker(mScene, markerName.c_str());
        if (!mStarMarkers[i]) {
            VX::logMessage("ERROR: Can't find marker '%s' in node '%s'", markerName.c_str(), name);
            continue;
        }
        mStarMarkers[i]->setTime(0.0f);
        mStarMarkers[i]->stop(true);
    }
}

void StatsWindow::setLevelStats(const LevelStats& result, std::int32_t prevBestPoints, const VX::WString& prevBestPlayer)
{
    mResult.mStarsCount = result.mStarsCount;
    mResult.mPointsCount = result.mPointsCount;
    mResult.mTimeCount = result.mTimeCount;
    mResult.mStepsCount = result.mStepsCount;
    mResult.mBestPlayerName = result.mBestPlayerName;
    mResult.mBestStarsCount = result.mBestStarsCount;
    mResult.mBestPointsCount = result.mBestPointsCount;
    // The best from before this level comes separately, because the result carries the best that
    // holds after it; comparing the two tells whether there is a new record.
    mPrevBestPoints = prevBestPoints;
    mPrevBestPlayer = prevBestPlayer;
}

void StatsWindow::show()
{
    if (!mWidget)
        return;
    mWidget->show();
    if (auto* sounds = VX::SoundManager::getSingletonPtr())
        sounds->playSound(kAwardSound);

    if (mScene) {
        mScene->stop(true);
        mScene->play(true);
    }
    // The markers are stopped after the scene's own play, so that each one waits until launchStar,
    // update or the rank steps start it.
    stopMarker(mRankProgressMarker);
    for (AE::Marker* marker : {mPointsEffect, mScoresAppear, mNewBestPlayer, mNewRankFirst, mNewRank, mNewRankEffects})
        stopMarker(marker);
    for (AE::Marker* marker : mStarMarkers)
        stopMarker(marker);

    // The panel stays sharp over the blurred level while its stars leave it. The menu button blurs
    // with the level: drawn sharp it looked usable beside a window that takes every click.
    if (auto* blur = WindowBlur::getSingletonPtr(); blur && mStars[0] && mScoresPanel)
        blur->addWidgetListener(mWidget, new VX::Function<StatsWindow>(this, &StatsWindow::drawScoresPanel), true);

    mStep = kStarsFlying;
    mClosed = false;
    mTimer = 0.0f;
    // The loop ends at the first missing star, so stars after a gap are not launched.
    for (std::size_t i = 0; i < mStars.size() && mStars[i]; ++i)
        launchStar(i);

    // The old record is shown first; update puts the new one in its place after kBestResultDelay.
    showBestResult(mPrevBestPoints, mPrevBestPlayer);
    mBestPlayerShown = false;
    mBestResultShown = false;
    if (mPointsText)
        mPointsText->setText("0");
    mPointsTimer = 0.0f;

    const std::int32_t rank = currentRank();
    showRank(rank);
    // The window is shown again for every level: the last rank-up's line must not stay on it.
    if (mNewRankName)
        mNewRankName->setWideText(VX::WString());
    // Both totals are fixed here. The profile receives mNewTotal later, and the bar keeps working
    // from these two values after that.
    mOldTotal = totals() ? totals()->mTotalPoints : 0;
    // A negative result adds 0, so the unsigned sum cannot wrap downwards.
    mNewTotal = mOldTotal + std::uint64_t(std::max(mResult.mPointsCount, 0));
    setBar(barFraction(mOldTotal, rank));
}

void StatsWindow::launchStar(std::size_t star)
{
    AE::ISceneNode* node = mStars[star];
    AE::Marker* marker = mStarMarkers[star];
    if (marker)
        marker->setTime(0.0f);
    node->update(0.0f);
    // Stars beyond the earned count are hidden and their markers stay stopped, so update does not
    // wait for them. With 2 stars earned, index 2 is the one hidden.
    if (int(star) >= mResult.mStarsCount) {
        node->setEnabled(false);
        return;
    }
    node->setEnabled(true);
    // The panel numbers its stars from 1, this array from 0.
    AE::ISceneNode* panelStar = mScoresPanel ? mScoresPanel->getStarNode(int(star) + 1) : nullptr;
    if (panelStar) {
        panelStar->setEnabled(false);
        // The window star starts where the panel showed it: the panel star's world transform
        // seen from the window star's parent, written into its first two key frames.
        const VX::Matrix3 parent = node->getParent() ? node->getParent()->getWorldMatrix() : VX::Matrix3();
        // World is local times parent in this multiplication order, so the parent's inverse goes
        // on the right.
        const VX::Matrix3 local = VX::Matrix3::multiply(panelStar->getWorldMatrix(), VX::Matrix3::inverse(parent));
        float angle = node->getRotation();
        VX::Matrix3 shear;
        VX::Vector2<float> position, scale;
        VX::Matrix3::decompose(angle, local, shear, position, scale, node->getPivot().x, node->getPivot().y);
        // Keeps the index within the animation: a node with one key frame gets one written, a node
        // with none is left alone.
        const std::size_t keys = std::min<std::size_t>(2, node->getKeyFrameNumbers().size());
        for (std::size_t k = 0; k < keys; ++k) {
            // The angle is in radians after decompose, while the keys take degrees.
            node->writeTransformKeys(int(k), position.x, position.y, angle * VX::kRadToDeg, scale.x, scale.y);
            node->writeShearKeys(int(k), shear);
        }
    }
    playMarker(marker);
}

// Called through the listener that show adds to the blur.
void StatsWindow::drawScoresPanel()
{
    if (mScoresPanel && mScoresPanel->getScene())
        AE::drawScene(mScoresPanel->getScene());
}

// mTimer measures the time within a step and is set back when the stars land and when the bar
// starts. From then on it runs through kFinished too, so the best-result reveals do not depend on
// how long the bar takes.
void StatsWindow::update(float dt)
{
    mTimer += dt;
    if (mStep == kStarsFlying) {
        updatePoints(dt);
        // One star still in flight holds the whole step; the scores panel goes only when they have
        // all landed.
        for (std::size_t i = 0; i < mStars.size(); ++i)
            if (mStars[i] && !markerDone(mStarMarkers[i]))
                return;
        if (mScoresPanel)
            mScoresPanel->hide();
        playMarker(mScoresAppear);
        mStep = kAfterStars;
        mTimer = 0.0f;
        return;
    }
    if (mStep == kAfterStars) {
        updatePoints(dt);
        if (mTimer <= kStarsPause)
            return;
        // The first fill starts from the old total. The profile gets the new total now, before the
        // bar moves, so the points are booked even if the animation is cut short.
        beginRankSegment(mOldTotal);
        if (TotalStats* data = totals())
            data->mTotalPoints = mNewTotal;
        mStep = kRankBar;
        mTimer = 0.0f;
        return;
    }
    if (mStep == kRankBar)
        updateRankProgress(dt);
    // Without a new record, and a tie is none, both reveals count as done and the old best stays
    // on display.
    if (mPrevBestPoints >= mResult.mBestPointsCount)
        mBestPlayerShown = mBestResultShown = true;
    if (mTimer > kBestPlayerDelay && !mBestPlayerShown) {
        playMarker(mNewBestPlayer);
        mBestPlayerShown = true;
    }
    if (mTimer > kBestResultDelay && !mBestResultShown) {
        showBestResult(mResult.mBestPointsCount, mResult.mBestPlayerName);
        mBestResultShown = true;
    }
    updatePoints(dt);
}

// One segment fills the bar within a single rank. With thresholds 0, 100 and 300, an old total of
// 80 and a new one of 330, the first segment runs from 80 to 100, or 0.8 to 1.0 of the bar. The
// next runs from 100 to 300 and the third from 300 to 330, with a rank-up between them.
void StatsWindow::beginRankSegment(std::uint64_t from)
{
    mSegmentTimer = 0.0f;
    mSegmentStart = from;
    const std::int32_t rank = currentRank();
    mSegmentStartFraction = barFraction(from, rank);
    mSegmentTarget = std::min(mNewTotal, RankSystem::getRankThreshold(std::uint64_t(std::max(rank, 0)) + 1));
    mSegmentEndFraction = barFraction(mSegmentTarget, rank);
    playMarker(mRankProgressMarker);
    mRankPhase = 0;
}

void StatsWindow::updateRankProgress(float dt)
{
    switch (mRankPhase) {
    case 0: {
        const float span = mSegmentEndFraction - mSegmentStartFraction;
        // A longer way takes more time: a span of 0 gives 0.85 s, 0.1 gives 0.935 s, and from
        // about 0.18 on the limit of 1 s holds.
        const float duration = std::clamp((span * 0.5f + 0.5f) * 1.7f, 0.1f, 1.0f);
        mSegmentTimer += dt;
        const float x = std::min(mSegmentTimer / duration, 1.0f);
        // The squared x makes the bar start slowly: from 0.2 to 0.6 in 1 s, half the time gives
        // 0.25 * 0.4 + 0.2 = 0.3.
        if (mRankProgressMarker)
            mRankProgressMarker->setTime((x * x * span + mSegmentStartFraction) * mRankProgressDuration);
        if (mSegmentTimer <= duration)
            return;
        // Below the next threshold the target is the new total itself, so the bar ends here. With
        // a threshold of 1000, a total of 1005 ends with a full bar at the old rank, while 1006
        // goes on to a rank-up.
        if (mNewTotal <= mSegmentTarget + kRankSlack) {
            // Held where the run ended; a playing marker would carry the bar on to its end.
            setBar(mSegmentEndFraction);
            mStep = kFinished;
        } else {
            // Only one rank is added at a time, so a large gain passes through each rank with its
            // own animation.
            setRank(currentRank() + 1);
        }
        return;
    }
    // The picture and title change only when the first part of the animation is through; the
    // second part then plays over the new ones.
    case 1:
        if (!markerDone(mNewRankFirst))
            return;
        showRank(currentRank());
        playMarker(mNewRank);
        mRankPhase = 2;
        return;
    case 2:
        // The effects that setRank started must be over as well. The former target is the new
        // rank's lower threshold, so the next fill starts from an empty bar.
        if (markerDone(mNewRank) && markerDone(mNewRankEffects))
            beginRankSegment(mSegmentTarget);
        return;
    default:
        return;
    }
}

// Ranks count from 0: with 20 titles, rank 19 keeps its plain name and rank 21 gets " 2" appended.
// Without a RankSystem the count is 0 and only the number remains.
VX::WString StatsWindow::rankTitle(std::int32_t rank)
{
    const RankSystem* ranks = RankSystem::getSingletonPtr();
    const auto count = ranks ? std::int32_t(ranks->getRankCount()) : 0;
    VX::WString name = ranks ? ranks->getRankName(rank) : VX::WString();
    // Past the table the last title is numbered on.
    if (rank >= count)
        name += VX::toWide(VX::formatString(" %d", rank - count + 1));
    return name;
}

// The rank is stored at once because showRank's caller and beginRankSegment read it back through
// currentRank. The visible rank follows later, in phase 1.
void StatsWindow::setRank(std::int32_t rank)
{
    if (TotalStats* data = totals())
        data->mRankID = rank;
    // The rank line names the new rank; this line over the bar only announces it.
    if (mNewRankName)
        mNewRankName->setWideText(VX::localizedText("STATS_NEW_RANK"));
    playMarker(mNewRankFirst);
    playMarker(mNewRankEffects);
    mRankPhase = 1;
}

void StatsWindow::updatePoints(float dt)
{
    // A count that has run its course, or that OK skipped, leaves the text alone.
    if (mPointsTimer >= kPointsCountTime)
        return;
    mPointsTimer += dt;
    // For 800 points, 0.5 s gives 0.25 * 800 = 200. The clamp keeps a last frame that overshoots
    // the full second from showing more than the result.
    const float f = std::clamp(std::pow(mPointsTimer / kPointsCountTime, 2.0f), 0.0f, 1.0f);
    if (mPointsText)
        mPointsText->setWideText(groupedNumber(std::int64_t(float(mResult.mPointsCount) * f)));
}

// Zero points mean there is no best yet and blank all three nodes. Points without a player's name
// blank the number and the heading as well.
void StatsWindow::showBestResult(std::int32_t points, const VX::WString& player)
{
    if (!mScene)
        return;
    if (auto* text = findTyped<AE::TextSceneNode>(mScene, "/stats_wnd/window/best_scores_node"))
        text->setWideText(player.empty() || points == 0 ? VX::WString() : groupedNumber(points));
    if (auto* text = findTyped<AE::TextSceneNode>(mScene, "/stats_wnd/window/best_player"))
        text->setWideText(points == 0 ? VX::WString() : player);
    // No heading over an empty line: a level played for the first time has no best until this one.
    if (AE::ISceneNode* caption = mScene->findByPath("/stats_wnd/window/best_caption"))
        caption->setEnabled(points != 0 && !player.empty());
}

void StatsWindow::showRank(std::int32_t rank)
{
    const RankSystem* ranks = RankSystem::getSingletonPtr();
    if (mRankImage) {
        // Without a RankSystem the image is given no sprite.
        mRankImage->setSprite(ranks ? ranks->createRankSprite(rank) : nullptr);
    }
    if (mRankText)
        mRankText->setWideText(VX::localizedText("RANG_ID") + VX::toWide(VX::formatString(" %d ", rank)) +
                               rankTitle(rank));
}

// For a bar at rest. During a fill updateRankProgress sets the time itself and leaves the marker
// playing.
void StatsWindow::setBar(float fraction)
{
    if (!mRankProgressMarker)
        return;
    mRankProgressMarker->stop(true);
    mRankProgressMarker->setTime(fraction * mRankProgressDuration);
}

void StatsWindow::hide()
{
    if (mWidget)
        mWidget->hide();
    if (mScene)
        mScene->stop(true);
    if (mScoresPanel)
        mScoresPanel->hide();
}

// Unlike hide, this leaves the scores panel as it is.
void StatsWindow::hideForcibly()
{
    if (mWidget)
        mWidget->hideForcibly();
    if (mScene)
        mScene->stop(true);
}

void StatsWindow::okBtnPressed()
{
    // A second press while the window hides is the same press: the mode goes on once.
    if (mClosed)
        return;
    if (mStep != kFinished)
        skipToEnd();
    // OK means "go on" to a player: a press that only ended the count was a press lost.
    mClosed = true;
    // mClosed is set before the call, so a press that arrives during the callback returns early.
    // The callback runs before the window starts to hide.
    if (mCloseCallback)
        mCloseCallback->call();
    hide();
}

// Writes the final state instead of running the remaining steps. The totals are assigned, not
// added, so points that update has already stored are not booked twice.
void StatsWindow::skipToEnd()
{
    if (mStep == kStarsFlying) {
        for (AE::Marker* marker : mStarMarkers)
            if (marker) {
                marker->stop(true);
                // Stopping alone would leave a star in mid-flight, so each node is moved to the
                // end of its entry: a last frame of 20 with a frame time of 0.05 gives a time of
                // 1.0.
                for (const AE::Marker::Entry& entry : marker->getEntries())
                    entry.node->setTime(float(entry.to) * entry.node->getAnimation().mFrameTime, entry.recursive);
            }
        if (mScoresPanel)
            mScoresPanel->hide();
    }
    if (AE::Marker* stop = findSceneMarker(mScene, "stop_effects"))
        stop->play(true);
    else
        VX::logMessage("ERROR: Can't find marker '%s' in node '%s'", "stop_effects",
                       mScene ? mScene->getName().c_str() : "");

    if (TotalStats* data = totals())
        data->mTotalPoints = mNewTotal;
    // The rank comes straight from the new total, so several rank-ups are taken in one step,
    // whatever rank the animation had reached.
    const std::int32_t rank = RankSystem::getRankIndex(mNewTotal);
    if (TotalStats* data = totals())
        data->mRankID = rank;
    showRank(rank);
    setBar(barFraction(mNewTotal, rank));
    if (mPointsText)
        mPointsText->setWideText(groupedNumber(mResult.mPointsCount));
    // Otherwise the next update would replace the full number with a smaller one from the running
    // count.
    mPointsTimer = kPointsCountTime;
    if (mPrevBestPoints < mResult.mBestPointsCount)
        showBestResult(mResult.mBestPointsCount, mResult.mBestPlayerName);
    mBestPlayerShown = mBestResultShown = true;
    // This keeps update out of updateRankProgress, whatever phase mRankPhase was left in.
    mStep = kFinished;
}
