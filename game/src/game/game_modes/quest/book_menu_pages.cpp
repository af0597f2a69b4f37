// The book's drawing: the book scene and its pages under the shade's view, the turning page's two
// pictures rendered into the page mesh's targets once per turn, and the play button on top.
#include "game/game_modes/quest/book_menu.h"

#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_node.h"
#include "core/function.h"
#include "game/game_modes/quest/animated_page_mesh.h"
#include "game/states/shadow_effect.h"
#include "particles/particle_fx.h"
#include "render/render_system.h"
#include "render/sprite.h"
#include "ui/ui_widget.h"

#include <limits>

namespace {

// The page's corner at the spine, top, on the virtual screen.
const VX::Vector2<float> kPageOrigin(865.5f, 113.0f);

void renderPageWidget(VX::UIWidget* page, const VX::Vector2<float>& shift)
{
    if (!page)
        return;
    const VX::Vector2<float> position = page->mPosition;
    page->mPosition = position + shift;
    page->clearRendered(true);
    page->render(true);
    page->mPosition = position;
}

void drawNote(AE::ISceneNode* notes, const char* name, bool toTarget, const VX::Vector2<float>& at)
{
    AE::ISceneNode* node = notes ? AE::findNode(notes, name) : nullptr;
    if (!node)
        return;
    if (toTarget) {
        node->setPosition(at);
        node->update(0.0f);
    }
    AE::drawScene(node);
}

} // namespace

void BookMenu::createPageMesh()
{
    const VX::Vector2<float> size = mPageSprite0 ? mPageSprite0->getSize() : VX::Vector2<float>(0.0f, 0.0f);
    mPageMesh = std::make_unique<AnimatedPageMesh>(kPageOrigin, size);
    mPageMesh->setFinishedCallback(new VX::Function<BookMenu>(this, &BookMenu::onPageTurnFinished));
    // The book keeps the shadow sprite; unloadResources clears the mesh's reference before freeing it.
    mPageMesh->shadowSprite = mPageShadowSprite0;
}

void BookMenu::render()
{
    if (!mLoaded)
        return;
    if (!mPageMesh)
        createPageMesh();
    if (!mShown)
        return;
    if (!mPageMesh->ready)
        mPageMesh->create();
    if (mRenderPagesPending)
        renderPageTextures();

    VX::RenderSystem* render = VX::RenderSystem::getSingleton();
    const VX::RenderView saved = render->mView;
    render->setView(mShade ? mShade->getView() : VX::RenderView());
    if (mBookSceneNode) {
        AE::ISceneNode* scene = mBookSceneNode.get();
        mBackdrop.draw([scene] { AE::drawSceneRange(scene, kBackdropDepth, std::numeric_limits<float>::max()); });
        AE::drawSceneRange(scene, std::numeric_limits<float>::lowest(), kBackdropDepth);
    }
    if (mBookWidget) {
        mBookWidget->clearRendered(true);
        mBookWidget->render(true);
    }
    drawPages();

    render->setView(VX::RenderView());
    if (mPlayButtonScene)
        AE::drawScene(mPlayButtonScene.get());
    if (mPlayButtonEffect)
        mPlayButtonEffect->draw();
    if (mConfirmWindow)
        mConfirmWindow->render(true);
    render->setView(saved);
}

void BookMenu::drawPages()
{
    int leftChapter = mSelectedChapter, leftLevel = mSelectedLevel;
    int rightChapter = mSelectedChapter, rightLevel = mSelectedLevel;
    if (mTurnState == 1) {
        // Under a forward turn the start stays on the left and the target lies on the right.
        const bool forward = mTurnBackward == 0;
        leftChapter = forward ? mTurnFromChapter : mTurnToChapter;
        leftLevel = forward ? mTurnFromLevel : mTurnToLevel;
        rightChapter = forward ? mTurnToChapter : mTurnFromChapter;
        rightLevel = forward ? mTurnToLevel : mTurnFromLevel;
    }
    drawLeftPage(leftChapter, leftLevel, false);
    drawRightPage(rightChapter, rightLevel, false);
    if (mPageMesh && mPageMesh->ready && mPageMesh->turning) {
        AnimatedPageMesh::drawPart(mPageMesh->shadowPart.get(), AnimatedPageMesh::kCullCounterClockwise);
        AnimatedPageMesh::drawPart(mPageMesh->frontPart.get(), AnimatedPageMesh::kCullCounterClockwise);
        AnimatedPageMesh::drawPart(mPageMesh->backPart.get(), AnimatedPageMesh::kCullClockwise);
    }
}

void BookMenu::drawLeftPage(int chapter, int level, bool toTarget)
{
    const float width = mPageMesh ? mPageMesh->pageSize.x : 0.0f;
    const VX::Vector2<float> shift = toTarget ? VX::Vector2<float>(width - kPageOrigin.x, -kPageOrigin.y)
                                              : VX::Vector2<float>(0.0f, 0.0f);
    AE::ISceneNode* notes = getEntry(chapter, level).notesScene;
    drawNote(notes, "left", toTarget, mLeftNoteAnchor + shift);
    renderPageWidget(mLeftPage, shift);
}

void BookMenu::drawRightPage(int chapter, int level, bool toTarget)
{
    updatePoints(chapter, level);
    const VX::Vector2<float> shift = toTarget ? kPageOrigin * -1.0f : VX::Vector2<float>(0.0f, 0.0f);
    renderPageWidget(mRightPage, shift);
    drawNote(getEntry(chapter, level).notesScene, "right", toTarget, mRightNoteAnchor + shift);
}

void BookMenu::renderPageTexture(int target, VX::Sprite* page, int chapter, int level, bool right)
{
    VX::RenderSystem* render = VX::RenderSystem::getSingleton();
    mPageMesh->beginTarget(target);
    // A sprite's corners follow its transform only once updated; the page is drawn only here.
    page->updateVertices();
    page->draw();
    if (right)
        drawRightPage(chapter, level, true);
    else
        drawLeftPage(chapter, level, true);
    render->flush();
    // The page's own alpha once more over what was drawn: the target takes the page's shape.
    render->setColorWriteMask(false, false, false, true);
    page->draw();
    render->flush();
    render->setColorWriteMask(true, true, true, true);
    mPageMesh->endTarget();
}

void BookMenu::renderPageTextures()
{
    if (!mPageMesh || !mPageSprite0 || !mPageSprite1)
        return;
    const bool forward = mTurnBackward == 0;
    // Front face: the right page the turn lifts; back face: the left page it lays down.
    renderPageTexture(0, mPageSprite0, forward ? mTurnFromChapter : mTurnToChapter,
                      forward ? mTurnFromLevel : mTurnToLevel, true);
    renderPageTexture(1, mPageSprite1, forward ? mTurnToChapter : mTurnFromChapter,
                      forward ? mTurnToLevel : mTurnFromLevel, false);
    mRenderPagesPending = false;
}

void BookMenu::startPageTurn(int chapter, int level)
{
    mTurnFromChapter = mSelectedChapter;
    mTurnFromLevel = mSelectedLevel;
    mTurnToChapter = chapter;
    mTurnToLevel = level;
    mTurnState = 1;
    mTurnBackward = chapter * 100 + level <= mSelectedChapter * 100 + mSelectedLevel ? 1 : 0;
    mRenderPagesPending = true;
    // Without a page to turn, nothing would ever end the turn.
    if (!mPageMesh || !mPageMesh->ready) {
        mTurnState = 0;
        return;
    }
    mPageMesh->start(mTurnBackward == 1);
}

void BookMenu::onPageTurnFinished() { mTurnState = 0; }
