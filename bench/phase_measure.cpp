#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/bench_phases.h"

namespace {

int64_t status_kb(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(key);
    while (std::getline(in, line))
        if (line.compare(0, n, key) == 0)
            return std::stoll(line.substr(n + 1));
    return -1;
}

int64_t io_count(const char* key)
{
    std::ifstream in("/proc/self/io");
    std::string line;
    const std::size_t n = std::strlen(key);
    while (std::getline(in, line))
        if (line.compare(0, n, key) == 0 && line[n] == ':')
            return std::stoll(line.substr(n + 1));
    return -1;
}

bool read_all(int fd, void* into, std::size_t bytes)
{
    char* p = static_cast<char*>(into);
    while (bytes > 0) {
        ssize_t n = ::read(fd, p, bytes);
        if (n <= 0)
            return false;
        p += n;
        bytes -= std::size_t(n);
    }
    return true;
}

[[noreturn]] void child(int fd, const std::function<PhaseOutput()>& phase)
{
    PhaseResult r;
    r.start_rss_kb = status_kb("VmRSS:");
    const int64_t rchar = io_count("rchar"), syscr = io_count("syscr");
    const auto t0 = std::chrono::steady_clock::now();
    const PhaseOutput out = phase();
    const auto t1 = std::chrono::steady_clock::now();
    r.seconds = std::chrono::duration<double>(t1 - t0).count();
    r.bytes_read = io_count("rchar") - rchar;
    r.read_calls = io_count("syscr") - syscr;
    r.peak_rss_kb = status_kb("VmHWM:");
    r.table_bytes = out.table_bytes;
    r.bar_stores = out.bar_stores;
    r.digest = out.digest;
    r.ok = true;
    (void)!::write(fd, &r, sizeof r);
    ::_exit(0);
}

}  // namespace

PhaseResult run_phase(const std::function<PhaseOutput()>& phase)
{
    PhaseResult r;
    int fds[2];
    if (::pipe(fds) != 0)
        return r;
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0)
        return r;
    if (pid == 0) {
        ::close(fds[0]);
        try {
            child(fds[1], phase);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "phase failed: %s\n", e.what());
            ::_exit(1);
        }
    }
    ::close(fds[1]);
    const bool got = read_all(fds[0], &r, sizeof r);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        r.ok = false;
    return r;
}
