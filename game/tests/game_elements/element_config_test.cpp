// Elements' own configuration files go through the game's one document loader: a file that cannot
// be read and one that does not parse each log one WARNING naming the key and the resource, and the
// element runs without the data; a good file gives it.
#include "game/game_elements/core/element_config.h"

#include "game/game_elements/goals/chips_queue_progress.h"
#include "game/game_elements/goals/time_counter_game_element.h"

#include "element_harness.h"

namespace {

using element_test::ElementHarness;

constexpr char kUnreadable[] = "cannot be read";
constexpr char kUnparsable[] = "is not well-formed XML";

class ElementConfig : public ElementHarness
{
protected:
    struct Case
    {
        const char* text; // null: no such resource
        const char* line; // what the WARNING says after the name, or null for none
    };
    static constexpr Case kCases[] = {
        {nullptr, kUnreadable},
        {"<root><bonus", kUnparsable},
        {"", kUnreadable}, // nothing to read
        {R"(<root><bonus group="2" time="5"/></root>)", nullptr},
    };
    // Puts the case's file (or none) under a name of its own and says what was logged about it.
    std::string offer(const Case& c, int index)
    {
        const std::string name = "element_config_" + std::to_string(index) + "_xml";
        if (c.text)
            data.add(name, c.text);
        return name;
    }
    void expectLine(const Case& c, const std::string& name)
    {
        if (c.line)
            EXPECT_TRUE(log.contains("\"configName\" file \"" + name + "\" " + c.line, "WARNING:")) << name;
        else
            EXPECT_FALSE(log.contains(name, "WARNING")) << name;
        EXPECT_FALSE(log.contains(name, "ERROR")) << name;
        // The element's own lines are the only ones about its file.
        EXPECT_FALSE(log.contains("Can't open " + name)) << name;
    }
};

TEST_F(ElementConfig, TheLoaderLogsItsTwoLinesAndGivesAnEmptyDocument)
{
    int index = 0;
    for (const Case& c : kCases)
    {
        const std::string name = offer(c, index++);
        SCOPED_TRACE(name);
        pugi::xml_document document;
        document.append_child("stale");
        EXPECT_EQ(loadElementConfig(name, document), c.line == nullptr);
        EXPECT_EQ(document.first_child().empty(), c.line != nullptr) << "a failed load leaves nothing behind";
        expectLine(c, name);
    }
}

TEST_F(ElementConfig, TheTimersBonusFileAndTheQueuesColourTableReadThroughIt)
{
    int index = 0;
    for (const Case& c : kCases)
    {
        const std::string name = offer(c, index++);
        SCOPED_TRACE(name);
        auto* timer = build<TimeCounterGameElement>("TimeCounterGameElement", parameter("configName", name));
        expectLine(c, name);
        EXPECT_EQ(timer->mBonusTimes.size(), c.line ? 0u : 1u);
    }
    data.add("queue_colours_xml", R"(<Chips><chip group="3" node="c"/></Chips>)");
    auto* queue = build<ChipsQueueProgress>("ChipsQueueProgress", parameter("configName", "queue_colours_xml"));
    EXPECT_EQ(queue->mChipNodes, (std::vector<std::pair<int, std::string>>{{3, "c"}}));
    build<ChipsQueueProgress>("ChipsQueueProgress", parameter("configName", "queue_broken_xml"));
    EXPECT_TRUE(log.contains("file \"queue_broken_xml\" " + std::string(kUnreadable), "WARNING:"));
}

} // namespace
