#pragma once
// Counts destroyed chips of given kinds through a sequence of segments, each with its kinds and its
// target; an empty kind list counts every chip. The trigger is complete once mTotalCount reaches
// mTargetCount, which owners read as their progress. Saves "mActive", "mCount", "mTotalCount" and
// "mCurrentSigment"; the segments, scene and names come from the level file again.
#include "game/game_elements/core/counting_trigger.h"

#include <functional>
#include <vector>

class ChipCounterTrigger : public CountingTrigger
{
public:
    struct Segment {
        std::vector<BehaviorId> kinds;
        int targetCount = 0;
    };

    using CountingTrigger::CountingTrigger;

    // One segment per child "Segment" (@targetCount, its "Type"@name children as kinds), appended.
    void loadSegmentsFromXml(const pugi::xml_node& node);
    // The counts restart; "Sigments" = { { types = {...}, targetCount = n }, ... } appended,
    // "sceneFile", "onDestroyAnimation", "onDeadAnimation".
    bool loadFromLua(LuaScript& script) override;
    // Chips counted (or taken back) outside the destroyed-chips path; see the source for steps back
    // past the current segment's start.
    void addCount(int delta);

    // Counts a list (while counting and not yet complete; a list is counted whole even when it
    // passes the target), calls the chip callback per counted chip and plays the destroy marker.
    void onChipsDestroyed(std::vector<Chip*>* chips) override;

    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;

    int mCount = 0;          // in the current segment
    int mTotalCount = 0;     // over all segments
    int mTargetCount = 0;    // the segments' targets summed
    int mCurrentSigment = 0; // the segment being counted; the last one restarts once full
    std::vector<Segment> mSegments;
    bool mCounting = true; // off for an owner that counts by itself
    std::function<void(Chip*)> mChipCallback;
};
