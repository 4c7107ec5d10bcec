// Start-up: the paths, the floating-point mode, the main dialog with its
// tabs and pages in their initial states, the button images, the focus
// that follows the tab selection.
#include <xmmintrin.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <cstring>

#include <gtest/gtest.h>

#include "frontend/app_state.h"
#include "frontend/dialog_layer/dialog_layer.h"
#include "frontend/startup.h"
#include "resources/control_ids.h"
#include "results/shared_state.h"
#include "tests/frontend/entry_run.h"
#include "tests/support/scripted_platform.h"

namespace {

struct PathCase {
    std::string start;
    std::string language_file;
    std::string images;
};

// Each case passes a start directory to build_start_paths and expects "language.dat" and "uir/"
// after one added slash, even when the start already ends in one. So "/" gives "//language.dat",
// and an empty start gives paths from the root. The deep path of over 300 characters must come
// back whole.
TEST(StartPaths, AreTheStartDirectoryWithASeparatorAlwaysAdded)
{
    const std::string deep = "/data/" + std::string(300, 'd');
    const PathCase cases[] = {
        {"/data/run 1", "/data/run 1/language.dat", "/data/run 1/uir/"},
        {"/", "//language.dat", "//uir/"},
        {"", "/language.dat", "/uir/"},  // no current directory: the root
        {deep, deep + "/language.dat", deep + "/uir/"},  // held whole
    };
    for (const PathCase& c : cases) {
        build_start_paths(c.start);
        EXPECT_EQ(language_file_path, c.language_file);
        EXPECT_EQ(image_directory, c.images);
    }
}

TEST(FloatingPointMode, FlushesDenormalResultsAndReadsDenormalOperandsAsZero)
{
    // The control and status register is saved here and put back before any EXPECT, so the flush
    // modes set below never carry over into later tests in the same process.
    const unsigned saved = _mm_getcsr();
    set_denormal_mode();
    // volatile keeps both products from being folded at build time, so they run under the mode
    // just set. 1e-30 times 1e-10 is 1e-40, below the smallest normal float of about 1.18e-38.
    volatile float tiny = 1e-30f;
    volatile float scale = 1e-10f;
    const float product = tiny * scale;  // 1e-40 is denormal
    // These bits have an all-zero exponent field and a nonzero fraction, so the float is denormal.
    // Read as zero, the operand makes the doubled product 0, where it would otherwise be another
    // nonzero denormal.
    const uint32_t denormal_bits = 0x00000400u;
    float denormal;
    std::memcpy(&denormal, &denormal_bits, sizeof denormal);
    volatile float operand = denormal;
    const float doubled = operand * 2.0f;
    _mm_setcsr(saved);
    EXPECT_EQ(product, 0.0f);
    EXPECT_EQ(doubled, 0.0f);
}

// qobject_cast yields null when the control is missing or is not a push button, so callers check
// before use.
QPushButton* button(int id)
{
    return qobject_cast<QPushButton*>(dialog_control_widget(main_dialog, id));
}

QTabBar* tab_bar()
{
    QWidget* tabs = dialog_control_widget(main_dialog, RESULT_TABS);
    return tabs ? tabs->findChild<QTabBar*>() : nullptr;
}

// Clicking exit is what ends win_main's loop. If the button is not found, nothing happens and the
// 30 s safety timer of run_win_main fails the test instead.
void end_main_dialog()
{
    if (QPushButton* exit = button(EXIT_BUTTON))
        exit->click();
}

void expect_initial_states()
{
    QWidget* window = dialog_window(main_dialog);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle().toStdString(), "Kremalyx 2020");

    int value = 0;
    std::string text;
    // Dialog-layer items count from 1 while QTabBar counts from 0, so state 1 here matches
    // currentIndex 0 below. Each tab item's integer is the id of the page that tab shows.
    EXPECT_TRUE(DLGFETCHINT(main_dialog, RESULT_TABS, value, PROP_ITEM_COUNT));
    EXPECT_EQ(value, 3);
    const char* texts[] = {"DISPLACEMENT", "STRESS", "REACTION"};
    const int pages[] = {DISPLACEMENT_PAGE, STRESS_PAGE, REACTION_PAGE};
    for (int tab = 1; tab <= 3; ++tab) {
        DLGFETCHTEXT(main_dialog, RESULT_TABS, text, tab);
        EXPECT_EQ(text, texts[tab - 1]);
        DLGFETCHINT(main_dialog, RESULT_TABS, value, tab);
        EXPECT_EQ(value, pages[tab - 1]);
    }
    DLGFETCHINT(main_dialog, RESULT_TABS, value, PROP_STATE);
    EXPECT_EQ(value, 1);

    QTabBar* bar = tab_bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->count(), 3);
    EXPECT_EQ(bar->currentIndex(), 0);
    QWidget* tabs = dialog_control_widget(main_dialog, RESULT_TABS);
    EXPECT_FALSE(tabs->isEnabled());
    // All three pages are children of the tab widget, and only the displacement page starts
    // visible.
    for (DialogObject* page : {&displacement_page, &stress_page, &reaction_page}) {
        ASSERT_NE(dialog_window(*page), nullptr);
        EXPECT_EQ(dialog_window(*page)->parentWidget(), tabs);
        EXPECT_EQ(dialog_window(*page)->isVisible(), page == &displacement_page);
    }
    EXPECT_FALSE(dialog_control_widget(displacement_page, NODE_LIST)->isEnabled());

    for (int id : {SAVE_BUTTON, VIEW_BUTTON, SAVE_DISPLACEMENT_CHECK, SAVE_STRESS_CHECK,
                   SAVE_REACTION_CHECK})
        EXPECT_FALSE(dialog_control_widget(main_dialog, id)->isEnabled()) << id;
    for (int id : {SAVE_DISPLACEMENT_CHECK, SAVE_STRESS_CHECK, SAVE_REACTION_CHECK})
        EXPECT_FALSE(qobject_cast<QCheckBox*>(dialog_control_widget(main_dialog, id))->isChecked());
    EXPECT_TRUE(button(BEGIN_BUTTON)->isEnabled());
    EXPECT_EQ(loaded_flag, 0);

    struct Rows {
        DialogObject* dialog;
        int id;
        int rows;
    };
    // Each of these controls starts with a fixed number of empty rows, checked item by item from 1
    // to its count.
    const Rows rows[] = {
        {&displacement_page, DISPLACEMENT_VALUES, 3}, {&displacement_page, DIRECTION_COMBO, 3},
        {&displacement_page, DISPLACEMENT_TIMES, 3},  {&stress_page, MAX_STRESS_VALUE, 1},
        {&stress_page, MIN_STRESS_VALUE, 1},          {&stress_page, MAX_STRESS_TIMES, 2},
        {&stress_page, MIN_STRESS_TIMES, 2},          {&stress_page, STRESS_EXTREME_COMBO, 2},
        {&reaction_page, REACTION_VALUES, 4},         {&reaction_page, EXTREMUM_COMBO, 2},
        {&reaction_page, REACTION_TIME, 1},
    };
    for (const Rows& r : rows) {
        EXPECT_TRUE(DLGFETCHINT(*r.dialog, r.id, value, PROP_ITEM_COUNT)) << r.id;
        EXPECT_EQ(value, r.rows) << r.id;
        for (int item = 1; item <= r.rows; ++item) {
            DLGFETCHTEXT(*r.dialog, r.id, text, item);
            EXPECT_EQ(text, "") << r.id << " item " << item;
        }
    }
}

TEST(StartUp, ShowsTheMainDialogWithThreeTabsAndEverythingWaitingForALoad)
{
    ScriptedPlatform script;  // no message box may appear
    StartDirectory start(true);
    // loaded_flag and viewer_count are given non-start values first, so a reset by win_main can be
    // seen. After the loop ends, the main dialog's window must be gone.
    loaded_flag = 1;
    viewer_table.viewer_count = 7;
    const int code = run_win_main([] {
        expect_initial_states();
        end_main_dialog();
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(language_file_path, start.path() + "/language.dat");
    EXPECT_EQ(image_directory, start.path() + "/uir/");
    EXPECT_EQ(viewer_table.viewer_count, 0);
    EXPECT_EQ(viewer_table.viewer_entries[0].state, -2);
    EXPECT_EQ(main_dialog.window, nullptr);
}

TEST(StartUp, PutsTheImagesOnTheButtonsWhenUirExistsAndNoneWithoutIt)
{
    // The first round copies uir/ into the start directory and the second does not. Buttons carry
    // an icon only in the first round and keep their caption in both.
    for (bool images : {true, false}) {
        SCOPED_TRACE(images ? "with uir/" : "without uir/");
        ScriptedPlatform script;
        StartDirectory start(images);
        const int code = run_win_main([images] {
            for (int id : {BEGIN_BUTTON, SAVE_BUTTON, VIEW_BUTTON}) {
                QPushButton* b = button(id);
                ASSERT_NE(b, nullptr);
                EXPECT_EQ(!b->icon().isNull(), images) << id;
                EXPECT_FALSE(b->text().isEmpty()) << "the caption stays the button's text";
            }
            end_main_dialog();
        });
        EXPECT_EQ(code, 0);
    }
}

TEST(StartUp, SelectingATabPutsTheFocusOnThatPagesList)
{
    ScriptedPlatform script;
    StartDirectory start(false);
    const int code = run_win_main([] {
        // The tabs start disabled, so they are enabled here; a click on a disabled bar would not
        // switch pages.
        DLGSTOREFLAG(main_dialog, RESULT_TABS, true, PROP_ENABLED);  // as after a load
        QTabBar* bar = tab_bar();
        ASSERT_NE(bar, nullptr);
        struct Case {
            int tab;
            DialogObject* page;
            int list;
        };
        // The order 1, 2, 0 makes every click a change of selection, since tab 0 is current at
        // start. The failure text adds 1 to match the 1-based tab items.
        const Case cases[] = {{1, &stress_page, ELEMENT_LIST},
                              {2, &reaction_page, SUPPORT_LIST},
                              {0, &displacement_page, NODE_LIST}};
        for (const Case& c : cases) {
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(c.tab).center());
            EXPECT_EQ(bar->currentIndex(), c.tab);
            EXPECT_TRUE(dialog_window(*c.page)->isVisible()) << c.tab;
            EXPECT_EQ(dialog_window(main_dialog)->focusWidget(),
                      dialog_control_widget(*c.page, c.list))
                << "tab " << c.tab + 1;
        }
        end_main_dialog();
    });
    EXPECT_EQ(code, 0);
}

}  // namespace
