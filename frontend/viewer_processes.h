// The viewer processes that VIEW_BUTTON starts on the last report.
#pragma once

#include "frontend/app_state.h"

// Starts the viewer of one entry whose program_path and file_argument are
// set, and records the outcome in that same entry (state 1 with its id, or
// -1 after the failure box has been closed).
void launch_viewer_process(ViewerProcess& entry);

// The entry the next start is recorded in: the next unused one, else one
// whose viewer has ended; null when all are used by viewers still running.
ViewerProcess* take_viewer_entry();
