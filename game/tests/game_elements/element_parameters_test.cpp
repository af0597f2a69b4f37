// The one checked reader of element parameters: every level text a kind reads as a number gives a
// number in the kind's range (or its default) with one line naming the level, the element and the
// key; a refusal leaves the element out of the level. Names a level gives (scenes, behaviours) are
// checked against what exists, with one such line for a name that does not.
#include "game/game_elements/core/element_names.h"
#include "game/game_elements/core/element_parameters.h"
#include "game/game_elements/core/game_element.h"
#include "game/game_elements/core/game_elements_manager.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"

#include "core_capture.h"
#include "game_field/field_fixture.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <array>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

struct NumberCase
{
    const char* text; // null: the key is missing
    int count;        // read as a count in -5..100, default 7
    float number;     // read as a number in -0.5..2.5, default 1.5
    const char* line; // the part of the line logged for the count; empty: nothing is logged
};

// A block holding "key" with the text (or not at all).
pugi::xml_node parameterBlock(pugi::xml_document& document, const char* text)
{
    std::string xml = "<GameElement type=\"Kind\">";
    // The text goes into the attribute unescaped, so a case must not contain quotes, angle
    // brackets or ampersands.
    if (text)
        xml += std::string("<Parameter name=\"key\"><Value v=\"") + text + "\"/></Parameter>";
    xml += "</GameElement>";
    EXPECT_TRUE(document.load_string(xml.c_str())) << xml;
    // The node is a handle into the document, so the caller has to keep the document alive as long
    // as it uses the node. The local string may go, since load_string parses a copy.
    return document.child("GameElement");
}

TEST(ElementParameters, EveryTextGivesANumberInRangeWithOneLineNamingLevelElementAndKey)
{
    // The array size must match the rows: a spare slot would be zeroed and leave line null, which
    // the loop dereferences. Missing and empty texts give the default silently. Leading blanks, a
    // plus sign and trailing letters are tolerated, and a count drops its fraction, so "1.75"
    // reads as 1. A number too large to hold, such as 1e999, still goes to the nearer bound, while
    // nan and infinity give the default.
    const std::array<NumberCase, 13> cases = {{
        {nullptr, 7, 1.5f, ""},
        {"", 7, 1.5f, ""},
        {"12", 12, 2.5f, ""},
        {" +12xyz", 12, 2.5f, ""},
        {"1.75", 1, 1.75f, ""},
        {"2147483647", 100, 2.5f, "WARNING: level_a_xml: Kind \"key\" = 2147483647 is out of range -5..100; 100 is used"},
        {"-2147483648", -5, -0.5f, "\"key\" = -2147483648 is out of range -5..100; -5 is used"},
        {"1e11", 100, 2.5f, "= 1e11 is out of range"},
        {"1e999", 100, 2.5f, "= 1e999 is out of range"},
        {"-1e999", -5, -0.5f, "= -1e999 is out of range"},
        {"nan", 7, 1.5f, "WARNING: level_a_xml: Kind \"key\" = nan is not a number; 7 is used"},
        {"-inf", 7, 1.5f, "= -inf is not a number"},
        {"(a, b)", 7, 1.5f, "= (a, b) is not a number"},
    }};
    for (const NumberCase& c : cases)
    {
        SCOPED_TRACE(c.text ? c.text : "(missing)");
        // Made anew for each text, so the lines counted below belong to this case alone.
        VX::test::ScopedLogCapture log;
        // Supplies the level and element names that the logged lines carry, so it has to be alive
        // while the parameters are read.
        ElementParameters::Scope scope("level_a_xml", "Kind", 9, 9);
        pugi::xml_document document;
        const pugi::xml_node block = parameterBlock(document, c.text);
        EXPECT_EQ(ElementParameters::count(block, "key", 7, -5, 100), c.count);
        // Taken between the two reads because the second may log a line of its own: "12" fits the
        // count's range but lies above the number's 2.5.
        const std::size_t countLines = log.lines().size();
        EXPECT_EQ(ElementParameters::number(block, "key", 1.5f, -0.5f, 2.5f), c.number);
        if (*c.line)
        {
            ASSERT_EQ(countLines, 1u);
            EXPECT_NE(log.lines()[0].find(c.line), std::string::npos) << log.lines()[0];
        }
        else
        {
            // The streamed part is evaluated only when the check fails, and then there is a line
            // to show, so indexing an empty list does not happen.
            EXPECT_EQ(countLines, 0u) << log.lines()[0];
        }
        // Replacing a bad number by a bound or the default does not refuse the element.
        EXPECT_FALSE(scope.refused());
    }
}

TEST(ElementParameters, ConversionsAndCellsStayInsideTheirRanges)
{
    VX::test::ScopedLogCapture log;
    // The bounds have to be applied before the cast, since converting a float outside the range of
    // int is undefined in C++. NaN compares false with everything and is given the low bound, here
    // 4, and 2.9 is cut to 2.
    EXPECT_EQ(ElementParameters::toInt(1e30f, 0, 32), 32);
    EXPECT_EQ(ElementParameters::toInt(-1e30f, -3, 32), -3);
    EXPECT_EQ(ElementParameters::toInt(std::numeric_limits<float>::quiet_NaN(), 4, 32), 4);
    EXPECT_EQ(ElementParameters::toInt(2.9f, 0, 32), 2);

    ElementParameters::Scope scope("level_b_xml", "Zones", 9, 7);
    // Columns count from 0 and rows from 1, so on this 9 x 7 field the corners are (0, 1) and (8,
    // 7). That is why (0, 0) is refused below although (0, 1) is accepted.
    EXPECT_TRUE(ElementParameters::cellOnField("cell", 0, 1));
    EXPECT_TRUE(ElementParameters::cellOnField("cell", 8, 7));
    EXPECT_EQ(log.lines().size(), 0u);
    // One step past the right, top and bottom edges, then a negative column with the largest int
    // as row; each refusal logs one line.
    for (const auto& [x, y] : std::array<std::pair<int, int>, 4>{{{9, 1}, {0, 0}, {0, 8}, {-1, 2147483647}}})
        EXPECT_FALSE(ElementParameters::cellOnField("cell", x, y)) << x << ", " << y;
    ASSERT_EQ(log.lines().size(), 4u);
    EXPECT_EQ(log.lines()[0], "WARNING: level_b_xml: Zones \"cell\" cell (9, 1) lies outside the 9 x 7 field; it is left out");
}

// A block of several keys, each with its text.
pugi::xml_node keysBlock(pugi::xml_document& document, const std::vector<std::pair<const char*, const char*>>& keys)
{
    std::string xml = "<GameElement type=\"Kind\">";
    for (const auto& [key, text] : keys)
        xml += std::string("<Parameter name=\"") + key + "\"><Value v=\"" + text + "\"/></Parameter>";
    xml += "</GameElement>";
    EXPECT_TRUE(document.load_string(xml.c_str())) << xml;
    return document.child("GameElement");
}

TEST(ElementParameters, SharedRangesBoundAlikeKeysAlikeWhateverKindReadsThem)
{
    VX::test::ScopedLogCapture log;
    ElementParameters::Scope scope("level_c_xml", "Kind", 9, 9);
    pugi::xml_document document;
    // Texts that fit their range, such as PosY, TailsG and TailsA, are mixed with ones that do
    // not, so the list of lines at the end also shows that good values log nothing.
    const pugi::xml_node block = keysBlock(document, {{"hits", "-3"},
                                                      {"delay", "1e30"},
                                                      {"on", "7"},
                                                      {"off", "-7"},
                                                      {"flat", "nan"},
                                                      {"PosX", "1e10"},
                                                      {"PosY", "12.5"},
                                                      {"TailsR", "2"},
                                                      {"TailsG", "0.5"},
                                                      {"TailsB", "-1"},
                                                      {"TailsA", "1"}});
    EXPECT_EQ(ElementParameters::count(block, "hits", ElementParameters::kTally), 0);
    EXPECT_EQ(ElementParameters::number(block, "delay", ElementParameters::kSeconds), 86400.0f);
    // The last argument replaces the default for a missing key, and no line is logged for it.
    EXPECT_EQ(ElementParameters::count(block, "missing", ElementParameters::kTally, 5), 5);
    // A flag is read as a count in -1..1 and is on only when the result is positive: 7 becomes 1
    // and is on, -7 becomes -1 and is off, and nan takes the default 0 and is off.
    EXPECT_TRUE(ElementParameters::flag(block, "on"));
    EXPECT_FALSE(ElementParameters::flag(block, "off"));
    EXPECT_FALSE(ElementParameters::flag(block, "flat"));
    EXPECT_FALSE(ElementParameters::flag(block, "missing"));
    // Each coordinate is bounded by itself: PosX is cut to the limit while PosY keeps its 12.5.
    const VX::Vector2<float> at = ElementParameters::point(block, "PosX", "PosY");
    EXPECT_EQ(at.x, float(ElementParameters::kMaxScreenPoint));
    EXPECT_EQ(at.y, 12.5f);
    // The prefix is completed with R, G, B and A, and each part is held to 0..1, so 2, 0.5, -1 and
    // 1 become 1, 0.5, 0 and 1.
    EXPECT_EQ(ElementParameters::tint(block, "Tails").argb, VX::Color(1.0f, 0.5f, 0.0f, 1.0f).argb);
    // The whole list is compared, so the order of the reads above matters as well: moving one of
    // them means moving its line here.
    const std::vector<std::string> expected = {
        "WARNING: level_c_xml: Kind \"hits\" = -3 is out of range 0..100000; 0 is used",
        "WARNING: level_c_xml: Kind \"delay\" = 1e30 is out of range 0..86400; 86400 is used",
        "WARNING: level_c_xml: Kind \"on\" = 7 is out of range -1..1; 1 is used",
        "WARNING: level_c_xml: Kind \"off\" = -7 is out of range -1..1; -1 is used",
        "WARNING: level_c_xml: Kind \"flat\" = nan is not a number; 0 is used",
        "WARNING: level_c_xml: Kind \"PosX\" = 1e10 is out of range -100000..100000; 100000 is used",
        "WARNING: level_c_xml: Kind \"TailsR\" = 2 is out of range 0..1; 1 is used",
        "WARNING: level_c_xml: Kind \"TailsB\" = -1 is out of range 0..1; 0 is used",
    };
    EXPECT_EQ(log.lines(), expected);
}

TEST(ElementParameters, AnUnknownSceneMarkerOrBehaviourIsSaidOnceAndTheElementGoesOnWithout)
{
    fieldtest::FieldData data;
    data.add("known_xml", "<Scene><Object type=\"Node\" name=\"root\"><Parameters X=\"0\" Y=\"0\" Z=\"0\" angle=\"0\" "
                          "scaleX=\"1\" scaleY=\"1\" R=\"1\" G=\"1\" B=\"1\" A=\"1\" Enable=\"1\"/></Object></Scene>");
    data.start();
    // Opened after the data has started, so that only lines from the reads below are counted.
    VX::test::ScopedLogCapture log;
    ElementParameters::Scope scope("level_d_xml", "Kind", 9, 9);
    // The caller owns the scene it gets back, hence the unique_ptr; the markers below are looked
    // up on this same node.
    std::unique_ptr<AE::ISceneNode> known(ElementParameters::scene("sceneName", "known_xml"));
    EXPECT_NE(known, nullptr);
    // An empty name means that no scene was asked for: the result is null as for an unknown name,
    // but without a line.
    EXPECT_EQ(ElementParameters::scene("sceneName", ""), nullptr);
    EXPECT_TRUE(ElementParameters::knownScene("blockName", "known_xml"));
    EXPECT_EQ(log.lines().size(), 0u) << log.lines()[0];
    EXPECT_EQ(ElementParameters::scene("sceneName", "unknown_xml"), nullptr);
    EXPECT_FALSE(ElementParameters::knownScene("blockName", "unknown_xml"));
    EXPECT_EQ(ElementParameters::behaviour("behaviorName", "Bottle"), 20);
    // Empty, "Plain" and the misspelt "Botle" all give 0, so the value cannot tell them apart;
    // just the misspelling is logged.
    EXPECT_EQ(ElementParameters::behaviour("behaviorName", ""), 0);
    EXPECT_EQ(ElementParameters::behaviour("behaviorName", "Plain"), 0);
    EXPECT_EQ(ElementParameters::behaviour("behaviorName", "Botle"), 0);
    // Has neither manager nor owner, so resolving a name must cope without them. The unknown scene
    // is logged without a key, because resolveSceneNode is handed only the name, and the path into
    // the back scene gives null with no line.
    IGameElement element(nullptr, nullptr);
    bool owned = false;
    EXPECT_EQ(element.resolveSceneNode("unknown_xml", owned), nullptr);
    EXPECT_EQ(element.resolveSceneNode("@back/node", owned), nullptr) << "no back scene: the mode shows none";
    // A marker: found, none asked for (no node, no name), or missing from its node.
    known->addMarker(new AE::Marker("appear"));
    EXPECT_NE(ElementParameters::marker("appearAnim", known.get(), "appear"), nullptr);
    EXPECT_EQ(ElementParameters::marker("appearAnim", nullptr, "appear"), nullptr);
    EXPECT_EQ(ElementParameters::marker("appearAnim", known.get(), ""), nullptr);
    EXPECT_EQ(ElementParameters::marker("appearAnim", known.get(), "apear"), nullptr);
    // One line for each name that was given but not found, in the order of the calls. The empty
    // names, the null node and the back scene path add none.
    const std::vector<std::string> expected = {
        "WARNING: level_d_xml: Kind \"sceneName\" = \"unknown_xml\" names no scene; nothing is shown",
        "WARNING: level_d_xml: Kind \"blockName\" = \"unknown_xml\" names no scene; nothing is shown",
        "WARNING: level_d_xml: Kind \"behaviorName\" = \"Botle\" is not a chip behaviour; the plain behaviour is used",
        "WARNING: level_d_xml: Kind \"unknown_xml\" names no scene; nothing is shown",
        "WARNING: level_d_xml: Kind \"appearAnim\" = \"apear\" names no marker of the node 'default'; it does not play",
    };
    EXPECT_EQ(log.lines(), expected);
}

// A kind that refuses its block, as a missing sprite makes the fires do.
class RefusingKind : public IGameElement
{
public:
    using IGameElement::IGameElement;
    // Returns nothing to the caller, so a refusal has to reach the manager by another way than the
    // result of this method.
    void loadParameters(const pugi::xml_node& node) override { ElementParameters::requireSprite(node, "sprite", "table"); }
    std::string getTypeName() const override { return "RefusingKind"; }
};

TEST(ElementParameters, ARefusedElementIsLoggedOnceAndLeftOutOfTheLevel)
{
    fieldtest::FieldData data;
    data.add("ribbon_sprites_lua", "ribbon = { Pos = { 0, 0 } }");
    data.start();
    VX::test::ScopedLogCapture log;
    VX::test::ScopedFatalCapture fatal;
    // The lambda captures nothing, so it can serve as a plain function pointer in a constexpr
    // table. The cast gives it the base class as return type, which that pointer needs to match.
    static constexpr GameElementType kTypes[] = {{"Refusing", [](GameElementsManager* manager, ElementHost* owner) {
                                                      return static_cast<IGameElement*>(new RefusingKind(manager, owner));
                                                  }}};
    pugi::xml_document document;
    // The first element names a table that exists, the second a sprite file that does not, and the
    // third has no parameters at all. Just the first may end up in the manager, and the other two
    // fail with different messages.
    ASSERT_TRUE(document.load_string(R"(<GameElements>
        <GameElement type="Refusing" name="kept"><Parameter name="sprite"><Value v="ribbon_sprites_lua"/></Parameter>
            <Parameter name="table"><Value v="ribbon"/></Parameter></GameElement>
        <GameElement type="Refusing" name="gone"><Parameter name="sprite"><Value v="no_such_sprites"/></Parameter>
            <Parameter name="table"><Value v="ribbon"/></Parameter></GameElement>
        <GameElement type="Refusing" name="bare"/>
        </GameElements>)"));
    GameElementsManager manager(nullptr);
    manager.createElements(document.child("GameElements"), kTypes);
    ASSERT_EQ(manager.elements().size(), 1u);
    EXPECT_EQ(manager.elements()[0]->name, "kept");
    const auto lines = log.lines();
    int errors = 0;
    // Searching backwards from position 0 can match only at the start of the line, so this counts
    // lines that begin with ERROR and not those that merely contain the word. Each match adds 1.
    for (const std::string& line : lines)
        errors += line.rfind("ERROR", 0) == 0;
    EXPECT_EQ(errors, 2);
    EXPECT_TRUE(log.contains("Refusing \"sprite\" no sprite \"ribbon\" in \"no_such_sprites\"; the level cannot be played", "ERROR"));
    EXPECT_TRUE(log.contains("Refusing \"sprite\" names no sprite", "ERROR"));
}

} // namespace
