/*
 * Loads one XML document through XmlDataReader and asks for its values by element name. The
 * getters look below a current node, which enterNode(), leaveNode() and the list cursor move
 * about, so the order of these calls decides what is found. They return whether the element exists
 * and write a default when it doesn't. The last tests cover files that can't be loaded and the
 * return of the document's memory to the buddy allocator.
 */
#include "core/xml_data_reader.h"

#include "core/engine_allocators.h"

#include "data_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class XmlDataReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The allocators must be set up before the first load, because the reader takes its
        // document memory from the buddy allocator.
        allocators.init();
        env.root.write("filelist.lua", "directories = { pc = { {'/list.lua'} } }");
        env.root.write("list.lua", R"(name = "default"
            filelist = { {name = "doc_xml", filename = "/doc.xml"}, {name = "bad_xml", filename = "/bad.xml"},
                         {name = "empty_xml", filename = "/empty.xml"}, {name = "big_xml", filename = "/big.xml"} })");
        env.root.write("doc.xml", R"(<?xml version="1.0"?>
<root>
  <name v="Tarnhex"/>
  <novalue/>
  <yes v="Yes"/> <no v="no"/> <zero v="0"/> <two v="2"/> <tee v="t"/>
  <count v=" -42abc"/> <huge v="99999999999"/> <neg v="-1"/>
  <speed v="2.5e1"/>
  <pos v0="1.5" v1="-2"/> <half v0="3"/>
  <box v0="10" v1="20" v2="30" v3="40"/>
  <tint r="300" g="2" b="3" a="4"/> <opaque r="1" g="2" b="3"/>
  <group><inner v="deep"/></group>
  <list><v0 n="a"/><v1 n="b"/><v3 n="d"/></list>
  <emptyList/>
</root>)");
        env.root.write("bad.xml", "<root><unclosed></root>");
        env.root.write("empty.xml", "");
        env.start();
        env.fs().loadDirectory("pc");
        // A failed ASSERT in SetUp keeps the test body from running, so the tests may rely on a
        // loaded document.
        ASSERT_TRUE(reader.load("default", "doc_xml"));
    }

    // Declared first and therefore destroyed last: the reader below still has a block to give back
    // when it goes away.
    VX::EngineAllocators allocators;
    VX::test::DataEnvironment env;
    VX::XmlDataReader reader;
};

TEST_F(XmlDataReaderTest, ScalarGetters)
{
    std::string text = "x";
    EXPECT_TRUE(reader.getString("name", &text));
    EXPECT_EQ(text, "Tarnhex");
    // The element without "v" still reports true.
    EXPECT_TRUE(reader.getString("novalue", &text));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(reader.getString("absent", &text));
    EXPECT_EQ(text, "");
    // A null output is refused with false, even though the element exists.
    EXPECT_FALSE(reader.getString("name", nullptr));

    struct BoolCase { const char* key; bool value; bool found; };
    const BoolCase bools[] = {{"yes", true, true}, {"tee", true, true}, {"no", false, true}, {"zero", false, true},
                              {"two", false, true}, {"novalue", false, true}, {"absent", false, false}};
    for (const BoolCase& c : bools)
    {
        // Starts with the opposite of the expected value, so a getter that fails to write its
        // output is caught, also for the absent key.
        bool b = !c.value;
        EXPECT_EQ(reader.getBool(c.key, &b), c.found) << c.key;
        EXPECT_EQ(b, c.value) << c.key;
    }

    std::int32_t i = 7;
    EXPECT_TRUE(reader.getInt("count", &i));
    // The text is " -42abc": leading space is skipped and parsing stops at the first character
    // that isn't a digit.
    EXPECT_EQ(i, -42);
    EXPECT_TRUE(reader.getInt("novalue", &i));
    EXPECT_EQ(i, 0);
    std::uint32_t u = 7;
    EXPECT_TRUE(reader.getUnsigned("huge", &u));
    // 99999999999 is limited to the largest signed 32-bit value, not to the unsigned maximum.
    EXPECT_EQ(u, 2147483647u);
    EXPECT_FALSE(reader.getUnsigned("absent", &u));
    EXPECT_EQ(u, 0u);
    float f = 0;
    EXPECT_TRUE(reader.getFloat("speed", &f));
    EXPECT_FLOAT_EQ(f, 25.0f);
}

TEST_F(XmlDataReaderTest, StructuredGetters)
{
    VX::Vector2<float> v;
    EXPECT_TRUE(reader.getVector2("pos", &v));
    EXPECT_EQ(v, VX::Vector2<float>(1.5f, -2.0f));
    EXPECT_TRUE(reader.getVector2("half", &v));
    // v still holds -2 in its second part from the read before; the absent v1 must overwrite it
    // with 0.
    EXPECT_EQ(v, VX::Vector2<float>(3.0f, 0.0f));
    EXPECT_FALSE(reader.getVector2("absent", &v));
    EXPECT_EQ(v, VX::Vector2<float>(0.0f, 0.0f));

    VX::Rect r;
    EXPECT_TRUE(reader.getRect("box", &r));  // v0 top, v1 left, v2 bottom, v3 right
    // The attributes come as 10, 20, 30, 40 with the vertical value first in each pair, while Rect
    // takes left, top, right, bottom: hence 20, 10, 40, 30.
    EXPECT_EQ(r, VX::Rect(20, 10, 40, 30));

    VX::Color c;
    EXPECT_TRUE(reader.getColor("tint", &c));
    EXPECT_EQ(c, VX::Color::fromBytes(44, 2, 3, 4));
    EXPECT_TRUE(reader.getColor("opaque", &c));
    // An element without the attribute a gets alpha 0, so its colour is fully transparent.
    EXPECT_EQ(c.a(), 0);
    EXPECT_FALSE(reader.getColor("absent", &c));
    // An absent colour becomes opaque white, unlike the numeric getters, which fall back to 0.
    EXPECT_EQ(c.argb, 0xFFFFFFFFu);
}

TEST_F(XmlDataReaderTest, NodesAndListCursor)
{
    reader.enterNode("group");
    std::string text;
    EXPECT_TRUE(reader.getString("inner", &text));
    EXPECT_EQ(text, "deep");
    reader.leaveNode();
    // Entering an element that doesn't exist makes the current node empty. leaveNode() finds no
    // parent from there, so the only way back to the root is loading again.
    reader.enterNode("nothing");
    EXPECT_FALSE(reader.getString("name", &text));
    reader.leaveNode();
    EXPECT_FALSE(reader.getString("name", &text));  // empty stays empty
    ASSERT_TRUE(reader.load("default", "doc_xml"));

    reader.enterNode("list");
    const pugi::xml_node list = reader.getCurrentNode();
    std::vector<std::string> items;
    // The cursor makes v0 current when it is built, and next() moves on to v1. There is no v2, so
    // the loop ends there and v3 is skipped.
    for (VX::XmlDataReaderCursor it(reader); it != reader.endCursor(); it.next())
    {
        // A lookup that fails must not move the current node; the attribute read on the next line
        // depends on it.
        reader.getString("missing", &text);
        items.push_back(reader.getCurrentNode().attribute("n").value());
    }
    EXPECT_EQ(items, (std::vector<std::string>{"a", "b"}));  // v3 after a gap is not reached
    EXPECT_EQ(reader.getCurrentNode(), list);

    {
        // This cursor is destroyed while it stands on v1, so its destructor has to restore the
        // list element.
        VX::XmlDataReaderCursor it(reader);
        EXPECT_EQ(it.index(), 0);
        it.next();
        EXPECT_EQ(it.index(), 1);
    }  // left early: the list element is current again
    EXPECT_EQ(reader.getCurrentNode(), list);
    reader.leaveNode();

    reader.enterNode("emptyList");
    const pugi::xml_node empty = reader.getCurrentNode();
    VX::XmlDataReaderCursor none(reader);
    EXPECT_TRUE(none == reader.endCursor());
    // With no v0 to enter, the cursor equals the end at once and leaves the list element current
    // while it still exists.
    EXPECT_EQ(reader.getCurrentNode(), empty);
}

TEST_F(XmlDataReaderTest, LoadFailures)
{
    VX::XmlDataReader other;
    // A name that isn't in the file list is an ordinary failure, reported by the return value and
    // not as a fatal error.
    EXPECT_FALSE(other.load("default", "missing_xml"));
    EXPECT_FALSE(other.getCurrentNode());
    EXPECT_TRUE(other.load("default", "empty_xml"));  // no element: no root
    EXPECT_FALSE(other.getCurrentNode());
    {
        VX::test::ScopedFatalCapture fatal;
        EXPECT_THROW(other.load("default", "bad_xml"), VX::test::FatalError);
    }
    EXPECT_TRUE(env.log.contains("Failed to parse XML file: bad_xml"));
    EXPECT_TRUE(env.log.contains("Error description: "));
    // A document larger than the buddy allocator's arena is fatal too.
    env.root.write("big.xml", "<root>" + std::string(3 * 1024 * 1024, ' ') + "</root>");
    // The earlier capture ended with its block, so the second fatal error needs one of its own.
    VX::test::ScopedFatalCapture fatal;
    EXPECT_THROW(other.load("default", "big_xml"), VX::test::FatalError);
}

TEST_F(XmlDataReaderTest, BlocksGoBackToTheAllocator)
{
    VX::BuddyAllocator* buddy = allocators.getBuddyAllocator();
    // The fixture's own reader already has a document loaded, so usage is compared with this
    // starting value and not with 0.
    const std::uint32_t before = buddy->getInUse();
    {
        VX::XmlDataReader a;
        ASSERT_TRUE(a.load("default", "doc_xml"));
        // If the second load kept the first block, the final comparison would find more memory in
        // use than before.
        ASSERT_TRUE(a.load("default", "doc_xml"));  // reloading frees the old block first
        EXPECT_GT(buddy->getInUse(), before);
    }
    EXPECT_EQ(buddy->getInUse(), before);
}

}  // namespace
