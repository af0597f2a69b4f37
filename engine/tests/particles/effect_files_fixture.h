/*
 * Builds a throwaway data root on disk, so that tests load effects through the real file system
 * and particle system. The string helpers nest: curves go into the members of an emitter entry,
 * and the entries go into one effect text. A test passes such texts to add, calls start once, and
 * then uses the public pointers, which are null until then. The global data root points at the
 * temporary folder for the lifetime of the object and is put back by the destructor.
 */
#pragma once
// Effect description files for tests: a temporary data root whose package "default" lists the
// files a test writes, the object factory and the particle system. XML builders keep the tests'
// effect texts short.
#include "core/data_root.h"
#include "core/file_system.h"
#include "core/object_factory.h"
#include "particles/particle_system.h"

#include "core_capture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace VX::test {

// <name><mValues sz="1"><e0 sz=".."><eK><time v=""/><value v=""/></eK>...</e0></mValues>
// <mLinesCount v="1"/><mMinValue v="0"/><mMaxValue v="100"/><mSingleLine v="false"/></name>
inline std::string curveXml(const std::string& name, const std::vector<std::pair<int, float>>& keys)
{
    // The curve has one line, e0, whose entries are numbered from 0; keys {0, 5} and {100, 5} give
    // sz="2" with e0 and e1.
    std::string s = "<" + name + "><mValues sz=\"1\"><e0 sz=\"" + std::to_string(keys.size()) + "\">";
    for (size_t i = 0; i < keys.size(); ++i)
        s += "<e" + std::to_string(i) + "><time v=\"" + std::to_string(keys[i].first) + "\"/><value v=\"" +
             std::to_string(keys[i].second) + "\"/></e" + std::to_string(i) + ">";
    return s + "</e0></mValues><mLinesCount v=\"1\"/><mMinValue v=\"0\"/><mMaxValue v=\"100\"/>"
               "<mSingleLine v=\"false\"/></" + name + ">";
}

// Equal values at both ends, 0 and 100, make the curve constant in between.
inline std::string flatXml(const std::string& name, float v) { return curveXml(name, {{0, v}, {100, v}}); }

// One emitter entry: class name, members inside (shape members first).
inline std::string emitterXml(const std::string& className, const std::string& members)
{
    // The index is always written as e0 here; effectXml renumbers it and relies on the text
    // starting with "<e0" and ending with "</e0>".
    return "<e0 class_name=\"" + className + "\">" + members + "</e0>";
}

inline std::string effectXml(const std::vector<std::string>& emitters, const std::string& tail = "")
{
    std::string s = "<?xml version=\"1.0\"?>\n<root><ParticleFX class_name=\"\"><mPosition x=\"0\" y=\"0\"/>"
                    "<mParticleEmitters sz=\"" + std::to_string(emitters.size()) + "\">";
    for (size_t i = 0; i < emitters.size(); ++i) {
        std::string e = emitters[i];
        // Swaps the three characters "<e0" and the five of "</e0>" for the real index, so the
        // third entry becomes <e2 ...>...</e2>. The size is read after the first swap, which keeps
        // the tail position right when an index of two digits lengthens the text.
        e.replace(0, 3, "<e" + std::to_string(i));
        e.replace(e.size() - 5, 5, "</e" + std::to_string(i) + ">");
        s += e;
    }
    return s + "</mParticleEmitters>" + tail + "</ParticleFX></root>\n";
}

class EffectFiles {
public:
    EffectFiles()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test's names keep tests that run at the same time in separate
        // folders. current_test_info is null outside a running test, so the object must be made
        // inside one.
        mRoot = std::filesystem::temp_directory_path() /
                ("vx_fx_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
        // Clears what an earlier run with the same process id may have left behind.
        std::filesystem::remove_all(mRoot);
        std::filesystem::create_directories(mRoot / "fx");
        std::filesystem::create_directories(mRoot / "packages");
        mOldRoot = gDataRoot;
        gDataRoot = mRoot.string() + "/";
        // The group "test" leads to the package list that start writes and then loads.
        write("filelist.lua", "directories = { test = { { \"/packages/test.lua\" } } }\n");
    }
    ~EffectFiles()
    {
        // Torn down in the reverse of the order in start, while the data root still names the
        // temporary folder.
        system.reset();
        fileSystem.reset();
        factory.reset();
        gDataRoot = mOldRoot;
        std::filesystem::remove_all(mRoot);
    }

    // Lists `name` in the package "default" with these bytes.
    void add(const std::string& name, const std::string& bytes, const std::string& extension = ".xml")
    {
        write("fx/" + name + extension, bytes);
        mNames.push_back({name, "/fx/" + name + extension});
    }
    void write(const std::string& relative, const std::string& bytes)
    {
        // The stream is a temporary, so the file is closed, and its bytes are written out, when
        // the statement ends.
        std::ofstream(mRoot / relative, std::ios::binary) << bytes;
    }
    // Makes the package list and the singletons; call after the last add.
    void start()
    {
        // The list is written once from the names gathered so far, so a file added later would not
        // be in the package.
        std::string list = "name = \"default\"\nfilelist = {\n";
        for (const auto& [name, path] : mNames)
            list += "  { name = \"" + name + "\", filename = \"" + path + "\" },\n";
        write("packages/test.lua", list + "}\n");
        factory = std::make_unique<ObjectFactory>();
        fileSystem = std::make_unique<FileSystem>();
        fileSystem->loadDirectory("test");
        system = std::make_unique<ParticleSystem>();
    }

    // Declared first, so it already captures when start makes the other objects.
    ScopedLogCapture log;
    std::unique_ptr<ObjectFactory> factory;
    std::unique_ptr<FileSystem> fileSystem;
    std::unique_ptr<ParticleSystem> system;

private:
    std::filesystem::path mRoot;
    std::string mOldRoot;
    std::vector<std::pair<std::string, std::string>> mNames;
};

} // namespace VX::test
