// The program's calls on the desktop and the system: message boxes, the file
// chooser, viewer processes, ending the process and the program's own
// directory. They go through one table of plain functions so that tests can
// answer boxes and choosers from a script and catch the end of the process.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class QWidget;

enum class MessageBoxButtons { ok, retry_cancel, yes_no };
enum class MessageBoxIcon { none, error, information };

// The button that closed a box. Escape and the close box count as the box's
// cancelling button (Cancel, or OK for a box with OK only); a Yes/No box has
// none, so they leave it open until Yes or No is chosen. MB_CLOSED is a box
// that went away without an answer (the application was quitting).
enum MessageBoxAnswer { MB_CLOSED = 0, MB_OK, MB_CANCEL, MB_RETRY, MB_YES, MB_NO };

struct FileFilter {
    std::string description;   // e.g. "Dat Files"
    std::string pattern;       // e.g. "*.dat"
};

// What the chooser is for; a save chooser's accept button reads "Save",
// an open chooser's "Open". Nothing else differs.
enum class FileChooserPurpose { open, save };

// One open-file chooser. The directory of the chosen path must exist; the
// file itself need not, and an existing file is accepted without a question.
struct FileChooserRequest {
    QWidget* owner = nullptr;            // none: other windows stay usable
    std::string title;
    std::vector<FileFilter> filters;     // in the order shown
    int filter_index = 1;                // 1-based, selected when it opens
    std::string initial_directory;       // a relative one is resolved against the current directory
    std::string proposed_name;
    std::string default_extension;       // added to a typed name without one ("." adds nothing)
    FileChooserPurpose purpose = FileChooserPurpose::open;
};

using ProcessId = pid_t;

struct PlatformCalls {
    // Texts may break lines with CR, LF or CR LF. Without an owner the box
    // waits in its own event loop while the other windows stay usable; with
    // one it is modal to that window only.
    MessageBoxAnswer (*message_box)(QWidget* owner, const std::string& text, const std::string& caption,
                                    MessageBoxButtons buttons, MessageBoxIcon icon);
    // True when the user accepted a file; chosen then holds its full path
    // and is untouched otherwise.
    bool (*choose_file)(const FileChooserRequest& request, std::string& chosen);
    // Starts program with these arguments (program is not repeated in them)
    // without a shell and without waiting; the child's id, or -1 on failure.
    ProcessId (*start_process)(const std::string& program, const std::vector<std::string>& arguments);
    // Our own child has not ended yet. Any other id is not running.
    bool (*process_running)(ProcessId id);
    // Asks our own still-running child to end (SIGTERM); false for any other id.
    bool (*terminate_process)(ProcessId id);
    // Ends the process at once with this code: stdio is flushed, no exit
    // handlers or destructors run. A test's replacement may throw instead.
    void (*end_process)(int code);
    // The directory of the program's executable, without a trailing '/';
    // empty when the system cannot give it.
    std::string (*executable_directory)();
};

// The Qt and POSIX implementations.
PlatformCalls system_platform_calls();

// The table in use; the system's until a test replaces it.
const PlatformCalls& platform_calls();
// Installs a table (every member set) and returns the one it replaces.
PlatformCalls set_platform_calls(const PlatformCalls& calls);

// The calls through the table in use.
MessageBoxAnswer message_box(QWidget* owner, const std::string& text, const std::string& caption,
                             MessageBoxButtons buttons, MessageBoxIcon icon);
bool choose_file(const FileChooserRequest& request, std::string& chosen);
ProcessId start_process(const std::string& program, const std::vector<std::string>& arguments);
bool process_running(ProcessId id);
bool terminate_process(ProcessId id);
// Should the table's call return, the process still ends here.
[[noreturn]] void end_process(int code);
std::string executable_directory();
