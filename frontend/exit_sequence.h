// What the program does after its message loop: the dialog objects and the
// result tables released, then the question about the viewers still running.
#pragma once

#include <string>

// DLGRELEASE of the main dialog and the three pages, and the result tables freed.
void release_dialogs_and_tables();

// The still-running question for this many running viewers (>= 1); the
// count is written at its own width.
std::string still_running_question(int running);

// Counts the tracked viewers that still run; if any, asks whether to end
// them, and ends each unless the answer is No.
void offer_to_end_running_viewers();
