#pragma once
// The top (high-score) tables of the unlimited mode's variants, in variant order. They start from
// "top.dat" in the per-user folder when it reads, otherwise from "top_config_xml" (sorted);
// nothing writes "top.dat", so results entered during a run last until the program ends.
// A table keeps its length: a result goes in, the table is sorted by points, the last entry goes.
// Created by the program entry after the application, deleted before it. Thread: main thread.
#include "core/singleton.h"
#include "core/string_utils.h"

#include <cstdint>
#include <memory>
#include <vector>

class SaveGameOutputSerializer;
class SaveGameInputSerializer;

class TopInfo
{
public:
    TopInfo() = default;
    TopInfo(VX::WString name, std::uint64_t points) : mProfileName(std::move(name)), mPoints(points) {}
    virtual ~TopInfo() = default;
    TopInfo(const TopInfo&) = default;
    TopInfo& operator=(const TopInfo&) = default;
    virtual int save(SaveGameOutputSerializer& archive);
    virtual int load(SaveGameInputSerializer& archive);

    VX::WString mProfileName;
    std::uint64_t mPoints = 0;
};

class Top
{
public:
    virtual ~Top() = default;
    virtual int save(SaveGameOutputSerializer& archive);
    virtual int load(SaveGameInputSerializer& archive);

    VX::WString mName;
    std::vector<TopInfo> mRecordsList;
};

class TopSystem : public VX::Singleton<TopSystem>
{
public:
    TopSystem();
    ~TopSystem() override = default;
    virtual int save(SaveGameOutputSerializer& archive);
    virtual int load(SaveGameInputSerializer& archive);

    // Fills the tables from "top_config_xml" (none when it is missing or does not parse).
    void loadConfig();
    // Enters a result into table index; an index outside the tables does nothing.
    void addResult(std::size_t index, const TopInfo& result);
    // The first entry with the most points; an empty record for a table that does not exist.
    TopInfo getBestRecord(std::size_t index) const;

    std::vector<std::unique_ptr<Top>> mTopsList;
};
