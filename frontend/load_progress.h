// The progress monitor of a load: PROGRESS_DIALOG shown over the main
// window while the result files are read, its bar fed by the scans.
#pragma once

#include <cstdint>

#include "frontend/dialog_layer/dialog_object.h"

// Turns the scans' progress counts into bar positions of PROGRESS_BAR on the
// progress dialog. A position is stored only when it differs from the one
// shown, so a load of millions of counts makes at most 65536 stores.
class ProgressBarFeed {
public:
    ProgressBarFeed(DialogObject& progress, int64_t total);
    int32_t range_max() const { return range_max_; }
    // Stores 0 and the range maximum as the bar's range.
    void store_range();
    void operator()(int64_t count);
    int32_t shown() const { return shown_; }
    int64_t stores() const { return stores_; }

private:
    DialogObject& progress_;
    int64_t total_;
    int32_t range_max_;
    int32_t shown_ = 0;  // a freshly loaded bar stands at 0
    int64_t stores_ = 0;
};

// Loads and shows the progress dialog (owned by the main window), reads
// every result file of working_directory with the bar following, and
// destroys the dialog's window again. Failures inside are fatal errors.
void read_results_with_progress(DialogObject& main);
