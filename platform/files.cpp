#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// Why a name that is not a regular file cannot take the report.
std::string not_regular_cause(mode_t mode)
{
    if (S_ISDIR(mode))
        return std::strerror(EISDIR);
    if (S_ISFIFO(mode))
        return "Not a regular file (a named pipe)";
    if (S_ISSOCK(mode))
        return "Not a regular file (a socket)";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "Not a regular file (a device)";
    return "Not a regular file";
}

}  // namespace

bool file_exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool path_exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

int create_or_replace_regular_file(const std::string& path, std::string& cause)
{
    // Turned away before any open where it can be seen: opening a device
    // can itself have effects.
    struct stat before {};
    if (::stat(path.c_str(), &before) == 0 && !S_ISREG(before.st_mode)) {
        cause = not_regular_cause(before.st_mode);
        return -1;
    }
    // Not O_TRUNC: nothing is emptied before fstat has shown what was
    // opened, which closes the race with a swap after the stat above.
    // O_NONBLOCK: a pipe without a reader fails at once instead of waiting.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        const int error_number = errno;
        struct stat now {};
        cause = ::stat(path.c_str(), &now) == 0 && !S_ISREG(now.st_mode) ? not_regular_cause(now.st_mode)
                                                                          : std::strerror(error_number);
        return -1;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) {
        cause = std::strerror(errno);
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(opened.st_mode)) {
        cause = not_regular_cause(opened.st_mode);
        ::close(fd);
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 || ::ftruncate(fd, 0) != 0) {
        cause = std::strerror(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

bool file_modification_time(const std::string& path, std::time_t& when)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return false;
    when = st.st_mtime;
    return true;
}

std::string current_directory()
{
    std::vector<char> buf(4096);
    while (::getcwd(buf.data(), buf.size()) == nullptr) {
        if (errno != ERANGE || buf.size() > (1u << 20))
            return std::string();
        buf.resize(buf.size() * 2);
    }
    return std::string(buf.data());
}

bool change_directory(const std::string& path)
{
    return ::chdir(path.c_str()) == 0;
}

LocalTime local_time_of(std::time_t when)
{
    std::tm tm{};
    ::localtime_r(&when, &tm);
    LocalTime t;
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec;
    t.weekday = tm.tm_wday;
    return t;
}

LocalTime local_time_now()
{
    return local_time_of(std::time(nullptr));
}
