// The parking beside the field: its file read through the game's file system, cars sliding as far
// as they go (right or down first, back the other way when blocked), only the first car of the
// move chip's colour, once per move, and the trigger switched back on after a load.
#include "game/game_elements/field_objects/cars_game_element.h"
#include "game/game_elements/core/game_trigger.h"

#include "animationeditor/scene_node.h"

#include "core_capture.h"
#include "element_harness.h"
#include "loose_chips.h"

#include <string>
#include <vector>

namespace {

using element_test::LooseChips;
using Cell2 = VX::Vector2<int>;

const std::string kParkingScene = R"(<Scene><Object type="Node" name="parking">
  <Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/>
  <Childs>
    <Object type="Node" name="red"><Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/></Object>
  </Childs>
</Object></Scene>)";

// A 6 x 6 parking: red (2 x 1, group 1) at (0, 2) across; truck (1 x 3, group 2) at (4, 0) down;
// blue (2 x 1, group 1, id 3) at (0, 5) across; van (1 x 2, group 4) at (5, 4) down, on the edge.
const std::string kParking = R"(<root>
  <Parking scene="parking_scene_xml" width="6" height="6" cellSize="40"/>
  <Cars>
    <car node="red" id="1" group="1" horizontal="1"><form width="2" height="1"/><position x="0" y="2"/></car>
    <car node="truck" id="2" group="2" horizontal="0"><form width="1" height="3"/><position x="4" y="0"/></car>
    <car node="blue" id="3" group="1" horizontal="yes"><form width="2" height="1"/><position x="0" y="5"/></car>
    <car node="van" id="4" group="4" horizontal="false"><form width="1" height="2"/><position x="5" y="4"/></car>
  </Cars>
</root>)";

class Parking : public element_test::ElementHarness
{
protected:
    void SetUp() override
    {
        ElementHarness::SetUp();
        data.add("parking_scene_xml", kParkingScene);
        data.add("parking_xml", kParking);
    }
    CarsGameElement* parking(const std::string& file = "parking_xml")
    {
        auto* element = build<CarsGameElement>("CarsGameElement", parameter("configFile", file));
        switchOn(*element);
        return element;
    }
    void move(std::uint8_t group, bool firstDestroyed = true)
    {
        Chip* made = loose.at(1.5f, 1.5f, group);
        Chip* other = loose.at(2.5f, 1.5f, 6); // no car has colour 6
        made->mDestroyed = true;
        swapped(firstDestroyed ? made : other, firstDestroyed ? other : made);
        LooseChips::destroyed(elements(), {made});
    }
    static std::vector<Cell2> places(const CarsGameElement& element)
    {
        std::vector<Cell2> at;
        for (const auto& car : element.mCars)
            at.push_back({car.x, car.y});
        return at;
    }

    LooseChips loose;
};

TEST_F(Parking, AHugeLotIsClampedWithOneLineAndACarSlideStaysShort)
{
    // Two billion cells a side took seconds per slide; a lot is at most a few fields.
    std::string huge = kParking;
    huge.replace(huge.find(R"(width="6" height="6")"), 20, R"(width="2000000000" height="-9")");
    data.add("huge_parking_xml", huge);
    VX::test::ScopedLogCapture log;
    CarsGameElement* element = parking("huge_parking_xml");
    EXPECT_EQ(element->mParkingWidth, 64);
    EXPECT_EQ(element->mParkingHeight, 0);
    EXPECT_TRUE(log.contains("CarsGameElement \"width\" = 2000000000 is out of range 0..64; 64 is used", "WARNING"));
    EXPECT_TRUE(log.contains("CarsGameElement \"height\" = -9 is out of range 0..64; 0 is used", "WARNING"));
    move(1);
    EXPECT_LE(element->mCars[0].x, 64);
}

TEST_F(Parking, TheFileGivesTheCarsAndTheirNodes)
{
    CarsGameElement* element = parking();
    ASSERT_EQ(element->mCars.size(), 4u);
    EXPECT_EQ(element->mParkingWidth, 6);
    EXPECT_FLOAT_EQ(element->mCellSize, 40.0f);
    EXPECT_TRUE(element->mCars[0].horizontal);
    EXPECT_FALSE(element->mCars[1].horizontal);
    EXPECT_TRUE(element->mCars[2].horizontal) << "\"yes\" reads as true";
    EXPECT_FALSE(element->mCars[3].horizontal) << "\"false\" reads as false";
    ASSERT_NE(element->mCars[0].node, nullptr);
    EXPECT_EQ(element->mCars[1].node, nullptr) << "a car without its node still takes its cells";
    element->update(0.0f);
    EXPECT_EQ(element->mCars[0].node->getWorldPosition(), (VX::Vector2<float>{250.0f, 230.0f}));
    EXPECT_FLOAT_EQ(element->getProgress(), 1.0f) << "no goal of its own";

    elements().clear();
    CarsGameElement* none = parking("missing_parking_xml");
    EXPECT_TRUE(none->mCars.empty());
    EXPECT_TRUE(log.contains("CarsGameElement \"configFile\" file \"missing_parking_xml\" cannot be read", "WARNING:"));
}

TEST_F(Parking, TheFirstCarOfTheMovesColourSlidesAsFarAsItCan)
{
    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> moves;
        std::vector<Cell2> places; // red, truck, blue, van
    };
    const Case cases[] = {
        {"right until the truck; only the first car of the colour", {1}, {{2, 2}, {4, 0}, {0, 5}, {5, 4}}},
        {"blocked on the right: back left as far as it can", {1, 1}, {{0, 2}, {4, 0}, {0, 5}, {5, 4}}},
        {"down to the parking's edge", {2}, {{0, 2}, {4, 3}, {0, 5}, {5, 4}}},
        {"the truck gone, red goes on to the edge", {2, 1}, {{4, 2}, {4, 3}, {0, 5}, {5, 4}}},
        {"against the edge: back up as far as it can", {4}, {{0, 2}, {4, 0}, {0, 5}, {5, 0}}},
        {"a colour without a car", {3}, {{0, 2}, {4, 0}, {0, 5}, {5, 4}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        elements().clear();
        CarsGameElement* element = parking();
        for (std::uint8_t group : c.moves)
            move(group);
        EXPECT_EQ(places(*element), c.places);
    }
}

TEST_F(Parking, BlockedBothWaysACarStaysAndCascadesMoveNothing)
{
    CarsGameElement* element = parking();
    element->mCars[3].y = 2; // the van between the truck's column and the edge, rows 2-3
    element->mCars[1].x = 5;
    element->mCars[1].y = 4; // the truck under it (rows 4-6 do not fit: 4, 5 and the edge)
    element->mCars[1].height = 2;
    element->mCars.push_back({9, 7, nullptr, 5, 0, 1, 2, false}); // a car above it
    EXPECT_FALSE(element->moveCar(element->mCars[3]));
    EXPECT_EQ(element->mCars[3].y, 2);

    move(1);
    ASSERT_EQ(element->mCars[0].x, 3) << "up to the van";
    LooseChips::destroyed(elements(), {loose.at(3.5f, 3.5f, 1)});
    EXPECT_EQ(element->mCars[0].x, 3) << "a cascade of the same move";
    move(1, false);
    EXPECT_EQ(element->mCars[0].x, 0) << "the second chip decides when the first was not destroyed";
}

TEST_F(Parking, AfterALoadTheParkingStillHearsItsChips)
{
    parking();
    const std::string saved = saveElements();
    CarsGameElement* loaded = nullptr;
    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] {
        goal = new element_test::HeldGoal();
        elements().addElement(goal);
        loaded = build<CarsGameElement>("CarsGameElement", parameter("configFile", "parking_xml"));
    }));
    EXPECT_TRUE(loaded->mTrigger->mActive);
    move(1);
    EXPECT_EQ(loaded->mCars[0].x, 2);
}

} // namespace
