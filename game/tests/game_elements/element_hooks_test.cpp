// The hooks every element may answer: play going on after the in-game menu, and a load that
// restored an element as active without running its activate (so an element whose trigger was
// switched on only there would otherwise never hear a chip again).
#include "game/game_elements/core/game_elements_queue.h"
#include "game/game_elements/core/game_trigger.h"
#include "game/game_elements/core/goal_trigger.h"

#include "element_harness.h"

namespace {

using element_test::HeldGoal;

// Counts destroyed chips through a whole-field trigger that only activate switches on, and saves
// nothing but "mActive", as many kinds do.
class ListeningElement : public IGameElement
{
public:
    ListeningElement(GameElementsManager* manager, ElementHost* owner) : IGameElement(manager, owner) {}
    ~ListeningElement() override { goal_trigger::release(manager, mTrigger); }
    void loadParameters(const pugi::xml_node&) override
    {
        // The callback captures this, so the trigger must not outlive the element, which is why
        // the destructor hands it back to the manager. It is built here but stays off until
        // activate, and it adds the size of the batch, not 1 per call.
        mTrigger = goal_trigger::watchDestroyedChips(manager, [this](std::vector<Chip*>* chips) {
            heard += static_cast<int>(chips->size());
        });
    }
    void activate() override { goal_trigger::switchOn(mTrigger); }
    void restoreAfterLoad() override
    {
        // Counted apart from mActive, because activate also runs for an element switched on by
        // hand and the flag alone would not tell the two paths apart.
        ++restored;
        activate();
    }
    void resume() override { ++resumed; }
    std::string getTypeName() const override { return "ListeningElement"; }

    GameTrigger* mTrigger = nullptr;
    int heard = 0;
    int restored = 0;
    int resumed = 0;
};

class ElementHooks : public element_test::ElementHarness
{
protected:
    ListeningElement* listener() { return build<ListeningElement>("Listening", ""); }
};

TEST_F(ElementHooks, AfterTheMenuEveryElementHearsThatPlayGoesOnUnlessTheLevelIsOver)
{
    ListeningElement* first = listener();
    auto* queue = new GameElementsQueue(&elements(), extension.get());
    auto* queued = new ListeningElement(&elements(), extension.get());
    queue->add(queued);
    queue->add(new ListeningElement(&elements(), extension.get()));
    queue->loadParameters(pugi::xml_node());
    elements().addElement(queue);
    // One listener is built before the queue and one after it, so a walk over the elements that
    // stopped at the queue would show up here as 0.
    ListeningElement* second = listener();

    extension->resumeElements();
    EXPECT_EQ(first->resumed, 1);
    EXPECT_EQ(second->resumed, 1);
    EXPECT_EQ(queued->resumed, 1) << "the queue hands it to its current child";

    // With the level failed the second call must not be handed on: first would then read 2.
    extension->mLevelFailed = true;
    extension->resumeElements();
    EXPECT_EQ(first->resumed, 1) << "the level is over";
}

TEST_F(ElementHooks, ALoadBringsBackWhatActivateSetUpForTheActiveElementsOnly)
{
    ListeningElement* on = listener();
    ListeningElement* off = listener();
    switchOn(*on);
    destroy({&chip(0, 1, 1)});
    ASSERT_EQ(on->heard, 1);
    ASSERT_EQ(off->heard, 0);

    const std::string saved = saveElements();
    // The builder makes the goal, on and off anew and points the test's variables at them, so the
    // checks below read the loaded instances and not the old ones.
    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] {
        goal = new HeldGoal();
        elements().addElement(goal);
        on = listener();
        off = listener();
    }));
    EXPECT_TRUE(on->mActive);
    EXPECT_EQ(on->restored, 1);
    EXPECT_EQ(off->restored, 0);
    // The count is not part of the save, so the new instance starts at 0 and the 1 expected below
    // is exactly this chip.
    destroy({&chip(1, 1, 1)});
    EXPECT_EQ(on->heard, 1) << "the loaded element hears its chips again";
    EXPECT_EQ(off->heard, 0);
}

TEST_F(ElementHooks, ALoadedQueueSwitchesItsCurrentChildOnAgain)
{
    auto* queue = build<GameElementsQueue>("Queue", "");
    queue->add(new ListeningElement(&elements(), extension.get()));
    queue->loadParameters(pugi::xml_node());
    // The test switches on just the queue, never the child, so the child's mActive after the load
    // can come from nowhere but the queue.
    switchOn(*queue);
    const std::string saved = saveElements();
    ListeningElement* child = nullptr;
    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] {
        goal = new HeldGoal();
        elements().addElement(goal);
        queue = build<GameElementsQueue>("Queue", "");
        child = new ListeningElement(&elements(), extension.get());
        queue->add(child);
        queue->loadParameters(pugi::xml_node());
    }));
    EXPECT_TRUE(child->mActive);
    destroy({&chip(2, 1, 1)});
    EXPECT_EQ(child->heard, 1);
}

} // namespace
