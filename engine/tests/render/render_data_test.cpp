/*
 * Checks the data that rendering starts from: how a vertex format word turns into stride,
 * attribute offsets and device formats, and how RenderData and Color hold their values. The format
 * functions take no configuration argument; they follow the word set in the ConfigManager that the
 * test creates first. The RenderData tests count texture references through copying, merging and
 * destruction.
 */
#include <gtest/gtest.h>

#include "render_fixture.h"

using namespace VX;

TEST(VertexFormat, StrideOffsetsAndDeviceFormatFollowTheConfiguredWord)
{
    ConfigManager config;
    // Word 21 is position 12, diffuse 4 and one texture set 8: 24 bytes. An attribute the word
    // lacks reports the place where it would go, so the normal of word 21 shares offset 12 with
    // diffuse.
    struct Case {
        uint32_t word, stride, position, normal, diffuse, specular, tex0, fvf;
    } cases[] = {
        {21, 24, 0, 12, 12, 16, 16, 0x142},
        {23, 36, 0, 12, 24, 28, 28, 0x152},
        {0x35, 32, 0, 12, 12, 16, 16, 0x242}, // two texture sets
        {0x8F, 40, 0, 12, 24, 28, 32, 0x4D2}, // specular and a gap: set 3 alone gives TEX4
    };
    for (const Case& c : cases) {
        config.mVertexFormat = c.word;
        EXPECT_EQ(getVertexStride(), c.stride) << c.word;
        EXPECT_EQ(getVertexAttributeOffset(VF_POSITION), c.position);
        EXPECT_EQ(getVertexAttributeOffset(VF_NORMAL), c.normal) << c.word;
        EXPECT_EQ(getVertexAttributeOffset(VF_DIFFUSE), c.diffuse) << c.word;
        EXPECT_EQ(getVertexAttributeOffset(VF_SPECULAR), c.specular) << c.word;
        EXPECT_EQ(getVertexAttributeOffset(VF_TEXCOORD0), c.tex0) << c.word;
        EXPECT_EQ(vertexFormatToFVF(), c.fvf) << c.word;
    }
    config.mVertexFormat = 0;
    EXPECT_EQ(getVertexStride(), 0u);
    // A written offset holds until the stride is next computed, which then overwrites it.
    setVertexAttributeOffset(VF_DIFFUSE, 99);
    EXPECT_EQ(getVertexAttributeOffset(VF_DIFFUSE), 99u);
    EXPECT_EQ(getVertexStride(), 0u); // a word of 0 is recomputed on every call
    EXPECT_EQ(getVertexAttributeOffset(VF_DIFFUSE), 0u);
}

TEST(VertexFormat, ShaderDeclarationsExistForTheTwoEngineWords)
{
    std::vector<gfx::DeclElement> decl;
    ASSERT_TRUE(vertexShaderDeclaration(21, &decl));
    ASSERT_EQ(decl.size(), 3u);
    EXPECT_EQ(decl[1].type, gfx::DeclType::Color);
    ASSERT_TRUE(vertexShaderDeclaration(23, &decl));
    ASSERT_EQ(decl.size(), 4u);
    EXPECT_EQ(decl[1].type, gfx::DeclType::Float3);
    EXPECT_EQ(decl[2].reg, 2u);
    // Two texture sets are a valid format above but have no shader declaration, so callers must
    // check the result.
    EXPECT_FALSE(vertexShaderDeclaration(0x35, &decl));
}

TEST(RenderDataTest, DefaultsAndColoursFromFloats)
{
    RenderData data;
    EXPECT_EQ(data.mVertexArray, nullptr);
    EXPECT_TRUE(data.mTextures.empty());
    EXPECT_EQ(data.mPrimitiveKind, 0);
    EXPECT_EQ(data.mBlendMode, 0);
    EXPECT_EQ(data.mFlag, 1);
    EXPECT_EQ(data.mAddressMode, 0);
    EXPECT_EQ(Color(0, 0, 0, 1).argb, 0xFF000000u);
    EXPECT_EQ(Color(1, 1, 1, 1).argb, 0xFFFFFFFFu);
    // Channels are cut to whole numbers and wrap instead of clamping: 1.2 gives 306, low byte
    // 0x32; 0.5 gives 0x7F; -0.1 gives -25, or 0xE7.
    EXPECT_EQ(Color(1.2f, 0.5f, -0.1f, 1).argb, 0xFF327FE7u);
}

TEST(RenderDataTest, CopiesCountTextureReferencesAndGiveThemBack)
{
    test::RenderEnvironment env;
    env.render->init();
    Texture* a = env.textures->createEmptyTexture(4, 4, 1);
    Texture* b = env.textures->createEmptyTexture(4, 4, 1);
    // The test's own reference, the first one counted. The source's entry makes 2 and the copy 3.
    a->addRef();
    b->addRef();
    {
        RenderData source = test::makeQuads(2);
        source.mTextures = {a, nullptr, b};
        // Assigning mTextures counts nothing, yet the source gives back one reference per entry
        // when destroyed, so they are added by hand.
        a->addRef();
        b->addRef();
        source.mBlendMode = 2;
        source.mFlag = 7;
        source.mAddressMode = 1;
        {
            RenderData copy(source);
            EXPECT_EQ(a->getRefCount(), 3);
            EXPECT_EQ(b->getRefCount(), 3);
            EXPECT_EQ(copy.mVertexArray->bytes, source.mVertexArray->bytes);
            EXPECT_NE(copy.mVertexArray.get(), source.mVertexArray.get());
            EXPECT_EQ(copy.mTextures.size(), 3u);
            EXPECT_EQ(copy.mBlendMode, 2);
            EXPECT_EQ(copy.mFlag, 7);
            EXPECT_EQ(copy.mAddressMode, 1);
        }
        EXPECT_EQ(a->getRefCount(), 2);
        RenderData more;
        more.addTexturesFrom(source); // the null entry is skipped
        EXPECT_EQ(more.mTextures, (std::vector<Texture*>{a, b}));
        EXPECT_EQ(b->getRefCount(), 3);
        more.releaseTextures();
        EXPECT_TRUE(more.mTextures.empty());
        EXPECT_EQ(b->getRefCount(), 2);
    }
    EXPECT_EQ(a->getRefCount(), 1);
    EXPECT_EQ(b->getRefCount(), 1);
    env.textures->releaseTexture(a);
    env.textures->releaseTexture(b);
}
