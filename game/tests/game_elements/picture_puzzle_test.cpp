// The picture puzzles in the harness: pieces of one cell each over the first board rows, a piece's
// node with a face (its first child, whose frame shows the state) and, for the cell puzzle, an edge
// node with the arrival marker. Dealing, selection, the slide, arrival, the group variant, the
// life across a save, and the sound's user.
#include "game/game_elements/arcade/picture_puzzle.h"

#include "animationeditor/marker.h"
#include "core/random.h"
#include "sound_system/sound_resource.h"

#include "puzzle_harness.h"

#include <set>

namespace {

using element_test::HeldGoal;

// Piece n (from 1) sits on board cell (n - 1) % 9 of row 1 + (n - 1) / 9.
VX::Vector2<int> cellOf(int n) { return {(n - 1) % 9, 1 + (n - 1) / 9}; }
VX::Vector2<float> placeOf(int n)
{
    const VX::Vector2<int> cell = cellOf(n);
    return {100.0f + 90.0f * float(cell.x), 190.0f + 90.0f * float(cell.y)};
}

std::string node(const std::string& name, VX::Vector2<float> at, const std::string& markers = "")
{
    const auto params = [](VX::Vector2<float> p) {
        return R"(<Parameters X=")" + std::to_string(p.x) + R"(" Y=")" + std::to_string(p.y) +
               R"(" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/>)";
    };
    return R"(<Object type="Node" name=")" + name + "\">" + params(at) + R"(<Childs><Object type="Node" name=")" + name +
           "_face\">" + params({0.0f, 0.0f}) + "</Object></Childs><markers>" + markers + "</markers></Object>";
}

// `count` pieces; `shared` of them (from the first) all stand on piece 1's place.
std::string puzzleScene(int count, int shared = 0)
{
    std::string scene = R"(<Scene><Object type="Node" name="picture"><Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/><Childs>)";
    for (int n = 1; n <= count; ++n)
    {
        const VX::Vector2<float> at = placeOf(n <= shared ? 1 : n);
        scene += node("p" + std::to_string(n), at);
        scene += node("e" + std::to_string(n), at,
                      "<marker><name>inclusion_effect</name><playList><item name=\"e" + std::to_string(n) +
                          "_face\" from=\"0\" to=\"10\"/></playList></marker>");
    }
    return scene + "</Childs></Object></Scene>";
}

std::string config(int count, const std::vector<int>& groups = {})
{
    std::string text = "<PuzzleElements>";
    for (int n = 1; n <= count; ++n)
        text += "<element node=\"p" + std::to_string(n) + "\" mininode=\"e" + std::to_string(n) + "\" group=\"" +
                std::to_string(groups.empty() ? n : groups[n - 1]) + "\"/>";
    return text + "</PuzzleElements>";
}

class PicturePuzzle : public element_test::PuzzleHarness
{
protected:
    void SetUp() override
    {
        PuzzleHarness::SetUp();
        data.add("puzzle_grid_tpl_xml", fieldtest::plainScene("grid"));
        VX::seedRand15(11);
    }
    std::string block(int count) const
    {
        std::string body = parameter("puzzleScene", "test_puzzle_xml") + parameter("configName", "test_pieces_xml");
        for (int n = 1; n <= count; ++n)
        {
            const VX::Vector2<int> cell = cellOf(n);
            body += "<Zone name=\"Zone" + std::to_string(n) + "\"><Cell x=\"" + std::to_string(cell.x) + "\" y=\"" +
                    std::to_string(cell.y - 1) + "\"/></Zone>";
        }
        return body;
    }
    template <class T = PuzzleGameElement>
    T* make(int count, int shared = 0, const std::vector<int>& groups = {})
    {
        data.add("test_puzzle_xml", puzzleScene(count, shared));
        data.add("test_pieces_xml", config(count, groups));
        T* puzzle = build<T>(std::is_same_v<T, PuzzleGameElement> ? "PuzzleGameElement" : "PuzzleTwoGameElement",
                             block(count));
        switchOn(*puzzle);
        return puzzle;
    }
    // The board cell a piece covers now.
    static VX::Vector2<int> cellNow(const PuzzleGameElement& puzzle, int index)
    {
        return puzzle.mPieces[index]->zone.mCells.at(0);
    }
    // The frame the first child of the piece's node shows.
    static int faceFrame(const puzzle::PieceNode& part)
    {
        const AE::ISceneNode* face = part.node->getChildren().front();
        return static_cast<int>(face->getAnimation().mTime / face->getAnimation().mFrameTime + 0.5f);
    }
    void slide(PuzzleGameElement& puzzle)
    {
        for (int i = 0; i < 40; ++i)
            puzzle.update(1.0f / 60.0f);
    }
    // The piece moves of every selection it takes to bring each piece home.
    void solve(PuzzleGameElement& puzzle)
    {
        for (std::size_t i = 0; i < puzzle.mPieces.size(); ++i)
        {
            auto& piece = *puzzle.mPieces[i];
            if (piece.node.atHome())
                continue;
            // The piece now standing on i's home cell swaps with i.
            std::size_t other = 0;
            while (puzzle.mPieces[other]->node.position.x != piece.node.home.x ||
                   puzzle.mPieces[other]->node.position.y != piece.node.home.y)
                ++other;
            moveAt(cellNow(puzzle, static_cast<int>(i)));
            moveAt(cellNow(puzzle, static_cast<int>(other)));
            slide(puzzle);
            puzzle.getProgress();
        }
    }
};

// Every piece is dealt a place of its own, the last never its own home; a puzzle of one piece keeps
// it home, and pieces that share a place are still dealt (neither loops for ever nor divides by 0).
TEST_F(PicturePuzzle, DealingGivesEveryPieceAPlaceAndTheLastOneNeverItsHome)
{
    struct Case
    {
        int pieces;
        int shared;
    };
    for (const Case c : {Case{1, 0}, Case{2, 0}, Case{3, 0}, Case{9, 0}, Case{4, 3}, Case{3, 3}})
        for (std::uint32_t seed = 1; seed <= 30; ++seed)
        {
            SCOPED_TRACE(testing::Message() << c.pieces << " pieces, " << c.shared << " shared, seed " << seed);
            VX::seedRand15(seed);
            PuzzleGameElement* puzzle = make(c.pieces, c.shared);
            ASSERT_EQ(puzzle->mPieces.size(), static_cast<std::size_t>(c.pieces));
            std::set<std::pair<int, int>> cells;
            for (const auto& piece : puzzle->mPieces)
            {
                ASSERT_EQ(piece->zone.mCells.size(), 1u);
                cells.insert({piece->zone.mCells[0].x, piece->zone.mCells[0].y});
                // The node stands where it was dealt, and the edge with it.
                EXPECT_EQ(piece->node.node->getStoredWorldPosition().x, piece->node.position.x);
                EXPECT_EQ(piece->mininode.position.x, piece->node.position.x);
            }
            EXPECT_EQ(cells.size(), static_cast<std::size_t>(c.pieces)) << "one place each";
            const auto& last = *puzzle->mPieces.back();
            if (c.pieces == 1)
            {
                EXPECT_TRUE(last.node.atHome());
                EXPECT_FLOAT_EQ(puzzle->getProgress(), 1.0f);
            }
            else if (c.shared == 0)
            {
                EXPECT_FALSE(last.node.atHome());
                EXPECT_NE(last.zone.mCells[0], cellOf(c.pieces));
                EXPECT_FLOAT_EQ(puzzle->getProgress(), 0.0f);
            }
            elements().clear();
        }
}

TEST_F(PicturePuzzle, TwoSelectionsSwapThePiecesWhoseCellsTravelWithThem)
{
    PuzzleGameElement* puzzle = make(4);
    const VX::Vector2<int> cellA = cellNow(*puzzle, 0), cellB = cellNow(*puzzle, 2);
    const VX::Vector2<float> placeA = puzzle->mPieces[0]->node.position, placeB = puzzle->mPieces[2]->node.position;

    moveAt(cellA);
    EXPECT_EQ(puzzle->mFirstSelected, 0);
    EXPECT_EQ(faceFrame(puzzle->mPieces[0]->node), 30);
    // The chain reaction of the same move selects nothing.
    destroy({&chip(cellB.x, cellB.y, 2)});
    EXPECT_EQ(puzzle->mFirstSelected, 0);
    EXPECT_EQ(puzzle->mSecondSelected, -1);

    moveAt(cellB);
    EXPECT_EQ(puzzle->mFirstSelected, -1);
    EXPECT_EQ(puzzle->mSecondSelected, -1);
    EXPECT_EQ(faceFrame(puzzle->mPieces[0]->node), 0);
    EXPECT_EQ(cellNow(*puzzle, 0), cellB);
    EXPECT_EQ(cellNow(*puzzle, 2), cellA);
    // The slide takes 0.5 s and ends exactly on the other place.
    puzzle->update(0.25f);
    puzzle->update(0.1f);
    EXPECT_TRUE(puzzle->mPieces[0]->node.sliding());
    EXPECT_NE(puzzle->mPieces[0]->node.position.x, placeB.x);
    slide(*puzzle);
    EXPECT_EQ(puzzle->mPieces[0]->node.position.x, placeB.x);
    EXPECT_EQ(puzzle->mPieces[0]->node.position.y, placeB.y);
    EXPECT_EQ(puzzle->mPieces[2]->node.position.x, placeA.x);
    EXPECT_EQ(puzzle->mPieces[0]->node.node->getStoredWorldPosition().x, placeB.x);
    EXPECT_EQ(puzzle->mPieces[0]->mininode.position.x, placeB.x);

    // The next selection finds the piece at its new place; the same piece again lets it go.
    moveAt(cellB);
    EXPECT_EQ(puzzle->mFirstSelected, 0);
    moveAt(cellB);
    EXPECT_EQ(puzzle->mFirstSelected, -1);
    EXPECT_EQ(faceFrame(puzzle->mPieces[0]->node), 0);
}

// Which chip of the swap selects: the first when destroyed or reported, else the second, destroyed
// or not.
TEST_F(PicturePuzzle, TheMoveIsAboutTheFirstChipWhenItWentElseTheSecond)
{
    PuzzleGameElement* puzzle = make(3);
    const VX::Vector2<int> cellA = cellNow(*puzzle, 0), cellB = cellNow(*puzzle, 1);
    Chip& first = chip(cellA.x, cellA.y, 1);
    Chip& second = chip(cellB.x, cellB.y, 1);
    swapped(&first, &second);
    destroy({chipAt(8, 9)});
    EXPECT_EQ(puzzle->mFirstSelected, 1) << "the first chip stayed: the second one's piece";
    swapped(&first, &second);
    destroy({&first});
    EXPECT_EQ(puzzle->mFirstSelected, -1) << "the first chip went: its piece swaps with the selected one";
    EXPECT_EQ(cellNow(*puzzle, 0), cellB);
}

TEST_F(PicturePuzzle, APieceBeyondTheNinthIsNeverSelected)
{
    PuzzleGameElement* puzzle = make(10);
    moveAt(cellNow(*puzzle, 9));
    EXPECT_EQ(puzzle->mFirstSelected, -1);
    moveAt(cellNow(*puzzle, 8));
    EXPECT_EQ(puzzle->mFirstSelected, 8);
}

// A piece that comes home shows its placed frame, plays its arrival once and is never picked again;
// with every piece home the goal is reached.
TEST_F(PicturePuzzle, PiecesComingHomeAreLockedAndSolveThePicture)
{
    PuzzleGameElement* puzzle = make(4);
    EXPECT_FLOAT_EQ(puzzle->getProgress(), 0.0f);
    solve(*puzzle);
    EXPECT_FLOAT_EQ(puzzle->getProgress(), 1.0f);
    for (const auto& piece : puzzle->mPieces)
    {
        EXPECT_TRUE(piece->placed);
        EXPECT_EQ(faceFrame(piece->node), 15);
        const AE::Marker* arrival = piece->mininode.node->findMarker("inclusion_effect");
        EXPECT_NE(arrival->getState(), AE::Marker::kStopped) << "the arrival played";
    }
    moveAt(cellOf(1));
    EXPECT_EQ(puzzle->mFirstSelected, -1) << "a piece home is locked";
}

// The group puzzle picks by colour, placed pieces included, and a piece moved off home again
// counts as not home.
TEST_F(PicturePuzzle, TheGroupPuzzleSelectsByColourAndAPieceMayLeaveHomeAgain)
{
    PuzzleTwoGameElement* puzzle = make<PuzzleTwoGameElement>(3, 0, {4, 5, 6});
    EXPECT_TRUE(puzzle->mPieces[0]->zone.mCells.empty());
    moveAt({8, 9}, 5);
    EXPECT_EQ(puzzle->mFirstSelected, 1);
    moveAt({8, 9}, 3);
    EXPECT_EQ(puzzle->mFirstSelected, 1) << "no piece of colour 3";
    // Bring every piece home by colour.
    for (int round = 0; round < 3 && puzzle->getProgress() < 1.0f; ++round)
        for (std::size_t i = 0; i < 3; ++i)
        {
            auto& piece = *puzzle->mPieces[i];
            if (piece.node.atHome())
                continue;
            std::size_t other = 0;
            while (puzzle->mPieces[other]->node.position.x != piece.node.home.x)
                ++other;
            puzzle->mFirstSelected = -1;
            moveAt({8, 9}, static_cast<std::uint8_t>(4 + i));
            moveAt({8, 9}, static_cast<std::uint8_t>(4 + other));
            slide(*puzzle);
            puzzle->getProgress();
        }
    ASSERT_FLOAT_EQ(puzzle->getProgress(), 1.0f);
    moveAt({8, 9}, 4);
    moveAt({8, 9}, 6);
    slide(*puzzle);
    EXPECT_FLOAT_EQ(puzzle->getProgress(), 0.0f);
    EXPECT_FALSE(puzzle->mPieces[0]->placed);
    EXPECT_FALSE(puzzle->mPieces[2]->placed);
}

// Saved mid-level and loaded into a new instance, the puzzle hears its chips again; the sound it
// keeps is given back when it goes.
TEST_F(PicturePuzzle, AfterALoadThePuzzleStillHearsItsChipsAndItsSoundIsGivenBack)
{
    VX::SoundDesc desc;
    desc.fileName = "right_pair_sound";
    const std::int32_t table = sounds->loadSound(desc);
    ASSERT_NE(table, 0);

    PuzzleGameElement* puzzle = make(4);
    EXPECT_EQ(sounds->getResource(table)->getUsers(), 2);
    moveAt(cellNow(*puzzle, 0));
    std::vector<VX::Vector2<int>> dealt;
    for (int i = 0; i < 4; ++i)
        dealt.push_back(cellNow(*puzzle, i));
    const std::string saved = saveElements();
    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] {
        goal = new HeldGoal();
        elements().addElement(goal);
        puzzle = build<PuzzleGameElement>("PuzzleGameElement", block(4));
    }));
    EXPECT_TRUE(puzzle->mActive);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(cellNow(*puzzle, i), dealt[std::size_t(i)]) << "piece " << i << " lies where the player left it";
    EXPECT_EQ(puzzle->mFirstSelected, 0) << "the piece the player selected stays selected";
    const VX::Vector2<int> cellA = cellNow(*puzzle, 0), cellB = cellNow(*puzzle, 1);
    moveAt(cellB);
    EXPECT_EQ(puzzle->mFirstSelected, -1);
    EXPECT_EQ(cellNow(*puzzle, 0), cellB) << "the two pieces swapped";
    EXPECT_EQ(cellNow(*puzzle, 1), cellA);

    elements().clear();
    EXPECT_EQ(sounds->getResource(table)->getUsers(), 1);
}

TEST_F(PicturePuzzle, MissingFilesAndNodesLeaveAPuzzleThatHoldsNothingBack)
{
    data.add("test_puzzle_xml", puzzleScene(2));
    data.add("test_pieces_xml", "<PuzzleElements><element node=\"p1\"/><element node=\"nowhere\"/>"
                                "<element node=\"p2\"/></PuzzleElements>");
    PuzzleGameElement* skipping = build<PuzzleGameElement>("PuzzleGameElement", block(3));
    EXPECT_EQ(skipping->mPieces.size(), 2u);
    EXPECT_TRUE(log.contains("\"configName\" lists the node \"nowhere\", which the puzzle scene lacks", "WARNING:"));

    PuzzleGameElement* unread = build<PuzzleGameElement>(
        "PuzzleGameElement", parameter("puzzleScene", "test_puzzle_xml") + parameter("configName", "no_such_xml"));
    EXPECT_TRUE(log.contains("file \"no_such_xml\" cannot be read", "WARNING:"));
    EXPECT_TRUE(unread->mPieces.empty());
    EXPECT_FLOAT_EQ(unread->getProgress(), 1.0f);
    data.add("broken_xml", "<PuzzleElements><element");
    PuzzleGameElement* broken = build<PuzzleGameElement>(
        "PuzzleGameElement", parameter("puzzleScene", "test_puzzle_xml") + parameter("configName", "broken_xml"));
    EXPECT_TRUE(log.contains("file \"broken_xml\" is not well-formed XML", "WARNING:"));
    EXPECT_TRUE(broken->mPieces.empty());
}

} // namespace
