// The elements manager: elements built from a level's block through the type table, switched on
// and off, updated after their triggers, asked for the level's progress, time and steps, found by
// name, cleared, saved and loaded into the elements of the same level.
#include "game/game_elements/core/game_elements_manager.h"
#include "game/game_elements/goals/level_limits.h"

#include "game/game_elements/goals/actions_counter_game_element.h"

#include "game/game_elements/goals/time_counter_game_element.h"
#include "game_field/scenes/scene_archive_support.h"

#include "core_capture.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// Global because the elements are made by a plain function from the type table, which has no way
// to hand them the fixture's journal. Null means nobody is listening, and notes are dropped.
std::vector<std::string>* gJournal = nullptr;

// Journals what happens to it as "<name>.<call>"; reports the progress it is given.
class JournalElement : public IGameElement
{
public:
    using IGameElement::IGameElement;
    ~JournalElement() override { note("deleted"); }
    void update(float) override { note(mActive ? "update" : "update(off)"); }
    void activate() override { note("activate"); }
    void deactivate() override { note("deactivate"); }
    float getProgress() override { return mProgress; }
    std::string getTypeName() const override { return "JournalElement"; }
    // Runs while the manager builds the element, so the progress is already in place when the
    // manager looks for goals met before the first move. Without the parameter it is 0.
    void loadParameters(const pugi::xml_node& node) override { mProgress = getFloatParameter(node, "progress"); }

    void note(const std::string& what)
    {
        if (gJournal)
            gJournal->push_back(name + "." + what);
    }
    float mProgress = 0.0f;
};

// The type table holds plain function pointers with this signature. The new element belongs to the
// manager, which deletes it on clear or on the next build.
IGameElement* makeJournal(GameElementsManager* manager, ElementHost* owner)
{
    return new JournalElement(manager, owner);
}

// "Planned" is listed without a creating function; the manager has to treat it like a type it does
// not know instead of calling null.
const GameElementType kTestTypes[] = {{"Journal", makeJournal}, {"Planned", nullptr}};

class ElementsManager : public ::testing::Test
{
protected:
    ElementsManager() { gJournal = &journal; }
    ~ElementsManager() override
    {
        // Cleared by hand while the journal is still listening, so the "deleted" notes go into a
        // living vector. Only then is the pointer dropped, which keeps later elements from writing
        // to a journal that is gone.
        manager.clear();
        gJournal = nullptr;
    }

    // Replaces the whole level, using the test's own type table. The journal is emptied last, so
    // the "deleted" notes of the previous elements do not show up in what a test compares.
    void build(const char* level)
    {
        ASSERT_TRUE(document.load_string(level));
        manager.createElements(document.child("GameElements"), kTestTypes);
        journal.clear();
    }
    // The cast is unchecked: the index must be in range and the element there a JournalElement.
    // Pointers taken from it die with the next build.
    JournalElement* element(std::size_t index) { return static_cast<JournalElement*>(manager.elements()[index].get()); }

    // Declared before the manager and so destroyed after it: the capture lasts through everything
    // the manager logs.
    VX::test::ScopedLogCapture log;
    std::vector<std::string> journal;
    pugi::xml_document document;
    GameElementsManager manager{nullptr};
};

// Three of these seven entries get built: "a", "b" and the second "a". The type "journal" fails on
// its case, "Planned" has no creator, "untyped" has no type, and "Other" is not a GameElement at
// all.
const char kLevel[] = R"(<GameElements>
  <GameElement type="Journal" name="a"><Parameter name="progress"><Value v="1"/></Parameter></GameElement>
  <GameElement type="journal" name="lower"/>
  <GameElement type="Planned" name="planned"/>
  <GameElement name="untyped"/>
  <Other type="Journal" name="other"/>
  <GameElement type="Journal" name="b"><Parameter name="progress"><Value v="0.5"/></Parameter></GameElement>
  <GameElement type="Journal" name="a"/>
</GameElements>)";

TEST_F(ElementsManager, TheBlockBuildsItsKnownTypesInOrderAndLogsTheRest)
{
    build(kLevel);
    ASSERT_EQ(manager.elements().size(), 3u);
    EXPECT_EQ(element(0)->name, "a");
    EXPECT_EQ(element(0)->mProgress, 1.0f);
    EXPECT_EQ(element(1)->name, "b");
    EXPECT_EQ(element(0)->manager, &manager);
    EXPECT_FALSE(element(0)->mActive);
    for (const char* type : {"journal", "Planned", "(no type)"})
        EXPECT_TRUE(log.contains(std::string(type) + " is no game element type; the level cannot be played", "ERROR:"))
            << type;
    // An entry with another tag is passed over without a word; only GameElement entries of an
    // unusable type are errors.
    EXPECT_FALSE(log.contains("other"));
    EXPECT_TRUE(manager.refusesLevel()) << "the level is not the one its author wrote";

    // The earlier of two alike is found.
    EXPECT_EQ(manager.findElement("a"), element(0));
    EXPECT_EQ(manager.findElement("A"), nullptr);

    // Building again starts from an empty list, deleting the old elements in order.
    build(R"(<GameElements><GameElement type="Journal" name="c"/></GameElements>)");
    ASSERT_EQ(manager.elements().size(), 1u);
    EXPECT_EQ(element(0)->name, "c");
    // The refusal belongs to the level last built: "c" has a known type and progress 0, so the
    // earlier level's refusal is gone.
    EXPECT_FALSE(manager.refusesLevel());
}

TEST_F(ElementsManager, AGoalMetBeforeTheFirstMoveRefusesTheLevelWithOneErrorNamingIt)
{
    struct Case
    {
        const char* progress;
        bool refused;
    };
    for (const Case c : {Case{"1", true}, Case{"0.5", false}, Case{"0", false}})
    {
        SCOPED_TRACE(c.progress);
        // A capture for each case, so that the error of the refused level is not counted again for
        // the ones after it.
        VX::test::ScopedLogCapture caseLog;
        build((std::string(R"(<GameElements><GameElement type="Journal" name="j"><Parameter name="progress"><Value v=")") +
               c.progress + R"("/></Parameter></GameElement></GameElements>)")
                  .c_str());
        EXPECT_EQ(manager.refusesLevel(), c.refused);
        int errors = 0;
        for (const std::string& line : caseLog.lines())
            errors += line.rfind("ERROR", 0) == 0 ? 1 : 0;
        EXPECT_EQ(errors, c.refused ? 1 : 0);
        // Compared with the flag instead of just expected, so the same line checks that the
        // message appears at progress 1 and stays away at 0.5 and 0.
        EXPECT_EQ(caseLog.contains("(level): Journal has nothing to reach: its goal is met before the first move; the "
                                   "level cannot be played",
                                   "ERROR:"),
                  c.refused);
    }
}

TEST(ElementTypeTable, HoldsEveryLevelTypeOnceAndBuildsNoneWithoutItsClass)
{
    const auto types = gameElementTypes();
    ASSERT_EQ(types.size(), 68u);
    std::set<std::string> distinct;
    for (const GameElementType& type : types)
        distinct.insert(type.type);
    // The set drops repeats, so it reaches 68 only if no name occurs twice.
    EXPECT_EQ(distinct.size(), 68u);
    EXPECT_STREQ(types[0].type, "Scene Progressive Chip Counter");
    EXPECT_STREQ(types[3].type, "Put Chip Counter");
    // Type names are matched letter by letter, so this spelling is part of the table's contract;
    // tidying it would make levels that use it unplayable.
    EXPECT_STREQ(types[9].type, "HitElemets2");
    EXPECT_STREQ(types[24].type, "SmallHiddenObject");
    EXPECT_STREQ(types[67].type, "CircleImages");

    // Until their classes exist, the level's elements are skipped with the unknown type's message.
    const auto unbuilt = std::find_if(types.begin(), types.end(), [](const GameElementType& type) { return !type.create; });
    if (unbuilt == types.end())
        return; // every kind has its class
    VX::test::ScopedLogCapture log;
    pugi::xml_document document;
    const std::string level = std::string("<GameElements><GameElement type=\"") + unbuilt->type + "\" name=\"h\"/></GameElements>";
    ASSERT_TRUE(document.load_string(level.c_str()));
    GameElementsManager manager(nullptr);
    // Without a second argument the manager uses the full type table, the one just checked.
    manager.createElements(document.child("GameElements"));
    EXPECT_TRUE(manager.elements().empty());
    EXPECT_TRUE(log.contains(std::string(unbuilt->type) + " is no game element type", "ERROR:"));
}

TEST_F(ElementsManager, SwitchingOnActivatesEachInactiveElementOnceAndUpdatesGoOnWhenOff)
{
    build(kLevel);
    element(1)->mActive = true; // switched on already, as a composite or a save can do
    manager.setActive(true);
    manager.setActive(true);
    // The two notes come from the two elements named "a", not from the two calls: "b" was on
    // already, and the second call finds all three on. The flag is set by the manager, since this
    // activate() only writes a note.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.activate", "a.activate"}));
    EXPECT_TRUE(element(0)->mActive);

    journal.clear();
    manager.setActive(false);
    manager.update(0.1f);
    // Switching off reaches "b" as well, and updates still arrive afterwards. An element that must
    // rest while off has to check mActive itself.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.deactivate", "b.deactivate", "a.deactivate", "a.update(off)",
                                                 "b.update(off)", "a.update(off)"}));
}

TEST_F(ElementsManager, ProgressIsTheMeanOfTheElementsWhileSwitchedOn)
{
    build(kLevel);
    // Zero until the manager is switched on, although the first "a" already stands at 1.
    EXPECT_EQ(manager.getProgress(), 0.0f);
    manager.setActive(true);
    EXPECT_FLOAT_EQ(manager.getProgress(), (1.0f + 0.5f + 0.0f) / 3.0f);

    // A goal counted past its target (five bottles of three) does not make up for one half done:
    // the level ends only once each goal is reached.
    build(R"(<GameElements>
  <GameElement type="Journal" name="over"><Parameter name="progress"><Value v="1.6"/></Parameter></GameElement>
  <GameElement type="Journal" name="half"><Parameter name="progress"><Value v="0.5"/></Parameter></GameElement>
</GameElements>)");
    manager.setActive(true);
    // Each share is capped at 1 before the mean: 1.6 and 0.5 give 0.75. Uncapped they would give
    // 1.05 and end the level with one goal half done.
    EXPECT_FLOAT_EQ(manager.getProgress(), (1.0f + 0.5f) / 2.0f);

    // A level without elements never ends by itself and reports 3 seconds and 3 steps.
    build("<GameElements/>");
    manager.setActive(true);
    // No elements means 0 and not a division by zero.
    EXPECT_EQ(manager.getProgress(), 0.0f);
    EXPECT_EQ(levelTimeLeft(manager), 3.0f);
    EXPECT_EQ(levelMovesLeft(manager), 3);
    const LevelStats stats = levelStats(manager);
    EXPECT_EQ(stats.mTimeCount, 3.0f);
    EXPECT_EQ(stats.mStepsCount, 3);
    EXPECT_EQ(stats.mPointsCount, 0);
    EXPECT_EQ(stats.mStarsCount, 0);
    // A null node, as from a level without the block, simply builds an empty list.
    manager.createElements(pugi::xml_node());
    EXPECT_TRUE(manager.elements().empty());
}

TEST_F(ElementsManager, TimeAndStepsComeFromTheFirstTimerAndMoveLimit)
{
    build(kLevel);
    // A level that has elements but no timer or move limit reports 0, unlike the empty level with
    // its 3.
    EXPECT_EQ(levelTimeLeft(manager), 0.0f);
    EXPECT_EQ(levelMovesLeft(manager), 0);
    auto* first = new TimeCounterGameElement(&manager, nullptr);
    first->mTime = 42.5f;
    auto* second = new TimeCounterGameElement(&manager, nullptr);
    second->mTime = 7.0f;
    // The manager takes ownership of what is added, so the raw pointers are never deleted here.
    // They stay valid until it is cleared.
    manager.addElement(first);
    manager.addElement(second);
    // The order of adding decides: 42.5 from the first timer, not 7, and no sum or minimum of the
    // two.
    EXPECT_EQ(levelTimeLeft(manager), 42.5f);
    EXPECT_EQ(levelStats(manager).mTimeCount, 42.5f);

    auto* moves = new ActionsCounterGameElement(&manager, nullptr);
    moves->mActionsCount = 12;
    auto* otherMoves = new ActionsCounterGameElement(&manager, nullptr);
    otherMoves->mActionsCount = 4;
    manager.addElement(moves);
    manager.addElement(otherMoves);
    EXPECT_EQ(levelMovesLeft(manager), 12);
    EXPECT_EQ(levelStats(manager).mStepsCount, 12);
}

TEST_F(ElementsManager, TheTypedFindAnswersTheFirstElementOfAClassWhateverItsTypeName)
{
    build(kLevel);
    EXPECT_EQ(manager.find<JournalElement>(), element(0));
    // Derived classes count as a match, so asking for the base finds the very first element.
    EXPECT_EQ(manager.find<IGameElement>(), element(0));
    EXPECT_EQ(manager.find<ActionsCounterGameElement>(), nullptr);
    // An element that only answers another class's type name is not that class.
    class Impostor : public JournalElement
    {
    public:
        using JournalElement::JournalElement;
        std::string getTypeName() const override { return "TimeCounterGameElement"; }
    };
    manager.addElement(new Impostor(&manager, nullptr));
    // Finding goes by the real class. Trusting the type name would treat this object as a timer
    // and read a time it does not have.
    EXPECT_EQ(manager.find<TimeCounterGameElement>(), nullptr);
    EXPECT_EQ(levelTimeLeft(manager), 0.0f);
    auto* limit = new ActionsCounterGameElement(&manager, nullptr);
    manager.addElement(limit);
    EXPECT_EQ(manager.find<ActionsCounterGameElement>(), limit);
}

// A trigger that journals its updates, to show they come before the elements'.
class JournalTrigger : public GameTrigger
{
public:
    using GameTrigger::GameTrigger;
    // Writes to the journal without a null check, so this trigger is only usable while the fixture
    // lives.
    void onChipsAux(std::vector<Chip*>*) override { gJournal->push_back("trigger.update"); }
};

TEST_F(ElementsManager, ActiveTriggersHandOnTheirChipsBeforeTheElementsUpdate)
{
    build(R"(<GameElements><GameElement type="Journal" name="a"/></GameElements>)");
    auto* active = new JournalTrigger(manager.getTriggerManager());
    active->mActive = true;
    // The handler never looks at the chips, so a null one is enough to give the trigger something
    // to hand on. The inactive trigger gets one too, so its silence comes from the flag and not
    // from an empty list.
    active->mAuxChips.push_back(nullptr);
    auto* inactive = new JournalTrigger(manager.getTriggerManager());
    inactive->mAuxChips.push_back(nullptr);
    manager.getTriggerManager()->addTrigger(active);
    manager.getTriggerManager()->addTrigger(inactive);
    manager.update(0.1f);
    EXPECT_EQ(journal, (std::vector<std::string>{"trigger.update", "a.update(off)"}));

    journal.clear();
    manager.clear();
    // Clearing deletes the elements and empties the trigger list as well, so no trigger is left
    // behind to call an element that is gone.
    EXPECT_EQ(journal, std::vector<std::string>{"a.deleted"});
    EXPECT_TRUE(manager.getTriggerManager()->triggers().empty());
}

using scene_test::savedText;

// Packs the plain text as a save file would be, then loads the manager from its "state" node. The
// result is the manager's own: 0 when the element list was found, 1 when it was missing.
int loadText(const std::string& text, GameElementsManager& manager)
{
    SaveGameInputSerializer in;
    EXPECT_EQ(in.loadFromBytes(encodeSaveGameContainer(text), "elements.dat"), 0);
    in.setCurrentNode(in.findElement("state"));
    return manager.load(in);
}

TEST_F(ElementsManager, ASaveRestoresTheFlagsOfTheSameLevelsElementsWithoutActivatingThem)
{
    build(kLevel);
    manager.setActive(true);
    // One element is off while the manager is on, so the save has to carry each flag apart from
    // the manager's.
    element(1)->mActive = false;
    const std::string text = savedText(manager);
    EXPECT_NE(text.find("<mGameElements size=\"3\">"), std::string::npos) << text;

    // Built anew, all three start switched off; whatever is on after the load came from the save.
    build(kLevel);
    EXPECT_EQ(loadText(text, manager), 0);
    EXPECT_TRUE(manager.mActivated);
    EXPECT_TRUE(element(0)->mActive);
    EXPECT_FALSE(element(1)->mActive);
    EXPECT_TRUE(element(2)->mActive);
    EXPECT_TRUE(journal.empty()); // no activate on load
    EXPECT_FALSE(log.contains("The save holds"));

    // Another level's save: the common prefix is read, the difference logged, nothing created.
    build(R"(<GameElements><GameElement type="Journal" name="a"/><GameElement type="Journal" name="b"/>
             <GameElement type="Journal" name="c"/><GameElement type="Journal" name="d"/></GameElements>)");
    EXPECT_EQ(loadText(text, manager), 0);
    ASSERT_EQ(manager.elements().size(), 4u);
    // Flags go by position and not by name: the third saved flag, from the second "a", lands on
    // "c". The fourth has no saved entry and keeps its off state.
    EXPECT_TRUE(element(2)->mActive);
    EXPECT_FALSE(element(3)->mActive);
    EXPECT_TRUE(log.contains("\"mGameElements\" the save holds 3 game elements, the level 4", "ERROR:"));

    build(R"(<GameElements><GameElement type="Journal" name="a"/></GameElements>)");
    // Three saved entries for a single element: the first is read, the other two are ignored, and
    // the result is still 0.
    EXPECT_EQ(loadText(text, manager), 0);
    EXPECT_EQ(manager.elements().size(), 1u);
    EXPECT_TRUE(element(0)->mActive);

    // Without "mGameElements" the list stays as it is.
    build(R"(<GameElements><GameElement type="Journal" name="a"/></GameElements>)");
    // The result 1 speaks only of the missing list. The manager's own flag is still read, so it
    // can be on while its element stays off.
    EXPECT_EQ(loadText("<?xml version=\"1.0\"?>\n<root><state><mActivated v=\"true\" /></state></root>\n", manager), 1);
    EXPECT_FALSE(element(0)->mActive);
    EXPECT_TRUE(manager.mActivated);
}

} // namespace
