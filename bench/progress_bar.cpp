/*
 * Counts the stores a progress bar would get: one each time the position changes, starting from -1
 * so that the first report normally counts.
 */
#include "bench/bench_phases.h"
#include "results/load_texts.h"

void start_progress_bar(ProgressBar& bar, int64_t total)
{
    bar.total = total;
    bar.range_max = progress_range_max(total);
    bar.position = -1;
    bar.stores = 0;
}

void report_progress(ProgressBar& bar, int64_t count)
{
    const int32_t position = progress_position(count, bar.total);
    if (position != bar.position) {
        bar.position = position;
        ++bar.stores;
    }
}
