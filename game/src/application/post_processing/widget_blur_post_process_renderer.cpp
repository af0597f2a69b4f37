#include "application/post_processing/widget_blur_post_process_renderer.h"

#include "application/post_processing/frame_source.h"
#include "application/post_processing/game_post_processing_renderer.h"
#include "core/function.h"
#include "game/achievements/popup_achievements.h"
#include "game/profiles_system/field_shell_link.h"
#include "game/states/virtual_screen.h"
#include "render/render_system.h"
#include "render/render_target.h"
#include "render/texture.h"
#include "ui/ui_widget.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

constexpr float kEpsilon = std::numeric_limits<float>::epsilon();

bool isShown(const VX::UIWidget& widget)
{
    return widget.getStateName() != "onHide";
}

bool isHalfScreen(const VX::RenderTarget& target)
{
    const VX::Vector2<float> screen = virtualScreenSize();
    return target.mRequestedWidth == std::uint32_t(screen.x) / 2 && target.mRequestedHeight == std::uint32_t(screen.y) / 2;
}

} // namespace

WidgetBlurPostProcessRenderer::WidgetBlurPostProcessRenderer()
{
    installFieldShell();
    auto* render = VX::RenderSystem::getSingleton();
    mSupported = render->mPixelShader14Supported && render->mVertexShader11Supported;
}

WidgetBlurPostProcessRenderer::~WidgetBlurPostProcessRenderer()
{
    releaseKept();
}

void WidgetBlurPostProcessRenderer::releaseKept()
{
    // The pool's slots live as long as the render system.
    if (mKept && VX::RenderSystem::getSingletonPtr())
        mKept->mInUse = false;
    mKept = nullptr;
    mKeptReusable = false;
}

void WidgetBlurPostProcessRenderer::pushWidget(VX::UIWidget* widget)
{
    mWatched.erase(std::remove(mWatched.begin(), mWatched.end(), widget), mWatched.end());
    mWatched.push_back(widget);
}

void WidgetBlurPostProcessRenderer::addWidgetListener(VX::UIWidget* widget, VX::IFunction* callback, bool after)
{
    std::unique_ptr<VX::IFunction> owned(callback);
    // A window has one entry at most: showing it again replaces its entry.
    for (auto& entry : mShownStack) {
        if (entry->widget != widget || !owned)
            continue;
        (after ? entry->after : entry->before).push_back(std::move(owned));
    }
}

bool WidgetBlurPostProcessRenderer::isWatched(const VX::UIWidget* widget) const
{
    return std::find(mWatched.begin(), mWatched.end(), widget) != mWatched.end();
}

void WidgetBlurPostProcessRenderer::eraseEntries(const VX::UIWidget* widget)
{
    mShownStack.erase(std::remove_if(mShownStack.begin(), mShownStack.end(),
                                     [&](const std::unique_ptr<Entry>& e) { return e->widget == widget; }),
                      mShownStack.end());
}

void WidgetBlurPostProcessRenderer::onWidgetShown(VX::UIWidget* widget)
{
    if (!isWatched(widget))
        return;
    eraseEntries(widget);
    mKeptReusable = false;
    // Drawn in the blurred picture already this frame, they may be drawn sharp again.
    for (auto& entry : mShownStack)
        entry->widget->clearRenderedTree();
    auto entry = std::make_unique<Entry>();
    entry->widget = widget;
    mShownStack.push_back(std::move(entry));
}

void WidgetBlurPostProcessRenderer::onWidgetRemoved(VX::UIWidget* widget)
{
    eraseEntries(widget);
    mKeptReusable = false;
    if (isWatched(widget))
        widget->clearRenderedTree();
    mWatched.erase(std::remove(mWatched.begin(), mWatched.end(), widget), mWatched.end());
}

void WidgetBlurPostProcessRenderer::update(float dt)
{
    bool anyShown = false;
    for (auto it = mShownStack.begin(); it != mShownStack.end();) {
        VX::UIWidget* widget = (*it)->widget;
        if (isShown(*widget)) {
            anyShown = true;
        } else if (widget->mTransparency < kEpsilon) {
            if (isWatched(widget))
                widget->clearRenderedTree();
            it = mShownStack.erase(it);
            mKeptReusable = false;
            continue;
        }
        ++it;
    }
    const float direction = anyShown ? 1.0f : -1.0f;
    mStrength = std::clamp(mStrength + dt * kStrengthPerSecond * direction, 0.0f, 1.0f);
}

void WidgetBlurPostProcessRenderer::renderScene()
{
    FrameSource* game = FrameSource::installed();
    if (mDeviceReset) {
        if (game)
            game->resetDevice();
        mDeviceReset = false;
        mKeptReusable = false;
    }
    mDrewKept = false;
    if (mSupported && mStrength > kEpsilon) {
        renderBlurred();
    } else {
        releaseKept();
        if (game)
            game->renderFrame();
    }
    // Never blurred: it announces itself over any window.
    if (auto* popup = PopupAchievements::getSingletonPtr())
        popup->draw();
}

std::vector<WidgetBlurPostProcessRenderer::Entry*> WidgetBlurPostProcessRenderer::sharpEntries() const
{
    std::size_t first = 0;
    for (std::size_t i = mShownStack.size(); i-- > 0;) {
        if (isShown(*mShownStack[i]->widget)) {
            first = i;
            break;
        }
    }
    std::vector<Entry*> out;
    for (std::size_t i = first; i < mShownStack.size(); ++i)
        out.push_back(mShownStack[i].get());
    return out;
}

bool WidgetBlurPostProcessRenderer::drawKeptFrame()
{
    const bool reusable = mKeptReusable && mKept;
    mKeptReusable = false;
    const std::vector<Entry*> sharp = sharpEntries();
    // A window that has become the sharp one is blurred in the picture.
    if (!reusable || sharp.empty() || sharp.front()->widget != mKeptUnder)
        return false;
    GamePostProcessingRenderer::getSingleton()->drawKeptBackdrop(mKept);
    // The game was not drawn, so nothing cleared the marks the windows' last sharp drawing left.
    for (Entry* entry : sharp)
        entry->widget->clearRenderedTree();
    renderSharpEntries();
    mDrewKept = true;
    return true;
}

void WidgetBlurPostProcessRenderer::renderBlurred()
{
    const bool keeping = mStrength >= 1.0f && !mExactBackdrop;
    // A picture kept at another screen size goes back too.
    if (!keeping || (mKept && !isHalfScreen(*mKept)))
        releaseKept();
    else if (drawKeptFrame())
        return;
    // With alpha: sampled without the swizzle that makes a target without alpha read opaque, the
    // picture is drawn at twice its size on the software rasteriser's fast path. The blur fills
    // its alpha with ones.
    VX::RenderTarget* destination = mKept ? mKept : acquireHalfScreenTarget(false, VX::TF_A8R8G8B8);
    mKept = nullptr;
    auto* post = GamePostProcessingRenderer::getSingleton();
    if (post->beginBlur(destination, mStrength, true) != 0) {
        if (destination)
            destination->mInUse = false;
        return;
    }
    // A sharp window not drawn sharp in the frame before is drawn into this picture as well, once:
    // a picture not to show twice. One left to manual rendering too: its state draws it, forced.
    const std::vector<Entry*> sharp = sharpEntries();
    const bool sharpLeftOut = std::all_of(sharp.begin(), sharp.end(), [](const Entry* entry) {
        const VX::UIWidget& w = *entry->widget;
        return w.mRendered || !w.mVisible;
    });
    if (FrameSource* game = FrameSource::installed())
        game->renderFrame();
    post->endBlur(destination, !mExactBackdrop);
    const bool keep = keeping && sharpLeftOut && !sharp.empty() && post->blurredOpaqueTheShorterWay();
    post->drawBlurred(destination);
    if (keep) {
        mKept = destination;
        mKeptReusable = true;
        mKeptUnder = sharp.front()->widget;
    } else {
        destination->mInUse = false;
    }
    renderSharpEntries();
}

void WidgetBlurPostProcessRenderer::renderSharpEntries()
{
    for (Entry* entry : sharpEntries()) {
        for (auto& callback : entry->before)
            callback->call();
        entry->widget->render(true);
        for (auto& callback : entry->after)
            callback->call();
    }
}
