#include "platform/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

bool file_exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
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
