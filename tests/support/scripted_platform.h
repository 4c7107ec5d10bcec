// A platform table for tests: every message box and file chooser must be
// the next one of a script, which checks what it shows and gives the answer;
// process starts are recorded against fake children, and ending the process
// throws ProcessEnded. One ScriptedPlatform at a time; it installs itself on
// construction and puts the previous table back on destruction, reporting
// any scripted step that was never reached.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "platform/gui/platform_calls.h"

struct ExpectedBox {
    std::string text;
    std::string caption;
    MessageBoxButtons buttons = MessageBoxButtons::ok;
    MessageBoxIcon icon = MessageBoxIcon::none;
    bool owned = false;                 // shown with an owner window
    MessageBoxAnswer answer = MB_OK;
    std::function<void()> during;       // runs inside the wait, before the answer
};

struct ExpectedChooser {
    std::string title;
    std::vector<FileFilter> filters;
    int filter_index = 1;
    std::string initial_directory;
    std::string proposed_name;
    std::string default_extension;
    bool accept = false;                // false: the user cancels
    std::string chosen;                 // the full path given when accepted
    std::function<void()> during;
};

// What end_process throws under the script.
struct ProcessEnded {
    int code;
};

struct StartedProcess {
    std::string program;
    std::vector<std::string> arguments;
    ProcessId id;                       // -1 when the start was made to fail
};

struct ShownBox {
    std::string text;
    std::string caption;
    MessageBoxButtons buttons;
    MessageBoxIcon icon;
    bool owned;
};

class ScriptedPlatform {
public:
    ScriptedPlatform();
    ~ScriptedPlatform();
    ScriptedPlatform(const ScriptedPlatform&) = delete;
    ScriptedPlatform& operator=(const ScriptedPlatform&) = delete;

    // Steps in the order the program is to meet them.
    void expect_box(ExpectedBox box);
    void expect_chooser(ExpectedChooser chooser);
    // Scripted steps not met yet.
    std::size_t steps_left() const;

    // Process starts: ids from 1001 on, running until ended here or
    // terminated. Programs in failing_programs fail to start.
    std::set<std::string> failing_programs;
    std::vector<StartedProcess> starts;
    std::set<ProcessId> running;
    std::vector<ProcessId> terminated;  // in the order terminate_process hit them
    void end_child(ProcessId id) { running.erase(id); }

    std::string program_directory = "/opt/postprocessor/bin";
    std::vector<ShownBox> shown_boxes;  // every box, scripted or not
    std::vector<FileChooserRequest> shown_choosers;  // every chooser, scripted or not
    std::vector<int> end_codes;         // every end_process call

private:
    friend struct ScriptedCalls;
    std::vector<std::variant<ExpectedBox, ExpectedChooser>> script_;
    std::size_t next_ = 0;
    ProcessId next_id_ = 1001;
    PlatformCalls previous_;
};
