// Test helper: the real process calls with a stand-in viewer installed as
// "text_viewer" in a directory of its own, message boxes from a script.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/app_state.h"
#include "platform/gui/platform_calls.h"
#include "tests/support/scripted_platform.h"
#include "tests/support/temp_pattern.h"

class StandInViewers {
public:
    // With installed false the directory holds no viewer: every start fails.
    explicit StandInViewers(bool installed = true)
    {
        std::string pattern_text = temp_pattern("stand-in-viewer-");
        char* pattern = pattern_text.data();
        directory_ = mkdtemp(pattern);
        records_ = directory_ + "/records";
        std::filesystem::create_directory(records_);
        if (installed)
            std::filesystem::create_symlink(STAND_IN_VIEWER, directory_ + "/text_viewer");
        ::setenv("STAND_IN_VIEWER_RECORDS", records_.c_str(), 1);
        script.program_directory = directory_;
        PlatformCalls calls = platform_calls();
        const PlatformCalls system = system_platform_calls();
        calls.start_process = system.start_process;
        calls.process_running = system.process_running;
        calls.terminate_process = system.terminate_process;
        set_platform_calls(calls);  // the script puts the previous table back
    }

    ~StandInViewers()
    {
        for (pid_t pid : started_) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }

    const std::string& directory() const { return directory_; }
    std::string viewer_program() const { return directory_ + "/text_viewer"; }

    // Every viewer the table holds is ended when the test ends.
    void track_table()
    {
        for (int i = 0; i < viewer_table.viewer_count; ++i)
            if (viewer_table.viewer_entries[i].state == 1)
                started_.push_back(static_cast<pid_t>(viewer_table.viewer_entries[i].process_id));
    }

    // The arguments the viewer of this pid received; empty with a failure
    // when it wrote no record within 10 seconds.
    std::vector<std::string> arguments_of(pid_t pid) const
    {
        const std::string path = records_ + "/" + std::to_string(pid);
        for (int tries = 0; tries < 1000 && !std::filesystem::exists(path); ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream record(path);
        int count = -1;
        if (!(record >> count)) {
            ADD_FAILURE() << "viewer " << pid << " left no record";
            return {};
        }
        std::string line;
        std::getline(record, line);
        std::vector<std::string> arguments;
        while (count-- > 0 && std::getline(record, line))
            arguments.push_back(line);
        return arguments;
    }

    // Waits until the child has ended, leaving it unreaped; the signal that ended it, or 0.
    static int wait_until_ended(pid_t pid)
    {
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0)
            return -1;
        return info.si_code == CLD_KILLED || info.si_code == CLD_DUMPED ? info.si_status : 0;
    }

    ScriptedPlatform script;

private:
    std::string directory_;
    std::string records_;
    std::vector<pid_t> started_;
};
