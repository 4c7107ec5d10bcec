// The progress monitor's bar: range from the 64-bit total, positions scaled
// into 16 bits, a store only when the shown position changes, and the bar
// widget following the stores at once.
#include <QProgressBar>

#include <set>

#include "frontend/load_progress.h"
#include "results/load_texts.h"
#include "tests/frontend/load_test_fixture.h"

namespace {

class ProgressTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Each test loads the progress dialog from its template and shows it modeless, so the bar
        // widget exists before any store; TearDown closes it.
        ASSERT_TRUE(DLGLOADTEMPLATE(PROGRESS_DIALOG, progress_dialog));
        ASSERT_TRUE(DLGMODELESS(progress_dialog, SHOW_NORMAL));
    }
    void TearDown() override { DLGEXIT(progress_dialog); }

    // Reads one bar property through the dialog layer; -1 stays only if the fetch fails.
    static int stored(int index)
    {
        int v = -1;
        EXPECT_TRUE(DLGFETCHINT(progress_dialog, PROGRESS_BAR, v, index));
        return v;
    }
};

TEST_F(ProgressTest, LargeTotalIsScaledIntoTheSixteenBitRange)
{
    // 1000 nodes, 2000 elements, 20 support slots, 100 steps.
    const int64_t total = progress_total(1000, 2000, 15, 5, 100);
    // The total is the sum of nodes, elements and the two support counts, times the steps: (1000 +
    // 2000 + 15 + 5) × 100 = 302000.
    ASSERT_EQ(total, 302000);
    ProgressBarFeed feed(progress_dialog, total);
    feed.store_range();
    EXPECT_EQ(stored(PROP_RANGE_MIN), 0);
    // With more than 65535 units, the range is fixed at 0..65535 and positions are scaled into it.
    EXPECT_EQ(stored(PROP_RANGE_MAX), 65535);

    feed(50000);  // after node 500
    // 50000 × 65535 / 302000 = 10850.16, stored as 10850, so the scaling truncates.
    EXPECT_EQ(stored(PROP_POSITION), 10850);
    auto* bar = qobject_cast<QProgressBar*>(dialog_control_widget(progress_dialog, PROGRESS_BAR));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->maximum(), 65535);
    EXPECT_EQ(bar->value(), 10850) << "the bar shows each store at once";

    feed(total);  // after the last support slot
    EXPECT_EQ(stored(PROP_POSITION), 65535);
    EXPECT_EQ(bar->value(), 65535);
}

TEST_F(ProgressTest, SmallTotalShowsTheCountsThemselves)
{
    const int64_t total = progress_total(10, 40, 6, 4, 100);
    ASSERT_EQ(total, 6000);
    ProgressBarFeed feed(progress_dialog, total);
    feed.store_range();
    EXPECT_EQ(stored(PROP_RANGE_MAX), 6000);
    // The total (10 + 40 + 6 + 4) × 100 = 6000 fits the range, so each count is stored as it is,
    // one store per new value.
    for (int64_t count : {100, 2500, 5999, 6000}) {
        feed(count);
        EXPECT_EQ(stored(PROP_POSITION), count);
    }
    EXPECT_EQ(feed.stores(), 4);
}

TEST_F(ProgressTest, TotalBeyondThirtyTwoBitsStoresOnlyChangedPositions)
{
    // 3 000 000 entities over 2000 steps: 6e9 units, past any 32-bit count.
    const int32_t nsteps = 2000;
    const int64_t total = progress_total(1000000, 1999990, 5, 5, nsteps);
    ASSERT_EQ(total, int64_t(3000000) * nsteps);
    ProgressBarFeed feed(progress_dialog, total);
    feed.store_range();
    EXPECT_EQ(stored(PROP_RANGE_MAX), 65535);

    std::set<int32_t> positions;
    int32_t last = 0;
    for (int64_t entity = 1; entity <= 3000000; ++entity) {
        const int64_t count = entity * nsteps;
        feed(count);
        const int32_t p = feed.shown();
        ASSERT_GE(p, last) << "the bar never moves back, entity " << entity;
        // The feed must agree with progress_position for every count, so both must scale the same
        // way.
        ASSERT_EQ(p, progress_position(count, total)) << entity;
        last = p;
        positions.insert(p);
    }
    // Position 0 is shown before the first feed and is never stored, so it is left out when
    // distinct positions are matched against stores.
    positions.erase(0);
    EXPECT_EQ(last, 65535);
    EXPECT_EQ(stored(PROP_POSITION), 65535);
    EXPECT_EQ(feed.stores(), int64_t(positions.size())) << "one store per new position";
    EXPECT_LE(feed.stores(), 65535);
}

TEST_F(ProgressTest, NoUnitsGiveAnEmptyRange)
{
    ProgressBarFeed feed(progress_dialog, 0);
    feed.store_range();
    // A zero total gives a 0..0 range, and feeding 0 must not store anything.
    EXPECT_EQ(stored(PROP_RANGE_MAX), 0);
    feed(0);
    EXPECT_EQ(feed.stores(), 0);
}

}  // namespace
