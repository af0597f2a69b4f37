// The game-field extension and its scores panel: a level's end, the failure scenes, input gated
// by the interface, the panel's counting and stars, and a running level saved and restored.
#include "../game_field/field_fixture.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "game/game_elements/core/game_element.h"
#include "game/game_elements/core/game_elements_manager.h"
#include "game/game_field/game_field_properties.h"
#include "game/game_modes/basic_gamefield_extension/gamefield_scores_panel.h"
#include "game/save_game/save_game_container.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"
#include "game/states/input_snapshot.h"
#include "text/text_manager.h"

#include <cmath>

namespace {

using fieldtest::FieldTest;
using fieldtest::levelXml;

constexpr float kFrame = 1.0f / 60.0f;

// A plain node with a 24-frame timeline, optionally with markers and children.
std::string node(const std::string& name, const std::string& children = "", const std::string& markers = "",
                 const char* type = "Node")
{
    // The children and markers are pasted in as ready XML, and their blocks are left out when
    // empty. Only a node of type Text gets a font file. The two frames hold the same values, so
    // the timeline gives the node time to play (24 frames are a second) without moving it.
    return std::string("<Object type=\"") + type + "\" name=\"" + name + "\"" +
           (std::string(type) == "Text" ? " filename=\"font2_fnt\"" : "") +
           R"(><Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1" Text="x"/>
<frames loop="0"><frame StartFrame="0"><Attributes X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1"/></frame>
<frame StartFrame="24"><Attributes X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1"/></frame></frames>)" +
           (children.empty() ? "" : "<Childs>" + children + "</Childs>") +
           (markers.empty() ? "" : "<markers>" + markers + "</markers>") + "</Object>";
}

// The item is the name of a node below the one that owns the marker, as img is below star_1. From
// and to are frames of that node's timeline: 0 to 12 is its first half second.
std::string marker(const std::string& name, const std::string& item, int from, int to)
{
    return "<marker><name>" + name + "</name><playList><item name=\"" + item + "\" from=\"" + std::to_string(from) +
           "\" to=\"" + std::to_string(to) + "\"/></playList></marker>";
}

// The panel's nodes without art; no bar node, so the bar is 200 units wide.
std::string panelScene()
{
    std::string stars;
    for (int i = 1; i <= 3; ++i)
        stars += node("star_" + std::to_string(i), node("img"), marker("activate", "img", 0, 12));
    // The tests look nodes up by these names and their nesting; the fill, for example, is found as
    // /root_group/window/stars_progress/stencil_bar/fill, so renaming or moving a node here breaks
    // those lookups.
    const std::string window =
        node("window",
             node("scores_panel", node("scores_text", "", "", "Text")) + node("gold_scores_text", "", "", "Text") +
                 node("stars_progress", node("stencil_bar", node("fill") + node("bokovoe_menu_hotbar_fx")),
                      marker("progress", "fill", 0, 24)) +
                 node("stars", stars));
    return "<Scene>" + node("root_group", window, marker("show", "window", 0, 12) + marker("hide", "window", 12, 24)) +
           "</Scene>";
}

// An element whose progress the test sets.
class ProgressElement : public IGameElement
{
public:
    using IGameElement::IGameElement;
    float getProgress() override { return progress; }
    float progress = 0.0f;
};

// Each character is cut to one byte, which is right for the ASCII texts compared here, such as
// digits and 15.0K, and for nothing wider.
std::string utf8(const VX::WString& text) { return std::string(text.begin(), text.end()); }

class GamefieldExtensionTest : public FieldTest
{
protected:
    void SetUp() override
    {
        // Registered in SetUp, ahead of the play() or start() call in a test, so that the scenes
        // are there when the extension loads its resources.
        data.add("scores_interface_ui_scene_xml", panelScene());
        data.add("time_up_xml", "<Scene>" + node("time_up") + "</Scene>");
    }
    // A playing 6 x 6 level with one element of controllable progress.
    ProgressElement* startWithElement()
    {
        play({"152311", "341462", "453535", "232624", "216146", "516331"});
        // The manager is reached through the level on the field, so the level has to be playing
        // first. Tests keep the returned pointer only to set the progress and do not delete it.
        GameElementsManager* elements = levelElements(field);
        auto* element = new ProgressElement(elements, extension.get());
        elements->addElement(element);
        return element;
    }
    GamefieldScoresPanel& panel() { return *extension->mScoresPanel; }
};

TEST_F(GamefieldExtensionTest, TheLevelIsOverAboveNineHundredNinetyNineThousandthsOrWhenLost)
{
    ProgressElement* element = startWithElement();
    GameElementsManager* elements = levelElements(field);
    elements->setActive(false);
    EXPECT_FALSE(extension->isLevelGoalReached());
    field->mFinished = true;
    EXPECT_TRUE(extension->isLevelGoalReached()) << "elements inactive: the field's finished flag";
    field->mFinished = false;

    elements->setActive(true);
    struct Case
    {
        float progress;
        bool failed;
        bool over;
    };
    // The bound is strict: 0.999 itself is not enough and 0.9991 is. In the last case failure
    // alone ends the level, at no progress at all.
    for (const Case c : {Case{0.5f, false, false}, Case{0.999f, false, false}, Case{0.9991f, false, true},
                         Case{0.0f, true, true}})
    {
        SCOPED_TRACE(testing::Message() << c.progress << (c.failed ? " failed" : ""));
        element->progress = c.progress;
        extension->mLevelFailed = c.failed;
        EXPECT_EQ(extension->isLevelGoalReached(), c.over);
    }
}

TEST_F(GamefieldExtensionTest, ALostLevelShowsItsSceneAfterATenthAndAgainWheneverItEnds)
{
    startWithElement();
    frame_(kFrame);
    // The slot matches the failure reason set below: reason 2 plays scene 2.
    AE::ISceneNode* timeUp = extension->mLevelFailedAnim[2].get();
    ASSERT_NE(timeUp, nullptr);
    AE::ISceneNode* top = timeUp->getChildren().front();
    EXPECT_FALSE(top->isPlaying()) << "stopped at load";

    // The menu is open: the field stands still, until the level is lost.
    extension->mPlaying = false;
    extension->mGameStopDelay = 1.0f;
    // This value grows by the time the field is advanced, so it serves as the field's clock: no
    // change over a 0.1 s frame means it stood still, and 0.05 more over a 0.05 s frame means full
    // speed.
    float clickTime = field->mLastFieldClickTime;
    frame_(0.1f);
    EXPECT_EQ(field->mLastFieldClickTime, clickTime);

    extension->mLevelFailed = true;
    extension->mLevelFailReason = 2;
    clickTime = field->mLastFieldClickTime;
    frame_(0.05f);
    EXPECT_NEAR(field->mLastFieldClickTime - clickTime, 0.05f, 1e-6f) << "a lost level's end runs at full speed";
    frame_(0.04f);
    EXPECT_FALSE(top->isPlaying()) << "0.09 s after the failure";
    frame_(0.02f);
    EXPECT_TRUE(top->isPlaying()) << "0.11 s after";
    EXPECT_EQ(field->mGameFieldRenderer->mFadeTarget, 0.0f);

    // The scene lasts a second (24 frames); a restart takes its time back to the start.
    int restarts = 0;
    float time = top->getAnimation().mTime;
    // 180 frames are three seconds. If a round takes its second and the full tenth of waiting, the
    // restarts come about 1.1 and 2.2 s in and a third would fall after the loop, which gives the
    // count of 2.
    for (int frame = 0; frame < 180; ++frame)
    {
        frame_(kFrame);
        restarts += top->getAnimation().mTime < time;
        time = top->getAnimation().mTime;
        ASSERT_LE(time, 1.0f + 0.1f + kFrame) << "never left standing at its end for longer than a tenth";
    }
    EXPECT_EQ(restarts, 2) << "it starts again whenever it has ended";
    EXPECT_FALSE(extension->mLevelFailedAnim[0] && extension->mLevelFailedAnim[0]->getChildren().front()->isPlaying());
}

TEST_F(GamefieldExtensionTest, AClickReachesTheFieldOnlyWhenPlayingSinceTheLastFrame)
{
    startWithElement();
    InputSnapshot press;
    press.leftPressed = true;
    press.leftDown = true;
    const VX::Vector2<float> centre = field->cellTopLeft(1.5f, 2.5f);
    press.x = int(centre.x);
    press.y = int(centre.y);

    extension->mPlaying = false; // the game menu is open
    frame_(kFrame);
    extension->handleInput(press);
    EXPECT_EQ(field->mFieldController->mSelectedCell, nullptr) << "the menu takes the click";

    extension->mPlaying = true; // the click that closed the menu
    extension->handleInput(press);
    EXPECT_EQ(field->mFieldController->mSelectedCell, nullptr) << "not in the same frame";

    // The frame in between is what lets the same press through: the extension has now run a frame
    // while playing.
    frame_(kFrame);
    extension->handleInput(press);
    EXPECT_EQ(field->mFieldController->mSelectedCell, field->getCell(1, 2));
}

TEST_F(GamefieldExtensionTest, ALevelNamedBeforeTheResourcesIsHandedOverNotLoaded)
{
    data.start();
    extension = std::make_unique<BasicGameFieldExtension>();
    // Called before loadResources(), so nothing is loaded yet: the name is only noted, the call
    // still reports success, and loadResources() passes the name on.
    EXPECT_TRUE(extension->loadLevel("test_level_xml"));
    EXPECT_EQ(extension->mLoadingLevel, "test_level_xml");
    extension->loadResources(&tasks);
    EXPECT_EQ(extension->mGameField->levelName, "test_level_xml");
    EXPECT_EQ(extension->mGameField->levelGrid(), nullptr) << "not loaded";
}

TEST_F(GamefieldExtensionTest, ThePanelPlacesTheStarsAlongTheBarAndLightsThemOnce)
{
    play({"152311", "341462", "453535", "232624", "216146", "516331"});
    GamefieldScoresPanel& p = panel();
    ASSERT_NE(p.getScene(), nullptr);
    for (int star = 1; star <= 3; ++star)
        ASSERT_NE(p.getStarNode(star), nullptr);
    const float origin = p.mStarsSceneNodesInitialPositions[0].x;
    // The highest target stands at the end of the 200 unit bar and the others in proportion: 1000
    // / 4000 * 200 = 50 and 2000 / 4000 * 200 = 100, each counted from where the first star was
    // placed in the scene.
    p.setStarsTargetScores(1000, 2000, 4000);
    EXPECT_FLOAT_EQ(p.getStarNode(1)->getPosition().x, origin + 50.0f);
    EXPECT_FLOAT_EQ(p.getStarNode(2)->getPosition().x, origin + 100.0f);
    EXPECT_FLOAT_EQ(p.getStarNode(3)->getPosition().x, origin + 200.0f);

    field->mGamePoints = 5000;
    // Only 0.01 short, where the slowed count would move less than a thousandth of a point in a
    // frame, so the update has to close the gap outright. Reaching 5000 passes all three targets
    // at once.
    p.mDisplayedScore = 4999.99f;
    p.update(kFrame);
    EXPECT_EQ(p.mDisplayedScore, 5000.0f);
    EXPECT_EQ(p.mStarsTargetScoresReached, (std::array<bool, 3>{true, true, true}));
    EXPECT_EQ(p.getStarNode(3)->findMarker("activate")->getState(), AE::Marker::kPlaying);
    const AE::ISceneNode* fill = p.getScene()->findByPath("/root_group/window/stars_progress/stencil_bar/fill");
    ASSERT_NE(fill, nullptr);
    EXPECT_FLOAT_EQ(fill->getAnimation().mTime, p.mProgressDuration) << "the bar is full";
    field->mGamePoints = 100; // never by the field; the stars stay lit
    run(1.0f);
    EXPECT_EQ(p.mStarsTargetScoresReached, (std::array<bool, 3>{true, true, true}));

    // New targets start the panel afresh: the count goes back to 0 and the stars go out, even with
    // points on the field.
    p.setStarsTargetScores(500, 1000, 15000);
    EXPECT_EQ(utf8(p.mGoldText->getText()), "15.0K");
    EXPECT_EQ(p.mStarsTargetScoresReached, (std::array<bool, 3>{false, false, false}));
    EXPECT_EQ(p.mDisplayedScore, 0.0f);
}

TEST_F(GamefieldExtensionTest, ThePanelCountsAtFullSpeedThenSlowsOverTheLastFiftyPoints)
{
    play({"152311", "341462", "453535", "232624", "216146", "516331"});
    GamefieldScoresPanel& p = panel();
    p.setStarsTargetScores(0, 0, 0);
    field->mGamePoints = 1000;
    for (int frame = 0; frame < 30; ++frame)
        p.update(kFrame);
    EXPECT_NEAR(p.mDisplayedScore, 100.0f, 0.01f) << "200 points a second";
    // 30 + 255 frames are 4.75 s, and 4.75 * 200 = 950 leaves exactly the 50 points where the
    // slowing begins.
    for (int frame = 0; frame < 255; ++frame)
        p.update(kFrame);
    EXPECT_NEAR(p.mDisplayedScore, 950.0f, 0.1f) << "full speed until 50 remain";
    while (1000.0f - p.mDisplayedScore > 40.0f)
        p.update(kFrame);
    const float before = p.mDisplayedScore;
    p.update(kFrame);
    // Within the last 50 points the speed is four times what remains, per second. At 50 that is
    // 200, the full speed, so there is no jump; at 40 it is 160, or about 2.7 points a frame.
    EXPECT_NEAR(p.mDisplayedScore - before, 4.0f * (1000.0f - before) * kFrame, 1e-3f) << "then slower";
    // A step in proportion to the rest would only creep up on the score, so the count has to be
    // made to land on it; the frame limit keeps a failure from looping for good.
    for (int frame = 0; frame < 2000 && p.mDisplayedScore != 1000.0f; ++frame)
        p.update(kFrame);
    EXPECT_EQ(p.mDisplayedScore, 1000.0f) << "it ends on the score";
    char digits[16];
    VX::formatNumber(digits, 1000);
    EXPECT_EQ(utf8(p.mScoresText->getText()), digits);
}

// Whatever the level before scored and lit, the next load starts the panel from 0 with no star
// lit: a level that fails to load, a good one without star targets, one with them.
TEST_F(GamefieldExtensionTest, EveryLevelLoadStartsThePanelFromNothing)
{
    const std::vector<std::string> rows = {"152311", "341462", "453535", "232624", "216146", "516331"};
    const std::string stars = R"(<stars bronze="1000" silver="2000" gold="4000"/>)";
    struct Case
    {
        const char* what;
        std::string level; // empty: a name that names no file
    };
    for (const Case& c : {Case{"a level that fails to load", ""}, Case{"a level without stars", levelXml(rows)},
                          Case{"a level with stars", levelXml(rows, {}, {"Simple_1", "Simple_2", "Simple_3"}, stars)}})
    {
        SCOPED_TRACE(c.what);
        field = nullptr;
        makeField();
        ASSERT_TRUE(loadLevel(levelXml(rows, {}, {"Simple_1", "Simple_2", "Simple_3"}, stars)));
        ASSERT_NO_FATAL_FAILURE(appear());
        field->mGamePoints = 12000;
        // At 200 points a second 12000 would take a minute, or 3600 frames, and the loop below
        // gives up after 1200.
        extension->countScoresFast();
        for (int frame = 0; frame < 1200 && panel().mDisplayedScore != 12000.0f; ++frame)
            panel().update(kFrame);
        ASSERT_EQ(panel().mDisplayedScore, 12000.0f);
        ASSERT_EQ(panel().mStarsTargetScoresReached, (std::array<bool, 3>{true, true, true}));

        if (c.level.empty())
            EXPECT_FALSE(extension->loadLevel("no_such_level_xml"));
        else
            EXPECT_TRUE(loadLevel(c.level));
        // A frame is run before the checks, so that a panel still holding the old points would
        // have begun to move or light stars.
        frame_(kFrame);
        EXPECT_EQ(panel().mDisplayedScore, 0.0f) << "no count down from the last level's points";
        EXPECT_EQ(utf8(panel().mScoresText->getText()), "0");
        EXPECT_EQ(panel().mStarsTargetScoresReached, (std::array<bool, 3>{false, false, false}));
        for (int star = 1; star <= 3; ++star)
            EXPECT_NE(panel().getStarNode(star)->findMarker("activate")->getState(), AE::Marker::kPlaying)
                << "star " << star << " still lit";
    }
}

TEST_F(GamefieldExtensionTest, ThePanelShowsAndHidesOnce)
{
    play({"152311", "341462", "453535", "232624", "216146", "516331"});
    GamefieldScoresPanel& p = panel();
    AE::Marker* hide = p.getScene()->getChildren().front()->findMarker("hide");
    ASSERT_NE(hide, nullptr);
    p.show();
    EXPECT_TRUE(p.isShown());
    p.hide();
    // Hiding lasts half a second, so after 0.1 s the marker is under way with a time above 0, and
    // a restart would show as a drop.
    p.update(0.1f);
    const float elapsed = hide->getElapsed();
    EXPECT_GT(elapsed, 0.0f);
    p.hide();
    EXPECT_EQ(hide->getElapsed(), elapsed) << "a second hide does not restart it";
}

TEST_F(GamefieldExtensionTest, ARestoredLevelShowsItsScoreAtOnceAndOpensNoHint)
{
    startWithElement();
    panel().setStarsTargetScores(100, 200, 400);
    // Between the second target and the third, so two stars are lit. The panel counts for two
    // seconds: 200 points in the first, then the slowed rest.
    field->mGamePoints = 250;
    run(2.0f);
    SaveGameOutputSerializer out;
    out.appendRoot();
    out.saveObject("mode", *extension);
    const std::string text = out.printText();

    field = nullptr;
    makeField();
    ASSERT_TRUE(extension->loadLevel("test_level_xml"));
    extension->activate();
    // Checked here so that the flag found false after loading is known to have been cleared by the
    // load.
    EXPECT_TRUE(extension->mShowLevelHint);
    SaveGameInputSerializer in;
    ASSERT_EQ(in.loadFromBytes(encodeSaveGameContainer(text), "mode.dat"), 0);
    in.loadObject("mode", *extension);
    EXPECT_FALSE(extension->mShowLevelHint);
    EXPECT_EQ(field->mGamePoints, 250u);
    EXPECT_EQ(panel().mDisplayedScore, 250.0f) << "shown at once, not counted up";
    EXPECT_EQ(panel().mStarsTargetScores, (std::array<std::uint32_t, 3>{100, 200, 400}));
    EXPECT_EQ(panel().mStarsTargetScoresReached, (std::array<bool, 3>{true, true, false}));

    SaveGameOutputSerializer again;
    again.appendRoot();
    again.saveObject("mode", *extension);
    pugi::xml_document first, second;
    first.load_string(text.c_str());
    second.load_string(again.printText().c_str());
    for (const char* member : {"mScoresPanel", "mLevelStats", "mHintShowTime", "mCurrentSpeed"})
    {
        std::ostringstream a, b;
        first.child("root").child("mode").child(member).print(a);
        second.child("root").child("mode").child(member).print(b);
        EXPECT_EQ(a.str(), b.str()) << member << " saved again as read";
    }
}

TEST_F(GamefieldExtensionTest, DamagedSpeedsInASaveKeepTheLevelRunning)
{
    startWithElement();
    SaveGameOutputSerializer out;
    out.appendRoot();
    out.saveObject("mode", *extension);
    pugi::xml_document document;
    document.load_string(out.printText().c_str());
    // Both words parse as floating point numbers, so they can get past reading. A NaN or infinite
    // speed or delay would spread through the times computed from it, so loading puts back normal
    // speed and no delay.
    document.child("root").child("mode").child("mCurrentSpeed").attribute("v").set_value("nan");
    document.child("root").child("mode").child("mGameStopDelay").attribute("v").set_value("inf");
    std::ostringstream edited;
    document.save(edited);
    SaveGameInputSerializer in;
    ASSERT_EQ(in.loadFromBytes(encodeSaveGameContainer(edited.str()), "mode.dat"), 0);
    in.loadObject("mode", *extension);
    EXPECT_EQ(extension->mCurrentSpeed, 1.0f);
    EXPECT_EQ(extension->mGameStopDelay, 0.0f);
}

TEST_F(FieldTest, ASaveGoesOnlyIntoAnExtensionWithItsResources)
{
    data.start();
    BasicGameFieldExtension bare;
    SaveGameInputSerializer in;
    // An empty mode is enough, since the refusal is about the extension, which never had
    // loadResources() called.
    ASSERT_EQ(in.loadFromBytes(encodeSaveGameContainer("<root><mode/></root>"), "mode.dat"), 0);
    EXPECT_THROW(in.loadObject("mode", bare), VX::test::FatalError);
}

} // namespace
