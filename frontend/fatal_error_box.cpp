#include "frontend/fatal_error_box.h"

#include <string>

#include "frontend/app_state.h"
#include "frontend/dialog_layer/dialog_layer.h"
#include "platform/gui/platform_calls.h"
#include "results/fatal_error.h"

namespace {

// Owned by the main window when there is one: no handler of the main dialog
// or its pages may run inside this wait while a load or a report lies half
// done. Before the main window exists the box has no owner.
[[noreturn]] void show_fatal_error(int /*number*/, const std::string& text)
{
    message_box(dialog_window(main_dialog), text, "Error", MessageBoxButtons::ok, MessageBoxIcon::error);
    end_process(1);
}

}  // namespace

void install_fatal_error_box()
{
    set_fatal_error_handler(show_fatal_error);
}
