/*
 * Shows a progress bar while the result files are read: read_results_with_progress sizes a
 * ProgressBarFeed from the control data's counts, opens the progress dialog modeless under the
 * main window, stores the bar's range, and hands the feed to the reader, which calls it with each
 * running count; the dialog is exited after the read.
 */
#include "frontend/load_progress.h"

#include "frontend/app_state.h"
#include "frontend/dialog_layer/dialog_layer.h"
#include "resources/control_ids.h"
#include "results/load_texts.h"
#include "results/result_loading.h"
#include "results/shared_state.h"

ProgressBarFeed::ProgressBarFeed(DialogObject& progress, int64_t total)
    : progress_(progress), total_(total), range_max_(progress_range_max(total))
{
}

void ProgressBarFeed::store_range()
{
    DLGSTOREINT(progress_, PROGRESS_BAR, 0, PROP_RANGE_MIN);
    DLGSTOREINT(progress_, PROGRESS_BAR, range_max_, PROP_RANGE_MAX);
}

void ProgressBarFeed::operator()(int64_t count)
{
    const int32_t position = progress_position(count, total_);
    // A count that maps to the position already shown stores nothing, so the bar is written only
    // when it moves.
    if (position == shown_)
        return;
    shown_ = position;
    ++stores_;
    DLGSTOREINT(progress_, PROGRESS_BAR, position, PROP_POSITION);
}

void read_results_with_progress(DialogObject& main)
{
    const ControlData& c = control_data;
    ProgressBarFeed feed(progress_dialog,
                         progress_total(c.nnodes, c.nelem, c.nrestr, c.nelast, c.nsteps));
    // Neither failure is reported: the load runs on without a visible bar.
    if (DLGLOADTEMPLATE(PROGRESS_DIALOG, progress_dialog))
        DLGMODELESS(progress_dialog, SHOW_NORMAL, dialog_window(main));
    feed.store_range();
    read_result_files(working_directory, [&feed](int64_t count) { feed(count); });
    DLGEXIT(progress_dialog);
}
