#include "platform/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace VX {

namespace {

// Abstract socket names live in a namespace shared by all users of the network namespace, so the
// user id is part of the name. So is the lock file's path: instances holding different locks run
// side by side, and a later start must wake the one holding its own lock.
socklen_t socketAddress(const std::string& name, const std::string& lockPath, sockaddr_un& addr)
{
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a: the same in every build of the program
    for (const unsigned char c : lockPath)
        hash = (hash ^ c) * 1099511628211ull;
    char hex[17];
    std::snprintf(hex, sizeof(hex), "%016llx", static_cast<unsigned long long>(hash));
    std::memset(&addr, 0, sizeof(addr));
    addr.sun_family = AF_UNIX;
    const std::string full = name + "." + std::to_string(getuid()) + "." + hex;
    const std::size_t len = std::min(full.size(), sizeof(addr.sun_path) - 1);
    std::memcpy(addr.sun_path + 1, full.data(), len); // sun_path[0] = 0: abstract namespace
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + len);
}

} // namespace

SingleInstance::SingleInstance(std::string name, std::string folder) : mName(std::move(name)), mFolder(std::move(folder))
{
}

SingleInstance::~SingleInstance()
{
    if (mListenFd >= 0)
        close(mListenFd);
    if (mLockFd >= 0)
        close(mLockFd);
}

std::string SingleInstance::lockPath() const
{
    return mFolder.empty() ? std::string() : mFolder + mName + ".lock";
}

bool SingleInstance::anotherInstanceRuns()
{
    if (mLockFd >= 0 || mFolder.empty())
        return false;
    // No symlink is followed: a planted one must not make us create or lock another file.
    const int fd = open(lockPath().c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return true;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return true;
    }
    mLockFd = fd;

    mListenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (mListenFd >= 0) {
        sockaddr_un addr;
        const socklen_t len = socketAddress(mName, lockPath(), addr);
        if (bind(mListenFd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || listen(mListenFd, 4) != 0) {
            close(mListenFd);
            mListenFd = -1;
        }
    }
    return false;
}

bool SingleInstance::wakeRunningInstance()
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un addr;
    const socklen_t len = socketAddress(mName, lockPath(), addr);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0;
    if (ok) {
        const char byte = 1;
        ok = send(fd, &byte, 1, MSG_NOSIGNAL) == 1;
    }
    close(fd);
    return ok;
}

bool SingleInstance::pollWakeRequest()
{
    if (mListenFd < 0)
        return false;
    bool woken = false;
    for (;;) {
        const int c = accept4(mListenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0)
            break;
        // A connection counts as a request: the byte may still be in flight, and its value
        // carries nothing.
        woken = true;
        close(c);
    }
    return woken;
}

} // namespace VX
