/*
 * Keeps score tables that the constructor fills from a saved archive or, failing that, from the
 * XML configuration. The save and load methods nest: the system handles its list of tables, each
 * table its records, and each record a name and points. Fields are stored under string keys, so a
 * key must match on both sides.
 */
#include "game/top_system/top_system.h"

#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"
#include "game/services/xml_config_document.h"
#include "text/text_manager.h"

#include <algorithm>

namespace {

void sortByPoints(std::vector<TopInfo>& records)
{
    // Highest first; the stable sort leaves equal scores in their existing order, so an earlier
    // record stays ahead of a later one.
    std::stable_sort(records.begin(), records.end(),
                     [](const TopInfo& a, const TopInfo& b) { return a.mPoints > b.mPoints; });
}

} // namespace

int TopInfo::save(SaveGameOutputSerializer& archive)
{
    archive.saveWString("mProfileName", mProfileName);
    archive.saveInt64("mPoints", mPoints);
    return 0;
}

int TopInfo::load(SaveGameInputSerializer& archive)
{
    archive.loadWString("mProfileName", mProfileName);
    archive.loadInt64("mPoints", mPoints);
    return 0;
}

int Top::save(SaveGameOutputSerializer& archive)
{
    archive.saveWString("mName", mName);
    return archive.saveVector("mRecordsList", mRecordsList);
}

int Top::load(SaveGameInputSerializer& archive)
{
    archive.loadWString("mName", mName);
    return archive.loadVector("mRecordsList", mRecordsList);
}

TopSystem::TopSystem()
{
    SaveGameInputSerializer archive;
    if (archive.load("top.dat", "TopSystem") == 0) {
        archive.loadObject("TopSystem", *this);
        return;
    }
    loadConfig();
    for (const auto& top : mTopsList)
        sortByPoints(top->mRecordsList);
}

int TopSystem::save(SaveGameOutputSerializer& archive)
{
    return archive.saveVector("mTopsList", mTopsList);
}

int TopSystem::load(SaveGameInputSerializer& archive)
{
    return archive.loadVector("mTopsList", mTopsList);
}

void TopSystem::loadConfig()
{
    pugi::xml_document document;
    if (!loadXmlConfigDocument("top_config_xml", document))
        return;
    // Tables are appended to whatever the list already holds, in document order, which fixes the
    // index the other methods take.
    forEachElementFrom(document.child("Tables"), "Table", [&](pugi::xml_node table) {
        auto top = std::make_unique<Top>();
        top->mName = VX::toWide(table.attribute("name").value());
        forEachElementFrom(table, "record", [&](pugi::xml_node record) {
            top->mRecordsList.emplace_back(VX::localizedText(record.attribute("name").value()),
                                           record.attribute("score").as_uint(0));
        });
        mTopsList.push_back(std::move(top));
    });
}

void TopSystem::addResult(std::size_t index, const TopInfo& result)
{
    if (index >= mTopsList.size())
        return;
    std::vector<TopInfo>& records = mTopsList[index]->mRecordsList;
    // The result goes in last, so it ranks behind equal scores. Adding 200 to 300, 200, 100 drops
    // the 100; adding 100 drops the newcomer itself. An empty table stays empty.
    records.push_back(result);
    sortByPoints(records);
    records.pop_back();
}

TopInfo TopSystem::getBestRecord(std::size_t index) const
{
    TopInfo best;
    if (index >= mTopsList.size())
        return best;
    // Scans the whole table, so the answer does not depend on sorting. The strict comparison keeps
    // the first of equals, and a table with only zero scores yields the empty record.
    for (const TopInfo& record : mTopsList[index]->mRecordsList)
        if (record.mPoints > best.mPoints)
            best = record;
    return best;
}
