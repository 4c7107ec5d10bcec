#include "platform/gui/processes.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <set>

extern char** environ;

namespace {

// Our children that have not been reaped yet. Only these are ever polled or
// signalled, so an id that the system has handed to another process since
// can never be hit.
std::set<ProcessId>& unreaped_children()
{
    static std::set<ProcessId> children;
    return children;
}

// The child starts with no blocked signals and the default action for the
// signals that end it, whatever this process did with them.
bool prepare_attributes(posix_spawnattr_t& attributes)
{
    if (posix_spawnattr_init(&attributes) != 0)
        return false;
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int signal_number : {SIGTERM, SIGINT, SIGHUP, SIGPIPE, SIGCHLD})
        sigaddset(&defaults, signal_number);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    return true;
}

}  // namespace

ProcessId posix_start_process(const std::string& program, const std::vector<std::string>& arguments)
{
    if (program.empty())
        return -1;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawnattr_t attributes;
    if (!prepare_attributes(attributes))
        return -1;
    pid_t pid = -1;
    // The exec failure of a missing or unrunnable program comes back here.
    const int error = posix_spawn(&pid, program.c_str(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (error != 0)
        return -1;
    unreaped_children().insert(pid);
    return pid;
}

bool posix_process_running(ProcessId id)
{
    auto& children = unreaped_children();
    if (id <= 0 || children.count(id) == 0)
        return false;
    int status = 0;
    pid_t result;
    do {
        result = ::waitpid(id, &status, WNOHANG);
    } while (result < 0 && errno == EINTR);
    if (result == 0)
        return true;
    children.erase(id);
    return false;
}

bool posix_terminate_process(ProcessId id)
{
    if (!posix_process_running(id))
        return false;
    return ::kill(id, SIGTERM) == 0;
}

void posix_end_process(int code)
{
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    ::_exit(code);
}

std::string proc_executable_directory()
{
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return std::string();
        if (std::size_t(length) < buffer.size()) {
            const std::string path(buffer.data(), std::size_t(length));
            const std::size_t slash = path.rfind('/');
            if (slash == std::string::npos)
                return std::string();
            return slash == 0 ? std::string("/") : path.substr(0, slash);
        }
        if (buffer.size() > (1u << 20))
            return std::string();
        buffer.resize(buffer.size() * 2);
    }
}
