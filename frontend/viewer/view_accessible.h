// What screen readers read of the view: its text, caret and selection
// through Qt's accessible text interface. Text is handed out for the ranges
// asked for; offsets count the shown text, LF between lines.
#pragma once

class TextView;

// Makes views answer for themselves in the accessibility tree; once is
// enough, more calls do nothing.
void install_view_accessibility();

// Tells assistive tools that the caret (and, when selection_changed, the
// selection) moved. Nothing when no tool listens.
void notify_caret_moved(TextView& view, bool selection_changed);
