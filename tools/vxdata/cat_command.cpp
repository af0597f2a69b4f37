// cat: one resource through the engine's file system, as the game would open it, from a data
// root (default: this program's folder + "/media/"). Says on stderr which reader served it.
#include "commands.h"
#include "tool_error.h"

#include "core/config_manager.h"
#include "core/data_root.h"
#include "core/file_system.h"
#include "core/local_file.h"
#include "core/vxp_reader.h"
#include "core/zip_reader.h"

#include <cstdio>
#include <memory>

namespace vxdata {

namespace {

// The reader is recognised by the run-time type of the open file. A type outside these three gets
// the general label.
const char* sourceOf(VX::File& file)
{
    if (dynamic_cast<VX::VXPFile*>(&file))
        return "data.vxp";
    if (dynamic_cast<VX::ZippedFile*>(&file))
        return "data.zip";
    if (dynamic_cast<VX::LocalFile*>(&file))
        return "loose file";
    return "another reader";
}

}  // namespace

int catCommand(const Args& args)
{
    Args rest = args;
    std::string root = VX::computeDataRoot();
    // The option counts only in first place and with a value. "--root x" alone leaves no arguments
    // after the erase and ends in the usage error.
    if (rest.size() >= 2 && rest[0] == "--root")
    {
        root = rest[1];
        // "/tmp/media" becomes "/tmp/media/", ending in a slash like the default root.
        if (root.empty() || root.back() != '/')
            root += "/";
        rest.erase(rest.begin(), rest.begin() + 2);
    }
    if (rest.size() != 2)
        throw UsageError("cat [--root <data-root>] <package> <name>");
    const std::string& package = rest[0];
    const std::string& name = rest[1];

    FatalErrorsAsToolErrors fatal;
    // The root is a global, so it is set before the file system and the config exist and neither
    // can see the earlier value.
    gDataRoot = root;
    VX::FileSystem fileSystem;
    VX::ConfigManager config;
    // Without config.lua only the built-in names ("config", "filelist.lua") exist.
    if (std::unique_ptr<VX::File> probe{fileSystem.openFile("default", "config")})
    {
        // Only the presence of the config matters here, so the probe is closed before the config
        // is loaded.
        probe.reset();
        config.load();
        fileSystem.loadFileLocations();
    }

    // Kept for the messages below: an empty path means the name is not listed, any other path
    // means it is listed but could not be opened.
    const std::string path = fileSystem.getFilePath(package, name);
    std::unique_ptr<VX::File> file(fileSystem.openFile(package, name));
    if (!file)
    {
        if (path.empty())
            throw ToolError("'" + name + "' is not listed in package '" + package + "'" +
                            (package == "default" ? std::string() : " nor in 'default'"));
        throw ToolError("'" + name + "' maps to " + path + " but no reader has it under " + root);
    }
    std::vector<char> buffer(1 << 16);
    for (;;)
    {
        // A negative count is a failure and zero is the end. Bytes written before a failure have
        // already gone to standard output.
        const std::int32_t n = file->read(buffer.data(), static_cast<std::int32_t>(buffer.size()));
        if (n < 0)
            throw ToolError("reading " + path + " failed (damaged entry)");
        if (n == 0)
            break;
        // Writes by count, so zero bytes inside a resource are kept.
        std::fwrite(buffer.data(), 1, static_cast<std::size_t>(n), stdout);
    }
    // Flushed first, so the resource comes before the note when both streams go to one terminal.
    std::fflush(stdout);
    std::fprintf(stderr, "vxdata cat: %s/%s -> %s from %s\n", package.c_str(), name.c_str(), path.c_str(), sourceOf(*file));
    return 0;
}

}  // namespace vxdata
