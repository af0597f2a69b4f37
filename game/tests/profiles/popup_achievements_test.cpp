// The achievement pop-up: one queued level rise at a time, each shown for its 4 seconds with the
// badge, title, texts and border its kind asks for.
#include "game/achievements/popup_achievements.h"

#include "animationeditor/scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "game/achievements/achievement.h"

#include "core_capture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Drives the achievement pop-up against a scene tree built by hand and reads the outcome from the
// nodes: enabled flags, texts, play state and current time. Achievements made by record are queued
// with addAchievement, and nothing is shown until update takes one off the queue. Time advances by
// the seconds passed to update, so the tests step through it in frames. The last test builds a
// pop-up without a scene and reaches it through an achievement's own progress.
AE::ISceneNode* add(AE::ISceneNode* parent, AE::ISceneNode* node, const std::string& name)
{
    node->setName(name);
    parent->addChild(node, true);
    return node;
}

// The pop-up scene's nodes, as the scene file lays them out, with a key frame at 5 s so that the
// scene plays past its 4 seconds.
struct PopupScene {
    // The pop-up is handed only the root, so the badge, text and border nodes it switches have to
    // be found beneath it.
    PopupScene()
    {
        root->setName("default");
        AE::ISceneNode* group = add(root, new AE::ISceneNode(), "root_group");
        group->writeKeyFrame(0, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, VX::Color(0xFFFFFFFFu), VX::Matrix3(), 0.0f, 0.0f);
        // Frame 150 falls at 5 s, which is 30 frames a second. Both key frames hold the same
        // values, so the second one only lengthens the scene.
        group->writeKeyFrame(150, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, VX::Color(0xFFFFFFFFu), VX::Matrix3(), 0.0f, 0.0f);
        image = add(group, new AE::ISceneNode(), "achiev_img");
        title = static_cast<AE::TextSceneNode*>(add(group, new AE::TextSceneNode("", u""), "brief_text"));
        progress = static_cast<AE::TextSceneNode*>(add(group, new AE::TextSceneNode("", u""), "desc_text"));
        second = static_cast<AE::TextSceneNode*>(add(group, new AE::TextSceneNode("", u""), "desc2_text"));
        AE::ISceneNode* borders = add(group, new AE::ISceneNode(), "borders");
        for (int i = 0; i < 5; ++i)
            border[i] = add(borders, new AE::ISceneNode(), "border_" + std::to_string(i));
    }
    // Returns the number in the visible border's name, or -1 when none is visible. A second
    // visible border fails the test but does not end the loop.
    int shownBorder() const
    {
        int shown = -1;
        for (int i = 0; i < 5; ++i) {
            if (border[i]->isEnabled()) {
                EXPECT_EQ(shown, -1) << "two borders shown";
                shown = i;
            }
        }
        return shown;
    }

    // Created by its initializer because the constructor body already uses it.
    AE::ISceneNode* root = new AE::ISceneNode();
    AE::ISceneNode* image;
    AE::TextSceneNode* title;
    AE::TextSceneNode* progress;
    AE::TextSceneNode* second;
    AE::ISceneNode* border[5];
};

// Sets the level directly instead of earning it, so making a record queues nothing. The thresholds
// matter where a test adds progress: from level 0, 10 points reach the first one.
std::unique_ptr<Achievement> record(Achievement::Type type, std::uint32_t level)
{
    auto achievement = std::make_unique<Achievement>();
    achievement->mType = type;
    achievement->mLevel = level;
    achievement->mThresholds[0] = 10;
    achievement->mThresholds[1] = 100;
    achievement->mThresholds[2] = 1000;
    achievement->mTitle = u"Gatherer";
    achievement->mDescription = u"Gather chips";
    return achievement;
}

TEST(PopupAchievements, EachKindShowsItsTextsAndBorder)
{
    struct Case {
        const char* what;
        Achievement::Type type;
        std::uint32_t level;
        bool imageShown;
        bool progressShown;
        bool secondShown;
        int border;
    };
    // A levelled kind shows the border numbered like its level. A one-step kind shows border 4
    // once reached and border 0 before that, and a mode unlock shows none, written as -1.
    const Case cases[] = {
        {"levelled", Achievement::kLevelled, 2, true, true, false, 2},
        {"levelled per level", Achievement::kLevelledPerLevel, 1, true, true, false, 1},
        {"one step reached", Achievement::kOneStep, 1, true, true, false, 4},
        {"one step not reached", Achievement::kOneStep, 0, true, true, false, 0},
        {"mode unlock", Achievement::kModeUnlock, 1, false, false, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scene for each case, so that no node keeps a flag or text from the case before.
        PopupScene scene;
        PopupAchievements popup(scene.root);
        auto achievement = record(c.type, c.level);
        popup.addAchievement(*achievement);
        // A step of zero seconds is enough to start the queued entry.
        popup.update(0.0f);
        EXPECT_TRUE(scene.root->isPlaying());
        EXPECT_EQ(scene.image->isEnabled(), c.imageShown);
        EXPECT_EQ(scene.progress->isEnabled(), c.progressShown);
        EXPECT_EQ(scene.second->isEnabled(), c.secondShown);
        EXPECT_EQ(scene.shownBorder(), c.border);
        if (c.type == Achievement::kModeUnlock) {
            // A mode unlock puts a different title in place of the achievement's own, and its
            // description goes to the second text node.
            EXPECT_NE(scene.title->getText(), achievement->mTitle);
            EXPECT_EQ(scene.second->getText(), achievement->mDescription);
        } else {
            EXPECT_EQ(scene.title->getText(), achievement->mTitle);
            const VX::WString expected =
                c.type == Achievement::kOneStep ? achievement->mDescription : achievement->getLevelUpText();
            EXPECT_EQ(scene.progress->getText(), expected);
        }
    }
}

TEST(PopupAchievements, EntriesWaitForThePreviousOneToPlayItsFourSeconds)
{
    PopupScene scene;
    PopupAchievements popup(scene.root);
    EXPECT_FALSE(scene.root->isPlaying()); // stopped until there is something to show
    auto first = record(Achievement::kLevelled, 1);
    auto second = record(Achievement::kOneStep, 1);
    second->mTitle = u"Second";
    popup.addAchievement(*first);
    popup.addAchievement(*second);

    // Starts the first entry at once, which leaves only the second in the queue.
    popup.update(0.1f);
    EXPECT_EQ(popup.getQueue().size(), 1u);
    EXPECT_EQ(scene.title->getText(), u"Gatherer");
    // With the update above this makes 39 steps of 0.1 s, or 3.9 s, just short of the end.
    for (int frame = 0; frame < 38; ++frame)
        popup.update(0.1f);
    EXPECT_EQ(popup.getQueue().size(), 1u) << "shown for " << scene.root->getMaxCurrentTime() << " s";
    popup.update(0.3f); // past 4 s: stopped, and the next one starts from 0
    EXPECT_TRUE(popup.getQueue().empty());
    EXPECT_EQ(scene.title->getText(), u"Second");
    // The step went about 0.2 s past the end, and that excess is not carried over into the next
    // entry.
    EXPECT_LT(scene.root->getMaxCurrentTime(), 0.01f);

    // 41 steps make 4.1 s, so the second entry ends too, and with an empty queue the scene stays
    // stopped.
    for (int frame = 0; frame < 41; ++frame)
        popup.update(0.1f);
    EXPECT_FALSE(scene.root->isPlaying());
}

TEST(PopupAchievements, WithoutItsSceneThePopupShowsNothingAndKeepsItsQueue)
{
    // Has to exist before the pop-up, whose constructor logs the error.
    VX::test::ScopedLogCapture log;
    PopupAchievements popup;
    EXPECT_TRUE(log.contains("Can't load popup_achievement_ui_scene!", "ERROR:"));
    EXPECT_EQ(popup.getScene(), nullptr);
    auto achievement = record(Achievement::kLevelled, 0);
    // A level rise reaches the pop-up through the singleton.
    achievement->addProgress(10);
    // Longer than the 4 seconds an entry is shown, yet the entry stays queued because there is no
    // scene to play it; update and draw both have to cope with that.
    popup.update(5.0f);
    popup.draw();
    EXPECT_EQ(popup.getQueue().size(), 1u);
}

} // namespace
