// Hit elements on the harness field: runs of three or more along an element's direction hit it
// (counted from where the walk starts), a lost BonusMark hits with 1, chips one element counted in
// a frame are not counted by another, the stage markers by the new total, the last stage stops
// listening, three attack scenes at most, and the triggers that listen again after a load with the
// counts saved.
#include "game/game_elements/field_objects/hit_elements_game_element.h"
#include "game/game_elements/core/game_trigger.h"

#include "element_harness.h"
#include "loose_chips.h"
#include "older_save.h"

#include <string>
#include <vector>

namespace {

using element_test::LooseChips;

// An element scene: one node per marker, so that the test sees which ran.
std::string node(const char* name)
{
    // The two frames are alike, so nothing moves in 48 frames; the node only has a clock and a
    // playing state, which is all the tests read.
    return std::string("<Object type=\"Node\" name=\"") + name +
           R"("><Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/>
      <frames loop="0"><frame StartFrame="0"><Attributes X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1"/></frame>
      <frame StartFrame="48"><Attributes X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1"/></frame></frames></Object>)";
}
std::string marker(const char* name)
{
    // The marker plays the node that bears its own name. A node seen playing therefore tells which
    // marker was started.
    return std::string("<marker><name>") + name + "</name><playList><item name=\"" + name + "\" from=\"0\" to=\"48\"/></playList></marker>";
}
// The stage markers are numbered from 1, and keys() passes only the beginning "stage". The element
// adds the number of the stage reached, so the names here must keep that form.
const std::string kElementScene =
    R"(<Scene><Object type="Node" name="element"><Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/><Childs>)" +
    node("attacked") + node("stage1") + node("stage2") + node("stage3") + "</Childs><markers>" + marker("attacked") +
    marker("stage1") + marker("stage2") + marker("stage3") + "</markers></Object></Scene>";
// An attack: two seconds of a flash.
const std::string kAttackScene = R"(<Scene>)" + node("flash") + "</Scene>";

// Most tests here hand loose chips straight to the elements instead of destroying chips of the
// field. That gives them full control over the order of a batch, which decides how long a run is
// counted.
class HitElements : public element_test::ElementHarness
{
protected:
    void SetUp() override
    {
        ElementHarness::SetUp();
        data.add("hit_element_xml", kElementScene);
        data.add("hit_attack_xml", kAttackScene);
    }
    // Every key ends in the element's number, counted from 1, while mElements counts from 0: the
    // keys with n = 2 describe mElements[1]. The chips are the goal, and the stages divide it
    // evenly, so 30 chips in 3 stages give boundaries at 10, 20 and 30.
    static std::string keys(int n, const std::string& direction, int chips, int stages)
    {
        const std::string i = std::to_string(n);
        return parameter("ElementDirection" + i, direction) + parameter("ElementScene" + i, "hit_element_xml") +
               parameter("ElementAttackingScene" + i, "hit_attack_xml") +
               parameter("ElementAttackingAnimation" + i, "attacked") +
               parameter("ElementDestroyingPartAnimation" + i, "stage") +
               parameter("ElementDestroyChipCount" + i, std::to_string(chips)) +
               parameter("ElementDestroyingStagesCount" + i, std::to_string(stages));
    }
    // Made from the level's block as a level's loading makes it, not yet switched on.
    HitElementsGameElement* made(int count, const std::string& body)
    {
        // The element is made directly, with the count given twice: to the constructor and in the
        // type's name. The block is read before the element joins the others. Tests of a load use
        // this function alone, so that being active can only come from the save.
        auto* element = new HitElementsGameElement(&elements(), extension.get(), count);
        pugi::xml_document document;
        const std::string text = "<GameElement type=\"HitElemets" + std::to_string(count) + "\" name=\"block\">" + body + "</GameElement>";
        // A mistake in the body a test puts together shows here as a parse failure, not later as
        // an element without its settings.
        EXPECT_TRUE(document.load_string(text.c_str()));
        element->initFromXml(document.child("GameElement"));
        elements().addElement(element);
        return element;
    }
    // The usual start for a test: without being switched on, the element's triggers would not hear
    // the chips.
    HitElementsGameElement* hitElements(int count, const std::string& body)
    {
        HitElementsGameElement* element = made(count, body);
        switchOn(*element);
        return element;
    }
    // Destroyed chips at cell centres, in this order.
    std::vector<Chip*> at(const std::vector<VX::Vector2<int>>& cells, const std::vector<std::string>& lost = {})
    {
        // The order of the cells is kept in the list, and it matters because a run is walked from
        // the chips in that order. Every chip gets the same lost layers.
        std::vector<Chip*> chips;
        // Half a cell is added to reach the centre: the cell {2, 5} becomes the point (2.5, 5.5).
        for (const auto& cell : cells)
            chips.push_back(loose.at(static_cast<float>(cell.x) + 0.5f, static_cast<float>(cell.y) + 0.5f, 1, lost));
        return chips;
    }
    // Reads the playing state at the moment of the call. A name the scene does not have gives
    // false, just like a node that was not started, so a misspelt name passes wherever false is
    // expected.
    static bool ran(const HitElementsGameElement::Element& e, const char* child)
    {
        for (AE::ISceneNode* node : e.elementScene->getChildren().front()->getChildren())
            if (node->getName() == child)
                return node->isPlaying();
        return false;
    }
    // Counts over the element's fixed set of attack scenes, so the result cannot exceed the number
    // of scenes it holds.
    static int attacksPlaying(const HitElementsGameElement::Element& e)
    {
        int playing = 0;
        for (const auto& scene : e.attackingScenes)
            playing += scene->isPlaying() ? 1 : 0;
        return playing;
    }

    // Source of the chips that at() hands out.
    LooseChips loose;
};

// The first chip in a batch is where the walk starts, and it goes on in the element's direction
// only. From column 2 facing right it finds 2, 3 and 4; columns 0 and 1 then remain as a pair and
// add nothing, so the total is 3. From column 3 it finds just two chips, which is no hit.
TEST_F(HitElements, RunsAlongTheDirectionHitAndAreCountedFromWhereTheWalkStarts)
{
    struct Case
    {
        const char* what;
        const char* direction;
        // The order is part of the case. Facing up, a column is listed with growing y; facing
        // down, with falling y.
        std::vector<VX::Vector2<int>> batch;
        int counted;
    };
    const Case cases[] = {
        {"a row of three, facing right", "right", {{2, 5}, {3, 5}, {4, 5}}, 3},
        {"a row of three, facing left", "left", {{4, 5}, {3, 5}, {2, 5}}, 3},
        {"a row of three, facing up", "up", {{2, 5}, {3, 5}, {4, 5}}, 0},
        {"a row of three, facing down", "down", {{2, 5}, {3, 5}, {4, 5}}, 0},
        {"a column of three, facing up", "up", {{6, 2}, {6, 3}, {6, 4}}, 3},
        {"anything else faces down", "sideways", {{6, 4}, {6, 3}, {6, 2}}, 3},
        {"five from the end against the direction", "right", {{0, 7}, {1, 7}, {2, 7}, {3, 7}, {4, 7}}, 5},
        {"five from the middle: the part from there", "right", {{2, 7}, {0, 7}, {1, 7}, {3, 7}, {4, 7}}, 3},
        {"five from the fourth: two, no hit", "right", {{3, 7}, {4, 7}, {0, 7}}, 0},
        {"two, no hit", "right", {{2, 5}, {3, 5}}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        elements().clear();
        // A goal of 30 keeps every case below the first stage at 10, so only the attacked marker
        // and the attack scene can start.
        HitElementsGameElement* element = hitElements(1, keys(1, c.direction, 30, 3));
        LooseChips::destroyed(elements(), at(c.batch));
        EXPECT_EQ(element->mElements[0]->chipsDestroyed, c.counted);
        // A hit shows itself twice, by the element's own marker and by one attack scene, and a
        // batch without a hit must show neither.
        EXPECT_EQ(ran(*element->mElements[0], "attacked"), c.counted > 0);
        EXPECT_EQ(attacksPlaying(*element->mElements[0]), c.counted > 0 ? 1 : 0);
    }
}

TEST_F(HitElements, TwoElementsShareNoChipInAFrameAndTheProgressIsTheMeanOfTheirRatios)
{
    // The first watches board row 4 (field row 5), the second the whole field.
    std::string row = "<Zone name=\"ElementZone1\">";
    // The zone holds all nine columns of one row, so the direction alone limits a run there. The
    // second element gets no zone and thus watches every cell.
    for (int x = 0; x < 9; ++x)
        row += "<Cell x=\"" + std::to_string(x) + "\" y=\"4\"/>";
    HitElementsGameElement* element = hitElements(2, row + "</Zone>" + keys(1, "right", 20, 2) + keys(2, "left", 20, 2));
    ASSERT_EQ(element->mElements.size(), 2u);
    // These chips lie in both elements' areas and the first one takes them. The second batch lies
    // in field row 6, outside the first zone, and is free for the second element.
    LooseChips::destroyed(elements(), at({{2, 5}, {3, 5}, {4, 5}}));
    EXPECT_EQ(element->mElements[0]->chipsDestroyed, 3);
    EXPECT_EQ(element->mElements[1]->chipsDestroyed, 0) << "counted by the first in this frame";
    // An update of zero seconds closes the frame without moving any scene; the rule against
    // counting a chip twice holds within one frame.
    element->update(0.0f);
    LooseChips::destroyed(elements(), at({{4, 6}, {3, 6}, {2, 6}}));
    EXPECT_EQ(element->mElements[0]->chipsDestroyed, 3) << "outside the first one's zone";
    EXPECT_EQ(element->mElements[1]->chipsDestroyed, 3);

    // The counts are set directly to get ratios of 10 / 20 and 30 / 20. If each ratio were capped
    // at 1, the mean would be 0.75 and not 1.
    element->mElements[0]->chipsDestroyed = 10;
    element->mElements[1]->chipsDestroyed = 30;
    EXPECT_FLOAT_EQ(element->getProgress(), 1.0f) << "(0.5 + 1.5) / 2: not capped";
}

// With boundaries at 10, 20 and 30, the stage follows the total after the hit: 8 + 6 = 14 reaches
// stage 1, and 8 + 13 = 21 passes two boundaries but plays only stage 2. 11 + 3 = 14 stays within
// stage 1, so no marker plays.
TEST_F(HitElements, StagesFollowTheNewTotalAndTheLastOneStopsListening)
{
    struct Case
    {
        const char* what;
        int before, count;
        const char* marker; // the stage marker played, or none
    };
    const Case cases[] = {
        {"8 + 6 crosses one boundary", 8, 6, "stage1"},
        {"8 + 13 crosses two, plays the second", 8, 13, "stage2"},
        {"11 + 3 crosses none", 11, 3, nullptr},
        {"a lost BonusMark counts 1: 9 + 1", 9, 1, "stage1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        elements().clear();
        HitElementsGameElement* element = hitElements(1, keys(1, "right", 30, 3));
        HitElementsGameElement::Element& e = *element->mElements[0];
        e.chipsDestroyed = c.before;
        // The case with a count of 1 comes from a lone chip that lost its mark, which is no run.
        // The others call hit() directly, because a run of 13 would not fit into a row of nine
        // cells.
        if (c.count == 1)
            LooseChips::destroyed(elements(), at({{4, 4}}, {"BonusMark"}));
        else
            e.hit({1.5f, 1.5f}, c.count); // one run of that length
        EXPECT_EQ(e.chipsDestroyed, c.before + c.count);
        // All three stage markers are checked, so a crossing of two boundaries that also played
        // the first stage would fail.
        for (const char* stage : {"stage1", "stage2", "stage3"})
            EXPECT_EQ(ran(e, stage), c.marker && std::string(stage) == c.marker) << stage;
        EXPECT_EQ(attacksPlaying(e), c.count == 1 ? 0 : 1) << "a BonusMark shows no attack";
    }

    // One short of the goal keeps listening; the goal itself stops it.
    elements().clear();
    HitElementsGameElement* element = hitElements(1, keys(1, "right", 30, 3));
    HitElementsGameElement::Element& e = *element->mElements[0];
    // 26 + 3 = 29 leaves one chip to go. The single marked chip then brings the total to exactly
    // 30, where the trigger is switched off.
    e.chipsDestroyed = 26;
    LooseChips::destroyed(elements(), at({{0, 3}, {1, 3}, {2, 3}}));
    EXPECT_EQ(e.chipsDestroyed, 29);
    EXPECT_TRUE(e.trigger->mActive) << "29 of 30 is not the last stage";
    LooseChips::destroyed(elements(), at({{0, 3}}, {"BonusMark"}));
    EXPECT_EQ(e.chipsDestroyed, 30);
    EXPECT_FALSE(e.trigger->mActive);
    EXPECT_FLOAT_EQ(element->getProgress(), 1.0f);
    // A run that would count 3 finds the trigger off, so the total stays at the goal.
    LooseChips::destroyed(elements(), at({{0, 4}, {1, 4}, {2, 4}}));
    EXPECT_EQ(e.chipsDestroyed, 30) << "no longer listening";
}

TEST_F(HitElements, AFourthHitWhileThreeAttacksPlayShowsNone)
{
    // A goal of 90 puts the first stage at 30, far above the 12 chips of this loop, so no stage
    // gets in the way of the attacks.
    HitElementsGameElement* element = hitElements(1, keys(1, "right", 90, 3));
    HitElementsGameElement::Element& e = *element->mElements[0];
    ASSERT_EQ(e.attackingScenes.size(), 3u);
    // Four hits, one in each row, with 0.1 s after each. An attack lasts two seconds, so the first
    // three are still running when the fourth hit comes and finds no free scene. The hit is
    // counted all the same: 4 x 3 = 12.
    for (int row = 1; row <= 4; ++row)
    {
        LooseChips::destroyed(elements(), at({{0, row}, {1, row}, {2, row}}));
        element->update(0.1f);
    }
    EXPECT_EQ(e.chipsDestroyed, 12) << "every hit counts";
    EXPECT_EQ(attacksPlaying(e), 3);
    element->update(3.0f);
    LooseChips::destroyed(elements(), at({{0, 5}, {1, 5}, {2, 5}}));
    EXPECT_EQ(attacksPlaying(e), 3) << "a finished attack is taken again";
}

TEST_F(HitElements, NoChipsToDestroyIsNoGoalAndALoadListensAgainWithItsCount)
{
    // With a goal of 0 there is nothing to divide by, so the progress is given as 1 from the start
    // and a run does not change it.
    HitElementsGameElement* element = hitElements(1, keys(1, "right", 0, 0));
    EXPECT_FLOAT_EQ(element->getProgress(), 1.0f);
    LooseChips::destroyed(elements(), at({{0, 3}, {1, 3}, {2, 3}}));
    EXPECT_FLOAT_EQ(element->getProgress(), 1.0f);

    elements().clear();
    element = hitElements(1, keys(1, "right", 30, 3));
    LooseChips::destroyed(elements(), at({{0, 3}, {1, 3}, {2, 3}}));
    const std::string saved = saveElements();
    // made() leaves the new element switched off, so the active state, the listening trigger and
    // the count of 3 checked below all come from the save.
    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] { element = made(1, keys(1, "right", 30, 3)); }));
    ASSERT_TRUE(element->mActive);
    EXPECT_TRUE(element->mElements[0]->trigger->mActive) << "the loaded element hears again";
    EXPECT_EQ(element->mElements[0]->chipsDestroyed, 3) << "the count comes back";
    // The same run again shows that counting goes on from the loaded value: 3 + 3 = 6, not 3.
    LooseChips::destroyed(elements(), at({{0, 3}, {1, 3}, {2, 3}}));
    EXPECT_EQ(element->mElements[0]->chipsDestroyed, 6);
}

// A loaded block shows what the player left: a stage cracking part way or cracked, and the attack
// still playing where the run was; a save from before the scenes were kept plays the stage again.
TEST_F(HitElements, ALoadShowsTheScenesAsTheyStoodAtTheSave)
{
    // Puts all that a player could see into one text: for each node and attack whether it plays
    // and at what time, and for attacks also the place. One comparison then covers everything, and
    // a failure prints both states in full. Times and positions are written with six decimals.
    const auto shown = [](const HitElementsGameElement& element) {
        std::string text;
        for (const auto& e : element.mElements)
        {
            for (AE::ISceneNode* node : e->elementScene->getChildren().front()->getChildren())
                text += node->getName() + (node->isPlaying() ? " playing at " : " still at ") +
                        std::to_string(node->getMaxCurrentTime()) + "\n";
            for (const auto& scene : e->attackingScenes)
                text += std::string("attack") + (scene->isPlaying() ? " playing at " : " still at ") +
                        std::to_string(scene->getMaxCurrentTime()) + " on " + std::to_string(scene->getPosition().x) +
                        ", " + std::to_string(scene->getPosition().y) + "\n";
        }
        return text;
    };
    const std::string body = keys(1, "right", 30, 3);
    for (const float after : {0.5f, 3.0f}) // part way through the stage and the attack, and after both
    {
        SCOPED_TRACE(after);
        elements().clear();
        HitElementsGameElement* element = hitElements(1, body);
        // 8 + 3 = 11 passes the boundary at 10, so this single run starts stage 1 and an attack
        // together.
        element->mElements[0]->chipsDestroyed = 8;
        LooseChips::destroyed(elements(), at({{0, 3}, {1, 3}, {2, 3}})); // into stage 1
        element->update(after);
        const std::string before = shown(*element);
        // Makes sure the text really lists the scene's nodes, since two empty texts would also
        // compare equal.
        ASSERT_NE(before.find("stage1"), std::string::npos);
        const std::string saved = saveElements();
        ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] { element = made(1, body); }));
        EXPECT_EQ(shown(*element), before);

        // The same save without the scenes' member still holds the count. From 11 the element
        // finds stage 1 again and plays its marker, in both rounds of the loop, even where the
        // stage had long run its course.
        ASSERT_NO_FATAL_FAILURE(reloadElements(withoutMember(saved, "mElementScenes"), [&] { element = made(1, body); }));
        EXPECT_EQ(element->mElements[0]->chipsDestroyed, 11);
        EXPECT_TRUE(ran(*element->mElements[0], "stage1")) << "an older save shows the stage by playing it";
    }
}

} // namespace
