// The quest drawn for real, off screen: our first episode's first level in play against a reference
// image, its background's far layer greyed behind the field from the picture the field took of it,
// drawn whatever stencil test a mask left on, and that picture and the fire lines' flame drawn
// again after a device reset; a scripted camera flight that carries the action part's background
// but not its hints or the statistics window; the key's action part as the player sees it.
#include "quest_mode_fixture.h"

#include "../../../engine/tests/render/reference_image.h"
#include "animationeditor/scene_drawing.h"
#include "application/post_processing/game_post_processing_renderer.h"
#include "core/random.h"
#include "game/game_field/game_field.h"
#include "scene_pixels.h"
#include "render/sprite.h"
#include "render/sprite_manager.h"
#include "sound_system/sound_manager.h"
#include "support/fire_batch.h"
#include "support/pixel_colours.h"
#include "support/ui_clicks.h"
#include "ui/ui_widget.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace {

using QS = QuestGameModeState;

using game_test::distance;
using game_test::saturation;

// What the render system held when something drew.
struct SeenView
{
    VX::RenderView view;
    bool locked;
};
using SeenViews = std::vector<SeenView>;

SeenView seenNow()
{
    const VX::RenderSystem* render = VX::RenderSystem::getSingleton();
    return {render->mView, render->mViewLocked};
}

class SceneSpy final : public AE::ISceneNode
{
public:
    explicit SceneSpy(SeenViews& seen) : mSeen(seen) {}
    void draw() override { mSeen.push_back(seenNow()); }

private:
    SeenViews& mSeen;
};

class WidgetSpy final : public VX::UIWidget
{
public:
    explicit WidgetSpy(SeenViews& seen) : UIWidget("view_spy", nullptr), mSeen(seen) {}
    void draw() override { mSeen.push_back(seenNow()); }

private:
    SeenViews& mSeen;
};

bool isIdentity(const VX::RenderView& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.scaleX == 1.0f && v.scaleY == 1.0f && v.angle == 0.0f;
}

class QuestPixels : public quest_test::QuestMode
{
protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;
    // A point of the far layer left of the field, clear of its lights and in the screen's margin,
    // where no panel beside the field stands.
    static constexpr int kFarX = 10, kFarY = 240;

    void openDevice() override
    {
        ASSERT_NO_FATAL_FAILURE(openOffscreen(kWidth, kHeight));
        mPost = new GamePostProcessingRenderer();
        mPost->loadShaders();
        VX::seedRand15(7u);
        // The field's caption plays once per run: taken as played, whichever test ran first.
        mCaptionShown = BasicGameFieldExtension::sHintCaptionShown;
        BasicGameFieldExtension::sHintCaptionShown = true;
    }
    void releaseDevice() override
    {
        BasicGameFieldExtension::sHintCaptionShown = mCaptionShown;
        if (mPost) {
            mPost->releaseShaders();
            delete mPost;
            mPost = nullptr;
        }
    }
    // Frames as the game runs them: the update, then the drawing (which tells the field's extension
    // how far the field has come into view).
    void play(float seconds)
    {
        for (int i = 0; i < int(seconds * 60.0f + 0.5f); ++i) {
            frame();
            VX::test::playFrame(*mRender, [&] { mState->render(); });
        }
    }
    // The mode's picture (drawn twice: the first loads the sheets' textures).
    std::vector<std::uint32_t> picture()
    {
        std::vector<std::uint32_t> px;
        for (int i = 0; i < 2; ++i)
            px = VX::test::drawFrame(*mRender, [&] { mState->render(); });
        VX::test::readScene(*mRender, &mSceneWidth, &mSceneHeight);
        return px;
    }
    // Only the background's far layer, live.
    std::vector<std::uint32_t> farLayer()
    {
        return VX::test::drawFrame(*mRender, [&] {
            AE::drawSceneRange(mState->getBackScene(), 1.0f, std::numeric_limits<float>::max());
        });
    }
    // The second level won, its action part (the key and the door) shown with the hint at the key.
    void toKeyAndDoor()
    {
        ASSERT_NO_FATAL_FAILURE(enterAt(0, 1));
        ASSERT_NO_FATAL_FAILURE(fieldRuns());
        ASSERT_NO_FATAL_FAILURE(winField());
        ASSERT_NO_FATAL_FAILURE(continueFromStats());
        play(2.5f);
        ASSERT_TRUE(action().mObjectHintShown) << "the hint at the key shows";
    }
    std::uint32_t at(const std::vector<std::uint32_t>& px, int x, int y) const
    {
        return VX::test::colourAt(px, int(mSceneWidth), x, y);
    }

    // The level at (episode, level) in play, its displays faded in; the picture matches
    // "quest_level_<name>_start".
    void startMatches(int episode, int level, const std::string& name)
    {
        ASSERT_NO_FATAL_FAILURE(enterAt(episode, level));
        ASSERT_NO_FATAL_FAILURE(fieldRuns());
        ASSERT_TRUE(runUntil([&] { return field().mAppearancePhase == 3 && extension().mGamefieldAlpha >= 1.0f; }, 10.0f));
        play(1.5f);
        const std::vector<std::uint32_t> px = picture();
        EXPECT_TRUE(VX::test::matchesReference("quest_level_" + name + "_start", px, mSceneWidth, mSceneHeight, 8));
    }
    // The goal reached as the field reaches it (its elements switched off, the field finished);
    // at the end banner, the caption risen and the field wiped out, the picture matches
    // "quest_level_<name>_end".
    void endBannerMatches(const std::string& name)
    {
        levelElements(&field())->setActive(false);
        field().mFinished = true;
        play(2.5f);
        ASSERT_TRUE(extension().isLevelGoalReached());
        const std::vector<std::uint32_t> px = picture();
        EXPECT_TRUE(VX::test::matchesReference("quest_level_" + name + "_end", px, mSceneWidth, mSceneHeight, 8));
    }

    GamePostProcessingRenderer* mPost = nullptr;
    bool mCaptionShown = false;
    std::uint32_t mSceneWidth = 0;
    std::uint32_t mSceneHeight = 0;
};

TEST_F(QuestPixels, TheFirstLevelInPlayOverItsGreyedBackgroundAndAfterADeviceReset)
{
    ASSERT_NO_FATAL_FAILURE(enterAt(0, 0));
    ASSERT_NO_FATAL_FAILURE(fieldRuns());
    // The field in view a second after it filled (its first matches falling), the picture of the
    // background taken as it settled.
    ASSERT_TRUE(runUntil([&] { return field().mAppearancePhase == 3 && extension().mGamefieldAlpha >= 1.0f; }, 10.0f));
    play(1.0f);
    ASSERT_FALSE(extension().isLevelGoalReached());

    const std::vector<std::uint32_t> inPlay = picture();
    EXPECT_TRUE(VX::test::matchesReference("quest_level_in_play", inPlay, mSceneWidth, mSceneHeight, 8));

    // A mask's stencil test left on by what drew before (here one that nothing passes) hides
    // nothing of the level.
    const std::vector<std::uint32_t> afterMask = VX::test::drawFrame(*mRender, [&] {
        mRender->beginStencilTest();
        mRender->clearStencil();
        mState->render();
    });
    std::size_t hidden = 0;
    for (std::size_t i = 0; i < inPlay.size(); ++i)
        hidden += distance(afterMask[i] | 0xFF000000u, inPlay[i] | 0xFF000000u) > 4;
    EXPECT_LT(hidden, inPlay.size() / 200);

    // Left of the field, the far layer shows four tenths of its colour.
    const std::uint32_t live = at(farLayer(), kFarX, kFarY);
    ASSERT_GT(saturation(live), 30) << std::hex << live << ": the background has colour";
    const std::uint32_t greyed = at(inPlay, kFarX, kFarY);
    EXPECT_NEAR(saturation(greyed), saturation(live) * 0.4f, 10) << std::hex << greyed;

    // The far layer changes: the field shows the picture it took, until a device reset, after
    // which the picture is taken again.
    AE::ISceneNode* backdrop = node("/backdrop");
    ASSERT_NE(backdrop, nullptr);
    backdrop->setColor(VX::Color(1.0f, 1.0f, 1.0f, 1.0f));
    mState->getBackScene()->update(0.0f);
    const std::uint32_t changed = at(farLayer(), kFarX, kFarY);
    ASSERT_GT(distance(changed, live), 30) << std::hex << changed;
    EXPECT_LE(distance(at(picture(), kFarX, kFarY), greyed), 4) << "the picture holds";

    // A colour bomb's fire lines burn on the flame drawn into their target.
    FireLineEffect& lines = *field().mFireLineEffect;
    game_test::launchColourBombLines(lines, field());
    ASSERT_EQ(lines.mActiveGroups.size(), 1u);
    play(0.3f);
    // The lines alone, as they stand on the flame last drawn: behind a blurred window nothing else
    // draws it again.
    const auto linesOnly = [&] {
        return VX::test::drawFrame(*mRender, [&] { game_test::drawFirstBatchLines(*mRender, lines); });
    };
    const std::vector<std::uint32_t> burning = linesOnly();
    ASSERT_GT(std::count_if(burning.begin(), burning.end(), [](std::uint32_t px) { return (px & 0xFFFFFFu) != 0; }),
              1000) << "the lines show their flame";

    // The frame after a reset begins with the state hearing of it (what it draws then may be
    // blurred behind a window: the lines would not draw their flame themselves).
    mRender->reset();
    VX::test::drawFrame(*mRender, [&] { mState->onDeviceReset(); });
    const std::vector<std::uint32_t> stillBurning = linesOnly();
    std::size_t differing = 0;
    for (std::size_t i = 0; i < burning.size(); ++i)
        differing += burning[i] != stillBurning[i];
    EXPECT_LT(differing, burning.size() / 200) << "the flame is back in the lines' target";
    const std::uint32_t redrawn = at(picture(), kFarX, kFarY);
    EXPECT_GT(distance(redrawn, greyed), 10) << std::hex << redrawn;
    EXPECT_NEAR(saturation(redrawn), saturation(changed) * 0.4f, 10) << std::hex << redrawn;
}

// A scripted camera change in the action part: under the covering shade the background flies
// towards the point and zooms, drawn under the shade's view, which nothing in it can take back;
// the action's hints and the statistics window stay at rest, and the view is the identity after.
// A point left of the screen (x < 0) darkens without a flight and without the camera's sound.
TEST_F(QuestPixels, AScriptedCameraChangeFliesTheBackgroundButNotTheHintsOrTheStatisticsWindow)
{
    ASSERT_NO_FATAL_FAILURE(toKeyAndDoor());
    // The background holds still, so that where it went is all that differs.
    for (const char* moving : {"/light", "/spark"})
        node(moving)->setEnabled(false);
    StatsWindow* stats = extension().mStatsWindow.get();
    ASSERT_TRUE(stats && stats->getWidget());

    SeenViews back, hints, window;
    auto* backSpy = new SceneSpy(back);
    backSpy->setPosZ(0.5f);
    mState->getBackScene()->addChild(backSpy, true);
    auto* hintSpy = new SceneSpy(hints);
    action().mHintOnObjectScene->addChild(hintSpy, true);
    auto* windowSpy = new WidgetSpy(window);
    stats->getWidget()->addChild(windowSpy, 0);
    const auto draw = [&] {
        back.clear(), hints.clear(), window.clear();
        stats->getWidget()->clearRendered(true);
        const std::vector<std::uint32_t> px = picture();
        EXPECT_TRUE(isIdentity(mRender->mView) && !mRender->mViewLocked) << "the view after the pass";
        return px;
    };
    const std::vector<std::uint32_t> still = draw();
    // The hint's line is what differs from the same frame without it.
    AE::ISceneNode* line = action().mHintOnObjectScene->findByPath("/root/hint_text");
    ASSERT_NE(line, nullptr);
    line->setEnabled(false);
    const std::vector<std::uint32_t> withoutLine = draw();
    line->setEnabled(true);
    ASSERT_FALSE(back.empty() || hints.empty() || window.empty()) << "the spies are drawn";
    EXPECT_TRUE(isIdentity(back.back().view) && !back.back().locked) << "no flight yet";

    // The camera's sound is loaded by the first call that plays it (whether the null device then
    // finds it room to play or not).
    auto* sounds = VX::SoundManager::getSingleton();
    const auto cameraSoundAskedFor = [&] {
        const std::int32_t index = sounds->getSoundIndex("camera_forward_sound");
        if (index != 0)
            sounds->releaseSound(index);
        return index != 0;
    };
    const bool audible = sounds->isDeviceReady();
    // How much of what lies under it the shade lets through now, measured over white.
    const auto shadeLetsThrough = [&] {
        auto* sprites = VX::SpriteManager<VX::Sprite>::getSingleton();
        VX::Sprite* white = sprites->createSpriteFromTexture(nullptr);
        white->setSize(VX::Vector2<float>(1280.0f, 960.0f));
        for (std::uint32_t i = 0; i < white->getVertexCount(); ++i)
            white->setVertexColor(i, VX::Color(1.0f, 1.0f, 1.0f, 1.0f));
        const std::vector<std::uint32_t> px = VX::test::drawFrame(*mRender, [&] {
            white->updateVertices();
            white->draw();
            mState->getShade()->draw();
        });
        sprites->destroySprite(white);
        return float(game_test::channel(at(px, 10, 10), 16)) / 255.0f;
    };
    if (audible) {
        ASSERT_FALSE(cameraSoundAskedFor());
    }

    // Half way through each run (0.3 s of 0.6 s, 0.4 s of 0.8 s) the shade covers half; the second
    // change starts its run afresh.
    const VX::Vector2<float> door(1100.0f, 620.0f);
    const struct
    {
        float x, y, seconds;
        bool flies;
    } cases[] = {{-1.0f, -1.0f, 0.3f, false}, {door.x, door.y, 0.4f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "changeQuestBack(" << c.x << ", " << c.y << ")");
        mState->changeQuestBack(c.x, c.y);
        if (audible) {
            EXPECT_EQ(cameraSoundAskedFor(), c.flies) << "the camera's sound";
        }
        run(c.seconds);
        ASSERT_TRUE(mState->isShadeRunning());
        const ShadowEffect& shade = *mState->getShade();
        const VX::RenderView view = shade.getView();
        EXPECT_EQ(isIdentity(view), !c.flies);
        if (c.flies) {
            EXPECT_GT(view.scaleX, 1.0f) << "zooming";
        }
        const std::vector<std::uint32_t> flying = draw();
        ASSERT_FALSE(back.empty() || hints.empty() || window.empty());
        for (const SeenView& seen : back) {
            EXPECT_TRUE(seen.locked) << "the background's view is held";
            EXPECT_FLOAT_EQ(seen.view.x, view.x);
            EXPECT_FLOAT_EQ(seen.view.y, view.y);
            EXPECT_FLOAT_EQ(seen.view.scaleX, view.scaleX);
        }
        for (const SeenViews* rest : {&hints, &window})
            for (const SeenView& seen : *rest)
                EXPECT_TRUE(isIdentity(seen.view) && !seen.locked) << (rest == &hints ? "hints" : "window");

        // The pixels: what showed at a point of the background shows where the view puts it (the
        // point plus the view's offset, scaled about the screen's centre), under the shade; the
        // hint's text stays where it was.
        const float k = float(mSceneWidth) / 1280.0f;
        const float dark = shadeLetsThrough();
        const auto shaded = [&](std::uint32_t c) {
            std::uint32_t out = 0xFF000000u;
            for (int shift : {16, 8, 0})
                out |= std::uint32_t(float(game_test::channel(c, shift)) * dark + 0.5f) << shift;
            return out;
        };
        const auto uniformAt = [&](const std::vector<std::uint32_t>& px, int x, int y) {
            for (const auto& [dx, dy] : {std::pair{-2, 0}, {2, 0}, {0, -2}, {0, 2}})
                if (distance(at(px, x + dx, y + dy), at(px, x, y)) > 6)
                    return false;
            return true;
        };
        int samples = 0, followed = 0, stayed = 0;
        for (float y = door.y - 160.0f; y <= door.y + 160.0f; y += 8.0f)
            for (float x = door.x - 120.0f; x <= door.x + 120.0f; x += 8.0f) {
                const int sx = int(x * k), sy = int(y * k);
                const float tx = 640.0f + view.scaleX * (x + view.x - 640.0f);
                const float ty = 480.0f + view.scaleY * (y + view.y - 480.0f);
                const int fx = int(tx * k), fy = int(ty * k);
                if (!uniformAt(still, sx, sy) || fx < 2 || fy < 2 || fx >= int(mSceneWidth) - 2 ||
                    fy >= int(mSceneHeight) - 2 || !uniformAt(flying, fx, fy))
                    continue;
                ++samples;
                followed += distance(at(flying, fx, fy), shaded(at(still, sx, sy))) <= 8;
                stayed += distance(at(flying, sx, sy), shaded(at(still, sx, sy))) <= 8;
            }
        ASSERT_GT(samples, 200);
        EXPECT_GE(followed, samples * 95 / 100) << "of " << samples << " points where the view puts them";
        if (c.flies) {
            EXPECT_LT(stayed, samples * 80 / 100) << "of " << samples << " points stayed put";
        }
        // The hint's line, where the action put it beside its ring.
        const VX::Vector2<float> from = line->getWorldPosition(), size = line->getSize();
        int text = 0, textStayed = 0;
        for (int y = std::max(0, int(from.y * k)); y < std::min(int(mSceneHeight), int((from.y + size.y) * k)); ++y)
            for (int x = std::max(0, int(from.x * k)); x < std::min(int(mSceneWidth), int((from.x + size.x) * k)); ++x) {
                const std::uint32_t c = at(still, x, y);
                if (distance(c, at(withoutLine, x, y)) <= 150) // the glyphs' cores, not their blended edges
                    continue;
                ++text;
                textStayed += distance(at(flying, x, y), shaded(c)) <= 12;
            }
        ASSERT_GT(text, 50) << "the hint's text shows";
        // The line stands on the lit doorway, which the camera zooms under it: a tenth of its
        // pixels may take on a little of the light moving behind them.
        EXPECT_GE(textStayed, text * 90 / 100) << "of " << text << " text pixels";
    }
    mState->getBackScene()->removeChild(backSpy, true);
    delete backSpy;
    action().mHintOnObjectScene->removeChild(hintSpy, true);
    delete hintSpy;
    stats->getWidget()->deleteChild(windowSpy);
}

// The action part of the key's level reads: the gold key in its slot, the lit door, the hint at
// the key, which the player is asked to take, and the Menu button, whose game menu draws too.
TEST_F(QuestPixels, TheKeysActionPartShowsTheKeyInItsSlotTheLitDoorTheHintAtTheKeyAndItsMenu)
{
    ASSERT_NO_FATAL_FAILURE(toKeyAndDoor());
    const std::vector<std::uint32_t> px = picture();
    EXPECT_TRUE(VX::test::matchesReference("quest_key_and_door", px, mSceneWidth, mSceneHeight, 8));

    // The hint's pulse stands around the key, not elsewhere.
    const auto box = [](const AE::ISceneNode* node) {
        const VX::Vector2<float> at = node->getWorldPosition();
        const VX::Vector2<float> size = node->getSize();
        return std::pair{at, at + VX::Vector2<float>(size.x * node->getScaleX(), size.y * node->getScaleY())};
    };
    AE::ISceneNode* key = action().mItemNode;
    ASSERT_NE(key, nullptr);
    const auto [keyMin, keyMax] = box(key);
    AE::ISceneNode* pulse = action().mHintOnObjectScene->findByPath("/root/pulse");
    ASSERT_NE(pulse, nullptr);
    const auto [pulseMin, pulseMax] = box(pulse);
    const VX::Vector2<float> keyCentre = (keyMin + keyMax) * 0.5f;
    const VX::Vector2<float> pulseCentre = (pulseMin + pulseMax) * 0.5f;
    EXPECT_NEAR(pulseCentre.x, keyCentre.x, 8.0f);
    EXPECT_NEAR(pulseCentre.y, keyCentre.y, 8.0f);
    EXPECT_TRUE(pulseMin.x <= keyMin.x && pulseMin.y <= keyMin.y && keyMax.x <= pulseMax.x && keyMax.y <= pulseMax.y)
        << "the pulse rings the whole key";

    // What the player sees there: a gold key, a wooden door in a stone frame, standing out of the
    // night.
    const float k = float(mSceneWidth) / 1280.0f;
    const auto colourAt = [&](float x, float y) { return at(px, int(x * k), int(y * k)); };
    const auto brightness = [](std::uint32_t c) {
        return game_test::channel(c, 16) + game_test::channel(c, 8) + game_test::channel(c, 0);
    };
    const struct
    {
        const char* what;
        float x, y;
        int minRed, minRedOverBlue;
    } sights[] = {
        {"the key's shaft", keyMin.x + 62.0f, keyMin.y + 48.0f, 190, 60},
        {"the door's leaf", 1085.0f, 700.0f, 120, 60},
        {"the door's stone frame", 1010.0f, 700.0f, 80, -255},
    };
    const std::uint32_t night = colourAt(600.0f, 300.0f);
    for (const auto& s : sights) {
        const std::uint32_t c = colourAt(s.x, s.y);
        SCOPED_TRACE(testing::Message() << s.what << " " << std::hex << c << " over the night " << night);
        EXPECT_GE(game_test::channel(c, 16), s.minRed);
        EXPECT_GE(game_test::channel(c, 16) - game_test::channel(c, 0), s.minRedOverBlue) << "gold or wood, not night blue";
        EXPECT_GT(brightness(c), brightness(night) + 150) << "it stands out";
    }

    // The Menu button and the game menu it opens are drawn by hand (the UI manager leaves them out),
    // once the UI manager's frames have faded them in.
    VX::UIWidget* buttons = extension().mMenuButtonWidget;
    VX::UIWidget* menu = extension().mGameMenuWidget;
    ASSERT_TRUE(buttons && menu);
    VX::UIWidget* menuButton = buttons->findChild("MenuButton");
    VX::UIWidget* resume = menu->findChild("button_resume");
    ASSERT_TRUE(menuButton && resume);
    // A second of frames with the UI manager's part: the widgets' fades, and each frame's drawn
    // marks cleared.
    const auto uiFrames = [&] {
        for (int i = 0; i < 60; ++i) {
            frame();
            for (VX::UIWidget* widget : {buttons, menu})
                widget->update(quest_test::kFrame);
        }
        std::vector<std::uint32_t> px;
        for (int i = 0; i < 2; ++i)
            px = VX::test::drawFrame(*mRender, [&] {
                menu->clearRenderedTree();
                mState->render();
            });
        return px;
    };
    // A point of a button's plate left of its caption (a button takes its size from its pictures).
    const auto plateOf = [&](const std::vector<std::uint32_t>& picture, const VX::UIWidget* button) {
        const VX::Vector2<float> point = button->getAbsolutePosition() + VX::Vector2<float>(30.0f, 26.0f);
        return at(picture, int(point.x * k), int(point.y * k));
    };
    const std::vector<std::uint32_t> withButton = uiFrames();
    EXPECT_GT(distance(plateOf(withButton, menuButton), night), 30) << std::hex << plateOf(withButton, menuButton);
    ASSERT_NO_FATAL_FAILURE(game_test::UiClicks::click(menuButton));
    const std::vector<std::uint32_t> withMenu = uiFrames();
    EXPECT_GT(distance(plateOf(withMenu, resume), plateOf(withButton, resume)), 30)
        << std::hex << plateOf(withMenu, resume) << " over " << plateOf(withButton, resume);
}

// The later episodes' levels in play, each over its episode's own background (the marsh, the mill),
// after the field filled and its first matches fell: each episode's first level, and the levels that
// bring in a kind (the walked path, the pairs race, the fish pairs, the darkness, the drifting mist; the two ice
// blocks of the mill's first level, the sun amulet, the flurn bank with the closing window, the chip
// queue, the three ice blocks, the crystal).
struct EpisodeLevel
{
    int episode;
    int level;
};

class QuestEpisodePixels : public QuestPixels, public ::testing::WithParamInterface<EpisodeLevel>
{
};

TEST_P(QuestEpisodePixels, TheEpisodesLevelInPlayOverItsOwnBackground)
{
    const auto [episode, level] = GetParam();
    ASSERT_NO_FATAL_FAILURE(enterAt(episode, level));
    ASSERT_NO_FATAL_FAILURE(fieldRuns());
    ASSERT_TRUE(runUntil([&] { return field().mAppearancePhase == 3 && extension().mGamefieldAlpha >= 1.0f; }, 10.0f));
    play(1.0f);
    ASSERT_FALSE(extension().isLevelGoalReached());
    const std::vector<std::uint32_t> inPlay = picture();
    const std::string name = "quest_episode_" + std::to_string(episode + 1) +
                             (level == 0 ? std::string() : "_level_" + std::to_string(level + 1)) + "_in_play";
    EXPECT_TRUE(VX::test::matchesReference(name, inPlay, mSceneWidth, mSceneHeight, 8));
}

INSTANTIATE_TEST_SUITE_P(LaterEpisodes, QuestEpisodePixels,
                         ::testing::Values(EpisodeLevel{1, 0}, EpisodeLevel{1, 3}, EpisodeLevel{1, 5}, EpisodeLevel{1, 6},
                                           EpisodeLevel{1, 7}, EpisodeLevel{1, 8}, EpisodeLevel{2, 0}, EpisodeLevel{2, 2},
                                           EpisodeLevel{2, 3}, EpisodeLevel{2, 5}, EpisodeLevel{2, 6}, EpisodeLevel{2, 8}),
                         [](const ::testing::TestParamInfo<EpisodeLevel>& info) {
                             return "episode_" + std::to_string(info.param.episode + 1) + "_level_" +
                                    std::to_string(info.param.level + 1);
                         });

// Levels whose displays crowd the column left of the field, at their start and at their end
// banner, where nothing of the level is left but the field's frame fading with the interface.
struct LevelShot
{
    int episode, level;
    const char* name;
};

class QuestLevelShots : public QuestPixels, public testing::WithParamInterface<LevelShot>
{
};

TEST_P(QuestLevelShots, AtItsStartAndItsEndBanner)
{
    ASSERT_NO_FATAL_FAILURE(startMatches(GetParam().episode, GetParam().level, GetParam().name));
    ASSERT_NO_FATAL_FAILURE(endBannerMatches(GetParam().name));
}

// The bottles (2-3), the amulet's queue (3-3), the window and the tufts (3-4).
INSTANTIATE_TEST_SUITE_P(CrowdedColumn, QuestLevelShots,
                         testing::Values(LevelShot{1, 2, "2_3"}, LevelShot{2, 2, "3_3"}, LevelShot{2, 3, "3_4"}),
                         [](const testing::TestParamInfo<LevelShot>& info) { return std::string(info.param.name); });

// The fish level's pair line stands on the background; the scene after the level shows none of it.
TEST_F(QuestPixels, TheSceneAfterTheFishLevelShowsNothingOfIt)
{
    ASSERT_NO_FATAL_FAILURE(startMatches(1, 6, "2_7"));
    ASSERT_NO_FATAL_FAILURE(endBannerMatches("2_7"));
    ASSERT_NO_FATAL_FAILURE(continueFromStats());
    play(2.5f);
    const std::vector<std::uint32_t> px = picture();
    EXPECT_TRUE(VX::test::matchesReference("quest_level_2_7_scene_after", px, mSceneWidth, mSceneHeight, 8));
}

} // namespace
