// Text scene nodes on the recording device: characters revealed by the limit, presets, the cached
// localized lookup, sizes, copies, the stream and the loader's text Objects.
#include "../render/reference_image.h"
#include "../render/render_fixture.h"
#include "animationeditor/binary_stream.h"
#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_format.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/text_scene_node.h"
#include "scene_test_helpers.h"
#include "font_fixture.h"
#include "render/fast_sprite.h"
#include "render/sprite_manager.h"
#include "text/text_manager.h"
#include "text/ui_font.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace AE {
namespace {

// The tests compare these values with a node's own; the colour is given in bytes, 0 to 255.
const char kPresets[] = R"(wide = { xcoeff = 0.5, halign = 2, wordWrap = 1, color = { 255, 0, 0, 255 } }
)";

// Both tables have the same key, with texts of two and four characters, so the number of glyphs
// drawn tells which table was used.
const char kStrings[] = R"(<?xml version="1.0" encoding="utf-8"?>
<root><e><text>GREETING</text><translate>ab</translate></e></root>)";
const char kOtherStrings[] = R"(<?xml version="1.0" encoding="utf-8"?>
<root><e><text>GREETING</text><translate>abab</translate></e></root>)";

// Sets up fonts, a recording render device, sprites and texts, so that a test can draw a node and
// count the glyph quads that reach the device. The members depend on each other, hence the fixed
// order in SetUp and TearDown.
class TextNode : public VX::test::FontFixture {
protected:
    void SetUp() override
    {
        FontFixture::SetUp();
        env = std::make_unique<VX::test::RenderEnvironment>(1024, 768, 1024, 768, 21);
        env->render->init();
        fastSprites = std::make_unique<VX::SpriteManager<VX::FastSprite>>();
        // The font pages are plain opaque white images. Only the number of quads matters to these
        // tests, not the pixels. Each is written as a PNG, read back as bytes and registered under
        // the font's texture name.
        for (const auto& [name, w, h] : {std::tuple{"test_font_image", 64u, 32u}, {"test_font_big_image", 128u, 64u}}) {
            const std::string path = (mRoot / (std::string(name) + ".png")).string();
            VX::test::writeArgbPng(path, std::vector<uint32_t>(std::size_t(w) * h, 0xFFFFFFFF), w, h);
            std::ifstream in(path, std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            addFile(name, bytes.str());
        }
        addFile("font_presets_lua", kPresets);
        // Registered empty to make the name known; the loader test writes its scene into the file
        // behind it.
        addFile("scene_xml", "");
        start();
        texts = std::make_unique<VX::TextManager>();
        // The size leaves out the terminating zero of the array, which is not part of the XML.
        texts->loadStrings(kStrings, sizeof kStrings - 1);
        // Held for the whole test, so that its texture, once on the device, stays there.
        heldFont = mFonts->getFont("test_font_fnt");
        // Draws once and throws the count away, so the font's texture has been through its first
        // use before a test starts counting.
        auto warmUp = makeNode(u"a");
        glyphs(*warmUp);
    }
    // Takes things down in roughly the reverse of SetUp: the texts and fonts go while the sprite
    // manager and render environment still exist, and the base fixture goes last.
    void TearDown() override
    {
        texts.reset();
        mFonts.reset();
        fastSprites.reset();
        env.reset();
        FontFixture::TearDown();
    }

    std::unique_ptr<TextSceneNode> makeNode(const char16_t* text)
    {
        // White and updated once with no time passing, so the node is ready to draw and its
        // animation has not moved.
        auto node = std::make_unique<TextSceneNode>("test_font_fnt", text);
        node->setColor(VX::Color(0xFFFFFFFFu));
        node->update(0.0f);
        return node;
    }
    // The glyph quads one draw of the node submits.
    std::size_t glyphs(ISceneNode& node)
    {
        env->render->beginFrame();
        // The recording holds earlier draws too, so counting starts from its present length.
        const std::size_t before = env->recording()->draws().size();
        drawScene(&node);
        // Batched sprites reach the recording only when flushed, so this must come before the
        // count.
        env->render->flush();
        std::size_t quads = 0;
        const auto& draws = env->recording()->draws();
        // A quad takes four vertices: a draw whose bytes hold 12 vertices adds 12 / 4 = 3 glyphs.
        // Text may be split over several draws, so they are summed.
        for (std::size_t d = before; d < draws.size(); ++d)
            quads += draws[d].bytes.size() / sizeof(VX::test::EngineVertex) / 4;
        env->render->renderFrame();
        return quads;
    }
    void keyMaxChar(TextSceneNode& node, int frame, std::int32_t maxChar)
    {
        // A key frame records the values the node has at that moment, so the limit is set first.
        node.setMaxChar(maxChar);
        node.setKeyFrame(frame);
    }

    std::unique_ptr<VX::test::RenderEnvironment> env;
    std::unique_ptr<VX::SpriteManager<VX::FastSprite>> fastSprites;
    std::unique_ptr<VX::TextManager> texts;
    VX::UIFont* heldFont = nullptr;
};

TEST_F(TextNode, TheLimitRevealsCharactersAndZeroOrLessShowsAll)
{
    auto node = makeNode(u"abab|");
    // The text has five characters, the bar included. A limit of 3 shows three of them, and 9,
    // past the end, shows all five.
    for (const auto& [limit, shown] : {std::pair{-1, 5u}, std::pair{0, 5u}, std::pair{3, 3u}, std::pair{9, 5u}}) {
        node->setMaxChar(limit);
        EXPECT_EQ(glyphs(*node), shown) << limit;
    }
    // Animated from 1 to 5 over four frames: one more character per frame.
    keyMaxChar(*node, 0, 1);
    keyMaxChar(*node, 4, 5);
    for (int frame = 0; frame <= 4; ++frame) {
        node->setTime(float(frame) * SceneNodeAnimation::kFrameTime, false);
        EXPECT_EQ(glyphs(*node), std::size_t(frame + 1)) << frame;
    }
    // Changes the stored key in place. At time 0 the animated limit is now 0, which must mean
    // "show all" here too, and not "show none".
    node->getAnimation().getKeyValue<std::int32_t>("maxChar", 0) = 0;
    node->setTime(0.0f, false);
    EXPECT_EQ(glyphs(*node), 5u);
}

TEST_F(TextNode, NothingDrawsWithoutFontTextOrWhenDisabled)
{
    auto empty = makeNode(u"");
    EXPECT_EQ(glyphs(*empty), 0u);
    // Built directly, since the helper always uses the font that exists.
    auto fontless = std::make_unique<TextSceneNode>("no_such_fnt", u"ab");
    EXPECT_EQ(fontless->getFont(), nullptr);
    EXPECT_EQ(glyphs(*fontless), 0u);
    auto disabled = makeNode(u"ab");
    disabled->setEnabled(false);
    EXPECT_EQ(glyphs(*disabled), 0u);
}

TEST_F(TextNode, SizeIsTheAreaOrSixtyFourAndTextIsNeverHit)
{
    auto node = makeNode(u"ab");
    EXPECT_EQ(node->getSize(), VX::Vector2<float>(64.0f, 64.0f));
    node->setSize({200.0f, 30.0f});
    EXPECT_EQ(node->getSize(), VX::Vector2<float>(200.0f, 30.0f));
    // The point lies well inside the 200 by 30 area, so the miss comes from the node being text
    // and not from its size.
    EXPECT_FALSE(node->hitTest(1.0f, 1.0f));
}

// The keys run XCoeff from 0 to 2 over ten frames while the preset says 0.5, so each value names
// its source.
TEST_F(TextNode, APresetHoldsTheLayoutAgainstKeyFrames)
{
    auto node = makeNode(u"ab");
    node->setXCoeff(0.0f);
    node->setKeyFrame(0);
    node->setXCoeff(2.0f);
    node->setKeyFrame(10);
    node->setPresetName("wide");
    node->setUsePreset(true);
    EXPECT_EQ(node->getXCoeff(), 0.5f);
    EXPECT_EQ(node->getHAlign(), 2);
    EXPECT_TRUE(node->getWordWrap());
    EXPECT_EQ(node->getColor(), VX::Color::fromBytes(255, 0, 0, 255));
    node->setTime(10.0f * SceneNodeAnimation::kFrameTime, false);
    EXPECT_EQ(node->getXCoeff(), 0.5f);

    node->setUsePreset(false);
    // Switching the preset off is followed by setting the time again, which lets the key at frame
    // 10 put its 2.0 back.
    node->setTime(10.0f * SceneNodeAnimation::kFrameTime, false);
    EXPECT_EQ(node->getXCoeff(), 2.0f);
    // A missing preset falls back to the node's own values.
    node->setPresetName("missing");
    node->setUsePreset(true);
    // The flag itself is turned down when the preset cannot be found, so getUsePreset reports what
    // is in effect, not what was asked for.
    EXPECT_FALSE(node->getUsePreset());
}

TEST_F(TextNode, ALocalizedTextIsLookedUpOnceUntilTheTextIsSetAgain)
{
    auto node = makeNode(u"GREETING");
    node->setLocaleEnable(true);
    EXPECT_EQ(glyphs(*node), 2u);
    EXPECT_EQ(node->getShownText(), u"ab");
    EXPECT_FALSE(node->isTextChanged());
    texts->loadStrings(kOtherStrings, sizeof kOtherStrings - 1);
    // The new language goes into the fixture's manager and into a second one, so a fresh lookup in
    // either would find "abab" and draw four glyphs. Two glyphs show that the node used its stored
    // text.
    VX::TextManager fresh;
    fresh.loadStrings(kOtherStrings, sizeof kOtherStrings - 1);
    EXPECT_EQ(glyphs(*node), 2u) << "the language changed, the shown text did not";
    // Setting the very same key is enough to drop the stored text and look it up again.
    node->setText("GREETING");
    EXPECT_EQ(glyphs(*node), 4u);
    node->setText("MISSING_KEY");
    // The lookup happens while drawing, so the draw is needed before getShownText; its count does
    // not matter.
    glyphs(*node);
    EXPECT_EQ(node->getShownText(), u"!ERROR!");
}

TEST_F(TextNode, CopiesAndStreamsKeepTextLayoutAndPreset)
{
    auto node = makeNode(u"ab|a");
    node->setSize({120.0f, 40.0f});
    node->setClipLT({1.0f, 2.0f});
    node->setClipRB({3.0f, 4.0f});
    node->setMaxChar(3);
    node->setStencil(true);
    node->setPresetName("wide");
    node->setUsePreset(true);
    std::unique_ptr<ISceneNode> copied(node->clone(nullptr));
    auto* copy = dynamic_cast<TextSceneNode*>(copied.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getText(), u"ab|a");
    EXPECT_TRUE(copy->getUsePreset());
    EXPECT_EQ(copy->getXCoeff(), 0.5f);
    EXPECT_EQ(copy->getFont(), node->getFont());
    EXPECT_TRUE(copy->getStencil());
    // The text has four characters, so three glyphs prove that the limit of 3 was copied.
    EXPECT_EQ(glyphs(*copy), 3u);

    MemoryBinaryStream stream;
    node->save(stream, false);
    // Starts with no font and no text, so what is checked below can come only from the stream.
    TextSceneNode loaded("", u"");
    loaded.load(stream);
    // Loading must use up exactly the bytes that saving wrote. A field added to one side only
    // would shift whatever is stored after this node.
    EXPECT_EQ(stream.readPosition(), stream.bytes().size());
    EXPECT_EQ(loaded.getText(), u"ab|a");
    EXPECT_EQ(loaded.getSize(), VX::Vector2<float>(120.0f, 40.0f));
    EXPECT_EQ(loaded.getClipRB(), VX::Vector2<float>(3.0f, 4.0f));
    EXPECT_EQ(loaded.getMaxChar(), 3);
    EXPECT_TRUE(loaded.getUsePreset());
    EXPECT_EQ(loaded.getFont(), node->getFont());
}

TEST_F(TextNode, TheLoaderReadsTextObjectsAndTheirFrames)
{
    test::ScopedSceneFormat format(1);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the scene is loaded.
    std::ofstream(mRoot / "files" / "default_scene_xml") << R"(<Scene>
  <Object type="Text" name="title" filename="test_font_fnt">
    <Parameters X="10" Y="20" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1" Text="ab&#xE9;|"
                WordWrap="1" HAlign="1" VAlign="2" TextAreaX="300" TextAreaY="50" ClipRect2="9" MaxChar="-1"
                PixelPrec="1" XCoeff="0.25"/>
    <frames>
      <frame StartFrame="0"><Attributes X="10" Y="20" scaleX="1" scaleY="1" A="1" MaxChar="1" TextAreaX="300"
                                         HAlign="1" ClipRect2="9"/></frame>
      <frame StartFrame="3"><Attributes X="10" Y="20" scaleX="1" scaleY="1" A="1" MaxChar="4" TextAreaX="300"
                                         HAlign="1" ClipRect2="9"/></frame>
    </frames>
  </Object>
</Scene>)";
    std::unique_ptr<ISceneNode> root(loadScene("scene_xml"));
    ASSERT_TRUE(root);
    auto* text = dynamic_cast<TextSceneNode*>(root->findChild("title"));
    ASSERT_NE(text, nullptr);
    // The character reference in the XML must arrive as one UTF-16 unit, not as two UTF-8 bytes.
    EXPECT_EQ(text->getText(), u"ab\u00E9|");
    EXPECT_TRUE(text->getWordWrap());
    EXPECT_EQ(text->getHAlign(), 1);
    // ClipRect2 is the x of the right bottom clip; the y has no attribute here and reads as 0.
    EXPECT_EQ(text->getClipRB(), VX::Vector2<float>(9.0f, 0.0f));
    EXPECT_EQ(text->getFileName(), "test_font_fnt");
    // Parameters give a TextAreaY of 50, but the frames leave it out. A missing frame attribute
    // counts as 0, and the frames win over the parameters, so the height ends at 0.
    EXPECT_EQ(text->getSize(), VX::Vector2<float>(300.0f, 0.0f)) << "the key frames set the area";
    EXPECT_EQ(text->getXCoeff(), 0.0f) << "and the spacing, which they leave at 0";
    // Two thirds of the way from 1 to 4, truncated.
    text->setTime(2.0f * SceneNodeAnimation::kFrameTime, false);
    // On paper 1 + 3 * 2 / 3 is 3, so the expected 2 hangs on how the interpolation rounds before
    // the cut to an integer. Reordering that arithmetic can change the result.
    EXPECT_EQ(text->getMaxChar(), 2);
}

} // namespace
} // namespace AE
