// The widget base: timed property changes, entering states, drawing once per frame, hit tests and
// the tree operations.
#include "ui/ui_state.h"
#include "ui/ui_widget.h"

#include "ui_fixture.h"

#include <gtest/gtest.h>

#include <tuple>

namespace VX::test {
namespace {

// An update first takes its step off the time left, then moves the value by step / time left of
// the remaining way. Here 0.75 - 0.25 leaves 0.5, and 0.25 / 0.5 moves 0 half way to 1.
TEST(UIPropertyChange, FloatStepsByTheFractionOfWhatRemains)
{
    UIWidget widget("w", nullptr);
    widget.mTransparency = 0.0f;
    UIState::PropertyChange<float> change(&widget, 0.75f, &widget.mTransparency, 1.0f);
    change.start();
    change.update(0.25f);
    EXPECT_FLOAT_EQ(widget.mTransparency, 0.5f) << "0.25 of the 0.5 s that remain";
    change.update(0.25f);
    EXPECT_FLOAT_EQ(widget.mTransparency, 1.0f);
    // The second step leaves 0.25 s, so the fraction is 0.25 / 0.25 = 1 and the value arrives
    // while the change is still active. Only the third update finds no time left and ends it.
    EXPECT_TRUE(change.mActive);
    change.update(0.25f);
    EXPECT_FLOAT_EQ(widget.mTransparency, 1.0f);
    EXPECT_FALSE(change.mActive) << "nothing remains: end value written, change done";

    widget.mTransparency = 0.3f;
    change.update(0.25f);
    EXPECT_FLOAT_EQ(widget.mTransparency, 0.3f) << "an inactive change writes nothing";
}

TEST(UIPropertyChange, ZeroDurationJumpsOnTheFirstUpdate)
{
    UIWidget widget("w", nullptr);
    // start() is not called here: a newly built change is already active. With no time left after
    // the step, the end value is written directly and nothing is divided by zero.
    UIState::PropertyChange<Vector2<float>> change(&widget, 0.0f, &widget.mOffset, Vector2<float>(40.0f, -8.0f));
    change.update(0.001f);
    EXPECT_EQ(widget.mOffset, Vector2<float>(40.0f, -8.0f));
    EXPECT_FALSE(change.mActive);
}

TEST(UIPropertyChange, BlendsFromWhateverTheTargetHolds)
{
    UIWidget widget("w", nullptr);
    // The change keeps no start value. First 1.125 - 0.375 leaves 0.75, a fraction of 0.5. Then
    // 0.75 - 0.25 leaves 0.5, again 0.5, now taken from 0,20 towards 100,0, which gives 50,10.
    UIState::PropertyChange<Vector2<float>> change(&widget, 1.125f, &widget.mOffset, Vector2<float>(100.0f, 0.0f));
    change.update(0.375f);
    EXPECT_EQ(widget.mOffset, Vector2<float>(50.0f, 0.0f)) << "0.375 of the 0.75 s that remain";
    widget.mOffset = Vector2<float>(0.0f, 20.0f);  // another writer
    change.update(0.25f);
    EXPECT_EQ(widget.mOffset, Vector2<float>(50.0f, 10.0f)) << "half of the way from the value found";
}

TEST(UIPropertyChange, ColourChannelsMoveByTruncatedSteps)
{
    UIWidget widget("w", nullptr);
    widget.mColor = Color::fromBytes(0, 255, 10, 0);
    UIState::PropertyChange<Color> change(&widget, 1.125f, &widget.mColor, Color::fromBytes(255, 0, 11, 255));
    change.update(0.375f);
    // f = 0.5, F = trunc(0.5 * 255) = 127: each channel moves by trunc(difference * 127 / 255).
    EXPECT_EQ(widget.mColor, Color::fromBytes(127, 128, 10, 127));
    // The first channel still lacks 128, and 128 * 127 / 255 truncates to 63, so 127 becomes 190
    // and the falling channel goes from 128 to 65. The third lacks only 1, which truncates to 0 at
    // each step, so it stays at 10 until the final write.
    change.update(0.25f);
    EXPECT_EQ(widget.mColor, Color::fromBytes(190, 65, 10, 190)) << "f = 0.5 again; steps truncate toward 0";
    change.update(0.5f);
    EXPECT_EQ(widget.mColor, Color::fromBytes(255, 0, 11, 255)) << "only the final write reaches the end";
}

class UIWidgetStates : public UIFixture
{
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        startUI();
    }
};

TEST_F(UIWidgetStates, ShowWithoutIdleKeepsTheLookButComesToTheTop)
{
    auto* lower = addRoot("lower");
    auto* upper = addRoot("upper");
    upper->show();
    // Set by hand as markers: entering a state would overwrite the transparency or set mShown
    // again.
    upper->mTransparency = 0.4f;
    upper->mShown = false;
    lower->show();
    // `lower` has to be on top first, or the second show() of `upper` would have nothing to move.
    EXPECT_EQ(mUI->getTopWidget(), lower);
    upper->show();
    EXPECT_FLOAT_EQ(upper->mTransparency, 0.4f);
    EXPECT_FALSE(upper->mShown) << "no state entered, so the shown flag is left alone";
    EXPECT_EQ(mUI->getShownStack().back(), upper);
}

TEST_F(UIWidgetStates, DisabledWidgetTurnsIdleIntoDisableAndIgnoresSelect)
{
    auto* widget = addRoot("w");
    auto* child = new ProbeWidget("child", widget);
    child->addState("onIdle", fadeState(*child, "onIdle", 1.0f));
    // Added before onIdle, because the newest state is entered and the widget has to begin in
    // onIdle.
    widget->addState("onDisable", fadeState(*widget, "onDisable", 0.5f));
    widget->addState("onIdle", fadeState(*widget, "onIdle", 1.0f));
    // Adding onIdle to the child has already set it to 1. Back at 0, the child would give away an
    // onIdle passed down to it.
    child->mTransparency = 0.0f;
    widget->mSelected = true;
    widget->mEnabled = false;

    widget->setState("onSelect");
    EXPECT_TRUE(widget->mSelected) << "a disabled widget is not even deselected by onSelect";
    EXPECT_EQ(widget->getStateName(), "onIdle");

    // Even a forced onIdle is replaced while the widget is disabled, and unlike onSelect above,
    // this change does clear mSelected.
    widget->setStateForcibly("onIdle");
    EXPECT_EQ(widget->getStateName(), "onDisable");
    EXPECT_FLOAT_EQ(widget->mTransparency, 0.5f);
    EXPECT_FALSE(widget->mSelected);
    EXPECT_FLOAT_EQ(child->mTransparency, 0.0f) << "onDisable is not passed to the children";
}

TEST_F(UIWidgetStates, IdleAndHideReachTheChildrenAndSetShown)
{
    auto* widget = addRoot("w");
    auto* child = new ProbeWidget("child", widget);
    // Creates onHide on the widget and on its child and enters it on both, which clears mShown.
    widget->createHideState();
    EXPECT_FALSE(widget->mShown);
    EXPECT_FLOAT_EQ(child->mTransparency, 0.0f) << "the child got its own onHide and entered it";
    widget->addState("onSelect", fadeState(*widget, "onSelect", 0.8f));
    EXPECT_TRUE(widget->mShown) << "any owned state but onHide shows";
    widget->setStateForcibly("onUnknown");
    EXPECT_EQ(widget->getStateName(), "onSelect") << "a state the widget does not own changes nothing";

    UIWidget other("other", nullptr);
    auto* kid = new UIWidget("kid", nullptr);
    other.addChild(kid, 0);
    // Owning onHide beforehand is the point of this part: createHideState() then stops at the root
    // and `kid` gets no state.
    other.addState("onHide", fadeState(other, "onHide", 0.0f));
    other.createHideState();
    EXPECT_EQ(kid->findState("onHide"), nullptr) << "a root owning onHide already does not reach its children";
}

TEST_F(UIWidgetStates, AddStateKeepsTheFirstOfANameAndEntersTheNewest)
{
    UIWidget widget("w", nullptr);
    EXPECT_TRUE(widget.addState("a", fadeState(widget, "a", 0.2f)));
    EXPECT_TRUE(widget.addState("b", fadeState(widget, "b", 0.7f)));
    EXPECT_EQ(widget.getStateName(), "b");
    EXPECT_FLOAT_EQ(widget.mTransparency, 0.7f);
    // A refused state still belongs to the caller, so the unique_ptr must keep it. An accepted one
    // belongs to the widget. The value staying at 0.7 shows that neither the refused state (0.1)
    // nor the older "a" (0.2) was entered.
    std::unique_ptr<UIState> again(fadeState(widget, "a", 0.1f));
    EXPECT_FALSE(widget.addState("a", again.get())) << "the state stays with the caller";
    EXPECT_FLOAT_EQ(widget.mTransparency, 0.7f);
}

TEST_F(UIWidgetStates, TransparentParentStillDrawsItsChildrenOncePerFrame)
{
    auto* root = addRoot("root");
    // ProbeWidget is drawn under its parent without an addChild call, unlike a plain UIWidget in
    // these tests. Each draw adds two entries to the log.
    auto* child = new ProbeWidget("child", root, &mLog);
    root->mTransparency = 0.0f;
    root->show();
    mUI->render();
    EXPECT_EQ(mLog, (std::vector<std::string>{"draw child", "after child"}));

    mLog.clear();
    // The child can now be reached twice, from the shown stack and through its root, but must
    // still add just one pair of entries.
    child->show();  // on the stack above its root, yet drawn with it
    mUI->render();
    EXPECT_EQ(mLog, (std::vector<std::string>{"draw child", "after child"}));

    mLog.clear();
    // The first call draws although mUI->render() just ran, so no drawn mark is left over from
    // that frame. The next two calls then find the child already drawn.
    root->render(false);
    root->render(false);
    child->render(false);
    EXPECT_EQ(mLog.size(), 2u) << "drawn once in a frame";
    child->clearRendered(false);
    child->render(false);
    EXPECT_EQ(mLog.size(), 4u) << "again after clearRendered";

    mLog.clear();
    child->mManualRendering = true;
    // Clears the drawn marks first, so that the empty log comes from manual rendering and not from
    // an earlier draw.
    child->clearRenderedTree();
    root->render(false);
    EXPECT_TRUE(mLog.empty()) << "game code draws a manually rendered widget itself";
    child->render(true);
    EXPECT_EQ(mLog.size(), 2u);
}

TEST_F(UIWidgetStates, InvisibleWidgetSkipsItsSubtree)
{
    auto* root = addRoot("root");
    new ProbeWidget("child", root, &mLog);
    // Only the root is made invisible. The child keeps its own flag and is skipped because drawing
    // never gets to it.
    root->setVisible(false);
    root->render(false);
    EXPECT_TRUE(mLog.empty());
}

TEST(UIWidgetHitTest, EdgesClipNotSelectingAndCustomContent)
{
    // The root covers 100 to 150 by 100 to 120. The child is placed relative to it, at 300 to 310
    // by 100 to 110, so 305,105 hits the root only through its child.
    UIWidget root("root", nullptr);
    root.mPosition = Vector2<float>(100.0f, 100.0f);
    root.mSize = Vector2<float>(50.0f, 20.0f);
    auto* child = new UIWidget("child", &root);
    root.addChild(child, 0);
    child->mPosition = Vector2<float>(200.0f, 0.0f);
    child->mSize = Vector2<float>(10.0f, 10.0f);

    const std::vector<std::tuple<const char*, Vector2<float>, bool>> cases = {
        {"inside", {120.0f, 110.0f}, true},
        {"far edge included", {150.0f, 120.0f}, true},
        {"outside", {151.0f, 110.0f}, false},
        {"on a child only", {305.0f, 105.0f}, true},
    };
    for (const auto& [what, point, hit] : cases)
        EXPECT_EQ(root.hitTest(point), hit) << what;

    root.mCustomContentEnabled = true;
    // The rectangle is relative to the widget's position and so covers 90 to 105 on both axes.
    // That takes in 92,92, outside the normal size, and leaves out 120,110, inside it.
    root.mCustomContentRect = Rect(-10.0f, -10.0f, 5.0f, 5.0f);
    EXPECT_TRUE(root.hitTest({92.0f, 92.0f})) << "the custom rectangle replaces the size";
    EXPECT_FALSE(root.hitTest({120.0f, 110.0f}));
    EXPECT_FALSE(root.hitTest({305.0f, 105.0f})) << "children are not tested with custom content";

    // Custom content is switched off again, so that only mNotSelecting can reject the child's
    // point.
    root.mCustomContentEnabled = false;
    root.mNotSelecting = true;
    EXPECT_FALSE(root.hitTest({305.0f, 105.0f})) << "not even through a child";

    root.mNotSelecting = false;
    // The clip rectangle is in absolute coordinates and ends at x = 130. It cuts through the root,
    // which is not clipped out, and ends before the child at 300, which is.
    root.setClipRect(Rect(0.0f, 0.0f, 130.0f, 400.0f));
    EXPECT_TRUE(root.hitTest({120.0f, 110.0f}));
    EXPECT_FALSE(root.hitTest({140.0f, 110.0f})) << "in the widget but clipped";
    EXPECT_FALSE(child->hitTest({305.0f, 105.0f})) << "the clip rectangle reached the child, which lies beside it";
    EXPECT_TRUE(child->isClippedOut());
    EXPECT_FALSE(root.isClippedOut());
}

TEST(UIWidgetTree, FindAddDetachDeleteAndGeometry)
{
    UIWidget root("root", nullptr);
    EXPECT_EQ(root.findChild("root"), &root);
    auto* a = new UIWidget("a", nullptr);
    auto* b = new UIWidget("b", nullptr);
    // Shares its id with `b` on purpose, so the search by name has two candidates at different
    // depths.
    auto* c = new UIWidget("b", nullptr);
    // The tree calls return 0 on success and 1 on refusal. A negative index is refused, while 5 on
    // an empty list appends.
    EXPECT_EQ(root.addChild(a, -1), 1);
    EXPECT_EQ(root.addChild(a, 5), 0) << "an index past the end appends";
    EXPECT_EQ(root.addChild(a, 0), 1) << "a child already";
    EXPECT_EQ(root.addChild(b, 0), 0);
    EXPECT_EQ(a->addChild(c, 0), 0);
    EXPECT_EQ(root.getChildren(), (std::vector<UIWidget*>{b, a}));
    EXPECT_EQ(root.findChild("b"), b) << "the first match in list order";
    EXPECT_TRUE(root.containsWidget(c));
    EXPECT_FALSE(root.containsWidget(&root));

    root.mPosition = Vector2<float>(10.0f, 10.0f);
    root.mSize = Vector2<float>(5.0f, 5.0f);
    a->mPosition = Vector2<float>(-50.0f, 20.0f);
    a->mOffset = Vector2<float>(0.0f, 2.0f);
    c->mPosition = Vector2<float>(70.0f, 0.0f);
    c->mSize = Vector2<float>(4.0f, 4.0f);
    // Positions and offsets add up along the parents: 10 - 50 + 0 + 70 = 30 and 10 + 20 + 2 + 0 =
    // 32.
    EXPECT_EQ(c->getAbsolutePosition(), Vector2<float>(30.0f, 32.0f));
    // The far corner of `c` is 34,36, and less the root's 10,10 that gives 24,26, more than the
    // root's own 5,5.
    EXPECT_EQ(root.getContentSize(), Vector2<float>(24.0f, 26.0f)) << "what lies left of the root counts nothing";

    // `c` is a grandchild, and detaching works on direct children only.
    EXPECT_EQ(root.detachChild(c), 1);
    EXPECT_EQ(a->detachChild(c), 0);
    EXPECT_EQ(c->getParent(), a) << "detaching leaves the parent pointer";
    // `c` is no longer in the tree, so the root refuses it and the test has to delete it itself.
    // Its parent pointer alone does not make it a child.
    EXPECT_EQ(root.deleteChild(c), 1);
    delete c;
    EXPECT_EQ(root.deleteChild(b), 0);
    EXPECT_EQ(root.getChildren(), (std::vector<UIWidget*>{a}));
}

} // namespace
} // namespace VX::test
