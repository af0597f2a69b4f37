// The drifting node: chips of colour 1 push the balance up and chips of colour 3 down, once per
// move; the node drifts at balance x coefficient px/s and stops just inside 405 px of its start.
#include "game/game_elements/field_objects/vata_game_element.h"
#include "game/game_elements/core/game_trigger.h"

#include "animationeditor/scene_node.h"

#include "element_harness.h"
#include "loose_chips.h"

#include <string>
#include <vector>

namespace {

using element_test::LooseChips;

// The parent stands at 0, 0 without scaling, so the cloud's world position is its own X 600 and Y
// 80.
const std::string kCloudScene = R"(<Scene><Object type="Node" name="sky">
  <Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/>
  <Childs>
    <Object type="Node" name="cloud"><Parameters X="600" Y="80" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/></Object>
  </Childs>
</Object></Scene>)";

class DriftingNode : public element_test::ElementHarness
{
protected:
    void SetUp() override
    {
        ElementHarness::SetUp();
        data.add("cloud_xml", kCloudScene);
    }
    VataGameElement* cloud(const std::string& node = "cloud")
    {
        auto* element = build<VataGameElement>("VataGameElement", parameter("speedCoef", "10") + parameter("sceneName", "cloud_xml") +
                                                                      parameter("nodeName", node));
        switchOn(*element);
        return element;
    }
    // A new move is a swap that raises the move count by one; without it the batch belongs to the
    // move before, as a cascade does.
    void destroyed(const std::vector<std::uint8_t>& groups, bool newMove = true)
    {
        if (newMove)
            swapped(nullptr, nullptr);
        std::vector<Chip*> chips;
        for (std::size_t i = 0; i < groups.size(); ++i)
            chips.push_back(loose.at(static_cast<float>(i) + 0.5f, 2.5f, groups[i]));
        LooseChips::destroyed(elements(), chips);
    }

    LooseChips loose;
};

TEST_F(DriftingNode, TheFirstBatchOfEachMoveSetsTheBalance)
{
    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> move, cascade;
        float balance;
    };
    // The first case would give 6 if the cascade counted as well. The last is 1 - 1 + 1 = 1 and
    // stays there, though a chip of colour 3 follows in the cascade.
    const Case cases[] = {
        {"three of colour 1", {1, 1, 1}, {1, 1, 1}, 3.0f},
        {"colour 3 takes off", {3, 3, 3, 3}, {}, -4.0f},
        {"other colours count nothing", {2, 4, 5, 6}, {}, 0.0f},
        {"a mixed line", {1, 3, 1}, {3}, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        elements().clear();
        VataGameElement* element = cloud();
        destroyed(c.move);
        destroyed(c.cascade, false);
        EXPECT_FLOAT_EQ(element->mBalance, c.balance);
    }
}

TEST_F(DriftingNode, TheNodeDriftsWithTheBalanceAndStopsInsideItsReach)
{
    VataGameElement* element = cloud();
    ASSERT_NE(element->mNode, nullptr);
    const float start = element->mNode->getWorldPosition().x;
    EXPECT_FLOAT_EQ(element->mStartPosition.x, start);
    element->update(1.0f);
    EXPECT_FLOAT_EQ(element->mNode->getWorldPosition().x, start) << "no balance, no drift";
    destroyed({1, 1, 1});
    // Balance 3 x coefficient 10 is 30 px/s, so two seconds make 60 px.
    element->update(2.0f);
    EXPECT_FLOAT_EQ(element->mNode->getWorldPosition().x, start + 60.0f);
    EXPECT_FLOAT_EQ(element->mNode->getWorldPosition().y, 80.0f);
    for (int i = 0; i < 8; ++i)
        element->update(1.5f); // 45 px a step: 60 + 7 x 45 = 375, the eighth would pass 405
    // The eighth step would reach 60 + 8 x 45 = 420, so it is left out whole; the node is not put
    // on the 405 limit.
    EXPECT_FLOAT_EQ(element->mNode->getWorldPosition().x, start + 375.0f) << "stopped just inside the reach";
    // The balance carries over between moves: 3 - 6 = -3, which is 30 px/s back, and 375 - 30 =
    // 345. Had the new move started from 0, the node would stand at 315.
    destroyed({3, 3, 3, 3, 3, 3});
    element->update(1.0f);
    EXPECT_FLOAT_EQ(element->mNode->getWorldPosition().x, start + 345.0f) << "a negative balance drifts back";
    EXPECT_FLOAT_EQ(element->getProgress(), 1.0f) << "no goal of its own";

    elements().clear();
    // A node name the scene lacks leaves mNode null, and the update has to cope with that.
    VataGameElement* lost = cloud("nowhere");
    EXPECT_EQ(lost->mNode, nullptr);
    destroyed({1, 1, 1});
    lost->update(1.0f); // nothing to move; the scene still runs
    EXPECT_NE(lost->mScene, nullptr);
}

TEST_F(DriftingNode, AfterALoadTheNodeStillHearsItsChips)
{
    cloud();
    const std::string saved = saveElements();
    VataGameElement* loaded = nullptr;
    // The save holds the harness's goal and then the cloud, and the rebuild makes both again in
    // that order. The member `goal` is set anew because the clear took the old one out of the
    // level.
    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] {
        goal = new element_test::HeldGoal();
        elements().addElement(goal);
        loaded = build<VataGameElement>("VataGameElement", parameter("speedCoef", "10") + parameter("sceneName", "cloud_xml") +
                                                               parameter("nodeName", "cloud"));
    }));
    // Nothing in the rebuild switches the element on, so the trigger is active only if the load
    // made it so.
    ASSERT_TRUE(loaded->mTrigger->mActive);
    destroyed({1, 1, 1});
    EXPECT_FLOAT_EQ(loaded->mBalance, 3.0f);
}

} // namespace
