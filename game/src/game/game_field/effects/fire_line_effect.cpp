/*
 * Draws burning strips between screen points, textured with animated flames that are rendered
 * off-screen first. Lines collect in a prepared group, which must be launched before it is updated
 * or drawn. Once its flame has burnt out, its lines and the group itself return to the free lists.
 * Each group's flame fills its own band of one shared render target, and a line's texture
 * coordinates select that band. Per frame, update moves the strips and scenes, then draw refreshes
 * the target before the strips sample it.
 */
#include "game/game_field/effects/fire_line_effect.h"

#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "core/log_system.h"
#include "core/random.h"
#include "core/vtimer.h"
#include "game/game_field/field_shell.h"
#include "particles/particle_fx.h"
#include "particles/particle_system.h"
#include "platform/device/device.h"
#include "render/animation.h"
#include "render/render_data.h"
#include "render/render_system.h"
#include "render/render_target.h"
#include "render/sprite.h"
#include "render/sprite_manager.h"
#include "render/sprite_vertices.h"
#include "render/texture.h"
#include "render/texture_manager.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// This minimum also keeps the later divisions by the length sound and gives at least 8 segments
// (200 / 25), of which exactly one is tail, since 110 / 200 + 1 truncates to 1.
constexpr float kMinLength = 200.0f;

float lengthOf(VX::Vector2<float> v) { return std::hypot(v.x, v.y); }

} // namespace

// ---- FireLine ----

FireLine::FireLine(unsigned pointsPerLine) : mPointsPerLine(pointsPerLine)
{
    mGeometry = VX::makeQuadRenderData(4 * pointsPerLine);
    mGeometry->mBlendMode = VX::RenderData::BlendAdd;
    if (hasGeometry())
        for (unsigned v = 0; v < 4 * pointsPerLine; ++v)
        {
            *VX::vertexColor(*mGeometry, v) = 0xFFFFFFFFu;
            // Depth is set once here; update rewrites only x and y of each vertex.
            VX::vertexPosition(*mGeometry, v)[2] = 1.0f;
        }
    if (auto* particles = VX::ParticleSystem::getSingletonPtr())
        mEndEffect = particles->createFX("fire_line_ending_fx", false);

    // Sized before binding: the wriggle keeps the address of each point, so this vector must not
    // be resized afterwards. One point more than segments, because segment i runs from point i to
    // i + 1.
    mPoints.resize(pointsPerLine + 1);
    mWriggle = std::make_unique<VX::Animation>();
    for (unsigned i = 0; i <= pointsPerLine; ++i)
        mWriggle->bindParameter(std::to_string(i), &mPoints[i]);
    setPace(0.0f);
    mWriggle->mLooped = false;
    mWriggle->mPlaying = false;
    mWriggle->enableSmoothing();
}

// Rebuilds the timing as ten frames whose durations grow steadily, the last being zero. With r = 0
// they run 0.08, 0.16 up to 0.72, 3.6 in total; with r = 1 the total is 11.7. The old frames are
// cleared first so that a reused line does not pile them up.
void FireLine::setPace(float r)
{
    mWriggle->clearFrames();
    for (unsigned k = 0; k + 1 < mFrameCount; ++k)
        mWriggle->addFrame(0.1f * float(k + 1) * (8.0f + 18.0f * r) / 10.0f);
    mWriggle->addFrame(0.0f);
}

FireLine::~FireLine()
{
    // The effect goes back only while the particle system still exists, as it may be gone at
    // shutdown.
    if (mEndEffect)
        if (auto* particles = VX::ParticleSystem::getSingletonPtr())
            particles->releaseFX(mEndEffect);
}

// True when the vertex array exists and holds four vertices for every possible segment. The vertex
// loops rely on this instead of checking bounds themselves.
bool FireLine::hasGeometry() const
{
    const std::size_t needed = std::size_t(4) * mPointsPerLine * VX::getVertexStride();
    return mGeometry && mGeometry->mVertexArray && needed > 0 && mGeometry->mVertexArray->bytes.size() >= needed;
}

void FireLine::setBand(float x0, float y0, float x1, float y1, float length)
{
    const float w = x1 - x0;
    // About one segment per 25 units: a length of 500 gives 20. Past 64 segments, the capacity of
    // the geometry, the segments get longer instead.
    mSegments = std::min(unsigned(std::lround(length / 25.0f)), mPointsPerLine);
    mTailSegments = unsigned(mHeadLength / length + 1.0f);
    if (!hasGeometry())
        return;
    // The target is drawn at half scale: a band unit is half a texel.
    const float su = 1.0f / (2.0f * float(FireLineEffect::kTargetWidth));
    const float sv = 1.0f / (2.0f * float(FireLineEffect::kTargetHeight));
    const unsigned n = mSegments, t = mTailSegments;
    for (unsigned i = 0; i < mPointsPerLine; ++i)
    {
        float uL = 0, uR = 0, vT = 0, vB = 0;
        if (i < std::min(t, n))
        {
            // The tail segments take everything but the last 110 units of the band's width: with a
            // 512-unit band and one tail segment, that is 0 to 402. The 30-unit inset above and
            // below leaves 40 of 100 units, which matches the tail's narrower width of 40.
            uL = x0 + (w - mHeadLength) * float(i) / float(t);
            uR = x0 + (w - mHeadLength) * float(i + 1) / float(t);
            vT = y0 + 30.0f;
            vB = y1 - 30.0f;
        }
        else if (i < n)
        {
            // The remaining segments share the last 110 units evenly; with 20 segments and one
            // tail, each gets 110 / 19, about 5.8. This branch is reached only when n is greater
            // than t, so the divisor is never zero.
            uL = x0 + (w - mHeadLength) + mHeadLength * float(i - t) / float(n - t);
            uR = uL + mHeadLength / float(n - t);
            vT = y0;
            vB = y1;
        }
        else
        {
            // Past the line's segments: nothing drawn.
            for (unsigned k = 0; k < 4; ++k)
            {
                // A reused line may have had more segments before. Collapsing the surplus quads to
                // a point hides them, and update leaves them alone because it stops at mSegments.
                float* p = VX::vertexPosition(*mGeometry, 4 * i + k);
                p[0] = p[1] = 0.0f;
                VX::setVertexUV(*mGeometry, 4 * i + k, 0.0f, 0.0f);
            }
            continue;
        }
        const float uv[4][2] = {{uL, vT}, {uR, vT}, {uR, vB}, {uL, vB}};
        for (unsigned k = 0; k < 4; ++k)
            VX::setVertexUV(*mGeometry, 4 * i + k, uv[k][0] * su, uv[k][1] * sv);
    }
}

// Writes a position for every point into each of the wriggle's keys. Needs setBand first for
// mSegments, and a non-zero distance between the two points.
void FireLine::buildPath(VX::Vector2<float> from, VX::Vector2<float> end)
{
    // Drawn per line rather than when the field is built, so that building a field leaves the
    // random sequence of its board alone.
    setPace(VX::randomFloat(0.0f, 1.0f));
    mWidthFactor = VX::randomFloat(1.0f, 1.2f);
    const VX::Vector2<float> d = end - from;
    const float length = lengthOf(d);
    const VX::Vector2<float> normal(-d.y / length, d.x / length);
    const float sign = VX::rand15() % 2 ? 1.0f : -1.0f;
    // The sideways swing grows with length: 545 units give (545 - 110) * 0.06, about 26 units, to
    // either side at random.
    const float amplitude = (length - mHeadLength) * 0.06f * sign;
    const float head = mHeadLength / length;
    const float halfWaves = VX::rand15() % 2 ? 3.0f : 2.0f;
    const unsigned n = mSegments;
    for (unsigned k = 0; k < mFrameCount; ++k)
    {
        // Each key gets its own random shift of up to half a turn, so the swing does not follow a
        // regular sine. The 9 is the last key's index and goes with mFrameCount being 10.
        const float phase = std::sin(2.0f * kPi * (float(k) / 9.0f + 0.5f * VX::randomFloat(0.0f, 1.0f)));
        for (unsigned i = 0; i <= n; ++i)
        {
            const float t = n ? float(i) / float(n) : 0.0f;
            // q reaches 1 before the end of the line, and the sine of two or three whole half
            // waves is zero there. For a length of 545 this happens at t = 0.83, so the last sixth
            // or so runs straight into the target.
            const float q = std::min(t * (head + 1.0f), 1.0f);
            VX::Vector2<float> point = from + d * t;
            // Both end points stay fixed, so the strip remains attached while its middle swings.
            if (i > 0 && i < n)
                point += normal * (phase * amplitude * std::sin(q * kPi * halfWaves));
            mWriggle->getKeyValue<VX::Vector2<float>>(std::to_string(i), k) = point;
            // Gives the points a valid shape before the wriggle is first updated.
            if (k == 0)
                mPoints[i] = point;
        }
    }
    mWriggle->mTime = 0.0f;
    mWriggle->mPlaying = true;
    mWriggle->mLooped = true;
}

void FireLine::update(float dt)
{
    mWriggle->update(dt);
    if (mEndEffect)
        mEndEffect->update(dt);
    if (!hasGeometry())
        return;
    const unsigned n = mSegments;
    auto normalOf = [&](unsigned i) {
        VX::Vector2<float> d = mPoints[i + 1] - mPoints[i];
        const float length = lengthOf(d);
        // Two coinciding points yield a zero normal rather than a division by zero.
        d = length > 0.0f ? d * (1.0f / length) : VX::Vector2<float>();
        return VX::Vector2<float>(-d.y, d.x);
    };
    for (unsigned i = 0; i < n; ++i)
    {
        const VX::Vector2<float> ni = normalOf(i);
        const VX::Vector2<float> prev = i > 0 ? normalOf(i - 1) : ni;
        const VX::Vector2<float> next = i + 1 < n ? normalOf(i + 1) : ni;
        const float w = (i < mTailSegments ? mTailWidth : mBodyWidth) * mWidthFactor;
        // The averaged normals of neighbouring segments, scaled to half the width, make segments
        // of equal width share an edge, so bends leave no gaps. On a straight run with w = 100 the
        // offset is 50 to each side.
        const VX::Vector2<float> a = (prev + ni) * (0.5f * w / 2.0f);
        const VX::Vector2<float> b = (ni + next) * (0.5f * w / 2.0f);
        const VX::Vector2<float> corners[4] = {mPoints[i] - a, mPoints[i + 1] - b, mPoints[i + 1] + b, mPoints[i] + a};
        for (unsigned k = 0; k < 4; ++k)
        {
            float* p = VX::vertexPosition(*mGeometry, 4 * i + k);
            p[0] = corners[k].x;
            p[1] = corners[k].y;
        }
    }
}

// ---- FireLineEffect ----

FireLineEffect::FireLineEffect()
{
    for (int i = 0; i < kGroups; ++i)
    {
        auto group = std::make_unique<FireLineGroup>();
        group->mFlame.reset(AE::loadScene("test_flame_xml"));
        group->mDestroying.reset(AE::loadScene("bonus_3_destroying_xml"));
        // Each group's flame in its own band of the target.
        if (group->mFlame)
        {
            const VX::Vector2<float> at = group->mFlame->getPosition();
            group->mFlame->setPosition({at.x, at.y + float(i) * mBandHeight});
        }
        mTemplates.push_back(group.get());
        mGroups.push_back(std::move(group));
    }
    for (int i = 0; i < kLines; ++i)
    {
        mLines.push_back(std::make_unique<FireLine>(mPointsPerLine));
        mFreeLines.push_back(mLines.back().get());
    }
}

FireLineEffect::~FireLineEffect() { releaseTarget(); }

void FireLineEffect::releaseTarget()
{
    if (!mRenderTarget)
        return;
    // The texture goes with the lines' references; the target's own belongs to the managers.
    for (auto& line : mLines)
        line->mGeometry->releaseTextures();
    if (FieldShell* shell = getFieldShell(); shell && shell->queueRenderTargetRelease(mRenderTarget.get()))
    {
        // The shell has taken the target over, so ownership is given up without deleting it.
        mRenderTarget.release();
        return;
    }
    if (auto* textures = VX::TextureManager::getSingletonPtr(); textures && mRenderTarget->mTexture)
        textures->destroyTexture(mRenderTarget->mTexture);
    if (auto* sprites = VX::SpriteManager<VX::Sprite>::getSingletonPtr(); sprites && mRenderTarget->mSprite)
        sprites->destroySprite(mRenderTarget->mSprite);
    mRenderTarget.reset();
}

void FireLineEffect::startLine(VX::Vector2<float> from, VX::Vector2<float> to)
{
    const float length = lengthOf(to - from);
    // Written as a negated comparison so that a NaN length is rejected too.
    if (!(length >= kMinLength) || mFreeLines.empty())
        return;
    if (!mPrepared)
        prepareNextLine();
    if (!mPrepared)
        return;
    FireLine* line = mFreeLines.front();
    mFreeLines.erase(mFreeLines.begin());
    mPrepared->mLines.push_back(line);

    const VX::Vector2<float> band = mPrepared->mFlame ? mPrepared->mFlame->getPosition() : VX::Vector2<float>();
    // The band must come first: buildPath reads the segment count it sets.
    line->setBand(band.x, band.y, band.x + mBandWidth, band.y + mBandHeight, length);
    // The strip runs 45 units beyond the target point, while the end effect stands on the point
    // itself.
    line->buildPath(from, to + (to - from) * (45.0f / length));
    if (line->mEndEffect)
    {
        line->mEndEffect->restart();
        line->mEndEffect->mPosition = to;
    }
    if (mPrepared->mDestroying)
        mPrepared->mDestroying->setPosition(from - VX::Vector2<float>(45.0f, 45.0f));
}

void FireLineEffect::launch(FireLineGroup* group)
{
    for (AE::ISceneNode* scene : {group->mFlame.get(), group->mDestroying.get()})
        if (scene)
        {
            // Rewinding matters for reused groups: a flame left at its end would count as burnt
            // out on the next update.
            scene->setTime(0.0f, true);
            scene->play(true);
        }
    mActiveGroups.push_back(group);
}

void FireLineEffect::prepareNextLine()
{
    // With no free group the current batch is not launched; it stays prepared and keeps taking
    // lines.
    if (mTemplates.empty())
        return;
    if (mPrepared)
        launch(mPrepared);
    mPrepared = mTemplates.front();
    mTemplates.erase(mTemplates.begin());
}

void FireLineEffect::launchPrepared()
{
    if (mPrepared)
        launch(mPrepared);
    mPrepared = nullptr;
}

// Only the flame's first child decides. A looped timeline counts as burnt out only once the child
// stops playing.
bool FireLineEffect::burntOut(const FireLineGroup& group) const
{
    // A missing or empty flame has nothing to burn.
    if (!group.mFlame || group.mFlame->getChildren().empty())
        return true;
    const AE::ISceneNode* first = group.mFlame->getChildren().front();
    const auto& timeline = first->getAnimation();
    return !first->isPlaying() || (!timeline.isLooped() && timeline.mTime >= timeline.mDuration);
}

void FireLineEffect::update(float dt)
{
    for (std::size_t g = 0; g < mActiveGroups.size();)
    {
        FireLineGroup* group = mActiveGroups[g];
        for (AE::ISceneNode* scene : {group->mFlame.get(), group->mDestroying.get()})
            if (scene)
                scene->update(dt);
        for (FireLine* line : group->mLines)
            line->update(dt);
        if (burntOut(*group))
        {
            mFreeLines.insert(mFreeLines.end(), group->mLines.begin(), group->mLines.end());
            group->mLines.clear();
            // The next group moves into this slot, so g is not advanced.
            mActiveGroups.erase(mActiveGroups.begin() + std::ptrdiff_t(g));
            mTemplates.push_back(group);
        }
        else
            ++g;
    }
}

void FireLineEffect::initGraphics()
{
    VX::logMessage("Initializing fire line effect graphics..");
    VX::VTimer timer;
    auto* render = VX::RenderSystem::getSingletonPtr();
    if (render && render->getDevice())
    {
        mRenderTarget = std::make_unique<VX::RenderTarget>();
        render->createRenderTarget(mRenderTarget.get(), 0, kTargetWidth, kTargetHeight, false);
        if (mRenderTarget->mTexture)
            for (auto& line : mLines)
            {
                line->mGeometry->mTextures.push_back(mRenderTarget->mTexture);
                // One reference per line, given back by releaseTextures when the target is
                // released.
                mRenderTarget->mTexture->addRef();
            }
    }
    mInitialized = true;
    VX::logMessage("Initialized fire line effect graphics %f sec", timer.getElapsedSeconds());
}

void FireLineEffect::renderToTexture()
{
    auto* render = VX::RenderSystem::getSingletonPtr();
    if (mActiveGroups.empty() || !render || !mRenderTarget || !mRenderTarget->mTexture)
        return;
    // Drawing queued so far must reach the main target before the switch; the second flush
    // likewise gets the flames into the texture before switching back.
    render->flush();
    render->setRenderTarget(mRenderTarget.get());
    render->setView(VX::RenderView());
    // 1024 x 512 units on a 512 x 256 target: four bands of 100 units fit the height.
    render->setProjection(int32_t(2 * kTargetWidth), int32_t(2 * kTargetHeight));
    if (VX::gfx::Device* device = render->getDevice())
        device->clear(VX::gfx::ClearFlag::Target, 0, 1.0f, 0);
    for (FireLineGroup* group : mActiveGroups)
        if (group->mFlame)
            AE::drawScene(group->mFlame.get());
    render->flush();
    render->restoreMainRenderTarget();
    int32_t width = 0, height = 0;
    VX::RenderSystem::getVirtualSize(width, height);
    render->setProjection(width, height);
    render->setView(VX::RenderView());
}

void FireLineEffect::draw()
{
    if (!mInitialized)
        initGraphics();
    // Behind a blurred window the last flame is good enough.
    const FieldShell* shell = getFieldShell();
    if (!shell || !shell->screenBlurred())
        renderToTexture();
    auto* render = VX::RenderSystem::getSingletonPtr();
    for (FireLineGroup* group : mActiveGroups)
    {
        if (render)
            for (FireLine* line : group->mLines)
            {
                render->flush();
                render->drawRenderData(line->mGeometry.get());
                render->flush();
            }
        if (group->mDestroying)
            AE::drawScene(group->mDestroying.get());
    }
}
