// The fatal I/O error as the user sees it: a message box captioned "Error"
// with the error's text, then the end of the process with exit code 1.
#pragma once

// Installs the box as the program's fatal-error handler; called once at
// program start, before anything is read.
void install_fatal_error_box();
