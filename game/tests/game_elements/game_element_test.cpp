// The element base: level-file parameters and zones, the chip colour table and
// what an element keeps in a save.
#include "game/game_elements/core/game_element.h"

#include "game_field/scenes/scene_archive_support.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

using scene_test::loadSavedText;
using scene_test::savedText;

// EXPECT rather than ASSERT, because gtest's fatal checks only work in functions returning void.
// After a malformed text the test goes on with whatever pugixml managed to read.
pugi::xml_document parse(const char* text)
{
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(text));
    return document;
}

// "dup" names two parameters and a zone, and "ActiveArea" two zones, so one block shows both that
// the first of a name wins and that the two kinds are kept apart.
const char kBlock[] = R"(<GameElement type="AnimChipCounter" name="counter">
  <Parameter name="plain"><Value v="42"/></Parameter>
  <Parameter name="trailing"><Value v="12.75abc"/></Parameter>
  <Parameter name="blanks"><Value v="  -7 moves"/></Parameter>
  <Parameter name="noValue"><Value/></Parameter>
  <Parameter name="noChild"/>
  <Parameter name="dup"><Value v="first"/></Parameter>
  <Parameter name="dup"><Value v="second"/></Parameter>
  <Parameter><Value v="unnamed"/></Parameter>
  <Zone name="ActiveArea"><Cell x="1" y="0"/></Zone>
  <Zone name="ActiveArea"><Cell x="9" y="9"/></Zone>
  <Zone name="dup"/>
</GameElement>)";

TEST(GameElementParameters, ValuesReadAsTheirLeadingNumberOrTextAndMissingOnesAsZero)
{
    const pugi::xml_document document = parse(kBlock);
    // A node is only a handle into the document, so the document has to stay alive for as long as
    // the block is read.
    const pugi::xml_node block = document.child("GameElement");
    struct Case {
        const char* key;
        int asInt;
        float asFloat;
        const char* asText;
    };
    // The number stops at the first character that does not fit its type: "12.75abc" is 12 as an
    // int and 12.75 as a float. Leading blanks are skipped for numbers but kept in the text.
    const Case cases[] = {
        {"plain", 42, 42.0f, "42"},
        {"trailing", 12, 12.75f, "12.75abc"},
        {"blanks", -7, -7.0f, "  -7 moves"},
        {"noValue", 0, 0.0f, ""},
        {"noChild", 0, 0.0f, ""},
        {"missing", 0, 0.0f, ""},
        {"Plain", 0, 0.0f, ""},    // keys compare with their case
        {"dup", 0, 0.0f, "first"}, // the first of two wins
        {"", 0, 0.0f, "unnamed"},  // a parameter without a name answers the empty key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(IGameElement::getIntParameter(block, c.key), c.asInt);
        EXPECT_EQ(IGameElement::getFloatParameter(block, c.key), c.asFloat);
        EXPECT_EQ(IGameElement::getStringParameter(block, c.key), c.asText);
    }
    // Parameters and zones are looked up apart.
    EXPECT_FALSE(IGameElement::findParameter(block, "ActiveArea"));
    // The first zone's cell has x = 1 and the second's x = 9, so 1 proves that the earlier zone
    // answers.
    EXPECT_EQ(IGameElement::findZone(block, "ActiveArea").child("Cell").attribute("x").as_int(), 1);
    // Node handles compare by the node they point to, so this holds only if the zone "dup" is
    // found and not a parameter of that name.
    EXPECT_EQ(IGameElement::findZone(block, "dup"), block.find_child_by_attribute("Zone", "name", "dup"));
    EXPECT_FALSE(IGameElement::findZone(block, "plain"));
    // A null node answers every pugixml lookup with another null node, so a missing block reads as
    // missing zones and zero values.
    EXPECT_FALSE(IGameElement::findZone(pugi::xml_node(), "ActiveArea"));
    EXPECT_EQ(IGameElement::getIntParameter(pugi::xml_node(), "plain"), 0);
}

// An element that reads one parameter of its block, as every element class does.
class ReadingElement : public IGameElement
{
public:
    ReadingElement() : IGameElement(nullptr, nullptr) {}
    void loadParameters(const pugi::xml_node& node) override
    {
        // Copies the name at the moment of the call. Were the name set after the parameters, this
        // copy would be empty while the final name still looked right.
        nameWhenLoading = name;
        plain = getIntParameter(node, "plain");
    }
    std::string nameWhenLoading;
    // Starts at -1 because a missing parameter reads as 0: the two tell "never loaded" from
    // "loaded without a value".
    int plain = -1;
};

TEST(GameElementParameters, InitFromXmlNamesTheElementBeforeItsParametersAreRead)
{
    const pugi::xml_document document = parse(kBlock);
    ReadingElement element;
    element.initFromXml(document.child("GameElement"));
    EXPECT_EQ(element.name, "counter");
    EXPECT_EQ(element.nameWhenLoading, "counter");
    EXPECT_EQ(element.plain, 42);
    // Reading the block does not switch the element on. The three answers below are the base's
    // own, since this class overrides none of them; a progress of 1 means an element without a
    // goal does not hold the level back.
    EXPECT_FALSE(element.mActive);
    EXPECT_EQ(element.getTypeName(), "none");
    EXPECT_EQ(element.getProgress(), 1.0f);
    EXPECT_EQ(element.getStars(), 3);

    const pugi::xml_document unnamed = parse(R"(<GameElement type="x"/>)");
    // Reading a second block into the same element replaces both values: "counter" becomes empty
    // and 42 becomes 0, with nothing left over from the first.
    element.initFromXml(unnamed.child("GameElement"));
    EXPECT_EQ(element.name, "");
    EXPECT_EQ(element.plain, 0);
}

TEST(GameElementColors, ChipGroupsMapToTheirTints)
{
    const VX::Color expected[] = {
        VX::Color::fromBytes(255, 10, 10, 255),  VX::Color::fromBytes(30, 255, 30, 255),
        VX::Color::fromBytes(30, 30, 255, 255),  VX::Color::fromBytes(255, 255, 30, 255),
        VX::Color::fromBytes(255, 105, 30, 255), VX::Color::fromBytes(125, 30, 255, 255),
        VX::Color::fromBytes(1, 0, 0, 255),      VX::Color::fromBytes(1, 0, 0, 255),
    };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(IGameElement::getChipGroupColor(i), expected[i]) << "index " << i;
    // Both sides of the table, -1 and 8, answer opaque white instead of reading outside its eight
    // entries.
    EXPECT_EQ(IGameElement::getChipGroupColor(-1), VX::Color(0xFFFFFFFFu));
    EXPECT_EQ(IGameElement::getChipGroupColor(8), VX::Color(0xFFFFFFFFu));
}

// An element with a cell list of its own, saved after the base's "mActive".
class CellsElement : public IGameElement
{
public:
    CellsElement() : IGameElement(nullptr, nullptr) {}
    int save(SaveGameOutputSerializer& out) override
    {
        // The base goes first in both save and load, so "mActive" stands before the cells. Only
        // the cell list's result is returned.
        IGameElement::save(out);
        return saveCells(out, "mCells", cells);
    }
    int load(SaveGameInputSerializer& in) override
    {
        IGameElement::load(in);
        return loadCells(in, "mCells", cells);
    }
    std::vector<VX::Vector2<int>> cells;
};

TEST(GameElementSaves, AnElementWithoutMembersOfItsOwnKeepsOnlyItsActiveFlag)
{
    ReadingElement saved;
    saved.mActive = true;
    saved.name = "kept out of saves";
    const std::string text = savedText(saved);
    // The closing tag directly after the flag proves that nothing else was written. The tabs and
    // line breaks are part of the match, so a change in the writer's layout fails here too.
    EXPECT_NE(text.find("<state>\n\t\t<mActive v=\"true\" />\n\t</state>"), std::string::npos) << text;

    ReadingElement loaded;
    loadSavedText(text, loaded);
    EXPECT_TRUE(loaded.mActive);
    EXPECT_EQ(loaded.name, "");
}

TEST(GameElementSaves, CellListsComeBackAndTakeTheSavedSize)
{
    CellsElement saved;
    // A repeated cell and a negative coordinate: the list is kept as it is, neither made unique
    // nor limited to the board.
    saved.cells = {{0, 1}, {7, 10}, {7, 10}, {-1, 3}};
    const std::string text = savedText(saved);
    EXPECT_NE(text.find("<mCells size=\"4\">"), std::string::npos) << text;
    EXPECT_NE(text.find("<mCells_3 v0=\"-1\" v1=\"3\" />"), std::string::npos) << text;

    CellsElement loaded;
    // Six cells against the four saved: a load that only overwrote the front would leave two old
    // ones at the end.
    loaded.cells = {{5, 5}, {5, 5}, {5, 5}, {5, 5}, {5, 5}, {5, 5}};
    loadSavedText(text, loaded);
    EXPECT_EQ(loaded.cells, saved.cells);

    struct Case {
        const char* cellsElement;
        std::vector<VX::Vector2<int>> expected;
        int result;
    };
    // The last case asks for two cells: mCells_0 gives (3, 4), mCells_1 is not there and gives (0,
    // 0), and mCells_5 is never asked for. With a single entry held, the same size of 2 is cut to
    // 1.
    const Case cases[] = {
        {"", {{5, 5}}, 1},                                    // missing: the list stays
        {"<mCells />", {}, 0},                                // no "size": empty
        {"<mCells size=\"2\"><mCells_0 v0=\"3\" v1=\"4\" /></mCells>", {{3, 4}}, 0}, // cut to what is held
        {"<mCells size=\"2\"><mCells_0 v0=\"3\" v1=\"4\" /><mCells_5 v0=\"1\" v1=\"1\" /></mCells>",
         {{3, 4}, {0, 0}}, 0}, // an entry without its element is (0, 0)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cellsElement);
        const std::string document =
            std::string("<?xml version=\"1.0\"?>\n<root><state><mActive v=\"false\" />") + c.cellsElement +
            "</state></root>\n";
        SaveGameInputSerializer in;
        ASSERT_EQ(in.loadFromBytes(encodeSaveGameContainer(document), "element.dat"), 0);
        // Members are looked up below the current node, so the reader has to stand on "state"
        // before the list is loaded.
        in.setCurrentNode(in.findElement("state"));
        // One cell to begin with, so a list left alone (result 1) differs from one read as empty
        // (result 0).
        std::vector<VX::Vector2<int>> cells = {{5, 5}};
        EXPECT_EQ(IGameElement::loadCells(in, "mCells", cells), c.result);
        EXPECT_EQ(cells, c.expected);
    }
}

} // namespace
