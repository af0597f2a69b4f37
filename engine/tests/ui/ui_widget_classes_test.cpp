// The simple widget classes under scripted input and from descriptions: buttons, check boxes and
// particle widgets.
#include "core/object_factory.h"
#include "particles/particle_emitter.h"
#include "particles/particle_fx.h"
#include "particles/particle_system.h"
#include "ui/ui_button.h"
#include "ui/ui_check_box.h"
#include "ui/ui_particle_fx.h"

#include "../particles/effect_files_fixture.h"
#include "ui_fixture.h"

#include <gtest/gtest.h>

namespace VX::test {
namespace {

// Counts calls in an int owned by the test, so that int must outlive the handler. Tests build it
// with new and hand it to connect() without deleting it themselves. The optional flag lets a test
// see the moment it is destroyed.
struct CountingHandler : IFunction
{
    explicit CountingHandler(int* calls, bool* deleted = nullptr) : mCalls(calls), mDeleted(deleted) {}
    ~CountingHandler() override
    {
        if (mDeleted)
            *mDeleted = true;
    }
    void call() override { ++*mCalls; }
    int* mCalls;
    bool* mDeleted;
};

class UIWidgetClassesTest : public UIInputFixture
{
protected:
    // Needs the description added as "test_ui" and the UI started first. It returns the base type,
    // so callers cast to the class they expect.
    UIWidget* load(const std::string& table) { return mUI->loadUI("test_ui", table, nullptr, "default"); }
    // Press at `from`, hold there, release at `to`.
    void pressAndRelease(Vector2<float> from, Vector2<float> to)
    {
        // The last argument tells that the button was down in the frame before, so the first frame
        // is a new press, the second a hold and the third a release.
        frame(from.x, from.y, true);
        frame(from.x, from.y, true, true);
        frame(to.x, to.y, false, true);
    }
};

TEST_F(UIWidgetClassesTest, AButtonClicksOnlyWhenPressAndReleaseAreBothOnIt)
{
    // The button spans 10 to 60 by 10 to 30, so `on` lies in it. `off` misses it but still lies in
    // the 400 by 400 root.
    const Vector2<float> on(30, 20), off(300, 300);
    const std::vector<std::tuple<const char*, Vector2<float>, Vector2<float>, int>> cases = {
        {"press and release on it", on, on, 1},
        {"pressed, moved off, released", on, off, 0},
        {"pressed outside, released over it", off, on, 0},
    };
    auto* root = window("root", {0, 0, 400, 400});
    for (const auto& [what, from, to, clicks] : cases) {
        auto* button = new UIButton("ok", root);
        root->addChild(button, 0);
        button->mPosition = Vector2<float>(10, 10);
        button->mSize = Vector2<float>(50, 20);
        withStates(*button);
        button->addState("onPress", fadeState(*button, "onPress", 0.5f));
        // addState enters the state it adds, so the button would otherwise start in onPress and
        // the case pressed outside could not expect onIdle.
        button->setStateForcibly("onIdle");
        int calls = 0;
        button->connect("clicked", new CountingHandler(&calls));

        frame(from.x, from.y, true);
        frame(from.x, from.y, true, true);
        // Checked while the button is still held. A press outside captures nothing, not even the
        // root under it.
        EXPECT_EQ(mUI->getCapturedWidget(), from == on ? button : nullptr) << what;
        EXPECT_EQ(button->getStateName(), from == on ? "onPress" : "onIdle") << what;
        frame(to.x, to.y, false, true);
        EXPECT_EQ(calls, clicks) << what;
        EXPECT_EQ(mUI->getCapturedWidget(), nullptr) << what << ": released";
        // The state becomes onSelect even when the release was off the button and gave no click.
        if (from == on) {
            EXPECT_EQ(button->getStateName(), "onSelect") << what;
        }
        root->deleteChild(button);
    }
}

TEST_F(UIWidgetClassesTest, AButtonKeepsEachHandlerOnceAndTakesNoOtherEvent)
{
    UIButton button("ok", nullptr);
    int calls = 0;
    bool deleted = false;
    auto* handler = new CountingHandler(&calls);
    button.connect("clicked", handler);
    // The same pointer again must not add a second entry, or one click would call the handler
    // twice.
    button.connect("clicked", handler);
    EXPECT_EQ(button.getClickedHandlers().handlers().size(), 1u);
    // connect() destroys a handler whose event it does not take, so a caller can pass a new one
    // without keeping the pointer.
    button.connect("textEntered", new CountingHandler(&calls, &deleted));
    EXPECT_TRUE(deleted) << "an event the button has not is dropped with its handler";
    EXPECT_EQ(button.getClickedHandlers().handlers().size(), 1u);
}

TEST_F(UIWidgetClassesTest, ACheckBoxTogglesOnReleaseOverItAndShowsItsThumbWhileChecked)
{
    // Neither box gives a size of its own. The 32 by 32 sprites put 20,20 and 25,25 on Box (10 to
    // 42) and 110,20 on Bare (100 to 132 across). `thumb` refers to a child by its id, and Bare
    // leaves it out.
    addFile("test_ui", R"(
        Box = { id = "box", class = "UICheckBox", position = { 10, 10 }, modal = 0, thumb = "tick", initialState = "onIdle",
                childs = { { id = "face", class = "UISprite", size = { 32, 32 }, initialState = "onIdle" },
                           { id = "tick", class = "UISprite", size = { 32, 32 }, initialState = "onIdle" } },
                states = { { id = "onIdle", propertyChanges = { { target = "box", property = "transparency", value = 1 } } } } }
        Bare = { id = "bare", class = "UICheckBox", position = { 100, 10 }, modal = 0, initialState = "onIdle",
                 childs = { { id = "face", class = "UISprite", size = { 32, 32 } } },
                 states = { { id = "onIdle", propertyChanges = { { target = "bare", property = "transparency", value = 1 } } } } }
    )");
    startUI();
    auto* box = dynamic_cast<UICheckBox*>(load("Box"));
    auto* bare = dynamic_cast<UICheckBox*>(load("Bare"));
    ASSERT_TRUE(box && bare);
    ASSERT_NE(box->findChild("caption"), nullptr) << "check boxes get a caption like buttons";
    UIWidget* tick = box->findChild("tick");
    // The thumb's visibility is compared only after an update, while mChecked is also read without
    // one.
    mUI->update();
    EXPECT_FALSE(tick->mVisible) << "unchecked";

    pressAndRelease({20, 20}, {20, 20});
    mUI->update();
    EXPECT_TRUE(box->mChecked);
    EXPECT_TRUE(tick->mVisible);
    EXPECT_EQ(mUI->getCapturedWidget(), nullptr);

    // Released at 300,300 the flag stays true, yet the capture has to end all the same.
    pressAndRelease({20, 20}, {300, 300});
    EXPECT_TRUE(box->mChecked) << "released away from it";
    EXPECT_EQ(mUI->getCapturedWidget(), nullptr);

    // The flag is true here. If hiding reset it, the next click would turn it back to true instead
    // of false.
    box->hide();
    box->show();
    pressAndRelease({20, 20}, {25, 25});
    mUI->update();
    EXPECT_FALSE(box->mChecked) << "the flag survived hiding";
    EXPECT_FALSE(tick->mVisible);

    pressAndRelease({110, 20}, {110, 20});
    mUI->update();
    EXPECT_TRUE(bare->mChecked) << "no thumb: only the flag";
    // Without a thumb name, no other child may be taken for one and hidden.
    EXPECT_TRUE(bare->findChild("face")->mVisible);
}

TEST_F(UIWidgetClassesTest, AParticleWidgetRunsItsEffectWhileSeenAndHandsItBack)
{
    // The effect file has to exist before load(), because the widget already holds its effect when
    // loading returns.
    addFile("spark_fx",
            effectXml({emitterXml("ParticlePointEmitter", "<mMaxParticlesCount v=\"20\"/>" + flatXml("mEmitRate", 10) +
                                                              flatXml("mInitialLifeTime", 1) + "<mLooped v=\"true\"/>")}));
    addFile("test_ui", R"(
        Sparks = { id = "sparks", class = "UIParticleFX", filename = "spark_fx", position = { 40, 30 },
                   initialState = "onIdle",
                   states = { { id = "onIdle", propertyChanges = { { target = "sparks", property = "transparency", value = 1 } } } } }
    )");
    startUI();
    // Neither object is passed to the widget, yet the effect it loads is counted by `particles`.
    // Both must therefore exist before load().
    ObjectFactory factory;
    ParticleSystem particles;
    auto* sparks = dynamic_cast<UIParticleFX*>(load("Sparks"));
    ASSERT_NE(sparks, nullptr);
    ParticleFX* effect = sparks->getEffect();
    ASSERT_NE(effect, nullptr);
    ASSERT_EQ(effect->mParticleEmitters.size(), 1u);
    ParticleEmitter* emitter = effect->mParticleEmitters[0];

    sparks->update(0.5f);
    const std::int32_t seen = emitter->emitterTimePercent();
    // A time above 0 is needed for the later comparison: an effect that never ran would also seem
    // to stand still.
    EXPECT_GT(seen, 0);
    sparks->mColor = Color(255, 255, 255, 128);
    sparks->mTransparency = 0.5f;
    sparks->render(false);
    // The colour's alpha and the widget's transparency multiply: 128 / 255 * 0.5 is about 0.251.
    EXPECT_NEAR(emitter->getAlpha(), 128 / 255.0f * 0.5f, 1e-4);
    EXPECT_EQ(effect->mPosition, Vector2<float>(40, 30));

    // Transparency 0 counts as hidden, so this half second must not reach the emitter.
    sparks->mTransparency = 0.0f;
    sparks->update(0.5f);
    EXPECT_EQ(emitter->emitterTimePercent(), seen) << "a hidden effect stands still";

    EXPECT_EQ(particles.getActiveCount(), 1u);
    // Removed while `particles` is still alive, since the effect goes back into its pool under the
    // file name.
    mUI->removeWidget(sparks);
    EXPECT_EQ(particles.getPoolCount("spark_fx"), 1u) << "handed back to the particle system";
}

TEST_F(UIWidgetClassesTest, AParticleWidgetWithAMissingEffectShowsNone)
{
    addFile("test_ui", R"(
        Lost = { id = "lost", class = "UIParticleFX", filename = "nowhere_fx", position = { 40, 30 },
                 initialState = "onIdle",
                 states = { { id = "onIdle", propertyChanges = { { target = "lost", property = "transparency", value = 1 } } } } }
    )");
    startUI();
    ObjectFactory factory;
    ParticleSystem particles;
    // Set up before load(), because the warning is written while the widget loads.
    ScopedLogCapture log;
    ScopedFatalCapture fatal;
    auto* lost = dynamic_cast<UIParticleFX*>(load("Lost"));
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->getEffect(), nullptr);
    EXPECT_TRUE(log.contains("UIParticleFX lost has no particle effect nowhere_fx", "WARNING:"));
    // Neither call has an expectation of its own: with a null effect they just have to return.
    lost->update(0.5f);
    lost->render(false);
    mUI->removeWidget(lost);
    EXPECT_EQ(particles.getActiveCount(), 0u);
}

} // namespace
} // namespace VX::test
