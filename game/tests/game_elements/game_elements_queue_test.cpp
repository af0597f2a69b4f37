// Elements run one after another: which child is current, switched on, drawn and updated, and what
// the queue reports as its progress on the way.
#include "game/game_elements/core/game_elements_queue.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <limits>
#include <string>
#include <vector>

namespace {

// A child that reports a progress set by the test and logs what the queue asks of it.
class Step : public IGameElement
{
public:
    Step(std::vector<std::string>& log, const char* tag) : IGameElement(nullptr, nullptr), log(log), tag(tag) {}

    void drawTopLayers() override { log.push_back(tag + " top"); }
    void drawMiddleLayers() override { log.push_back(tag + " middle"); }
    void drawBottomLayers() override { log.push_back(tag + " bottom"); }
    void update(float) override { ++updates; }
    void activate() override { log.push_back(tag + " on"); }
    void deactivate() override { log.push_back(tag + " off"); }
    float getProgress() override { return progress; }
    void loadParameters(const pugi::xml_node& node) override
    {
        log.push_back(tag + " reads " + node.attribute("type").value());
    }

    std::vector<std::string>& log;
    std::string tag;
    float progress = 0.0f;
    int updates = 0;
};

struct Queue {
    Queue()
    {
        document.load_string(R"(<GameElement type="Put Chip Counter" name="goal"/>)");
        queue.add(first)->add(second);
        queue.initFromXml(document.child("GameElement"));
    }

    std::vector<std::string> log;
    GameElementsQueue queue{nullptr, nullptr};
    Step* first = new Step(log, "first");
    Step* second = new Step(log, "second");
    pugi::xml_document document;
};

TEST(GameElementsQueue, EveryChildReadsTheBlockUnderTheQueuesNameAndTheFirstIsCurrent)
{
    Queue q;
    EXPECT_EQ(q.first->name, "goal");
    EXPECT_EQ(q.second->name, "goal");
    EXPECT_EQ(q.log, (std::vector<std::string>{"first reads Put Chip Counter", "second reads Put Chip Counter"}));
    EXPECT_EQ(q.queue.getCurrent(), q.first);
    EXPECT_FALSE(q.first->mActive) << "switched on only with the queue";
    EXPECT_EQ(q.queue.getTypeName(), "GameElementsQueue");
}

// The put-chip goal: the counter runs first, the queue's progress stays at or below 0 until it is
// done and reaches 1 only once the second child has finished.
TEST(GameElementsQueue, ChildrenRunInTurnAndTheProgressReachesOneOnlyAtTheEnd)
{
    Queue q;
    q.queue.mActive = true;
    q.queue.activate();
    EXPECT_TRUE(q.first->mActive);
    EXPECT_FALSE(q.second->mActive);

    q.first->progress = 0.5f;
    q.queue.update(0.1f);
    EXPECT_FLOAT_EQ(q.queue.getProgress(), -0.25f);
    q.first->progress = 1.0f;
    EXPECT_LE(q.queue.getProgress(), 0.0f) << "not yet handed over";
    q.log.clear();
    q.queue.update(0.1f);
    EXPECT_EQ(q.log, (std::vector<std::string>{"first off", "second on"}));
    EXPECT_FALSE(q.first->mActive);
    EXPECT_TRUE(q.second->mActive);
    EXPECT_EQ(q.queue.getCurrent(), q.second);
    EXPECT_FLOAT_EQ(q.queue.getProgress(), 0.0f);

    q.second->progress = 0.9f;
    q.queue.update(0.1f);
    EXPECT_LT(q.queue.getProgress(), 1.0f);
    q.second->progress = 1.0f;
    q.queue.update(0.1f);
    EXPECT_EQ(q.queue.getCurrent(), nullptr);
    EXPECT_EQ(q.queue.getProgress(), 1.0f);
    // Every child was updated in every frame of the run, the finished and the waiting one too.
    EXPECT_EQ(q.first->updates, 4);
    EXPECT_EQ(q.second->updates, 4);
    q.queue.update(0.1f);
    EXPECT_EQ(q.first->updates, 4) << "a queue without a current child updates nothing";
}

TEST(GameElementsQueue, AChildIsDoneOnlyAboveTheSinglePrecisionThreshold)
{
    struct Case {
        float progress;
        bool handsOver;
    };
    const Case cases[] = {
        {0.99999988f, false}, // 0.9999999 in single precision: not above itself
        {0.99999994f, true},  // the next float up
        {1.0f, true},
        {1.01f, true},
        {std::numeric_limits<float>::quiet_NaN(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        Queue q;
        q.queue.activate();
        q.first->progress = c.progress;
        q.queue.update(0.0f);
        EXPECT_EQ(q.queue.getCurrent() == q.second, c.handsOver);
    }
}

TEST(GameElementsQueue, OnlyTheCurrentChildIsDrawnAndSwitched)
{
    Queue q;
    q.queue.drawTopLayers();
    q.queue.drawMiddleLayers();
    q.queue.drawBottomLayers();
    q.queue.deactivate();
    q.queue.activate();
    q.queue.activate();
    q.queue.deactivate();
    EXPECT_EQ(std::vector<std::string>(q.log.begin() + 2, q.log.end()),
              (std::vector<std::string>{"first top", "first bottom", "first on", "first off"}))
        << "middle layers draw nothing; a switch that finds the child as asked does not call it";
    q.first->progress = 1.0f;
    q.second->progress = 1.0f;
    q.queue.update(0.0f);
    q.queue.update(0.0f);
    q.log.clear();
    q.queue.drawTopLayers();
    q.queue.drawBottomLayers();
    q.queue.activate();
    EXPECT_TRUE(q.log.empty()) << "nothing is current once all children have finished";
}

} // namespace
