// Countdown bombs on the harness field: the first bomb put on the chip at (4, 1), bombs let in by
// their limiter one more per move, the countdown by moves (once per swap, never by a cascade or a
// spent bomb) or by seconds, the eight rays of an explosion that release the zone cells and spare
// other bombs, and the trigger that still hears after a save is loaded.
#include "game/game_elements/field_objects/bomb_game_element.h"
#include "animationeditor/text_scene_node.h"
#include "game/game_elements/core/game_trigger.h"
#include "game/game_field/cell.h"
#include "game/game_field/chip_manager.h"
#include "game/game_field/chip_prototype.h"
#include "game/game_field/game_field.h"
#include "game/game_field/game_field_properties.h"

#include "element_harness.h"
#include "older_save.h"
#include "loose_chips.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using element_test::LooseChips;
using Cells = std::vector<VX::Vector2<int>>;

// A countdown over the cell: the label "text" and the three markers, each on its own node.
const std::string kBombScene = R"(<Scene><Object type="Node" name="bomb">
  <Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/>
  <Childs>
    <Object type="Text" name="text" filename="font2_fnt">
      <Parameters X="50" Y="50" Z="1" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1" Text="" HAlign="1" VAlign="1" TextAreaX="30" TextAreaY="30" PixelPrec="1" MaxChar="-1"/>
    </Object>
    <Object type="Node" name="idle"><Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/>
      <frames loop="0"><frame StartFrame="0"><Attributes X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1"/></frame>
      <frame StartFrame="240"><Attributes X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1"/></frame></frames></Object>
    <Object type="Node" name="jolt"><Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/>
      <frames loop="0"><frame StartFrame="0"><Attributes X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1"/></frame>
      <frame StartFrame="240"><Attributes X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1"/></frame></frames></Object>
    <Object type="Node" name="flash"><Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/>
      <frames loop="0"><frame StartFrame="0"><Attributes X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1"/></frame>
      <frame StartFrame="240"><Attributes X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1"/></frame></frames></Object>
  </Childs>
  <markers>
    <marker><name>idle</name><playList><item name="idle" from="0" to="240"/></playList></marker>
    <marker><name>jolting</name><playList><item name="jolt" from="0" to="240"/></playList></marker>
    <marker><name>boom</name><playList><item name="flash" from="0" to="240"/></playList></marker>
  </markers>
</Object></Scene>)";

// The harness's prototypes and the bombs: "Dummy_1".."Dummy_6", a chip of one bomb layer.
std::string prototypesWithBombs()
{
    // The bomb entry is inserted into the ChipPrototypes table, so it has to come after the
    // harness's own script, which creates that table. MultipleColors = 6 gives one prototype per
    // colour, "Dummy_1" to "Dummy_6".
    return std::string(fieldtest::kPrototypes) +
           R"LUA(table.insert(ChipPrototypes, { Name = "Dummy", DropRate = 0, GamePoints = 10,
  Behavior = { { Name = "Dummy", MultipleColors = 6, IsSpecial = 1, CanIterateWithGroup = 0 } } }))LUA";
}

// A test gets a running element from bombs(), adds further bombs by hand with bombAt(), plays
// moves with move() and passes time with update(). A move changes the count at once, while the
// label and its animations are brought up to date by the next update, which is why update(0.0f)
// follows so many steps. Zone cells go in as board rows from 0, and the checks use field rows from
// 1.
class Bombs : public element_test::ElementHarness
{
protected:
    void SetUp() override
    {
        // The prototype script is registered ahead of the harness's set-up, so the Dummy chips are
        // already there for the field it prepares. The scene can wait until after it, as it is
        // first needed when bombs() builds an element.
        data.add("chip_prototypes_lua", prototypesWithBombs());
        ElementHarness::SetUp();
        data.add("bomb_xml", kBombScene);
    }
    // Zone cells given as a level writes them: board rows from 0.
    BombGameElement* bombs(int radius, bool moves, float forBoom, int bombsCount, const Cells& zone = {},
                           const std::string& behavior = "Dummy")
    {
        std::string cells = "<Zone name=\"zone\">";
        for (const auto& cell : zone)
            cells += "<Cell x=\"" + std::to_string(cell.x) + "\" y=\"" + std::to_string(cell.y) + "\"/>";
        auto* element = build<BombGameElement>(
            "BombGameElement", cells + "</Zone>" + parameter("radius", std::to_string(radius)) +
                                   parameter("checkMoves", moves ? "1" : "0") +
                                   parameter("forBoom", std::to_string(forBoom)) +
                                   parameter("bombsCount", std::to_string(bombsCount)) +
                                   parameter("behaviorName", behavior));
        // The element is switched on here, so on return the zone cells are locked and the first
        // bomb already stands at (4, 1) if a plain chip was there. Anything a test wants to change
        // about that cell has to be done before calling bombs().
        switchOn(*element);
        return element;
    }
    // A chip turned into a bomb by hand (the field's new chips would bring it), then found.
    Chip& bombAt(BombGameElement& element, int column, int row)
    {
        // Colour 2 with its layers replaced by a single Dummy layer. The layer is allocated here
        // and handed over to the chip's list of behaviours.
        Chip& made = chip(column, row, 2);
        made.mBehaviors.clear(); // a bomb is one layer
        auto* layer = new Behavior();
        layer->mTypeId = Behavior::typeFromName("Dummy");
        made.mBehaviors.add(layer);
        // The update makes the element look through the field and record the new bomb. Zero
        // seconds pass, so a countdown by seconds does not move.
        element.update(0.0f);
        return made;
    }
    // Finds the record by the chip's address and gives nullptr when there is none. The pointer
    // leads into the element's own list, so it should be used before an update that may add or
    // remove bombs.
    static BombGameElement::Bomb* recordOf(BombGameElement& element, const Chip* chip)
    {
        for (auto& bomb : element.mBombs)
            if (bomb.chip == chip)
                return &bomb;
        return nullptr;
    }
    static std::string label(const BombGameElement::Bomb& bomb)
    {
        auto* text = dynamic_cast<AE::TextSceneNode*>(AE::findNode(bomb.scene.get(), "text"));
        // A bomb without a text node gives "?", which matches none of the expected counts and so
        // fails the comparison instead of crashing.
        if (!text)
            return "?";
        return std::string(text->getText().begin(), text->getText().end());
    }
    // Takes the name of a node, not of a marker: "jolting" plays the node "jolt" and "boom" plays
    // "flash". The node must exist in the scene, because the result of the search is used without
    // a check.
    static bool playing(const BombGameElement::Bomb& bomb, const char* node)
    {
        return AE::findNode(bomb.scene.get(), node)->isPlaying();
    }
    // A player's move: a swap that made a line, its chips destroyed in one batch.
    void move()
    {
        // The swap is reported before the batch, and both are needed: a batch without a new swap
        // is taken as a cascade and counts no move. Both cells, (0, 9) and (1, 9), must hold
        // chips, so explosions in the tests have to leave them standing if moves are to follow.
        Chip* a = chipAt(0, 9);
        Chip* b = chipAt(1, 9);
        swapped(a, b);
        LooseChips::destroyed(elements(), {loose.at(0.5f, 9.5f, 3)});
    }
    // The board's chips by cell, '.' where a chip went, rows 1..9.
    std::vector<std::string> gone() const
    {
        // Index 0 is field row 1. An 'o' stands for any chip, a bomb included, so a spared bomb
        // looks like the plain chips around it.
        std::vector<std::string> rows;
        for (int row = 1; row <= 9; ++row)
        {
            std::string line;
            for (int column = 0; column < 9; ++column)
                line += chipAt(column, row) ? 'o' : '.';
            rows.push_back(line);
        }
        return rows;
    }
    // A zone cell is locked, and so not clickable, until an explosion or a bonus releases it.
    bool clickable(int column, int row) const { return field->getCell(column, row)->mClickable; }

    LooseChips loose;
};

// The first bomb is put in place when the element is switched on, without waiting for an update,
// and it is entered in the limiter's count. The record in mBombs appears with the first update.
TEST_F(Bombs, TheFirstBombTakesThePlainChipAtFourOneAndTheLimiterLetsOneMoreInPerMove)
{
    BombGameElement* element = bombs(1, true, 9, 3);
    Chip* first = chipAt(4, 1);
    EXPECT_EQ(first->mPrototypeName, "Dummy_1");
    EXPECT_EQ(first->mGroup, 1) << "drawn in colour 1, matched as colour 1";
    EXPECT_TRUE(first->hasBehaviorType(Behavior::typeFromName("Dummy")));
    EXPECT_FALSE(first->hasBehaviorType(0)) << "the plain layer made way";
    ChipManager* chips = field->chipManager();
    ASSERT_EQ(element->mBombPrototypes.size(), 6u);
    EXPECT_TRUE(chips->mAvailablePrototypes.count("Dummy_4"));
    ChipPrototypeLimiter* limiter = chips->findLimiterOfPrototype(element->mBombPrototypes.front());
    ASSERT_NE(limiter, nullptr);
    EXPECT_EQ(limiter->count, 1u) << "the first bomb is counted";
    element->update(0.0f);
    ASSERT_EQ(element->mBombs.size(), 1u);
    EXPECT_EQ(element->mBombs[0].chip, first);

    // The limits expected after each of three moves with bombsCount = 3. Both rise by one per
    // move, from 2 and 3 to 3 and 4, and then stay, because the minimum has reached 3.
    const std::pair<unsigned, unsigned> limits[] = {{2, 3}, {3, 4}, {3, 4}};
    for (const auto& [minimum, maximum] : limits)
    {
        move();
        EXPECT_EQ(limiter->minimum, minimum);
        EXPECT_EQ(limiter->maximum, maximum);
    }

    // Without this the first element would go on hearing the moves made for the second one.
    elements().clear();
    // One bomb at most: the limiter never moves.
    BombGameElement* single = bombs(1, true, 9, 1);
    // The newest limiter is the last in the list. It is taken from there and not looked up by
    // prototype, since a search could also come upon the one made for the first element.
    ChipPrototypeLimiter* only = &chips->mLimiters.back();
    move();
    move();
    EXPECT_EQ(single->mReleasedBombs, 1.0f);
    EXPECT_EQ(only->minimum, 1u);
    EXPECT_EQ(only->maximum, 1u);
}

// explode() is called directly, so no countdown is involved. With radius 2 the rays take 1 + 8 * 2
// = 17 cells, where a full square would take 25. With radius 4 the upward ray reaches the bomb at
// (4, 1), which stays, while the diagonals take the corners (0, 1) and (8, 1) of the same row.
TEST_F(Bombs, AnExplosionTakesEightRaysReleasesTheirZoneCellsAndSparesOtherBombs)
{
    struct Case
    {
        const char* what;
        int radius;
        // The field as gone() shows it afterwards. The dot at (4, 4) is there in each case, even
        // with radius 0, because the test empties that cell itself.
        std::vector<std::string> left;
    };
    // The bomb at (4, 5); another bomb at (4, 1), the first one.
    const Case cases[] = {
        {"radius 0: the bomb alone", 0,
         {"ooooooooo", "ooooooooo", "ooooooooo", "oooo.oooo", "oooo.oooo", "ooooooooo", "ooooooooo", "ooooooooo", "ooooooooo"}},
        {"radius 2: row, column and both diagonals, not the square", 2,
         {"ooooooooo", "ooooooooo", "oo.o.o.oo", "ooo...ooo", "oo.....oo", "ooo...ooo", "oo.o.o.oo", "ooooooooo", "ooooooooo"}},
        {"radius 4 reaches the other bomb and leaves it", 4,
         {".ooooooo.", "o.oo.oo.o", "oo.o.o.oo", "ooo...ooo", ".........", "ooo...ooo", "oo.o.o.oo", "o.oo.oo.o", ".ooo.ooo."}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        elements().clear();
        // Fills the holes of the previous explosion. It has to come before bombs(), which needs a
        // plain chip at (4, 1) to turn into the first bomb.
        ASSERT_NO_FATAL_FAILURE(play(std::vector<std::string>(9, "?????????")));
        // Board rows from 0: (4, 4) on the upward ray, emptied; (8, 9) on a diagonal at 4; (1, 1)
        // on no ray.
        BombGameElement* element = bombs(c.radius, true, 9, 1, {{4, 3}, {8, 8}, {1, 0}});
        // With no chip in the cell, its release can come from nothing but the ray passing over it.
        field->getCell(4, 4)->chip = nullptr;
        Chip& bomb = bombAt(*element, 4, 5);
        ASSERT_EQ(element->mBombs.size(), 2u);
        EXPECT_FALSE(clickable(4, 4));
        // The record stays in the list after the chip is gone, marked as exploding, so recordOf()
        // can still find it by the chip's address.
        element->explode(c.radius, *recordOf(*element, &bomb));
        EXPECT_EQ(gone(), c.left);
        EXPECT_TRUE(recordOf(*element, &bomb)->exploding);
        EXPECT_EQ(clickable(4, 4), c.radius >= 1) << "a cell on a ray is released without a chip";
        // (8, 9) lies four steps from (4, 5) in both directions, at the very end of the diagonal,
        // so a radius of 2 does not reach it.
        EXPECT_EQ(clickable(8, 9), c.radius >= 4);
        EXPECT_FALSE(clickable(1, 1));
        // Progress is the share of released zone cells. Of the three cells here, radius 0 releases
        // none, radius 2 one and radius 4 two.
        const float released = static_cast<float>((c.radius >= 1 ? 1 : 0) + (c.radius >= 4 ? 1 : 0)) / 3.0f;
        EXPECT_FLOAT_EQ(element->getProgress(), released);
    }
}

// A count of 3 goes 3, 2, 1 and explodes on the third move. The jolting starts at 1, and the
// explosion happens inside the batch itself, before any update.
TEST_F(Bombs, MovesCountDownOncePerSwapAndASpentBombIsNotSetOffAgain)
{
    BombGameElement* element = bombs(1, true, 3.0f, 1);
    element->update(0.0f);
    BombGameElement::Bomb& bomb = element->mBombs.at(0);
    EXPECT_EQ(label(bomb), "3");
    EXPECT_TRUE(playing(bomb, "idle"));
    move();
    element->update(0.0f);
    EXPECT_EQ(label(bomb), "2");
    EXPECT_FALSE(playing(bomb, "jolt"));
    // A cascade of the same swap: no move.
    LooseChips::destroyed(elements(), {loose.at(2.5f, 9.5f, 3)});
    element->update(0.0f);
    EXPECT_EQ(label(bomb), "2");
    move();
    element->update(0.0f);
    EXPECT_EQ(label(bomb), "1");
    EXPECT_TRUE(playing(bomb, "jolt")) << "one move left";
    EXPECT_FALSE(bomb.exploding);
    // The chip's address is kept from before the last move, so its destroyed mark can be read once
    // its cell has been emptied.
    Chip* bombChip = bomb.chip;
    move();
    ASSERT_TRUE(element->mBombs.at(0).exploding);
    EXPECT_TRUE(playing(element->mBombs.at(0), "flash"));
    EXPECT_EQ(chipAt(4, 1), nullptr) << "the bomb's chip went";
    EXPECT_TRUE(bombChip->mDestroyed);
    // Another move inside the 0.8 s: the spent bomb stays spent (a chip stands in its old cell).
    Chip& after = *chipAt(0, 5);
    // A chip is put where the bomb stood, so a second explosion from the spent record would have
    // something to destroy and would be noticed.
    after.mPosition = {4.5f, 1.5f};
    field->getCell(4, 1)->chip = &after;
    move();
    EXPECT_FALSE(after.mDestroyed) << "no second explosion at the old cell";
    // The record is still there after 0.5 s and gone after 0.81 s. The extra hundredth keeps the
    // check clear of rounding at exactly 0.8 s.
    element->update(0.5f);
    EXPECT_EQ(element->mBombs.size(), 1u);
    element->update(0.31f);
    EXPECT_TRUE(element->mBombs.empty()) << "removed 0.8 s after the explosion";
}

TEST_F(Bombs, SecondsCountDownEveryFrameAndTheBombGoesInTheFrameThatReachesThem)
{
    BombGameElement* element = bombs(0, false, 2.5f, 1);
    element->update(0.0f);
    std::vector<std::string> labels;
    // From 2.5 s these frames leave 2.0, 1.25, 0.5 and 0.25 s, and the label shows the whole
    // seconds, rounded down, so it reads "0" twice before the explosion. The amounts are exact in
    // binary, so one more frame of 0.25 s reaches the limit exactly.
    const float frames[] = {0.5f, 0.75f, 0.75f, 0.25f};
    for (float dt : frames)
    {
        element->update(dt);
        labels.push_back(label(element->mBombs.at(0)));
        EXPECT_FALSE(element->mBombs.at(0).exploding);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"2", "1", "0", "0"}));
    move(); // moves count for nothing here
    EXPECT_FALSE(element->mBombs.at(0).exploding);
    element->update(0.25f);
    EXPECT_TRUE(element->mBombs.at(0).exploding);
}

TEST_F(Bombs, ABonusMarkReleasesItsCellAndNoCellsOrAnUnknownBehaviourIsNoGoal)
{
    // The zone is the field cells (6, 7) and (7, 8), the places of the two chips destroyed below.
    // Just the chip with BonusMark frees its cell, which makes one of two, or 0.5.
    BombGameElement* element = bombs(1, true, 3.0f, 1, {{6, 6}, {7, 7}});
    EXPECT_FLOAT_EQ(element->getProgress(), 0.0f);
    LooseChips::destroyed(elements(), {loose.at(6.5f, 7.5f, 2, {"BonusMark"}), loose.at(7.5f, 8.5f, 2, {"Cristal"})});
    EXPECT_FLOAT_EQ(element->getProgress(), 0.5f);
    EXPECT_TRUE(clickable(6, 7));
    EXPECT_FALSE(clickable(7, 8));

    elements().clear();
    // The bomb of the step before replaced the plain chip at (4, 1), so the field is laid out anew
    // before another element is built.
    ASSERT_NO_FATAL_FAILURE(play(std::vector<std::string>(9, "?????????")));
    EXPECT_FLOAT_EQ(bombs(1, true, 3.0f, 1)->getProgress(), 1.0f) << "no zone cells";

    elements().clear();
    ASSERT_NO_FATAL_FAILURE(play(std::vector<std::string>(9, "?????????")));
    // With a behaviour name that is not known, the element warns and then does nothing: it turns
    // no chip into a bomb, leaves its zone cell (1, 2) unlocked and reports full progress, so the
    // level can still be won.
    BombGameElement* unknown = bombs(1, true, 3.0f, 1, {{1, 1}}, "Bombe");
    EXPECT_TRUE(log.contains("BombGameElement \"behaviorName\" = \"Bombe\" is not a chip behaviour", "WARNING:"));
    unknown->update(0.0f);
    EXPECT_TRUE(unknown->mBombs.empty()) << "plain chips are no bombs";
    // rfind with position 0 finds the text at the very beginning or not at all, so this checks
    // that the name starts with "Simple_".
    EXPECT_EQ(chipAt(4, 1)->mPrototypeName.rfind("Simple_", 0), 0u);
    EXPECT_TRUE(clickable(1, 2));
    EXPECT_FLOAT_EQ(unknown->getProgress(), 1.0f);
}

TEST_F(Bombs, NoPlainChipAtFourOneLeavesTheFirstBombToTheLimiter)
{
    // The chip must be in place before bombs() is called, because the search for the first bomb's
    // chip takes place there.
    chip(4, 1, 3, {"Cristal"});
    BombGameElement* element = bombs(1, true, 3.0f, 1);
    EXPECT_TRUE(log.contains("BombGameElement \"behaviorName\" finds no plain chip at (4, 1)", "WARNING:"));
    element->update(0.0f);
    EXPECT_TRUE(element->mBombs.empty());
    // No bomb was placed, so none is counted, and the limiter still has its first one to let in.
    EXPECT_EQ(field->chipManager()->mLimiters.back().count, 0u);
}

TEST_F(Bombs, AfterALoadTheBombsAreFoundAgainWithTheirCountsAndTheNextMoveCounts)
{
    elements().clear(); // the save holds the bombs alone
    // The zone is the field cells (3, 1) and (5, 1), the direct neighbours of the first bomb at
    // (4, 1). Radius 1 is therefore enough to release both.
    BombGameElement* element = bombs(1, true, 3.0f, 1, {{3, 0}, {5, 0}});
    element->update(0.0f);
    move();
    element->update(0.0f);
    EXPECT_EQ(label(element->mBombs.at(0)), "2");
    const std::string saved = saveElements();
    // The move counter restarts with a fresh field in play; here it stays where it is.
    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] {
        // The element is made with build() and not with bombs(), which would switch it on. Its
        // active state, checked next, therefore comes from the save.
        element = build<BombGameElement>("BombGameElement",
                                         "<Zone name=\"zone\"><Cell x=\"3\" y=\"0\"/><Cell x=\"5\" y=\"0\"/></Zone>" +
                                             parameter("radius", "1") + parameter("checkMoves", "1") +
                                             parameter("forBoom", "3") + parameter("bombsCount", "1") +
                                             parameter("behaviorName", "Dummy"));
    }));
    ASSERT_TRUE(element->mActive);
    EXPECT_TRUE(element->mTrigger->mActive) << "the trigger hears again";
    element->update(0.0f);
    ASSERT_FALSE(element->mBombs.empty());
    EXPECT_EQ(label(element->mBombs.front()), "2") << "the count comes back";
    // A cascade right after the load is no move.
    LooseChips::destroyed(elements(), {loose.at(2.5f, 9.5f, 3)});
    element->update(0.0f);
    EXPECT_EQ(label(element->mBombs.front()), "2");
    // The count stands at 2, so three moves are enough to set the bomb off. The explosion frees
    // both neighbours, and the progress is complete.
    move();
    move();
    move();
    EXPECT_TRUE(std::any_of(element->mBombs.begin(), element->mBombs.end(),
                            [](const auto& bomb) { return bomb.exploding; }));
    EXPECT_FLOAT_EQ(element->getProgress(), 1.0f) << "both zone cells lie on the first bomb's row";
}

// A label stands on the pixels its chip is drawn at: a bounce dying away by far less than a pixel
// leaves it where the label of a chip that never shook stands, not where the last rebuilt place was.
TEST_F(Bombs, ABombsLabelStandsOnItsChipsDrawnPixelsHoweverItsBounceDiedAway)
{
    BombGameElement* element = bombs(1, true, 3.0f, 2);
    Chip& shaken = bombAt(*element, 2, 5);
    Chip& still = bombAt(*element, 6, 5);
    // Gives the vertical place of a bomb's scene, or -1 when the chip has no record or no scene
    // yet. The assertion below that the value is not negative keeps two missing labels from
    // passing as equal.
    const auto labelAt = [&](const Chip& chip) {
        const BombGameElement::Bomb* bomb = recordOf(*element, &chip);
        return bomb && bomb->scene ? bomb->scene->getWorldMatrix().m21 : -1.0f;
    };
    // The order matters: the first offset moves the label visibly, and the next two are a tiny
    // remainder and rest. A label that ignored such small changes would stay where -0.02 had put
    // it.
    for (const float offset : {-0.02f, -4e-6f, 0.0f})
    {
        shaken.mInterpolatedOffset.y = offset;
        element->update(0.0f);
    }
    ASSERT_GE(labelAt(still), 0.0f);
    // Both chips are on row 5, so their labels must share one height. The comparison is exact
    // because the places are those of drawn pixels.
    EXPECT_EQ(labelAt(shaken), labelAt(still));
    EXPECT_EQ(labelAt(still), field->workingGrid()->chipCorner(still).y);
}

// A bomb's label goes on after a load from the frame it showed, its last move's jolting too; an older
// save plays the label from its start, jolting from its start.
TEST_F(Bombs, AfterALoadABombsLabelGoesOnFromTheFrameItShowed)
{
    elements().clear();
    const auto make = [&] { return bombs(1, true, 3.0f, 1, {{3, 0}, {5, 0}}); };
    BombGameElement* element = make();
    element->update(0.0f);
    move();
    element->update(0.0f);
    move();
    // The second move brought the count to 1, and this update starts the jolting and runs it for a
    // while. Its time is then above zero, so going on from there can be told from starting again.
    element->update(0.5f);
    ASSERT_EQ(label(element->mBombs.at(0)), "1");
    ASSERT_TRUE(playing(element->mBombs.at(0), "jolt"));
    // The animation times in a fixed order, idle first and jolt second, the same order as in the
    // table of loads below.
    const auto times = [](const BombGameElement::Bomb& bomb) {
        std::vector<float> shown;
        for (const char* node : {"idle", "jolt"})
            shown.push_back(AE::findNode(bomb.scene.get(), node)->getAnimation().mTime);
        return shown;
    };
    const std::vector<float> shown = times(element->mBombs.at(0));
    ASSERT_GT(shown[1], 0.0f);
    const std::string saved = saveElements();
    const struct
    {
        const char* what;
        std::string save;
        // The times expected after the load. The older save is the same text without the member
        // mBombScenes, so it still has the count of 1 but no animation times, and both start from
        // 0.
        std::vector<float> times;
    } kLoads[] = {{"saved", saved, shown}, {"older", withoutMember(saved, "mBombScenes"), {0.0f, 0.0f}}};
    for (const auto& load : kLoads)
    {
        SCOPED_TRACE(load.what);
        ASSERT_NO_FATAL_FAILURE(reloadElements(load.save, [&] {
            element = build<BombGameElement>("BombGameElement",
                                             "<Zone name=\"zone\"><Cell x=\"3\" y=\"0\"/><Cell x=\"5\" y=\"0\"/></Zone>" +
                                                 parameter("radius", "1") + parameter("checkMoves", "1") +
                                                 parameter("forBoom", "3") + parameter("bombsCount", "1") +
                                                 parameter("behaviorName", "Dummy"));
        }));
        ASSERT_EQ(element->mBombs.size(), 1u);
        // Zero seconds are passed, so the label is written but the animations are not moved on
        // before their times are read.
        element->update(0.0f); // the first frame after the load writes the label
        const std::vector<float> now = times(element->mBombs.front());
        EXPECT_EQ(label(element->mBombs.front()), "1");
        // This holds for the older save too: the jolting follows from the count of 1, which both
        // saves keep.
        EXPECT_TRUE(playing(element->mBombs.front(), "jolt"));
        EXPECT_NEAR(now[0], load.times[0], 1e-4f) << "idle";
        EXPECT_NEAR(now[1], load.times[1], 1e-4f) << "jolting";
    }
}

} // namespace
