// Goal displays named by "@back" references: every goal kind borrows the mode's back scene (or the
// node below it) and never owns it, so the back scene is neither freed by the element nor found
// missing.
#include "game/game_elements/goals/addition_progressive_scene_game_element.h"
#include "game/game_elements/goals/anim_chip_counter.h"
#include "game/game_elements/goals/behavior_counter.h"
#include "game/game_elements/goals/change_zone_progressive_scene_game_element.h"
#include "game/game_elements/goals/chips_queue_progress.h"
#include "game/game_elements/goals/elements_progress.h"
#include "game/game_elements/goals/rising_flurn_game_element.h"
#include "game/game_elements/goals/scene_progressive_chip_counter.h"
#include "game/game_field/scenes/progressive_scene.h"

#include "element_harness.h"

#include <functional>
#include <utility>

namespace {

// The node an element shows its progress on, and whether it owns it.
using Shown = std::pair<AE::ISceneNode*, bool>;

// An element without a display reads as showing nothing and owning nothing, the same answer as a
// display with an empty scene that it does not own.
Shown shownBy(const ProgressiveScene* display)
{
    return display ? Shown{display->getScene(), display->mOwnScene} : Shown{nullptr, false};
}

// Holds one table of goal kinds, which the tests run through with different references. The back
// scene, its panel and the bar below it come from the harness.
class BackScene : public element_test::ElementHarness
{
protected:
    // The fixture is passed in as an argument, so the table can be static and its functions need
    // no captures while still reaching the harness's builders.
    struct Kind
    {
        const char* type;
        // Builds the kind with its scene parameter set to the reference; answers what it shows.
        std::function<Shown(BackScene&, const std::string&)> build;
    };

    // The kinds name their scene parameter differently and keep the result in different members;
    // each row hides that behind one answer. A goal kind added here is covered by both tests that
    // walk the table.
    static std::vector<Kind> kinds()
    {
        return {
            {"Scene Progressive Chip Counter",
             [](BackScene& t, const std::string& ref) {
                 return shownBy(t.build<SceneProgressiveChipCounter>("Scene Progressive Chip Counter",
                                                                      parameter("ProgressiveScene", ref))
                                    ->mProgressiveScene.get());
             }},
            {"AnimChipCounter",
             [](BackScene& t, const std::string& ref) {
                 // Both displays get the same reference, and this row reads the front one.
                 return shownBy(t.build<AnimChipCounter>("AnimChipCounter", parameter("ProgressiveScene", ref) +
                                                                                parameter("BackProgressiveScene", ref))
                                    ->mProgressiveScene.get());
             }},
            {"AnimChipCounter (back display)",
             [](BackScene& t, const std::string& ref) {
                 // The same element is built again to read its back display, which has an owner
                 // flag of its own and could go wrong alone.
                 return shownBy(t.build<AnimChipCounter>("AnimChipCounter", parameter("ProgressiveScene", ref) +
                                                                                parameter("BackProgressiveScene", ref))
                                    ->mBackProgressiveScene.get());
             }},
            {"BehaviorCounter",
             [](BackScene& t, const std::string& ref) {
                 // A marker name is given as well, yet the tests expect the referenced node itself
                 // as the display's scene, not a node looked up by that marker.
                 return shownBy(t.build<BehaviorCounter>("BehaviorCounter", parameter("sceneName", ref) +
                                                                                parameter("markerName", "progress"))
                                    ->mProgressBar.get());
             }},
            {"RisingFlurnGameElement",
             [](BackScene& t, const std::string& ref) {
                 return shownBy(t.build<RisingFlurnGameElement>("RisingFlurnGameElement",
                                                                parameter("ProgressiveScene", ref))
                                    ->mProgressiveScene.get());
             }},
            {"ChipsQueueProgress",
             [](BackScene& t, const std::string& ref) {
                 auto* queue = t.build<ChipsQueueProgress>("ChipsQueueProgress", parameter("ProgressiveScene", ref));
                 // This kind has no ProgressiveScene object: it keeps the node and the owner flag
                 // itself, so the pair is put together by hand.
                 return Shown{queue->mSceneNode, queue->mOwnScene};
             }},
            {"ChangeZoneProgressiveSceneGameElement",
             [](BackScene& t, const std::string& ref) {
                 return shownBy(t.build<ChangeZoneProgressiveSceneGameElement>(
                                     "ChangeZoneProgressiveSceneGameElement", parameter("ProgressScene", ref))
                                    ->mProgressiveScene.get());
             }},
            {"AdditionProgressiveSceneGameElement",
             [](BackScene& t, const std::string& ref) {
                 return shownBy(t.build<AdditionProgressiveSceneGameElement>("AdditionProgressiveSceneGameElement",
                                                                             parameter("Scene", ref))
                                    ->mProgressiveScene.get());
             }},
            {"ElementsProgress",
             [](BackScene& t, const std::string& ref) {
                 return shownBy(
                     t.build<ElementsProgress>("ElementsProgress", parameter("sceneName", ref))->mProgressBar.get());
             }},
        };
    }
};

// The one resolver every element uses: "@back" references lend the mode's nodes, anything else is
// loaded for the element; the answer always says which.
TEST_F(BackScene, BackReferencesAreLentAndOtherNamesAreLoadedForTheElement)
{
    AE::ISceneNode* amulet = addNode("amulet_group", backScene.get());
    // Placed one level below amulet_group, so the cases cover the back scene itself, a direct
    // child and a longer path.
    AE::ISceneNode* chain = addNode("chain", amulet);
    // Lives on the test's stack and is not added to the level's elements; it only needs an owner,
    // through which the resolver reaches the mode's back scene.
    element_test::HeldGoal element;
    element.owner = extension.get();
    struct Case {
        const char* path;
        bool withBackScene;
        AE::ISceneNode* expected;
        bool owned;
    };
    // Ownership follows the kind of name and not the success of the lookup: a missing "@back" node
    // is null and not owned, while a scene name that is not found is null and still marked as the
    // element's own.
    const Case cases[] = {
        {"@back", true, backScene.get(), false},
        {"@back/amulet_group/chain", true, chain, false},
        {"@back/amulet_group", true, amulet, false},
        {"@back/missing", true, nullptr, false},
        {"@back/amulet_group", false, nullptr, false},
        {"@back", false, nullptr, false},
        {"no_such_scene_xml", true, nullptr, true}, // loaded (here: not found) for the element
    };
    // Starting from both flag values shows that the resolver writes the flag on every path. Were
    // it left alone for "@back/missing", the run starting with true would end with true and fail.
    for (const Case& c : cases)
        for (const bool ownedBefore : {false, true})
        {
            SCOPED_TRACE(std::string(c.path) + (c.withBackScene ? " with" : " without") + " a back scene");
            // The extension holds a plain pointer while the fixture keeps the scene, so setting it
            // to null hides the back scene without destroying it.
            extension->mBackScene = c.withBackScene ? backScene.get() : nullptr;
            bool owned = ownedBefore;
            EXPECT_EQ(element.resolveSceneNode(c.path, owned), c.expected);
            EXPECT_EQ(owned, c.owned);
        }
    // Put back whatever the last case left, so that the end of the test does not depend on the
    // order of the table.
    extension->mBackScene = backScene.get();
}

TEST_F(BackScene, EveryGoalKindBorrowsTheBackSceneAndItsNodesWithoutOwningThem)
{
    // Nothing is cleared between rounds, so all the elements share the one back scene at the same
    // time; an element that freed or changed it would also spoil the rounds after it.
    for (const Kind& kind : kinds())
        for (const auto& [reference, expected] :
             {std::pair<std::string, AE::ISceneNode*>{"@back", backScene.get()}, {"@back/panel/bar", bar}})
        {
            SCOPED_TRACE(std::string(kind.type) + " with " + reference);
            const Shown shown = kind.build(*this, reference);
            // Comparing pointers proves that the element shows the mode's own node and not a
            // loaded copy.
            EXPECT_EQ(shown.first, expected);
            EXPECT_FALSE(shown.second) << "a node of the back scene belongs to the mode";
            EXPECT_FALSE(log.contains("NULL scene", "ERROR"));
        }
    // Every element goes with the level, and the back scene is still whole.
    elements().clear();
    // The panel must still be the only child after all the elements are gone: none of them took it
    // along or left a node of its own behind.
    ASSERT_EQ(backScene->getChildren().size(), 1u);
    // Looking the bar up by path checks the links between the nodes too, not only that the old
    // pointer still has a value.
    EXPECT_EQ(backScene->findByPath("/panel/bar"), bar);
}

// The panel exists and only the last step of the path fails, so neither the parent node nor the
// whole back scene may stand in for the missing one.
TEST_F(BackScene, ANodeTheBackSceneLacksIsNullAndNothingElseIsLoadedForIt)
{
    for (const Kind& kind : kinds())
    {
        SCOPED_TRACE(kind.type);
        const Shown shown = kind.build(*this, "@back/panel/missing");
        EXPECT_EQ(shown.first, nullptr);
        // A true flag here would mean the reference had been handled as a scene to load for the
        // element.
        EXPECT_FALSE(shown.second);
    }
}

} // namespace
