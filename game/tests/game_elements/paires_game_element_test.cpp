// The memory pairs in the harness: pictures of one cell each on the first board row, a picture's
// node with a face (its first child) and a mark (the mininode) with the found-pair marker. The deal,
// opening and closing, found and wrong pairs, completion, the life across a save, and the sounds'
// users.
#include "game/game_elements/arcade/paires_game_element.h"

#include "animationeditor/marker.h"
#include "core/random.h"
#include "sound_system/sound_resource.h"

#include "puzzle_harness.h"

#include <set>

namespace {

using element_test::HeldGoal;

// The attributes are the full placement of a node: no turn, scale one, full colour, enabled.
// std::to_string writes six decimals, so 100 becomes 100.000000.
std::string params(float x, float y)
{
    return R"(<Parameters X=")" + std::to_string(x) + R"(" Y=")" + std::to_string(y) +
           R"(" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/>)";
}

// The face sits at (0, 0) in its parent, so it lies exactly on the picture and moves with it. The
// markers go to the outer node, not to the face, which is why findMarker is later asked of the
// mininode itself.
std::string node(const std::string& name, float x, const std::string& markers = "")
{
    return R"(<Object type="Node" name=")" + name + "\">" + params(x, 280.0f) + R"(<Childs><Object type="Node" name=")" +
           name + "_face\">" + params(0.0f, 0.0f) + "</Object></Childs><markers>" + markers + "</markers></Object>";
}

// Picture n (from 1) on board cell (n - 1, 1).
std::string pairsScene(int count)
{
    std::string scene = R"(<Scene><Object type="Node" name="pairs">)" + params(0.0f, 0.0f) + "<Childs>";
    for (int n = 1; n <= count; ++n)
    {
        // Columns are 90 apart from x = 100: picture 1 stands at 100, picture 3 at 280. The deal
        // test computes the expected positions from the same two numbers, so both places change
        // together.
        const float x = 100.0f + 90.0f * float(n - 1);
        scene += node("c" + std::to_string(n), x);
        // The marker's play list names the face of this same mark, so each mark plays its own
        // child.
        scene += node("m" + std::to_string(n), x,
                      "<marker><name>inclusion_effect</name><playList><item name=\"m" + std::to_string(n) +
                          "_face\" from=\"0\" to=\"10\"/></playList></marker>");
    }
    return scene + "</Childs></Object></Scene>";
}

class MemoryPairs : public element_test::PuzzleHarness
{
protected:
    void SetUp() override
    {
        PuzzleHarness::SetUp();
        data.add("puzzle_grid_tpl_xml", fieldtest::plainScene("grid"));
        // A fixed seed makes the deal the same on each run; a test that wants other deals seeds
        // again before it builds.
        VX::seedRand15(5);
    }
    std::string block(int count) const
    {
        // Zone names count from 1 and columns from 0, so Zone3 holds column 2. With a count of
        // zero the block has no zones at all.
        std::string body = parameter("puzzleScene", "test_pairs_xml") + parameter("configName", "test_cards_xml");
        for (int n = 1; n <= count; ++n)
            body += "<Zone name=\"Zone" + std::to_string(n) + "\"><Cell x=\"" + std::to_string(n - 1) + "\" y=\"0\"/></Zone>";
        return body;
    }
    // Pictures of the groups, in file order.
    PairesGameElement* make(const std::vector<int>& groups)
    {
        // The position in groups decides everything: entry i becomes nodes c(i+1) and m(i+1), and
        // the tests address that picture as mPieces[i]. Both data files have to be registered
        // before build, which reads them by the names given in block.
        const int count = static_cast<int>(groups.size());
        data.add("test_pairs_xml", pairsScene(count));
        std::string config = "<PuzzleElements>";
        for (int n = 1; n <= count; ++n)
            config += "<element node=\"c" + std::to_string(n) + "\" mininode=\"m" + std::to_string(n) + "\" group=\"" +
                      std::to_string(groups[n - 1]) + "\"/>";
        data.add("test_cards_xml", config + "</PuzzleElements>");
        PairesGameElement* pairs = build<PairesGameElement>("PairesGameElement", block(count));
        switchOn(*pairs);
        return pairs;
    }
    // The index is the picture's place in the file, not its column: the deal shuffles the zones,
    // so the cell has to be asked of the picture. Zones here have a single cell, so the first one
    // is the whole zone.
    static VX::Vector2<int> cellOf(const PairesGameElement& pairs, int index)
    {
        return pairs.mPieces[index]->zone.mCells.at(0);
    }
    // A move whose chip of the move is destroyed in the picture's cell.
    void choose(const PairesGameElement& pairs, int index) { moveAt(cellOf(pairs, index)); }
    static int frameOf(const AE::ISceneNode* node)
    {
        // The half rounds to the nearest frame; without it a time that falls a hair short, say
        // 14.999 frames, would be cut to 14.
        return static_cast<int>(node->getAnimation().mTime / node->getAnimation().mFrameTime + 0.5f);
    }
    static bool isOpen(const PairesGameElement::PairesPicture& picture)
    {
        // Open is frame 15 on both the picture's node and the mark's face. The picture's own face
        // is left out of this check; a found pair has it on frame 30.
        return frameOf(picture.node) == 15 && frameOf(picture.mininode->getChildren().front()) == 15;
    }
    static bool isClosed(const PairesGameElement::PairesPicture& picture)
    {
        return frameOf(picture.node) == 0 && frameOf(picture.node->getChildren().front()) == 0 &&
               frameOf(picture.mininode->getChildren().front()) == 0;
    }
};

// Twenty seeds give twenty deals of five pictures over five zones, the last picture without a
// twin.
TEST_F(MemoryPairs, EveryPictureIsDealtAPlaceOfItsOwnAndStartsClosed)
{
    for (std::uint32_t seed = 1; seed <= 20; ++seed)
    {
        SCOPED_TRACE(seed);
        VX::seedRand15(seed);
        PairesGameElement* pairs = make({1, 1, 2, 2, 3});
        std::set<int> columns;
        for (const auto& picture : pairs->mPieces)
        {
            columns.insert(picture->zone.mCells.at(0).x);
            EXPECT_TRUE(isClosed(*picture));
            // The node has to stand over the cell it was dealt, not where the scene file put it: a
            // picture dealt column 2 is expected at 280.
            EXPECT_FLOAT_EQ(picture->node->getStoredWorldPosition().x, 100.0f + 90.0f * float(picture->zone.mCells[0].x));
            EXPECT_FLOAT_EQ(picture->mininode->getStoredWorldPosition().x, picture->node->getStoredWorldPosition().x);
        }
        // Five different columns for five pictures means no two share a zone.
        EXPECT_EQ(columns.size(), 5u);
        // The elements go before the next seed builds a new set; pairs is not to be used after
        // this.
        elements().clear();
    }
}

// One try after another: the same picture twice closes it; a found pair stays open and is never
// chosen again; a wrong pair holds every choice for a second, then both close.
TEST_F(MemoryPairs, PairsAreFoundKeptOpenOrClosedAfterASecond)
{
    // Pictures 0 and 2 are one pair, 1 and 3 the other, so choosing 0 then 1 is wrong and 0 then 2
    // is right.
    PairesGameElement* pairs = make({1, 2, 1, 2});
    auto& a1 = *pairs->mPieces[0];
    auto& b1 = *pairs->mPieces[1];
    auto& a2 = *pairs->mPieces[2];

    choose(*pairs, 0);
    EXPECT_EQ(pairs->mFirstSelected, 0);
    EXPECT_TRUE(isOpen(a1));
    // A chain reaction of the same move chooses nothing.
    destroy({&chip(cellOf(*pairs, 1).x, cellOf(*pairs, 1).y, 2)});
    // The chip was destroyed in picture 1's cell, but through destroy and without a new move, so
    // the second choice stays empty.
    EXPECT_EQ(pairs->mSecondSelected, -1);
    choose(*pairs, 0);
    EXPECT_EQ(pairs->mFirstSelected, -1);
    EXPECT_TRUE(isClosed(a1));

    choose(*pairs, 0);
    choose(*pairs, 1);
    EXPECT_TRUE(pairs->mWrongPair);
    EXPECT_TRUE(isOpen(a1));
    EXPECT_TRUE(isOpen(b1));
    choose(*pairs, 2);
    EXPECT_TRUE(isClosed(a2)) << "nothing opens while a wrong pair waits";
    // The two steps land on either side of the second: 0.99 leaves the pair open, and 0.02 more
    // makes 1.01 and closes it.
    pairs->update(0.99f);
    EXPECT_TRUE(isOpen(b1));
    pairs->update(0.02f);
    EXPECT_FALSE(pairs->mWrongPair);
    EXPECT_EQ(pairs->mFirstSelected, -1);
    EXPECT_EQ(pairs->mSecondSelected, -1);
    EXPECT_TRUE(isClosed(a1));
    EXPECT_TRUE(isClosed(b1));

    choose(*pairs, 0);
    choose(*pairs, 2);
    EXPECT_TRUE(a1.matched);
    EXPECT_TRUE(a2.matched);
    // The selection is free again at once, with no update between, so a right pair does not hold
    // up the next choice.
    EXPECT_EQ(pairs->mFirstSelected, -1);
    EXPECT_EQ(frameOf(a1.node->getChildren().front()), 30);
    EXPECT_NE(a2.mininode->findMarker("inclusion_effect")->getState(), AE::Marker::kStopped);
    // Two seconds is longer than a wrong pair would wait before closing.
    pairs->update(2.0f);
    EXPECT_TRUE(a1.matched) << "a found pair never closes";
    choose(*pairs, 2);
    EXPECT_EQ(pairs->mFirstSelected, -1) << "a found pair is never chosen";
}

// All pictures but at most one paired: complete. An empty set holds nothing back.
TEST_F(MemoryPairs, AllButOnePictureInPairsCompletesTheGoal)
{
    struct Case
    {
        std::vector<int> groups;
        std::vector<int> pairsFound; // first indices, each paired with the next
        // Progress is all or nothing: one pair found of two still gives 0, not a half.
        float progress;
    };
    const Case cases[] = {
        {{1, 1, 2, 2, 3}, {0, 2}, 1.0f},
        {{1, 1, 2, 2}, {0}, 0.0f},
        {{1, 1, 2, 2}, {0, 2}, 1.0f},
        {{7}, {}, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.groups.size() << " pictures, " << c.pairsFound.size() << " pairs");
        PairesGameElement* pairs = make(c.groups);
        for (int first : c.pairsFound)
        {
            // The groups in the table keep twins side by side, so the partner of first is always
            // first + 1.
            choose(*pairs, first);
            choose(*pairs, first + 1);
        }
        EXPECT_FLOAT_EQ(pairs->getProgress(), c.progress);
        elements().clear();
    }
    // The empty list replaces the cards of the last case. The element is built directly with no
    // zones and is not switched on, yet it already counts as complete.
    data.add("test_cards_xml", "<PuzzleElements/>");
    PairesGameElement* empty = build<PairesGameElement>("PairesGameElement", block(0));
    EXPECT_FLOAT_EQ(empty->getProgress(), 1.0f);
}

// A picture without its second node is left out (the deal has a place for every picture left).
TEST_F(MemoryPairs, APictureWithoutItsMarkIsLeftOut)
{
    // The files are written by hand because make gives each picture a mininode; here c2 has none.
    data.add("test_pairs_xml", pairsScene(3));
    data.add("test_cards_xml", "<PuzzleElements><element node=\"c1\" mininode=\"m1\"/><element node=\"c2\"/>"
                               "<element node=\"c3\" mininode=\"m3\"/></PuzzleElements>");
    PairesGameElement* pairs = build<PairesGameElement>("PairesGameElement", block(3));
    ASSERT_EQ(pairs->mPieces.size(), 2u);
    // The warning quotes both names, and the missing mininode shows as an empty one.
    EXPECT_TRUE(log.contains("\"configName\" lists the nodes \"c2\" and \"\"", "WARNING:"));
    // The zone of the left-out picture goes with it: Zone2, column 1, is not dealt, and the two
    // pictures share columns 0 and 2 in either order.
    std::set<int> columns{cellOf(*pairs, 0).x, cellOf(*pairs, 1).x};
    EXPECT_EQ(columns, (std::set<int>{0, 2}));
}

TEST_F(MemoryPairs, AfterALoadThePairsStillHearTheirChipsAndTheSoundsAreGivenBack)
{
    std::vector<std::int32_t> table;
    for (const char* name : {"image_open_sound", "right_pair_sound", "wrong_pair_sound"})
    {
        VX::SoundDesc desc;
        desc.fileName = name;
        // Loading the sounds here makes the test a user of each, which keeps the resources there
        // to be counted after the element is gone.
        table.push_back(sounds->loadSound(desc));
    }
    // The block names no sounds, so the element takes these by its own names and raises each count
    // from one to two.
    PairesGameElement* pairs = make({1, 1, 2, 2});
    for (const std::int32_t index : table)
        EXPECT_EQ(sounds->getResource(index)->getUsers(), 2);
    // One card is left open on purpose, so that the save holds a half-made choice.
    choose(*pairs, 0);
    std::vector<VX::Vector2<int>> dealt;
    for (int i = 0; i < 4; ++i)
        dealt.push_back(cellOf(*pairs, i));
    const std::string saved = saveElements();
    // The builder repeats the set-up without switchOn, so an active element after the load owes
    // that to the save.
    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] {
        goal = new HeldGoal();
        elements().addElement(goal);
        pairs = build<PairesGameElement>("PairesGameElement", block(4));
    }));
    EXPECT_TRUE(pairs->mActive);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(cellOf(*pairs, i), dealt[std::size_t(i)]) << "picture " << i << " lies where it was dealt";
    EXPECT_EQ(pairs->mFirstSelected, 0) << "the card the player opened stays open";
    // A single choice completes the pair, because its first half came back from the save.
    choose(*pairs, 1);
    EXPECT_TRUE(pairs->mPieces[0]->matched);
    EXPECT_TRUE(pairs->mPieces[1]->matched);

    // Destroying the element has to release its sounds, leaving the test as the one user.
    elements().clear();
    for (const std::int32_t index : table)
        EXPECT_EQ(sounds->getResource(index)->getUsers(), 1);
}

} // namespace
