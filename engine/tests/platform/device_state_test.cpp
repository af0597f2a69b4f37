// Device behaviour both back-ends share, checked on the recording back-end (no GPU needed).
#include <gtest/gtest.h>

#include "platform/device/recording_device.h"

#include <array>
#include <cstring>
#include <thread>

using namespace VX::gfx;

namespace {

// Gives each test a fresh recording device of 640 x 480 with a depth buffer. owned holds the
// device and device is a bare pointer to the same object, for the recording back-end's extra calls
// such as simulateDeviceLoss; the cast is valid only because the driver was made for
// Backend::Recording. Members go in reverse order, so the device is destroyed before the driver.
struct RecordingFixture : ::testing::Test {
    void SetUp() override
    {
        // The configuration lives outside the fixture, so settings left by an earlier test are
        // wiped before the driver is made.
        recordingConfig() = RecordingConfig{};
        driver = createDriver(Backend::Recording);
        params.backBufferWidth = 640;
        params.backBufferHeight = 480;
        params.backBufferFormat = Format::X8R8G8B8;
        params.windowed = true;
        params.enableAutoDepthStencil = true;
        params.autoDepthStencilFormat = Format::D16;
        ASSERT_EQ(driver->createDevice(0, DeviceType::Hal, {}, CreateFlag::HardwareVertexProcessing, &params, &owned), Ok);
        device = static_cast<RecordingDevice*>(owned.get());
    }
    std::unique_ptr<Driver> driver;
    PresentParameters params;
    std::unique_ptr<Device> owned;
    RecordingDevice* device = nullptr;
};

TEST_F(RecordingFixture, ResetRefusesWhileDefaultPoolObjectsLive)
{
    VertexBuffer* vb = nullptr;
    Texture* rt = nullptr;
    Texture* managed = nullptr;
    Surface* depth = nullptr;
    ASSERT_EQ(device->createVertexBuffer(96, Usage::Dynamic, 0x142, Pool::Default, &vb), Ok);
    ASSERT_EQ(device->createTexture(16, 16, 1, Usage::RenderTarget, Format::X8R8G8B8, Pool::Default, &rt), Ok);
    ASSERT_EQ(device->createTexture(16, 16, 1, 0, Format::A8R8G8B8, Pool::Managed, &managed), Ok);
    ASSERT_EQ(device->createDepthStencilSurface(16, 16, Format::D24S8, 0, &depth), Ok);
    // Bound objects are let go by the reset itself; only the caller's references count.
    device->setStreamSource(0, vb, 24);
    device->setTexture(0, rt);
    // The vertex buffer, render target and depth surface count; the managed texture does not.
    EXPECT_EQ(device->defaultPoolObjects(), 3);
    EXPECT_EQ(device->reset(&params), ErrInvalidCall);
    vb->release();
    rt->release();
    // The depth surface alone still blocks the reset. The buffer and texture are now held only by
    // their bindings, which do not.
    EXPECT_EQ(device->reset(&params), ErrInvalidCall);
    depth->release();
    EXPECT_EQ(device->reset(&params), Ok);
    EXPECT_EQ(device->defaultPoolObjects(), 0);
    managed->release(); // managed textures survive resets
}

TEST_F(RecordingFixture, SimulatedLossReportsLostThenNotReset)
{
    EXPECT_EQ(device->present(), Ok);
    // The 2 is the number of times testCooperativeLevel answers ErrDeviceLost before it turns to
    // ErrDeviceNotReset. The count starts once present has reported the loss: the Ok before that
    // and the refused reset in between use up none of it.
    device->simulateDeviceLoss(2);
    EXPECT_EQ(device->testCooperativeLevel(), Ok); // not lost until present says so
    EXPECT_EQ(device->present(), ErrDeviceLost);
    EXPECT_EQ(device->present(), ErrDeviceLost);
    EXPECT_EQ(device->testCooperativeLevel(), ErrDeviceLost);
    EXPECT_EQ(device->reset(&params), ErrDeviceLost); // cannot reset while really lost
    EXPECT_EQ(device->testCooperativeLevel(), ErrDeviceLost);
    EXPECT_EQ(device->testCooperativeLevel(), ErrDeviceNotReset);
    EXPECT_EQ(device->testCooperativeLevel(), ErrDeviceNotReset);
    // A new width shows that the successful reset takes its sizes from params.
    params.backBufferWidth = 800;
    EXPECT_EQ(device->reset(&params), Ok);
    EXPECT_EQ(device->testCooperativeLevel(), Ok);
    EXPECT_EQ(device->present(), Ok);
    Surface* bb = nullptr;
    ASSERT_EQ(device->getBackBuffer(0, &bb), Ok);
    EXPECT_EQ(bb->getDesc().width, 800u);
    bb->release();
}

TEST_F(RecordingFixture, ResetRestoresTheDeviceDefaults)
{
    // Moves some states off their defaults first, so that the reset has something to put back.
    device->setRenderState(RenderState::CullMode, Cull::None);
    device->setRenderState(RenderState::AlphaBlendEnable, 1);
    device->setTextureStageState(1, StageState::MinFilter, TexFilter::Linear);
    device->setPixelShaderConstant(0, std::array<float, 4>{1, 2, 3, 4}.data(), 1);
    ASSERT_EQ(device->reset(&params), Ok);
    struct Expect {
        RenderState s;
        uint32_t v;
    } states[] = {
        {RenderState::CullMode, Cull::CCW},       {RenderState::AlphaBlendEnable, 0},
        {RenderState::SrcBlend, Blend::One},      {RenderState::DestBlend, Blend::Zero},
        {RenderState::ZEnable, 1},                {RenderState::ZWriteEnable, 1},
        {RenderState::ZFunc, Cmp::LessEqual},     {RenderState::AlphaFunc, Cmp::Always},
        {RenderState::StencilFunc, Cmp::Always},  {RenderState::StencilMask, 0xFFFFFFFFu},
        {RenderState::ColorWriteEnable, 0xF},     {RenderState::Lighting, 1},
        {RenderState::ShadeMode, Shade::Gouraud}, {RenderState::FillMode, Fill::Solid},
    };
    for (const Expect& e : states)
        EXPECT_EQ(device->renderState(e.s), e.v) << renderStateName(e.s);
    // Stage 0 modulates; stages 1-7 are off and sample with point filtering and wrapping.
    EXPECT_EQ(device->stageState(0, StageState::ColorOp), TexOp::Modulate);
    for (uint32_t s = 1; s < kStageCount; ++s) {
        EXPECT_EQ(device->stageState(s, StageState::ColorOp), TexOp::Disable);
        EXPECT_EQ(device->stageState(s, StageState::MinFilter), TexFilter::Point);
        EXPECT_EQ(device->stageState(s, StageState::MagFilter), TexFilter::Point);
        EXPECT_EQ(device->stageState(s, StageState::MipFilter), TexFilter::None);
        EXPECT_EQ(device->stageState(s, StageState::AddressU), TexAddress::Wrap);
    }
}

TEST_F(RecordingFixture, DrawsAreCheckedAgainstTheBoundBuffers)
{
    VertexBuffer* vb = nullptr;
    IndexBuffer* ib = nullptr;
    // Room for 4 vertices of 24 bytes; the 12 bytes of indices below hold 6 of 16 bits, two
    // triangles.
    ASSERT_EQ(device->createVertexBuffer(4 * 24, Usage::Dynamic, 0x142, Pool::Default, &vb), Ok);
    ASSERT_EQ(device->createIndexBuffer(12, Usage::WriteOnly, Format::Index16, Pool::Default, &ib), Ok);
    uint8_t* p = nullptr;
    ASSERT_EQ(ib->lock(0, 0, &p, 0), Ok);
    const uint16_t quad[6] = {0, 1, 2, 2, 3, 0};
    std::memcpy(p, quad, sizeof quad);
    ib->unlock();
    device->setVertexShader(0x142);
    device->setStreamSource(0, vb, 24);
    device->setIndices(ib, 0);
    EXPECT_EQ(device->drawIndexedPrimitive(Primitive::TriangleList, 0, 4, 0, 2), ErrInvalidCall); // no scene
    device->beginScene();
    ASSERT_EQ(vb->lock(0, 0, &p, LockFlag::Discard), Ok);
    EXPECT_EQ(device->drawIndexedPrimitive(Primitive::TriangleList, 0, 4, 0, 2), ErrInvalidCall); // locked
    vb->unlock();
    // The 4 is the vertex count and the 2 the triangle count: indices 0 to 3 fit. With 3 declared
    // the highest index falls outside, and 5 would need 5 * 24 = 120 bytes of the buffer's 96.
    EXPECT_EQ(device->drawIndexedPrimitive(Primitive::TriangleList, 0, 4, 0, 2), Ok);
    EXPECT_EQ(device->drawIndexedPrimitive(Primitive::TriangleList, 0, 3, 0, 2), ErrInvalidCall); // index 3 outside
    EXPECT_EQ(device->drawIndexedPrimitive(Primitive::TriangleList, 0, 5, 0, 2), ErrInvalidCall); // past the buffer
    // A line list takes 2 vertices a line: 2 lines use the 4 there are, 3 would need 6.
    EXPECT_EQ(device->drawPrimitive(Primitive::LineList, 0, 2), Ok);
    EXPECT_EQ(device->drawPrimitive(Primitive::LineList, 0, 3), ErrInvalidCall);
    device->endScene();
    vb->release();
    ib->release();
}

TEST_F(RecordingFixture, TexturesLockAsFormattedStagingBlocks)
{
    struct Case {
        Format format;
        uint32_t w, h;
        int32_t pitch;
        size_t rows;
    } cases[] = {
        {Format::A8R8G8B8, 5, 3, 20, 3}, {Format::L8, 5, 3, 5, 3}, {Format::A8L8, 5, 3, 10, 3},
        {Format::DXT1, 5, 3, 16, 1},     {Format::DXT3, 8, 8, 32, 2}, {Format::DXT5, 4, 4, 16, 1},
    };
    // Plain formats have a pitch of width times bytes per texel, 5 * 4 = 20 for A8R8G8B8. The DXT
    // formats store 4 x 4 blocks, rounded up: 5 x 3 texels in DXT1 make 2 blocks of 8 bytes in 1
    // row, so 16; 8 x 8 in DXT3 make 2 blocks of 16 bytes in 2 rows, so 32.
    for (const Case& c : cases) {
        Texture* t = nullptr;
        ASSERT_EQ(device->createTexture(c.w, c.h, 1, 0, c.format, Pool::Managed, &t), Ok);
        LockedRect r;
        ASSERT_EQ(t->lockRect(0, &r, LockFlag::Discard), Ok);
        EXPECT_EQ(r.pitch, c.pitch);
        EXPECT_EQ(t->lockRect(0, &r, 0), ErrInvalidCall); // already locked
        // The refused second lock leaves the first in force, so this unlock still succeeds.
        EXPECT_EQ(t->unlockRect(0), Ok);
        EXPECT_EQ(static_cast<CommonTexture*>(t)->staging().size(), size_t(c.pitch) * c.rows);
        t->release();
    }
    Texture* rt = nullptr;
    ASSERT_EQ(device->createTexture(8, 8, 1, Usage::RenderTarget, Format::X8R8G8B8, Pool::Default, &rt), Ok);
    LockedRect r;
    EXPECT_EQ(rt->lockRect(0, &r, 0), ErrInvalidCall);
    rt->release();
    Texture* bad = nullptr;
    // L8 is refused as a render target, and the next call is refused for its zero width; neither
    // may store a pointer in bad.
    EXPECT_EQ(device->createTexture(8, 8, 1, Usage::RenderTarget, Format::L8, Pool::Default, &bad), ErrInvalidCall);
    EXPECT_EQ(device->createTexture(0, 8, 1, 0, Format::L8, Pool::Managed, &bad), ErrInvalidCall);
    EXPECT_EQ(bad, nullptr);
}

TEST_F(RecordingFixture, ABoundTextureOutlivesItsLastRelease)
{
    Texture* t = nullptr;
    ASSERT_EQ(device->createTexture(4, 4, 1, 0, Format::A8R8G8B8, Pool::Managed, &t), Ok);
    device->setTexture(0, t);
    // release returns the references left: the binding holds the one that keeps t valid for the
    // lines below. Unbinding at the end drops it, after which t must not be used.
    EXPECT_EQ(t->release(), 1u);
    EXPECT_EQ(device->boundTexture(0), t);
    EXPECT_EQ(device->boundTexture(0)->getLevelDesc(0).width, 4u);
    device->setTexture(0, nullptr);
}

TEST_F(RecordingFixture, CallsFromAnotherThreadAreRefused)
{
    Texture* made = nullptr;
    Texture* mine = nullptr;
    ASSERT_EQ(device->createTexture(4, 4, 1, 0, Format::A8R8G8B8, Pool::Managed, &mine), Ok);
    // Start at Ok so that only a refusal written by the thread can pass the checks.
    int32_t created = Ok, locked = Ok;
    std::thread other([&] {
        created = device->createTexture(4, 4, 1, 0, Format::A8R8G8B8, Pool::Managed, &made);
        LockedRect r;
        locked = mine->lockRect(0, &r, 0);
    });
    // The join comes before the results are read, as the thread writes them through references.
    other.join();
    EXPECT_EQ(created, ErrInvalidCall);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(locked, ErrInvalidCall);
    mine->release();
}

} // namespace
