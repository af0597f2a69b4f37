// Sprite sheets: the shared cache of parsed XML sheets, the Lua fallback, frame rectangles from
// both forms, and copies of sheet sprites.
#include "animationeditor/scene_loader.h"
#include "animationeditor/sprite_scene_node.h"
#include "animationeditor/sprite_xml_cache.h"
#include "core/xml_data_reader.h"
#include "scene_fixture.h"
#include "scene_test_helpers.h"

#include <gtest/gtest.h>

namespace AE {
namespace {

// "gem" has three frames in both forms; "lua_only" exists only in the Lua script.
const char kXmlSheet[] = R"(<root>
  <gem><Image0 v="sheet_image"/><SrcRect0 v0="0" v1="0" v2="8" v3="8"/>
    <Animation><Frames>
      <v0><SrcRect0 v0="0" v1="0" v2="8" v3="8"/><duration v="0.1"/></v0>
      <v1><SrcRect0 v0="0" v1="8" v2="8" v3="16"/><duration v="0.1"/></v1>
      <v3><SrcRect0 v0="0" v1="24" v2="8" v3="32"/><duration v="0.1"/></v3>
    </Frames></Animation></gem>
  <plain><Image0 v="sheet_image"/><SrcRect0 v0="8" v1="0" v2="16" v3="8"/></plain>
</root>)";

// The rectangles differ on purpose from the XML sheet's, so a test can tell which form a sprite
// came from: frame 0 of "gem" is { 16, 0, 24, 8 } here and 0, 0, 8, 8 there. The third frame has a
// duration and no rectangle, to show what such a frame turns into.
const char kLuaSheet[] = R"(gem = { Image0 = "sheet_image", SrcRect0 = { 0, 0, 8, 8 },
  Animation = { Frames = { { SrcRect0 = { 16, 0, 24, 8 }, duration = 0.1 }, { SrcRect0 = { 0, 8, 8, 16 } },
                           { duration = 0.2 } } } }
lua_only = { Image0 = "sheet_image", SrcRect0 = { 24, 8, 32, 16 },
  Animation = { Frames = { { SrcRect0 = { 0, 0, 4, 4 } } } } }
)";

// Registers one sheet in both forms, under the names the lookup expects: "gems_sprites" for Lua
// and "gems_sxml" for XML. Format 1 is in force for the whole test, which makes the XML sheet the
// first choice.
class SpriteSheets : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The cache outlives a test, so entries left by an earlier one would spoil the size
        // checks.
        clearSpriteXmlCache();
        env.addPlainTexture("sheet_image", 0xFF808080, 32, 16);
        env.add("gems_sprites", "sheets/gems.lua", kLuaSheet);
        env.add("gems_sxml", "sheets/gems.xml", kXmlSheet);
    }
    std::unique_ptr<SpriteSceneNode> sheetNode(const std::string& table)
    {
        auto node = std::make_unique<SpriteSceneNode>();
        SpriteSceneNode::setSpriteFromTable(table, "gems_sprites", node.get());
        // Frames are asked for only once a picture is found, so a node for an unknown table comes
        // back with neither, and the caller checks getSprite() itself.
        if (node->getSprite())
            SpriteSceneNode::loadFrames(node.get(), table, SpriteSceneNode::FrameRange{0, 0, 1});
        return node;
    }
    std::size_t cacheLines() const
    {
        std::size_t n = 0;
        // rfind with position 0 can match only at the start of the line, so this counts lines that
        // begin with the prefix; each comparison adds 0 or 1.
        for (const std::string& line : env.log.lines())
            n += line.rfind(">>> XML Cache", 0) == 0;
        return n;
    }

    test::SceneFiles env;
    test::ScopedSceneFormat format{1};
};

TEST_F(SpriteSheets, TwoNodesOnOneSheetShareOneEntry)
{
    auto first = sheetNode("gem");
    auto second = sheetNode("plain");
    EXPECT_EQ(getSpriteXmlCacheSize(), 1u);
    EXPECT_EQ(cacheLines(), 1u);
    EXPECT_TRUE(env.log.contains(">>> XML Cache default: gems_sprites (0)"));
    ASSERT_NE(second->getSprite(), nullptr);
    // The XML numbers are stored as v0 to v3 and arrive with each pair swapped: 8, 0, 16, 8
    // becomes Rect(0, 8, 8, 16). The Lua sheet's numbers keep their order, as the Lua tests below
    // show.
    EXPECT_EQ(second->getSrcRect(), VX::Rect(0, 8, 8, 16));
    EXPECT_EQ(second->getFileName(), "gems_sprites");
    EXPECT_EQ(second->getTableName(), "plain");
}

// The sheet names its frames v0, v1 and v3. Loading counts up from v0 and ends at the absent v2,
// so v3 is not reached and two frames remain.
TEST_F(SpriteSheets, FramesStopAtTheFirstMissingNumber)
{
    auto node = sheetNode("gem");
    ASSERT_EQ(node->getFrameCount(), 2u);
    EXPECT_EQ(node->getFrameRect(1), VX::Rect(8, 0, 16, 8));
    EXPECT_EQ(node->getFrameList(), (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(node->getSrcRect(), VX::Rect(0, 0, 8, 8));
}

// An entry in use is not handed out twice: the second acquire, made while the first is held,
// parses a second entry. Clearing then drops the released one and keeps the held one.
TEST_F(SpriteSheets, HeldEntriesAreNeitherSharedNorCleared)
{
    VX::XmlDataReader* first = acquireSpriteXml("gems_sprites", "default");
    VX::XmlDataReader* second = acquireSpriteXml("gems_sprites", "default");
    EXPECT_NE(first, second);
    EXPECT_EQ(getSpriteXmlCacheSize(), 2u);
    releaseSpriteXml(second);
    clearSpriteXmlCache();
    EXPECT_EQ(getSpriteXmlCacheSize(), 1u);
    // The held document is still there to read.
    EXPECT_TRUE(first->getCurrentNode().child("gem"));
    releaseSpriteXml(first);
    // A repeated release must change nothing: the entry can still be acquired, comes back as the
    // same pointer, and is free to be cleared after one more release.
    releaseSpriteXml(first);
    EXPECT_EQ(acquireSpriteXml("gems_sprites", "default"), first);
    releaseSpriteXml(first);
    clearSpriteXmlCache();
    EXPECT_EQ(getSpriteXmlCacheSize(), 0u);
}

TEST_F(SpriteSheets, ASpriteMissingFromTheXmlSheetComesFromTheLuaOneWithoutFrames)
{
    auto node = sheetNode("lua_only");
    ASSERT_NE(node->getSprite(), nullptr);
    EXPECT_EQ(node->getSrcRect(), VX::Rect(24, 8, 32, 16));
    // The Lua script does give "lua_only" a frame, yet none is loaded: the fallback supplies the
    // picture and its rectangle only.
    EXPECT_EQ(node->getFrameCount(), 0u);

    auto missing = sheetNode("nowhere");
    EXPECT_EQ(missing->getSprite(), nullptr);
    EXPECT_TRUE(env.log.contains("Failed to load sprite gems_sprites nowhere", "ERROR:"));
}

TEST_F(SpriteSheets, TheOldFormatReadsTheLuaSheetAndItsFrames)
{
    // Overrides the fixture's format 1 until the end of this test. The XML sheet is then left
    // alone, which the empty cache confirms.
    test::ScopedSceneFormat old(0);
    auto node = sheetNode("gem");
    ASSERT_NE(node->getSprite(), nullptr);
    EXPECT_EQ(getSpriteXmlCacheSize(), 0u);
    ASSERT_EQ(node->getFrameCount(), 3u);
    EXPECT_EQ(node->getFrameRect(0), VX::Rect(16, 0, 24, 8));
    // The third Lua frame has no rectangle but still counts, and holds an empty one.
    EXPECT_EQ(node->getFrameRect(2), VX::Rect());
}

TEST_F(SpriteSheets, SheetNamesWithoutTheSpritesSuffixGetTheXmlSuffixWhole)
{
    EXPECT_EQ(spriteXmlResourceName("gems_sprites"), "gems_sxml");
    // The name is cut at the first "_sprites", not the last, and everything after it is lost.
    EXPECT_EQ(spriteXmlResourceName("a_sprites_b_sprites"), "a_sxml");
    EXPECT_EQ(spriteXmlResourceName("gems"), "gems_sxml");
    env.add("bare_sxml", "sheets/bare.xml", kXmlSheet);
    auto node = std::make_unique<SpriteSceneNode>();
    // No Lua sheet is registered as "bare", so the picture can come only from "bare_sxml".
    SpriteSceneNode::setSpriteFromTable("plain", "bare", node.get());
    EXPECT_NE(node->getSprite(), nullptr);
}

TEST_F(SpriteSheets, ACopyOfASheetSpriteKeepsItsPictureAndFrames)
{
    auto node = sheetNode("gem");
    node->setFrameIndex(1);
    // clone hands back a raw pointer that the caller owns.
    std::unique_ptr<ISceneNode> copy(node->clone(nullptr));
    auto* sprite = dynamic_cast<SpriteSceneNode*>(copy.get());
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->getSprite(), nullptr);
    EXPECT_EQ(sprite->getSize(), VX::Vector2<float>(8.0f, 8.0f));
    EXPECT_EQ(sprite->getFrameCount(), 2u);
    // Frame 1 differs from the sheet's base rectangle, so reaching it shows that the copy has the
    // frame rectangles and not just their count.
    sprite->setFrameIndex(1);
    sprite->update(0.0f);
    EXPECT_EQ(sprite->getSrcRect(), VX::Rect(8, 0, 16, 8));
}

} // namespace
} // namespace AE
