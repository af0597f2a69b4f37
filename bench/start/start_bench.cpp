// How soon the game shows its first picture: starts a virtual X server (Xvfb, 1280 x 1024, black
// root, no cursor) whose screen is a file, starts the game on it with a fresh user folder, and
// watches the screen every 2 ms for the first pixel that is not black. Prints the time from the
// game's start to that pixel for each run, with the load average beside it. The game's
// environment is this program's (LP_NUM_THREADS included); its sound is the null driver.
//
//   start_bench [runs] [game]   (5 runs of build/bin/tarnhex by default)
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::uint32_t bigEndian(const unsigned char* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

pid_t startProcess(const std::vector<std::string>& args, const std::vector<std::string>& env)
{
    const pid_t child = ::fork();
    if (child != 0)
        return child;
    for (const std::string& each : env)
        ::putenv(const_cast<char*>(each.c_str()));
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    std::vector<char*> argv;
    for (const std::string& each : args)
        argv.push_back(const_cast<char*>(each.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
}

void stopProcess(pid_t child)
{
    if (child <= 0)
        return;
    ::kill(child, SIGTERM);
    for (int i = 0; i < 300; ++i) {
        if (::waitpid(child, nullptr, WNOHANG) == child)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

// The screen file's pixels (32 bits each) once the server has made it; empty on failure.
struct Screen
{
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    std::size_t offset = 0, pixels = 0;
};

Screen mapScreen(const std::string& path)
{
    Screen screen;
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return screen;
    struct stat info{};
    if (::fstat(fd, &info) == 0 && info.st_size > 100) {
        void* p = ::mmap(nullptr, std::size_t(info.st_size), PROT_READ, MAP_SHARED, fd, 0);
        if (p != MAP_FAILED) {
            screen.data = static_cast<const unsigned char*>(p);
            screen.size = std::size_t(info.st_size);
            // The XWD header: its size, then the colour map's entries of 12 bytes each.
            const std::size_t header = bigEndian(screen.data);
            const std::size_t colours = bigEndian(screen.data + 19 * 4);
            const std::size_t bytesPerLine = bigEndian(screen.data + 12 * 4);
            const std::size_t height = bigEndian(screen.data + 5 * 4);
            screen.offset = header + colours * 12;
            screen.pixels = std::min(bytesPerLine * height, screen.size - std::min(screen.size, screen.offset)) / 4;
        }
    }
    ::close(fd);
    return screen;
}

bool anyLit(const Screen& screen)
{
    const auto* px = reinterpret_cast<const std::uint32_t*>(screen.data + screen.offset);
    for (std::size_t i = 0; i < screen.pixels; ++i)
        if (px[i] & 0x00FFFFFFu)
            return true;
    return false;
}

double loadAverage()
{
    double load[1] = {0.0};
    return ::getloadavg(load, 1) == 1 ? load[0] : -1.0;
}

// One run: seconds to the first lit pixel, or a negative number when none came within 20 s.
double firstPicture(const std::string& game, int display)
{
    char folder[] = "/tmp/tarnhex_start_XXXXXX";
    if (!::mkdtemp(folder))
        return -1.0;
    const std::string fbdir = std::string(folder) + "/fb", home = std::string(folder) + "/home";
    std::filesystem::create_directories(fbdir);
    std::filesystem::create_directories(home);
    const std::string name = ":" + std::to_string(display);
    const pid_t server = startProcess({"Xvfb", name, "-screen", "0", "1280x1024x24", "-br", "-nocursor", "-nolisten",
                                       "tcp", "-fbdir", fbdir},
                                      {});
    double result = -1.0;
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
    const std::string file = fbdir + "/Xvfb_screen0";
    Screen screen;
    for (int i = 0; i < 1000 && (!std::filesystem::exists(socket) || !screen.data); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!screen.data && std::filesystem::exists(file))
            screen = mapScreen(file);
    }
    if (screen.data && !anyLit(screen)) {
        const auto start = Clock::now();
        const pid_t child = startProcess({game}, {"DISPLAY=" + name, "HOME=" + home, "XDG_DATA_HOME=" + home,
                                                  "ALSOFT_DRIVERS=null"});
        while (std::chrono::duration<double>(Clock::now() - start).count() < 20.0) {
            if (anyLit(screen)) {
                result = std::chrono::duration<double>(Clock::now() - start).count();
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        stopProcess(child);
    } else {
        std::fprintf(stderr, "no black virtual screen on %s\n", name.c_str());
    }
    if (screen.data)
        ::munmap(const_cast<unsigned char*>(screen.data), screen.size);
    stopProcess(server);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    const std::string game = argc > 2 ? argv[2] : VX_BINARY_DIR "/bin/tarnhex";
    if (runs < 1) {
        std::fprintf(stderr, "usage: start_bench [runs] [game]\n");
        return 1;
    }
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("rasteriser threads: %s\n", threads ? threads : "default");
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double load = loadAverage();
        // A display number of this process's own, away from the usual ones.
        const double seconds = firstPicture(game, 90 + int(::getpid() % 400));
        if (seconds < 0.0) {
            std::printf("run %d: no picture within 20 s (load %.2f)\n", i + 1, load);
            continue;
        }
        times.push_back(seconds);
        std::printf("run %d: first picture %.3f s (load %.2f)\n", i + 1, seconds, load);
    }
    if (times.empty())
        return 1;
    std::sort(times.begin(), times.end());
    std::printf("first picture: median %.3f s, min %.3f, max %.3f\n", times[times.size() / 2], times.front(),
                times.back());
    return 0;
}
