/*
 * Measures one phase inside a forked child. The child reads resident memory and the /proc/self/io
 * counters, times the phase on the steady clock, runs the summary after the clock stops, and sends
 * the filled PhaseResult back through a pipe as raw bytes. The child ends with _exit, so the
 * memory the phase allocates and the tables it fills go with it; the parent keeps only the copied
 * struct.
 */
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/bench_phases.h"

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

namespace {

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
        // A 0 return means the writer closed before sending everything, which counts as failure,
        // as does an error.
        if (n <= 0)
            return false;
        p += n;
        bytes -= std::size_t(n);
    }
    return true;
}

void measure_phase(PhaseResult& r, const std::function<PhaseOutput()>& phase,
                   const std::function<void(PhaseOutput&)>& summarize)
{
    r.start_rss_kb = status_kb("VmRSS:");
    // The counters are read before the clock starts and again right after it stops, so the
    // summary's work is neither timed nor counted.
    const int64_t rchar = io_count("rchar"), syscr = io_count("syscr");
    const auto t0 = std::chrono::steady_clock::now();
    PhaseOutput out = phase();
    const auto t1 = std::chrono::steady_clock::now();
    r.seconds = std::chrono::duration<double>(t1 - t0).count();
    r.bytes_read = io_count("rchar") - rchar;
    r.read_calls = io_count("syscr") - syscr;
    r.peak_rss_kb = status_kb("VmHWM:");
    if (summarize)
        summarize(out);
    r.table_bytes = out.table_bytes;
    r.bar_stores = out.bar_stores;
    r.digest = out.digest;
    r.ok = true;
}

}  // namespace

bool run_in_child(const std::function<void(void* result)>& body, void* result, std::size_t bytes)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return false;
    // Flushes stdio before forking so buffered output is not written twice, once by each process.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    if (pid == 0) {
        ::close(fds[0]);
        // An exception ends the child with code 1 before anything is written, so the parent's read
        // finds the pipe closed and reports failure.
        try {
            body(result);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "phase failed: %s\n", e.what());
            ::_exit(1);
        }
        (void)!::write(fds[1], result, bytes);
        // _exit skips exit handlers and stdio cleanup, so this flush is the only one the child's
        // output gets.
        std::fflush(nullptr);
        ::_exit(0);
    }
    ::close(fds[1]);
    // The parent closes its write end first; otherwise read_all would never see the pipe close if
    // the child died.
    const bool got = read_all(fds[0], result, bytes);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Success needs every byte and a zero exit status.
    return got && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

PhaseResult run_phase(const std::function<PhaseOutput()>& phase, const std::function<void(PhaseOutput&)>& summarize)
{
    PhaseResult r;
    // The child fills its own copy of r, whose bytes come back into the parent's r; any failure
    // resets it so ok is false.
    if (!run_in_child([&](void* into) { measure_phase(*static_cast<PhaseResult*>(into), phase, summarize); }, &r,
                      sizeof r))
        r = PhaseResult{};
    return r;
}
