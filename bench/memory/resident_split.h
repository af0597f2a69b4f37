#pragma once
// The process's resident size split as the memory benchmark compares it with the bare program's
// floor: resident, anonymous, mapped from files, and of the files the compiler library and the
// software GL driver's code, read from /proc/self. Linked into both programs; nothing of the
// engine. Thread: any.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace resident_split {

// A field read of /proc/self/status in MB; negative when missing.
inline double statusMegabytes(const char* field)
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1.0;
    char line[256];
    double kilobytes = -1024.0;
    const std::size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
            kilobytes = std::atof(line + length + 1);
            break;
        }
    std::fclose(status);
    return kilobytes / 1024.0;
}

// /proc/self/smaps summed by what is mapped: a library by its file name, anonymous memory as one
// line, the heap's arena, the stacks.
inline std::map<std::string, double> residentByMapping()
{
    std::map<std::string, double> byMapping;
    std::FILE* smaps = std::fopen("/proc/self/smaps", "r");
    if (!smaps)
        return byMapping;
    char line[1024];
    std::string current = "[anonymous]";
    while (std::fgets(line, sizeof line, smaps)) {
        unsigned long from = 0, to = 0;
        char path[768] = "";
        if (std::sscanf(line, "%lx-%lx %*s %*s %*s %*s %767[^\n]", &from, &to, path) >= 2) {
            const std::string name = path;
            const auto slash = name.rfind('/');
            current = name.empty() ? "[anonymous]" : slash == std::string::npos ? name : name.substr(slash + 1);
            continue;
        }
        double kilobytes = 0.0;
        if (std::sscanf(line, "Rss: %lf kB", &kilobytes) == 1)
            byMapping[current] += kilobytes / 1024.0;
    }
    std::fclose(smaps);
    return byMapping;
}

// The resident megabytes of the mappings whose name begins with `prefix` (a library's versions).
inline double mappedFrom(const std::map<std::string, double>& byMapping, const char* prefix)
{
    double total = 0.0;
    for (const auto& [name, megabytes] : byMapping)
        if (name.rfind(prefix, 0) == 0)
            total += megabytes;
    return total;
}

// The split the floor is compared by: resident, anonymous, files, and of the files the compiler
// library and the software driver's code.
struct Split
{
    double resident, anonymous, files, llvm, swrast;
};

inline Split currentSplit()
{
    const auto byMapping = residentByMapping();
    return {statusMegabytes("VmRSS"), statusMegabytes("RssAnon"), statusMegabytes("RssFile"),
            mappedFrom(byMapping, "libLLVM"), mappedFrom(byMapping, "swrast_dri")};
}

constexpr const char* kFloorTag = "floor:";

inline void printSplit(const char* tag, const Split& split)
{
    std::printf("%s resident %.1f anonymous %.1f files %.1f llvm %.1f swrast %.1f (MB)\n", tag, split.resident,
                split.anonymous, split.files, split.llvm, split.swrast);
    std::fflush(stdout);
}

// Reads a line printSplit wrote with `tag`; false when `line` is not one.
inline bool parseSplit(const char* line, const char* tag, Split& split)
{
    const std::size_t length = std::strlen(tag);
    return std::strncmp(line, tag, length) == 0 &&
           std::sscanf(line + length, " resident %lf anonymous %lf files %lf llvm %lf swrast %lf", &split.resident,
                       &split.anonymous, &split.files, &split.llvm, &split.swrast) == 5;
}

} // namespace resident_split
