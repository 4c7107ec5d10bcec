// Waiting for a box or chooser in an event loop of its own.
#pragma once

class QDialog;

// Shows the dialog and runs events until it finishes. Without an owner the
// dialog is not modal, so the program's other windows (and their handlers)
// keep working during the wait; with one it is modal to its owner only.
// Returns false when the wait ended without the dialog finishing (the
// application is quitting); the dialog is then hidden.
bool show_and_wait(QDialog& dialog, bool owned);
