#include "game/services/task_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// A task that records its runs and its deletion in a shared log, answering `result`.
struct Journal
{
    std::vector<std::string> runs;
    std::vector<std::string> deleted;
};

class LoggedTask : public Task
{
public:
    LoggedTask(Journal& journal, std::string name, float delay, int channel = 0, bool result = true)
        : Task(delay, channel), mJournal(journal), mName(std::move(name)), mResult(result)
    {
    }
    ~LoggedTask() override { mJournal.deleted.push_back(mName); }
    bool run() override
    {
        mJournal.runs.push_back(mName);
        if (mOnRun)
            mOnRun();
        return mResult;
    }

    Journal& mJournal;
    std::string mName;
    bool mResult;
    std::function<void()> mOnRun;
};

TEST(TaskManagerTest, DueTasksRunInQueueOrderAndAreDeleted)
{
    Journal journal;
    TaskManager tasks;
    tasks.addTask(new LoggedTask(journal, "a", 0.5f));
    tasks.addTask(new LoggedTask(journal, "b", 0.5f));
    tasks.addTask(new LoggedTask(journal, "c", 0.1f));

    tasks.update(0.2f);
    EXPECT_EQ(journal.runs, (std::vector<std::string>{"c"}));
    tasks.update(0.2f);
    EXPECT_EQ(journal.runs.size(), 1u);
    tasks.update(0.2f);
    EXPECT_EQ(journal.runs, (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(journal.deleted, journal.runs);
    EXPECT_EQ(tasks.getCount(), 0u);
}

TEST(TaskManagerTest, AFailedTaskFreezesItsChannelUntilItSucceedsAtTheFront)
{
    Journal journal;
    TaskManager tasks;
    auto* first = new LoggedTask(journal, "ch0-first", 5.0f, 0);
    auto* failing = new LoggedTask(journal, "ch1-fails", 0.0f, 1, false);
    auto* frozen = new LoggedTask(journal, "ch1-later", 0.0f, 1);
    auto* other = new LoggedTask(journal, "ch0-later", 0.3f, 0);
    for (Task* task : {static_cast<Task*>(first), static_cast<Task*>(failing), static_cast<Task*>(frozen),
                       static_cast<Task*>(other)})
        tasks.addTask(task);

    // The failure ends the walk: the tasks behind it are not looked at in that frame.
    tasks.update(1.0f);
    EXPECT_EQ(journal.runs, (std::vector<std::string>{"ch1-fails"}));
    EXPECT_TRUE(tasks.isChannelBlocked(1));
    EXPECT_FLOAT_EQ(first->mDelay, 4.0f);
    EXPECT_FLOAT_EQ(other->mDelay, 0.3f);

    // Not first: the failed task is skipped, its channel frozen, the other channel runs on.
    tasks.update(1.0f);
    EXPECT_EQ(journal.runs, (std::vector<std::string>{"ch1-fails", "ch0-later"}));
    EXPECT_FLOAT_EQ(first->mDelay, 3.0f);
    EXPECT_FLOAT_EQ(failing->mDelay, -1.0f);
    EXPECT_FLOAT_EQ(frozen->mDelay, 0.0f);

    // Once the front task has run, the failed one is first: retried in the same walk, it still
    // fails and ends the frame.
    tasks.update(3.0f);
    EXPECT_EQ(journal.runs, (std::vector<std::string>{"ch1-fails", "ch0-later", "ch0-first", "ch1-fails"}));
    EXPECT_EQ(tasks.getCount(), 2u);

    // Its success unblocks the channel and the frozen task runs in the same walk.
    failing->mResult = true;
    tasks.update(0.0f);
    EXPECT_EQ(journal.runs.back(), "ch1-later");
    EXPECT_FALSE(tasks.isChannelBlocked(1));
    EXPECT_EQ(tasks.getCount(), 0u);
}

TEST(TaskManagerTest, RemovingTasksKeepsChannelTwoUnlessAllAndUnblocks)
{
    for (bool all : {false, true}) {
        SCOPED_TRACE(all ? "all" : "all but channel 2");
        Journal journal;
        {
            TaskManager tasks;
            tasks.addTask(new LoggedTask(journal, "fails", 0.0f, 0, false));
            tasks.addTask(new LoggedTask(journal, "theme", 1.0f, 2));
            tasks.addTask(new LoggedTask(journal, "field", 1.0f, 1));
            tasks.update(0.1f);
            ASSERT_TRUE(tasks.isChannelBlocked(0));

            tasks.removeTasks(all);
            EXPECT_FALSE(tasks.isChannelBlocked(0));
            if (all) {
                EXPECT_EQ(tasks.getCount(), 0u);
                EXPECT_EQ(journal.deleted, (std::vector<std::string>{"fails", "theme", "field"}));
            } else {
                EXPECT_EQ(tasks.getCount(), 1u);
                EXPECT_EQ(journal.deleted, (std::vector<std::string>{"fails", "field"}));
                tasks.update(1.0f);
                EXPECT_EQ(journal.runs.back(), "theme");
            }
        }
        EXPECT_EQ(journal.deleted.size(), 3u) << "the queue's destructor deletes what is left";
    }
}

// A level saved in the middle: what it has on its way happens now, successors too (bounded), the
// kept channel waits, a failing task stays.
TEST(TaskManagerTest, FinishingRunsTheLevelsTasksNowButKeptAndFailingOnesStay)
{
    Journal journal;
    TaskManager tasks;
    auto* first = new LoggedTask(journal, "first", 5.0f);
    first->mOnRun = [&] { tasks.addTask(new LoggedTask(journal, "successor", 3.0f)); };
    tasks.addTask(first);
    tasks.addTask(new LoggedTask(journal, "theme", 1.0f, TaskManager::kKeptChannel));
    tasks.addTask(new LoggedTask(journal, "failing", 2.0f, 1, false));
    auto* endless = new LoggedTask(journal, "endless", 1.0f);
    std::function<void()> again = [&] {
        auto* next = new LoggedTask(journal, "endless", 1.0f);
        next->mOnRun = again;
        tasks.addTask(next);
    };
    endless->mOnRun = again;
    tasks.addTask(endless);

    tasks.finishTasks(false);
    EXPECT_EQ(journal.runs.at(0), "first");
    EXPECT_EQ(std::count(journal.runs.begin(), journal.runs.end(), "successor"), 1);
    EXPECT_EQ(std::count(journal.runs.begin(), journal.runs.end(), "theme"), 0);
    EXPECT_EQ(std::count(journal.runs.begin(), journal.runs.end(), "endless"), TaskManager::kFinishRounds);
    EXPECT_EQ(std::count(journal.runs.begin(), journal.runs.end(), "failing"), TaskManager::kFinishRounds);
    EXPECT_EQ(tasks.getCount(), 3u) << "the theme, the failing task and the last successor of the endless one";
    EXPECT_FALSE(tasks.isChannelBlocked(1)) << "the failing task blocks nothing until the next update";
}

TEST(TaskManagerTest, UpdatingFlagIsRaisedFromTheStartAndByEveryUpdate)
{
    TaskManager tasks;
    EXPECT_TRUE(tasks.isUpdating());
    tasks.setUpdating(false);
    tasks.update(0.1f);
    EXPECT_TRUE(tasks.isUpdating());
    EXPECT_EQ(tasks.getCount(), 0u);
}

TEST(TaskManagerTest, RunsMayQueueAndRemoveTasks)
{
    Journal journal;
    TaskManager tasks;

    // A task queued by a run, even without delay, waits for the next update.
    auto* parent = new LoggedTask(journal, "parent", 0.0f);
    parent->mOnRun = [&] { tasks.addTask(new LoggedTask(journal, "child", 0.0f)); };
    tasks.addTask(parent);
    tasks.update(0.1f);
    EXPECT_EQ(journal.runs, (std::vector<std::string>{"parent"}));
    tasks.update(0.1f);
    EXPECT_EQ(journal.runs, (std::vector<std::string>{"parent", "child"}));

    // A run that clears the queue removes itself too; it is deleted once, after its run.
    journal = {};
    auto* clearing = new LoggedTask(journal, "clearing", 0.0f, 0, false);
    clearing->mOnRun = [&] {
        tasks.removeTasks(true);
        EXPECT_TRUE(journal.deleted == std::vector<std::string>{"behind"}) << "not deleted during its run";
    };
    tasks.addTask(clearing);
    tasks.addTask(new LoggedTask(journal, "behind", 0.0f));
    tasks.update(0.1f);
    EXPECT_EQ(journal.runs, (std::vector<std::string>{"clearing"}));
    EXPECT_EQ(journal.deleted, (std::vector<std::string>{"behind", "clearing"}));
    EXPECT_FALSE(tasks.isChannelBlocked(0)) << "a removed task blocks nothing";
    EXPECT_EQ(tasks.getCount(), 0u);
}

void countRun(std::atomic<int>* runs)
{
    ++*runs;
}

// A loading thread queues and clears tasks while the main thread walks the queue.
TEST(TaskManagerTest, LoadingThreadAndMainThreadShareTheQueue)
{
    constexpr int kTasks = 2000;
    std::atomic<int> runs{0};
    std::atomic<bool> loaderDone{false};
    TaskManager tasks;

    std::thread loader([&] {
        for (int i = 0; i < kTasks; ++i) {
            tasks.addTask(new Param1Task<std::atomic<int>*, &countRun>(0.0f, 2, &runs));
            // A level's task, cleared with the level before it is due. The main thread may spin
            // through any number of updates while this thread waits for a core, so no finite
            // wait is safe; 1e9 s minus a frame stays 1e9 in a float.
            tasks.addTask(new Param1Task<std::atomic<int>*, &countRun>(1.0e9f, 0, &runs));
            if (i % 100 == 0)
                tasks.removeTasks(false);
        }
        loaderDone = true;
    });
    while (!loaderDone)
        tasks.update(0.016f);
    loader.join();
    tasks.removeTasks(false);
    tasks.update(0.016f);

    EXPECT_EQ(runs.load(), kTasks) << "every channel-2 task runs exactly once";
    EXPECT_EQ(tasks.getCount(), 0u);
}

} // namespace
