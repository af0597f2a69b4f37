/*
 * Moves a per-segment count and an overall total together through a chain of segments. Loading
 * appends segments and adds their targets to mTargetCount, then onChipsDestroyed and addCount
 * change both counts. A save holds only the counts and the segment index, so the segments have to
 * be loaded before load runs, which clamps the index against them.
 */
#include "game/game_elements/core/chip_counter_trigger.h"

#include "core/lua_script.h"
#include "game/game_elements/core/element_parameters.h"
#include "game/game_field/lua_list.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include <pugixml.hpp>

#include <algorithm>

namespace {

// Chips of a level's goal: far more than any level destroys, small enough to sum without overflow.
constexpr int kMaxChipTarget = 100000;

} // namespace

void ChipCounterTrigger::loadSegmentsFromXml(const pugi::xml_node& node)
{
    for (pugi::xml_node element : node.children("Segment")) {
        Segment segment;
        segment.targetCount = ElementParameters::attribute(element, "targetCount", 0, kMaxChipTarget);
        readBehaviorIdList(element, segment.kinds);
        mTargetCount += segment.targetCount;
        mSegments.push_back(std::move(segment));
    }
}

bool ChipCounterTrigger::loadFromLua(LuaScript& script)
{
    mCount = 0;
    mCurrentSigment = 0;
    if (script.openTable("Sigments")) {
        // An entry that is not a table is skipped and adds nothing to the target sum.
        forEachListElement(script, [&](LuaScript& entry) {
            if (!entry.openElementTable())
                return;
            Segment segment;
            readKinds(entry, "types", segment.kinds);
            entry.getInt("targetCount", &segment.targetCount);
            mTargetCount += segment.targetCount;
            mSegments.push_back(std::move(segment));
            entry.closeTable();
        });
        script.closeTable();
    }
    loadSceneFromLua(script, "sceneFile");
    script.getString("onDestroyAnimation", &mDestroyAnimation);
    script.getString("onDeadAnimation", &mDeadAnimation);
    return true;
}

void ChipCounterTrigger::addCount(int delta)
{
    // A positive delta stays in the current segment even past its target; the next chip counted by
    // onChipsDestroyed then closes that segment.
    if (delta >= 0 || mCount >= -delta) {
        mCount += delta;
        mTotalCount += delta;
        return;
    }
    // Taken back chip by chip: past the current segment's start the previous segment is counted
    // again from full, and the first segment stops at 0, so no count ever goes negative.
    long long left = -static_cast<long long>(delta);
    // With targets 10 and 5, the second segment at mCount 2 and a total of 12, a delta of -4 first
    // takes 2, steps back to the first segment at 10, then takes 2 more: mCount 8, total 8.
    while (left > 0) {
        if (mCount > 0) {
            const int step = static_cast<int>(std::min<long long>(mCount, left));
            mCount -= step;
            mTotalCount -= step;
            left -= step;
        } else if (mCurrentSigment > 0 && mCurrentSigment <= static_cast<int>(mSegments.size())) {
            --mCurrentSigment;
            mCount = std::max(mSegments[std::size_t(mCurrentSigment)].targetCount, 0);
        } else {
            break;
        }
    }
    mTotalCount = std::max(mTotalCount, 0);
}

void ChipCounterTrigger::onChipsDestroyed(std::vector<Chip*>* chips)
{
    // The check for no segments also guards the index below, which would otherwise read from an
    // empty vector.
    if (!mCounting || mTotalCount >= mTargetCount || mSegments.empty())
        return;
    bool counted = false;
    for (Chip* chip : *chips) {
        // Looked up anew for each chip, because the chip before it may have filled the segment:
        // with a target of 3, the fourth chip of one list is matched against the next segment's
        // kinds.
        const Segment& segment = mSegments[std::size_t(mCurrentSigment)];
        const bool counts = segment.kinds.empty() ||
                            std::any_of(segment.kinds.begin(), segment.kinds.end(),
                                        [chip](const BehaviorId& kind) { return chipMatches(kind, chip, true); });
        if (!counts)
            continue;
        counted = true;
        ++mCount;
        ++mTotalCount;
        if (mChipCallback)
            mChipCallback(chip);
        if (mCount >= segment.targetCount) {
            mCount = 0;
            if (mCurrentSigment + 1 < static_cast<int>(mSegments.size()))
                ++mCurrentSigment;
        }
    }
    // One marker per list, however many of its chips counted.
    if (counted)
        playMarker(mDestroyAnimation);
}

int ChipCounterTrigger::save(SaveGameOutputSerializer& out)
{
    GameTrigger::save(out);
    out.saveInt("mCount", mCount);
    out.saveInt("mTotalCount", mTotalCount);
    return out.saveInt("mCurrentSigment", mCurrentSigment);
}

int ChipCounterTrigger::load(SaveGameInputSerializer& in)
{
    GameTrigger::load(in);
    in.loadInt("mCount", mCount);
    in.loadInt("mTotalCount", mTotalCount);
    in.loadInt("mCurrentSigment", mCurrentSigment);
    // The segments come from the level file: a save of another level must not index past them.
    const int last = std::max(static_cast<int>(mSegments.size()) - 1, 0);
    // With two segments, a saved index of 4 becomes 1.
    mCurrentSigment = std::clamp(mCurrentSigment, 0, last);
    return 0;
}
