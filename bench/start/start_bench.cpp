// How soon the game shows its first picture and takes input in its main menu: starts a virtual X
// server (Xvfb, 1280 x 1024, black root, no cursor) whose screen is a file, waits until the server
// says it serves clients (as a desktop's server long has when a player starts the game), starts
// the game on it with a fresh user folder and its log on the standard error stream
// (VX_LOG=stderr), watches the screen every 2 ms for the first pixel that is not black and the log
// for the line the state manager writes at the main menu's first frame that hands it input
// ("MainMenu takes input"). Prints both times from the game's start for each run, with the load
// average beside them, and their medians. The game's environment is this program's
// (LP_NUM_THREADS included); its sound is the null driver. The logo shows for its full length:
// nobody skips it.
//
//   start_bench [runs] [game]   (5 runs of build/bin/tarnhex by default)
#include <fcntl.h>
#include <poll.h>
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

// Starts a program with its output to /dev/null, and its error stream there too unless
// `errors` is a pipe's write end; `inherited` (a descriptor closed on exec) stays open in it.
pid_t startProcess(const std::vector<std::string>& args, const std::vector<std::string>& env, int errors = -1,
                   int inherited = -1)
{
    const pid_t child = ::fork();
    if (child != 0)
        return child;
    if (inherited >= 0)
        ::fcntl(inherited, F_SETFD, 0);
    for (const std::string& each : env)
        ::putenv(const_cast<char*>(each.c_str()));
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(errors >= 0 ? errors : null, 2);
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
            screen.pixels = bytesPerLine * height / 4;
            // The server writes its header before the screen has its full size: a screen mapped
            // then would be watched only in its top rows. Try again later.
            if (screen.pixels == 0 || screen.offset + bytesPerLine * height > screen.size) {
                ::munmap(p, screen.size);
                screen = Screen{};
            }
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

// A run's times from the game's start in seconds; negative where the moment did not come
// within the run's 30 s.
struct StartTimes
{
    double picture = -1.0;
    double menu = -1.0;
};

// Reads what the pipe holds now into `pending` and records the time the menu line came.
void readLog(int fd, std::string& pending, StartTimes& times, double now)
{
    char buffer[4096];
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, 0) <= 0 || !(ready.revents & (POLLIN | POLLHUP)))
            return;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return;
        pending.append(buffer, std::size_t(n));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
            if (times.menu < 0.0 && pending.compare(0, end, "MainMenu takes input") == 0)
                times.menu = now;
    }
}

StartTimes startRun(const std::string& game, int display)
{
    StartTimes times;
    char folder[] = "/tmp/tarnhex_start_XXXXXX";
    if (!::mkdtemp(folder))
        return times;
    const std::string fbdir = std::string(folder) + "/fb", home = std::string(folder) + "/home";
    std::filesystem::create_directories(fbdir);
    std::filesystem::create_directories(home);
    const std::string name = ":" + std::to_string(display);
    // The server's socket and screen file come before its keyboard map is compiled: a client that
    // connects then waits for that, a few tenths of a second on a busy machine. The server writes
    // its display number to `ready` once it serves clients.
    int ready[2] = {-1, -1};
    const pid_t server =
        ::pipe2(ready, O_CLOEXEC) != 0
            ? -1
            : startProcess({"Xvfb", name, "-screen", "0", "1280x1024x24", "-br", "-nocursor", "-nolisten", "tcp",
                            "-noreset", "-fbdir", fbdir, "-displayfd", std::to_string(ready[1])},
                           {}, -1, ready[1]);
    ::close(ready[1]);
    bool serving = false;
    for (pollfd wait{ready[0], POLLIN, 0}; !serving && ::poll(&wait, 1, 10000) > 0;) {
        char c = 0;
        if (::read(ready[0], &c, 1) != 1)
            break;
        serving = c == '\n';
    }
    ::close(ready[0]);
    const std::string file = fbdir + "/Xvfb_screen0";
    Screen screen;
    for (int i = 0; serving && i < 1000 && !screen.data; ++i) {
        if (std::filesystem::exists(file))
            screen = mapScreen(file);
        if (!screen.data)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    int log[2] = {-1, -1};
    if (screen.data && !anyLit(screen) && ::pipe2(log, O_CLOEXEC) == 0) {
        const auto start = Clock::now();
        const pid_t child = startProcess({game},
                                         {"DISPLAY=" + name, "HOME=" + home, "XDG_DATA_HOME=" + home,
                                          "ALSOFT_DRIVERS=null", "VX_LOG=stderr"},
                                         log[1]);
        ::close(log[1]);
        std::string pending;
        for (double now = 0.0; now < 30.0 && (times.picture < 0.0 || times.menu < 0.0);
             now = std::chrono::duration<double>(Clock::now() - start).count()) {
            if (times.picture < 0.0 && anyLit(screen))
                times.picture = now;
            readLog(log[0], pending, times, now);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        stopProcess(child);
        ::close(log[0]);
    } else {
        std::fprintf(stderr, "no black virtual screen on %s\n", name.c_str());
    }
    if (screen.data)
        ::munmap(const_cast<unsigned char*>(screen.data), screen.size);
    stopProcess(server);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return times;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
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
    std::vector<double> pictures, menus;
    for (int i = 0; i < runs; ++i) {
        const double load = loadAverage();
        // A display number of this process's own, away from the usual ones, and new for each run:
        // the last run's server may not have left its display yet.
        const StartTimes run = startRun(game, 90 + int((::getpid() + i) % 400));
        std::printf("run %d: first picture ", i + 1);
        run.picture < 0.0 ? std::printf("none") : std::printf("%.3f s", run.picture);
        std::printf(", menu takes input ");
        run.menu < 0.0 ? std::printf("never") : std::printf("%.3f s", run.menu);
        std::printf(" (load %.2f)\n", load);
        if (run.picture >= 0.0)
            pictures.push_back(run.picture);
        if (run.menu >= 0.0)
            menus.push_back(run.menu);
    }
    if (pictures.empty() || menus.empty())
        return 1;
    std::printf("first picture: median %.3f s, min %.3f, max %.3f\n", median(pictures),
                *std::min_element(pictures.begin(), pictures.end()), *std::max_element(pictures.begin(), pictures.end()));
    std::printf("menu takes input: median %.3f s, min %.3f, max %.3f\n", median(menus),
                *std::min_element(menus.begin(), menus.end()), *std::max_element(menus.begin(), menus.end()));
    return 0;
}
