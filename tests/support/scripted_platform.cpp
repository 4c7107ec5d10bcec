/*
 * Implements the scripted platform table: the constructor installs static functions of
 * ScriptedCalls as the platform calls, and each of them works on the one installed
 * ScriptedPlatform through a file-level pointer. Message boxes and file choosers take the next
 * step of the script in order, compare what is shown with what that step expects through
 * GoogleTest checks, and return the scripted answer; a step of the wrong kind, or a call past the
 * end of the script, adds a failure and leaves the script where it is. Process calls keep a set of
 * fake running children and logs of starts, terminations and end codes.
 */
#include "tests/support/scripted_platform.h"

#include <gtest/gtest.h>

namespace {
// The static call functions have no object of their own, so they reach the installed script
// through this pointer; it is null outside a ScriptedPlatform's lifetime.
ScriptedPlatform* active = nullptr;

// Names instead of enum values make an EXPECT_STREQ failure readable; "?" covers a value outside
// the listed ones.
const char* buttons_name(MessageBoxButtons buttons)
{
    switch (buttons) {
    case MessageBoxButtons::ok: return "OK";
    case MessageBoxButtons::retry_cancel: return "Retry/Cancel";
    case MessageBoxButtons::yes_no: return "Yes/No";
    }
    return "?";
}

const char* icon_name(MessageBoxIcon icon)
{
    switch (icon) {
    case MessageBoxIcon::none: return "no icon";
    case MessageBoxIcon::error: return "error icon";
    case MessageBoxIcon::information: return "information icon";
    }
    return "?";
}

// Flattens the filters to one string, so a whole list is compared with a single check and shown in
// full on a mismatch.
std::string filters_text(const std::vector<FileFilter>& filters)
{
    std::string text;
    for (const FileFilter& f : filters)
        text += "(" + f.description + ", " + f.pattern + ")";
    return text;
}
}  // namespace

struct ScriptedCalls {
    // Only when the next step is of type Step is next_ advanced; a call past the end or of the
    // wrong kind adds a failure and returns null without consuming the step, so the destructor
    // still reports that step as unreached.
    template <typename Step>
    static Step* next_step(const char* what, const std::string& detail)
    {
        ScriptedPlatform& p = *active;
        if (p.next_ >= p.script_.size()) {
            ADD_FAILURE() << "unscripted " << what << " " << detail << " (script has " << p.script_.size() << " steps)";
            return nullptr;
        }
        Step* step = std::get_if<Step>(&p.script_[p.next_]);
        if (!step) {
            ADD_FAILURE() << "step " << p.next_ + 1 << " of the script is not a " << what << ": " << detail;
            return nullptr;
        }
        ++p.next_;
        return step;
    }

    static MessageBoxAnswer message_box(QWidget* owner, const std::string& text, const std::string& caption,
                                        MessageBoxButtons buttons, MessageBoxIcon icon)
    {
        // Recorded before the script is consulted, so shown_boxes also holds unscripted boxes.
        active->shown_boxes.push_back({text, caption, buttons, icon, owner != nullptr});
        // Taken before next_step advances next_, so the trace names the step this box was matched
        // against.
        const std::size_t number = active->next_ + 1;
        ExpectedBox* box = next_step<ExpectedBox>("message box", "text \"" + text + "\", caption \"" + caption + "\"");
        // Without a matching step the box answers MB_CLOSED.
        if (!box)
            return MB_CLOSED;
        SCOPED_TRACE("message box, script step " + std::to_string(number));
        EXPECT_EQ(text, box->text);
        EXPECT_EQ(caption, box->caption);
        EXPECT_STREQ(buttons_name(buttons), buttons_name(box->buttons));
        EXPECT_STREQ(icon_name(icon), icon_name(box->icon));
        EXPECT_EQ(owner != nullptr, box->owned) << "owner window";
        const MessageBoxAnswer answer = box->answer;
        if (box->during) {
            // during may add steps through expect_box or expect_chooser, and growing script_ can
            // move its elements and leave box dangling; so the answer is read first and the
            // function copied before it runs.
            auto during = box->during;  // the script may grow inside it
            during();
        }
        return answer;
    }

    static bool choose_file(const FileChooserRequest& request, std::string& chosen)
    {
        active->shown_choosers.push_back(request);
        const std::size_t number = active->next_ + 1;
        ExpectedChooser* chooser = next_step<ExpectedChooser>("file chooser", "titled \"" + request.title + "\"");
        if (!chooser)
            return false;
        SCOPED_TRACE("file chooser, script step " + std::to_string(number));
        EXPECT_EQ(request.title, chooser->title);
        EXPECT_EQ(filters_text(request.filters), filters_text(chooser->filters));
        EXPECT_EQ(request.filter_index, chooser->filter_index);
        EXPECT_EQ(request.initial_directory, chooser->initial_directory);
        EXPECT_EQ(request.proposed_name, chooser->proposed_name);
        EXPECT_EQ(request.default_extension, chooser->default_extension);
        EXPECT_EQ(request.owner, nullptr) << "choosers have no owner window";
        // Copied before during runs, for the same reason as in message_box.
        const bool accept = chooser->accept;
        const std::string path = chooser->chosen;
        if (chooser->during) {
            auto during = chooser->during;
            during();
        }
        // On cancel, chosen is left as the caller had it.
        if (accept)
            chosen = path;
        return accept;
    }

    static ProcessId start_process(const std::string& program, const std::vector<std::string>& arguments)
    {
        ScriptedPlatform& p = *active;
        ProcessId id = -1;
        // A program in failing_programs gets id -1 and never counts as running; others take ids
        // from 1001 up. Every start is logged either way.
        if (p.failing_programs.count(program) == 0) {
            id = p.next_id_++;
            p.running.insert(id);
        }
        p.starts.push_back({program, arguments, id});
        return id;
    }

    static bool process_running(ProcessId id) { return active->running.count(id) != 0; }

    static bool terminate_process(ProcessId id)
    {
        // An id that is unknown, already terminated or ended through end_child gets false and is
        // not logged.
        if (active->running.erase(id) == 0)
            return false;
        active->terminated.push_back(id);
        return true;
    }

    static void end_process(int code)
    {
        active->end_codes.push_back(code);
        // Throwing stops the code under test at the call, as ending the process would; the test
        // catches ProcessEnded to read the code.
        throw ProcessEnded{code};
    }

    static std::string executable_directory() { return active->program_directory; }
};

ScriptedPlatform::ScriptedPlatform()
{
    // A second instance is reported as a failure but still takes over, and its destructor later
    // clears active.
    if (active)
        ADD_FAILURE() << "a ScriptedPlatform is already installed";
    active = this;
    PlatformCalls calls;
    calls.message_box = ScriptedCalls::message_box;
    calls.choose_file = ScriptedCalls::choose_file;
    calls.start_process = ScriptedCalls::start_process;
    calls.process_running = ScriptedCalls::process_running;
    calls.terminate_process = ScriptedCalls::terminate_process;
    calls.end_process = ScriptedCalls::end_process;
    calls.executable_directory = ScriptedCalls::executable_directory;
    // set_platform_calls hands back the table in force, which the destructor restores.
    previous_ = set_platform_calls(calls);
}

ScriptedPlatform::~ScriptedPlatform()
{
    // Leftover steps mean the code under test showed fewer boxes or choosers than scripted; the
    // first unmet step is named.
    if (next_ < script_.size())
        ADD_FAILURE() << script_.size() - next_ << " scripted step(s) never reached, the first is step " << next_ + 1;
    set_platform_calls(previous_);
    active = nullptr;
}

void ScriptedPlatform::expect_box(ExpectedBox box)
{
    script_.emplace_back(std::move(box));
}

void ScriptedPlatform::expect_chooser(ExpectedChooser chooser)
{
    script_.emplace_back(std::move(chooser));
}

std::size_t ScriptedPlatform::steps_left() const
{
    // next_ never exceeds script_.size(), since next_step advances it only after the bounds check,
    // so this cannot wrap.
    return script_.size() - next_;
}
