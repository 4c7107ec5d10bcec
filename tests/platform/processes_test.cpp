// Starting, polling and ending our own child processes, and ending this one.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/files.h"
#include "platform/gui/platform_calls.h"
#include "platform/gui/processes.h"
#include "tests/support/temp_pattern.h"

namespace fs = std::filesystem;

namespace {

// Polls until the child has ended; a bounded wait, not a speed check.
bool ends_within_a_while(ProcessId id)
{
    // Up to 1000 polls 10 ms apart, so about ten seconds in all; it returns true at the first poll
    // where process_running reports the child gone.
    for (int i = 0; i < 1000; ++i) {
        if (!process_running(id))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// A new directory made by mkdtemp and removed with everything in it when the test ends. mkdtemp
// rewrites its pattern in place, which is why it is handed name_text's own writable buffer.
struct TempDir {
    fs::path path;
    TempDir()
    {
        std::string name_text = temp_pattern("processes_test_");
        char* name = name_text.data();
        path = ::mkdtemp(name);
    }
    ~TempDir() { fs::remove_all(path); }
};

}  // namespace

TEST(Processes, ChildRunsUntilTerminatedThenIsNotRunning)
{
    // sleep 30 outlasts the test, so the child can only end through terminate_process.
    const ProcessId id = start_process("/bin/sleep", {"30"});
    ASSERT_GT(id, 0);
    EXPECT_TRUE(process_running(id));
    EXPECT_TRUE(process_running(id)) << "polling does not reap a running child";
    EXPECT_TRUE(terminate_process(id));
    EXPECT_TRUE(ends_within_a_while(id));
    EXPECT_FALSE(process_running(id));
    // Once ends_within_a_while has seen the child gone, the id is no longer one of ours, so
    // terminate_process refuses it.
    EXPECT_FALSE(terminate_process(id)) << "a reaped child is never signalled again";
}

TEST(Processes, ChildThatEndedByItselfIsNotRunning)
{
    // /bin/true exits at once without being signalled; its ended id is then refused by
    // terminate_process too.
    const ProcessId id = start_process("/bin/true", {});
    ASSERT_GT(id, 0);
    EXPECT_TRUE(ends_within_a_while(id));
    EXPECT_FALSE(process_running(id));
    EXPECT_FALSE(terminate_process(id));
}

TEST(Processes, PathWithBlanksArrivesAsOneArgument)
{
    TempDir dir;
    fs::create_directory(dir.path / "my runs");
    // Blanks in both the directory and the file name: if the argument were split, touch would make
    // "my" or "my runs/save" instead.
    const std::string report = (dir.path / "my runs" / "save report.dat").string();
    const ProcessId id = start_process("/usr/bin/touch", {report});
    ASSERT_GT(id, 0);
    ASSERT_TRUE(ends_within_a_while(id));
    EXPECT_TRUE(file_exists(report));
    // Nothing was split at the blanks, and no shell read the text.
    EXPECT_FALSE(fs::exists(dir.path / "my"));
    EXPECT_FALSE(fs::exists(dir.path / "my runs" / "save"));
}

TEST(Processes, ArgumentsAreNeverReadByAShell)
{
    TempDir dir;
    const std::string previous = current_directory();
    ASSERT_TRUE(change_directory(dir.path.string()));
    // A shell reading this text would run the touch after the semicolon and the one in $(...),
    // leaving marker and marker2 in the working directory, which is the temporary one.
    const std::string odd_name = "x; touch marker $(touch marker2)";
    const ProcessId id = start_process("/usr/bin/touch", {odd_name});
    ASSERT_GT(id, 0);
    const bool ended = ends_within_a_while(id);
    // The old directory comes back before any assertion can return, so the process never stays in
    // a directory that TempDir then removes.
    change_directory(previous);
    ASSERT_TRUE(ended);
    EXPECT_TRUE(fs::exists(dir.path / odd_name));
    EXPECT_FALSE(fs::exists(dir.path / "marker"));
    EXPECT_FALSE(fs::exists(dir.path / "marker2"));
}

TEST(Processes, ProgramsThatCannotRunFailToStart)
{
    TempDir dir;
    const std::string not_executable = (dir.path / "plain.txt").string();
    std::FILE* f = std::fopen(not_executable.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    // A path through a missing directory, a missing file, a directory, a file without execute
    // permission, and an empty path; each must give -1.
    for (const std::string& program :
         {std::string("/no/such/dir/Notepad.exe"), std::string("/Notepad.exe"), dir.path.string(), not_executable,
          std::string()}) {
        SCOPED_TRACE(program);
        EXPECT_EQ(start_process(program, {"save.dat"}), -1);
    }
}

TEST(Processes, OnlyOurOwnChildrenArePolledOrSignalled)
{
    // This process, its parent, init, and 0 and -1, which to kill() mean the process group and
    // every process, are never reported running or signalled.
    for (ProcessId other : {::getpid(), ::getppid(), ProcessId(1), ProcessId(0), ProcessId(-1)}) {
        SCOPED_TRACE(other);
        EXPECT_FALSE(process_running(other));
        EXPECT_FALSE(terminate_process(other));
    }
    // A child of ours that we did not start through the platform is not ours to end.
    const pid_t forked = ::fork();
    // The forked child sleeps in pause until the SIGKILL below; _exit keeps it out of the test
    // framework if pause ever returns.
    if (forked == 0) {
        ::pause();
        ::_exit(0);
    }
    ASSERT_GT(forked, 0);
    EXPECT_FALSE(process_running(forked));
    EXPECT_FALSE(terminate_process(forked));
    int status = 0;
    // WNOHANG gives 0 while the child runs, showing terminate_process sent nothing that ended it.
    EXPECT_EQ(::waitpid(forked, &status, WNOHANG), 0) << "it still runs";
    ::kill(forked, SIGKILL);
    ::waitpid(forked, &status, 0);
}

TEST(Processes, EndProcessFlushesOutputAndSkipsExitHandlers)
{
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    const pid_t child = ::fork();
    // With stdout on the pipe the text stays in stdio's buffer, so it reaches the parent only if
    // end_process flushes; the atexit text must not appear, and the status must be 3.
    if (child == 0) {
        ::dup2(pipe_ends[1], STDOUT_FILENO);
        std::atexit([] { std::fputs("exit handler ran", stdout); });
        std::fputs("pending output", stdout);  // buffered: a pipe is not a terminal
        end_process(3);
    }
    ASSERT_GT(child, 0);
    ::close(pipe_ends[1]);
    std::string output;
    char buffer[256];
    ssize_t n;
    while ((n = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, std::size_t(n));
    ::close(pipe_ends[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(output, "pending output");
}

TEST(Processes, ExecutableDirectoryHoldsThisProgram)
{
    const std::string dir = executable_directory();
    ASSERT_FALSE(dir.empty());
    // No trailing slash, so appending "/processes_test" makes the path of this very program.
    EXPECT_NE(dir.back(), '/');
    EXPECT_TRUE(file_exists(dir + "/processes_test"));
}
