// What every fuzz target shares: one scratch working directory per process,
// the fatal-error handler that throws, the reset of the shared tables between
// inputs, and the check that turns a broken invariant into a finding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "results/fatal_error.h"
#include "results/result_files.h"
#include "results/shared_state.h"

// A fatal error is a correct answer to bad input: the handler throws it back
// to the target instead of ending the process.
struct FuzzFatalError : std::runtime_error {
    int number;
    FuzzFatalError(int n, const std::string& text) : std::runtime_error(text), number(n) {}
};

inline void throwing_fuzz_handler(int number, const std::string& text) { throw FuzzFatalError(number, text); }

// A broken invariant: print what and abort, which libFuzzer reports as a crash.
[[noreturn]] inline void fuzz_finding(const std::string& what)
{
    std::fprintf(stderr, "FUZZ FINDING: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

inline void fuzz_check(bool ok, const std::string& what)
{
    if (!ok)
        fuzz_finding(what);
}

namespace fuzz_detail {

inline std::string& scratch_root()
{
    static std::string root;
    return root;
}

inline void remove_scratch()
{
    if (!scratch_root().empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(scratch_root(), ignored);
    }
}

inline std::string make_scratch()
{
    const char* base = std::getenv("TMPDIR");
    std::string dir = base && *base ? base : (::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
    std::string pattern = dir + "/fuzz_workdir_XXXXXX";
    if (!::mkdtemp(pattern.data()))
        fuzz_finding("cannot create a scratch directory under " + dir);
    scratch_root() = pattern;
    std::atexit(remove_scratch);
    return pattern + "/";
}

} // namespace fuzz_detail

// The scratch working directory of this process, ending with '/', created
// once (under $TMPDIR, else /dev/shm, else /tmp) and removed at exit.
inline const std::string& fuzz_directory()
{
    static const std::string dir = fuzz_detail::make_scratch();
    return dir;
}

// The six files a working directory may hold, in the order of the container.
inline const char* const workdir_file_names[] = {"comdin.dat", "nei.unf", "u01.unf", "elem0.unf", "el.unf", "p.unf"};
constexpr int workdir_file_count = 6;

inline void write_scratch_file(const std::string& name, const std::string& bytes)
{
    const std::string path = fuzz_directory() + name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        fuzz_finding("cannot write " + path);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            fuzz_finding("cannot write " + path);
        done += std::size_t(n);
    }
    ::close(fd);
}

inline void remove_scratch_files()
{
    for (const char* name : workdir_file_names)
        ::unlink((fuzz_directory() + name).c_str());
}

// A fatal error ends the program, so the loader leaves its files open when
// one is raised; the harness goes on and closes what points into its scratch
// directory, or a long run would run out of descriptors.
inline void close_leaked_descriptors()
{
    DIR* fds = ::opendir("/proc/self/fd");
    if (!fds)
        return;
    const int own = ::dirfd(fds);
    const std::string& prefix = fuzz_directory();
    char target[4096];
    while (const dirent* entry = ::readdir(fds)) {
        const int fd = std::atoi(entry->d_name);
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9' || fd == own)
            continue;
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
        if (n <= 0)
            continue;
        target[n] = '\0';
        if (std::strncmp(target, prefix.c_str(), prefix.size()) == 0)
            ::close(fd);
    }
    ::closedir(fds);
}

// What a test fixture resets before each case: the control data, the
// restraint and elastic tables, the result tables and the support count.
inline void reset_shared_state()
{
    set_fatal_error_handler(throwing_fuzz_handler);
    control_data = ControlData{};
    restraint_flags.clear();
    elastic_constants.clear();
    discard_result_tables();
    support_count = 0;
    result_block_bytes = std::size_t(512) << 10;
}

// Block sizes of the sequential readers: small ones that put block and
// chunk boundaries inside records, and 64 KiB, which holds any fuzz input's
// file whole as the default block does (and costs less to allocate anew
// after every fatal error).
inline std::size_t block_bytes_choice(uint8_t choice)
{
    static const std::size_t sizes[] = {65536, 8, 24, 68, 160, 500, 4096, 16384};
    return sizes[choice % 8];
}

// With FUZZ_SHOW_OUTCOME set, each input's outcome goes to stderr: for
// looking at what a reproducer or a seed does.
inline void show_outcome(const std::string& outcome)
{
    static const bool show = std::getenv("FUZZ_SHOW_OUTCOME") != nullptr;
    if (show)
        std::fprintf(stderr, "outcome: %s\n", outcome.c_str());
}

// Runs one step of a load; true when it ended normally, false when it raised
// a fatal error (its number and text in `error`). A fatal error must say
// what went wrong.
template <class Step>
bool run_guarded(Step step, FuzzFatalError& error)
{
    try {
        step();
        return true;
    } catch (const FuzzFatalError& e) {
        error = e;
        close_leaked_descriptors();
        fuzz_check(std::strlen(e.what()) > 0, "a fatal error without a message");
        return false;
    }
}
