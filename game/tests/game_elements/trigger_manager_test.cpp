// Triggers and the trigger grid: zones from level files, routing of destroyed and moved chips to
// the triggers of their cells, the per-frame hand-over to handlers and callbacks, and the grid's
// upkeep when triggers and cells come and go.
#include "game/game_elements/core/trigger_manager.h"

#include "trigger_support.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using trigger_test::chipAt;
using trigger_test::Grid;

// Writes each call it receives into a shared journal: "<name>.<call>[:<chips>]".
class RecordingTrigger : public GameTrigger
{
public:
    RecordingTrigger(TriggerManager* manager, std::string name, std::vector<std::string>& journal,
                     std::vector<VX::Vector2<int>> cells = {})
        : GameTrigger(manager), mName(std::move(name)), mJournal(journal)
    {
        // These are field cells, used as they stand: unlike a zone read from level XML, no row is
        // added. They must be set before addTrigger(), which files the trigger by its zone.
        mZone.mCells = std::move(cells);
    }
    // Puts the moment of deletion in the journal, so a test can see when the manager frees a
    // trigger and what it called before that.
    ~RecordingTrigger() override { mJournal.push_back(mName + ".deleted"); }
    void activate() override { mJournal.push_back(mName + ".activate"); }
    void deactivate() override { mJournal.push_back(mName + ".deactivate"); }
    void onChipsDestroyed(std::vector<Chip*>* chips) override { note("destroyed", chips); }
    void onChipsEntered(std::vector<Chip*>* chips) override { note("entered", chips); }
    void onChipsLeft(std::vector<Chip*>* chips) override { note("left", chips); }
    void onChipsAux(std::vector<Chip*>* chips) override { note("aux", chips); }
    void onTimer(float) override { mJournal.push_back(mName + ".timer"); }

    // Notes the number of chips at the time of the call, because update() empties the list once
    // the handler and callback have run.
    void note(const std::string& what, const std::vector<Chip*>* chips)
    {
        mJournal.push_back(mName + "." + what + ":" + std::to_string(chips->size()));
    }

    std::string mName;
    // Held by reference and still written to by the destructor, so the journal must outlive the
    // trigger. The tests declare it before the grid or the local trigger for this reason.
    std::vector<std::string>& mJournal;
};

// Sets the flag directly instead of calling activate(), so the journal starts without an
// ".activate" entry. Returning the pointer lets the call wrap a new expression.
RecordingTrigger* activated(RecordingTrigger* trigger)
{
    trigger->mActive = true;
    return trigger;
}

TEST(TriggerZone, LevelRowsAreShiftedBelowTheSpawnRowAndTheWholeFieldIncludesIt)
{
    // Only y is shifted: y="0" becomes row 1 and y="8" becomes row 9, while x stays. A missing
    // attribute reads as 0, so y="3" alone gives (0, 4). Repeated and negative cells are kept, as
    // loading does no range check.
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(R"(<Zone name="ActiveArea"><Cell x="2" y="0"/><Cell x="2" y="0"/>
                                        <Cell x="5" y="8"/><Cell y="3"/><Cell x="-1" y="-1"/></Zone>)"));
    TriggerZone zone;
    // A leftover cell, there to show that loading replaces the zone's content instead of adding to
    // it.
    zone.mCells = {{9, 9}};
    zone.loadFromXml(document.child("Zone"));
    const std::vector<VX::Vector2<int>> expected = {{2, 1}, {2, 1}, {5, 9}, {0, 4}, {-1, 0}};
    EXPECT_EQ(zone.mCells, expected);
    // A null node stands for a level without the zone element and leaves the zone empty.
    zone.loadFromXml(pugi::xml_node());
    EXPECT_TRUE(zone.mCells.empty());

    // Two level rows plus the spawn row give rows 0 to 2, so three columns make nine cells, listed
    // column by column.
    Grid grid(3, 2);
    // A local trigger must not be passed to addTrigger(), since the manager deletes the triggers
    // it holds.
    GameTrigger trigger(&grid.triggers);
    trigger.mZone.addAllFieldCells();
    const std::vector<VX::Vector2<int>> all = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1},
                                               {1, 2}, {2, 0}, {2, 1}, {2, 2}};
    EXPECT_EQ(trigger.mZone.mCells, all);
}

TEST(TriggerRouting, DestroyedChipsReachActiveTriggersOnlyMovedChipsReachEveryTrigger)
{
    std::vector<std::string> journal;
    Grid grid(4, 4);
    // Once added, these raw pointers belong to the manager, so the test never deletes them.
    auto* active = activated(new RecordingTrigger(&grid.triggers, "active", journal, {{1, 1}, {1, 2}}));
    auto* inactive = new RecordingTrigger(&grid.triggers, "inactive", journal, {{1, 1}});
    grid.triggers.addTrigger(active);
    grid.triggers.addTrigger(inactive);

    auto chip = chipAt(1, 1);
    grid.triggers.chipDestroyed(chip.get());
    grid.triggers.chipDestroyed(chip.get()); // twice in one frame: listed once
    EXPECT_EQ(active->mDestroyedChips, std::vector<Chip*>{chip.get()});
    EXPECT_TRUE(inactive->mDestroyedChips.empty());

    // Within the zone of "active" the chip enters again but never leaves; it leaves "inactive".
    auto moved = chipAt(1, 2, 1, {1, 1});
    // The fourth argument of chipAt() is the cell the chip came from, here (1, 1). Reporting the
    // same move twice must list the chip once, as with destroyed chips.
    grid.triggers.chipMoved(moved.get());
    grid.triggers.chipMoved(moved.get());
    EXPECT_EQ(active->mEnteredChips, std::vector<Chip*>{moved.get()});
    EXPECT_TRUE(active->mLeftChips.empty());
    EXPECT_EQ(inactive->mLeftChips, std::vector<Chip*>{moved.get()});
    EXPECT_TRUE(inactive->mEnteredChips.empty());

    // Comes from (3, 3), which is in no zone, so nothing is listed as left there. The trigger at
    // (1, 1) lists the arrival although it is inactive.
    auto arriving = chipAt(1, 1, 1, {3, 3});
    grid.triggers.chipMoved(arriving.get());
    EXPECT_EQ(inactive->mEnteredChips, std::vector<Chip*>{arriving.get()});
    EXPECT_FALSE(grid.log.hasWarning());
}

TEST(TriggerRouting, ChipsOutsideTheGridAreReportedAndFiledNowhere)
{
    std::vector<std::string> journal;
    Grid grid(4, 4);
    auto* trigger = activated(new RecordingTrigger(&grid.triggers, "t", journal, {{0, 0}}));
    grid.triggers.addTrigger(trigger);
    // Columns run from 0 to 3, so 4 is the first one outside. The warning prints the chip's
    // position, the centre of its cell, hence 4.5 and 0.5.
    auto outside = chipAt(4, 0);
    grid.triggers.chipDestroyed(outside.get());
    EXPECT_TRUE(grid.log.contains("a chip destroyed at (4.500000 0.500000) is off the field", "WARNING:"));
    // Four level rows and the spawn row end at row 4, so row 5 is outside. The chip started in the
    // trigger's own cell (0, 0), yet it is not listed as left: a move with its end off the grid is
    // dropped whole.
    auto below = chipAt(0, 5, 1, {0, 0});
    grid.triggers.chipMoved(below.get());
    EXPECT_TRUE(grid.log.contains("a chip moved to (0.500000 5.500000) is off the field", "WARNING:"));
    EXPECT_TRUE(trigger->mDestroyedChips.empty());
    EXPECT_TRUE(trigger->mLeftChips.empty());

    // A move that began outside the grid only enters.
    auto fromAbove = chipAt(0, 0, 1, {0, -3});
    grid.triggers.chipMoved(fromAbove.get());
    EXPECT_EQ(trigger->mEnteredChips, std::vector<Chip*>{fromAbove.get()});
}

TEST(TriggerGrid, TriggersAreFiledOncePerZoneEntryAndRegisteredOnce)
{
    std::vector<std::string> journal;
    Grid grid(3, 3);
    auto* trigger = activated(new RecordingTrigger(&grid.triggers, "t", journal, {{1, 1}, {1, 1}, {3, 0}, {0, 4}}));
    trigger->mId = 7;
    grid.triggers.addTrigger(trigger);
    // Adding the trigger again neither registers nor files it a second time; otherwise the cluster
    // at (1, 1) would hold four entries instead of two.
    grid.triggers.addTrigger(trigger);
    EXPECT_EQ(grid.triggers.triggers().size(), 1u);
    EXPECT_EQ(grid.triggers.clusterAt(1, 1)->size(), 2u); // a cell listed twice files it twice
    EXPECT_TRUE(grid.log.contains("trigger 7 \"zone\" cell (3 0) is off the field; left out", "WARNING:"));
    EXPECT_TRUE(grid.log.contains("trigger 7 \"zone\" cell (0 4) is off the field; left out", "WARNING:"));

    // The chip is still listed once for the trigger.
    auto chip = chipAt(1, 1);
    grid.triggers.chipDestroyed(chip.get());
    EXPECT_EQ(trigger->mDestroyedChips.size(), 1u);

    // Sizing again for the same field keeps the clusters; another size starts them afresh.
    grid.triggers.init();
    EXPECT_EQ(grid.triggers.clusterAt(1, 1)->size(), 2u);
    // With height 4 the rows run from 0 to 4, so (2, 4) now exists. The new clusters start empty,
    // and init() does not file the trigger again although its zone still names (1, 1).
    grid.field->gridHeight = 4;
    grid.triggers.init();
    EXPECT_TRUE(grid.triggers.clusterAt(1, 1)->empty());
    ASSERT_NE(grid.triggers.clusterAt(2, 4), nullptr);
    // A cell off the grid gives null, while a cell without triggers gives an empty cluster;
    // callers must tell the two apart.
    EXPECT_EQ(grid.triggers.clusterAt(3, 0), nullptr);
}

TEST(TriggerGrid, RemovingTriggersAndCellsKeepsTheClustersInStep)
{
    std::vector<std::string> journal;
    Grid grid(3, 3);
    auto* moving = activated(new RecordingTrigger(&grid.triggers, "moving", journal, {{0, 1}, {1, 1}}));
    moving->mId = 3;
    auto* staying = new RecordingTrigger(&grid.triggers, "staying", journal, {{1, 1}});
    grid.triggers.addTrigger(moving);
    grid.triggers.addTrigger(staying);

    // Removing a cell through the zone also takes the trigger out of that cell's cluster, so the
    // two stay in step.
    moving->mZone.removeCell({0, 1});
    moving->mZone.removeCell({2, 2}); // not in the zone: nothing happens
    EXPECT_TRUE(grid.triggers.clusterAt(0, 1)->empty());

    // Filing directly refuses a trigger the cell already holds, unlike a zone that lists a cell
    // twice.
    grid.triggers.addToCluster(2, 2, moving);
    grid.triggers.addToCluster(2, 2, moving);
    EXPECT_EQ(grid.triggers.clusterAt(2, 2)->size(), 1u);
    EXPECT_TRUE(grid.log.contains("trigger 3 \"zone\" is already in the cell (2 2)"));
    grid.triggers.addToCluster(5, 0, moving);
    EXPECT_TRUE(grid.log.contains("trigger 0 \"zone\" cell (5 0) is off the field of 3 x 3", "WARNING:"));
    grid.triggers.removeFromCluster(0, 0, moving);
    EXPECT_TRUE(grid.log.contains("trigger 3 \"zone\" is missing from the cell (0 0) it leaves", "WARNING:"));
    // Undoes the direct filing before the trigger is deleted, so this cell holds no pointer to it
    // by then.
    grid.triggers.removeFromCluster(2, 2, moving);

    // Deactivates first, then deletes. From here on the pointer "moving" must not be used.
    grid.triggers.removeTrigger(moving);
    EXPECT_EQ(journal, (std::vector<std::string>{"moving.deactivate", "moving.deleted"}));
    ASSERT_EQ(grid.triggers.triggers().size(), 1u);
    EXPECT_EQ(*grid.triggers.clusterAt(1, 1), std::vector<GameTrigger*>{staying});

    grid.triggers.clear();
    EXPECT_TRUE(grid.triggers.triggers().empty());
    EXPECT_TRUE(grid.triggers.clusterAt(1, 1)->empty());
    EXPECT_EQ(journal.back(), "staying.deleted");
}

TEST(TriggerUpdates, EachListGoesToItsHandlerThenItsCallbackAndIsEmptied)
{
    std::vector<std::string> journal;
    Grid grid(3, 3);
    auto* trigger = activated(new RecordingTrigger(&grid.triggers, "t", journal, {{1, 1}}));
    grid.triggers.addTrigger(trigger);
    // The callback writes to the same journal as the handlers, which makes their relative order
    // visible.
    trigger->setCallback(GameTrigger::Destroyed, [&](std::vector<Chip*>* chips) {
        journal.push_back("callback.destroyed:" + std::to_string(chips->size()));
    });
    trigger->setCallback(GameTrigger::Left, [&](std::vector<Chip*>* chips) {
        journal.push_back("callback.left:" + std::to_string(chips->size()));
    });
    auto a = chipAt(1, 1);
    auto b = chipAt(1, 1);
    auto leaving = chipAt(0, 0, 1, {1, 1});
    grid.triggers.chipDestroyed(a.get());
    grid.triggers.chipDestroyed(b.get());
    grid.triggers.chipMoved(leaving.get());
    // Filled by hand, since neither routing call puts chips in this list.
    trigger->mAuxChips.push_back(a.get());

    // The order is destroyed, left, aux, with each callback right after its handler. No chip
    // entered, so that handler is not called with an empty list.
    trigger->update(0.1f);
    EXPECT_EQ(journal, (std::vector<std::string>{"t.destroyed:2", "callback.destroyed:2", "t.left:1",
                                                 "callback.left:1", "t.aux:1"}));
    EXPECT_TRUE(trigger->mDestroyedChips.empty());
    EXPECT_TRUE(trigger->mLeftChips.empty());
    EXPECT_TRUE(trigger->mAuxChips.empty());

    // An inactive trigger keeps what it gathered for its next active update.
    journal.clear();
    trigger->mActive = false;
    auto entering = chipAt(1, 1, 1, {2, 2});
    // Routing a move does not look at the active flag, so the chip is gathered here and update()
    // leaves it waiting.
    grid.triggers.chipMoved(entering.get());
    trigger->update(0.1f);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(trigger->mEnteredChips.size(), 1u);
}

TEST(TriggerUpdates, TheTimerFiresWhenItsTimeExceedsThePeriod)
{
    Grid grid(2, 2);
    struct Case {
        float period;
        std::vector<float> frames;
        int fired;
    };
    // A negative period switches the timer off. With 0.5, the sum 0.25 + 0.25 only equals the
    // period and 0.51 fires. The time then restarts from zero: had the extra 0.01 been carried
    // over, the last frame of 0.5 would fire a second time.
    const Case cases[] = {
        {-1.0f, {1.0f, 1.0f, 1.0f}, 0},
        {0.0f, {0.1f, 0.0f, 0.1f}, 2},        // every frame with time in it
        {0.5f, {0.25f, 0.25f, 0.01f, 0.5f}, 1}, // reaching the period is not enough
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        std::vector<std::string> journal;
        // Local to each case and never added to the manager, so every case starts with no time
        // gathered and the trigger is freed once, by its scope.
        RecordingTrigger trigger(&grid.triggers, "t", journal);
        trigger.mActive = true;
        trigger.mTimerPeriod = c.period;
        for (float dt : c.frames)
            trigger.update(dt);
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "t.timer"), c.fired);
    }
}

TEST(TriggerGrid, StartActiveTriggersAreSwitchedOnOnce)
{
    std::vector<std::string> journal;
    Grid grid(2, 2);
    auto* starting = new RecordingTrigger(&grid.triggers, "starting", journal);
    starting->mStartActive = true;
    auto* waiting = new RecordingTrigger(&grid.triggers, "waiting", journal);
    grid.triggers.addTrigger(starting);
    grid.triggers.addTrigger(waiting);
    grid.triggers.activateTriggers();
    // A trigger that is already active is passed over, so activate() is not called again.
    grid.triggers.activateTriggers();
    EXPECT_EQ(journal, std::vector<std::string>{"starting.activate"});
    // The recording override of activate() only writes to the journal, so the flag is set by the
    // manager and not by the hook.
    EXPECT_TRUE(starting->mActive);
    EXPECT_FALSE(waiting->mActive);
}

} // namespace
