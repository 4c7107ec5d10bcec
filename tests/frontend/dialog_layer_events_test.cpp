// Handlers and store timing on the main dialog with its three tab pages, set
// up as the program does: deferred and immediate stores, tab changes, Escape
// and the close box, creation and destruction order.
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

#include "frontend/dialog_layer/dialog_layer.h"
#include "resources/control_ids.h"
#include "tests/support/shown_list.h"

namespace {

// The dialogs live at namespace scope so that the plain handler functions and the lambdas, which
// capture nothing, can reach them. Each test's SetUp loads them again, and TearDown exits the main
// dialog and the progress dialog.
DialogObject main_dialog, displacement_page, stress_page, reaction_page, progress_dialog;

// One handler call: the template id of the dialog whose handler ran, the control id and the
// reason. The defaulted comparison lets whole vectors of calls be compared in one EXPECT_EQ.
struct Call {
    int dialog, id, reason;
    bool operator==(const Call&) const = default;
};
// Every handler call, in the order the handlers were entered. SetUp clears it once the window is
// exposed, so the calls made during creation are not counted by the tests.
std::vector<Call> calls;
// Cleared in both SetUp and TearDown so that an action set by one test never runs in the next.
std::function<void(DialogObject&, int, int)> on_call;  // the test's own action in a handler

// The handler registered on every control under test. It logs the call before running the test's
// action, so an inner call made by that action comes after it in `calls`.
void record(DialogObject& d, int id, int reason)
{
    calls.push_back({d.template_id, id, reason});
    if (on_call)
        on_call(d, id, reason);
}

void main_callback(DialogObject& d, int id, int reason)
{
    record(d, id, reason);
    if (reason != REASON_CREATE)
        return;
    // The pages are made with the tab control as their parent widget, which the first test checks.
    QWidget* tabs = dialog_control_widget(d, RESULT_TABS);
    // SHOW_HIDDEN makes each page without showing it; the tab state stored below decides which
    // page becomes visible.
    DLGMODELESS(displacement_page, SHOW_HIDDEN, tabs);
    DLGMODELESS(stress_page, SHOW_HIDDEN, tabs);
    DLGMODELESS(reaction_page, SHOW_HIDDEN, tabs);
    // Selecting tab 1 is what leaves the displacement page visible and the other two hidden after
    // creation.
    DLGSTOREINT(d, RESULT_TABS, 1, PROP_STATE);
}

class MainDialog : public ::testing::Test {
protected:
    // The order matters. Templates are loaded and handlers registered before DLGMODELESS makes the
    // window, so the create handler runs and builds the pages.
    void SetUp() override
    {
        calls.clear();
        on_call = nullptr;
        ASSERT_TRUE(DLGLOADTEMPLATE(MAIN_DIALOG, main_dialog));
        DLGREGISTERCALLBACK(main_dialog, MAIN_DIALOG, main_callback);
        DLGREGISTERCALLBACK(main_dialog, RESULT_TABS, record);
        // The same handler is registered a second time for the changing event, so a user's tab
        // click records both the changing call and the changed call.
        DLGREGISTERCALLBACK(main_dialog, RESULT_TABS, record, REASON_SELECTION_CHANGING);
        // The item count comes first because a store at an index beyond the count is refused. Item
        // n then holds the tab's caption and, as an integer, the template id of its page. For
        // example, fetching integer item 3 later gives REACTION_PAGE.
        DLGSTOREINT(main_dialog, RESULT_TABS, 3, PROP_ITEM_COUNT);
        const char* names[] = {"DISPLACEMENT", "STRESS", "REACTION"};
        const int pages[] = {DISPLACEMENT_PAGE, STRESS_PAGE, REACTION_PAGE};
        for (int n = 1; n <= 3; ++n) {
            DLGSTORETEXT(main_dialog, RESULT_TABS, names[n - 1], n);
            DLGSTOREINT(main_dialog, RESULT_TABS, pages[n - 1], n);
        }
        for (DialogObject* p : {&displacement_page, &stress_page, &reaction_page}) {
            // This maps each page object to the template id it is loaded from.
            const int id = p == &displacement_page ? DISPLACEMENT_PAGE
                           : p == &stress_page     ? STRESS_PAGE
                                                   : REACTION_PAGE;
            ASSERT_TRUE(DLGLOADTEMPLATE(id, *p));
            DLGREGISTERCALLBACK(*p, id, record);
        }
        DLGREGISTERCALLBACK(displacement_page, NODE_LIST, record);
        DLGREGISTERCALLBACK(main_dialog, BEGIN_BUTTON, record);
        DLGREGISTERCALLBACK(main_dialog, SAVE_LANGUAGE_COMBO, record);
        ASSERT_TRUE(DLGMODELESS(main_dialog));
        // Waiting for exposure lets the simulated mouse clicks land on a mapped window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog_window(main_dialog)));
        calls.clear();
    }
    void TearDown() override
    {
        on_call = nullptr;
        DLGEXIT(progress_dialog);
        DLGEXIT(main_dialog);
        // Delivering the DeferredDelete events destroys the widgets that the exits scheduled, so
        // the next test does not find windows left over from this one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The QTabBar inside the tab control. Its indexes start at 0, while the layer's tab states
    // start at 1: a stored state of 2 gives currentIndex 1.
    QTabBar* bar() { return dialog_control_widget(main_dialog, RESULT_TABS)->findChild<QTabBar*>(); }
    QWidget* page(DialogObject& d) { return dialog_window(d); }
    ShownList* node_list()
    {
        return ShownList::of(dialog_control_widget(displacement_page, NODE_LIST));
    }
    // The index is the tab bar's 0-based index. The click lands at the centre of that tab's
    // rectangle.
    void click_tab(int index)
    {
        QTest::mouseClick(bar(), Qt::LeftButton, {}, bar()->tabRect(index).center());
    }
    // Clicks the control with this id on the main dialog only.
    void click(int id)
    {
        QTest::mouseClick(dialog_control_widget(main_dialog, id), Qt::LeftButton);
    }
};

TEST_F(MainDialog, CreationShowsTabOneWithThePagesAsChildrenOfTheTabControl)
{
    QWidget* tabs = dialog_control_widget(main_dialog, RESULT_TABS);
    EXPECT_EQ(page(displacement_page)->parentWidget(), tabs);
    EXPECT_TRUE(page(displacement_page)->isVisible());
    EXPECT_TRUE(page(stress_page)->isHidden());
    EXPECT_TRUE(page(reaction_page)->isHidden());
    EXPECT_EQ(bar()->currentIndex(), 0);
    // Each page lies inside the tab control and below the tab bar, not over the tabs.
    EXPECT_TRUE(tabs->rect().contains(page(displacement_page)->geometry()));
    EXPECT_GE(page(displacement_page)->y(), bar()->height());
}

TEST_F(MainDialog, CreateRunsWithItsDialogAsTheRunningOne)
{
    DialogObject d;
    ASSERT_TRUE(DLGLOADTEMPLATE(PROGRESS_DIALOG, d));
    // Static so the lambda, which captures nothing, can still write it.
    static DialogObject* seen;
    seen = nullptr;
    DLGREGISTERCALLBACK(d, PROGRESS_DIALOG, [](DialogObject&, int, int reason) {
        if (reason == REASON_CREATE)
            seen = dialog_whose_handler_runs();
    });
    ASSERT_TRUE(DLGMODELESS(d, SHOW_HIDDEN));
    EXPECT_EQ(seen, &d);
    // Once DLGMODELESS has returned, no handler is running any more.
    EXPECT_EQ(dialog_whose_handler_runs(), nullptr);
    DLGEXIT(d);
}

TEST_F(MainDialog, TabStoreSwitchesPageWithoutCallingTheHandler)
{
    // A store by the program switches the page but calls no handler, unlike a user's click.
    ASSERT_TRUE(DLGSTOREINT(main_dialog, RESULT_TABS, 2, PROP_STATE));
    EXPECT_EQ(bar()->currentIndex(), 1);
    EXPECT_TRUE(page(stress_page)->isVisible());  // tab 2 shows the stress page
    EXPECT_TRUE(page(displacement_page)->isHidden());
    EXPECT_TRUE(calls.empty());
}

TEST_F(MainDialog, UserTabClickCallsChangingThenChangedWithTheNewPageShown)
{
    static std::vector<std::pair<int, bool>> seen;  // selected tab, reaction page visible
    seen.clear();
    // In each call this reads the tab state and whether the reaction page is shown. During the
    // changing call it reads 1 with the page still hidden; during the changed call it reads 3 with
    // the page already shown.
    on_call = [](DialogObject& d, int id, int) {
        int tab = 0;
        if (id == RESULT_TABS && DLGFETCHINT(d, RESULT_TABS, tab, PROP_STATE))
            seen.push_back({tab, dialog_window(reaction_page)->isVisible()});
    };
    click_tab(2);
    const std::vector<Call> expected = {{MAIN_DIALOG, RESULT_TABS, REASON_SELECTION_CHANGING},
                                        {MAIN_DIALOG, RESULT_TABS, REASON_SELECTION_CHANGED}};
    EXPECT_EQ(calls, expected);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(1, false));
    EXPECT_EQ(seen[1], std::make_pair(3, true));
    EXPECT_TRUE(page(displacement_page)->isHidden());
    int page_id = 0;
    ASSERT_TRUE(DLGFETCHINT(main_dialog, RESULT_TABS, page_id, 3));
    EXPECT_EQ(page_id, REACTION_PAGE);
    // The tab control has 3 items, so item 4 is refused and the variable keeps its previous value.
    EXPECT_FALSE(DLGFETCHINT(main_dialog, RESULT_TABS, page_id, 4));
    EXPECT_EQ(page_id, REACTION_PAGE);  // unchanged beyond the tab count
}

TEST_F(MainDialog, DisabledTabControlBlocksTabsAndPages)
{
    ASSERT_TRUE(DLGSTOREINT(displacement_page, NODE_LIST, 2, PROP_ITEM_COUNT));
    // Disabling the tab control also blocks the pages inside it. Neither the tab click nor the
    // click on list row 2 gets through.
    ASSERT_TRUE(DLGSTOREFLAG(main_dialog, RESULT_TABS, false));
    click_tab(1);
    ShownList* list = node_list();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(bar()->currentIndex(), 0);
    EXPECT_TRUE(list->selectedItems().isEmpty());
    bool enabled = true;
    ASSERT_TRUE(DLGFETCHFLAG(displacement_page, NODE_LIST, enabled));
    // The list's own flag still reads enabled; only the tab control was disabled.
    EXPECT_TRUE(enabled);  // the list itself stays enabled
}

TEST_F(MainDialog, StoresInAHandlerWaitForItsReturnOnItsOwnDialogOnly)
{
    static bool main_tabs_enabled_inside, page_text_inside;
    // Inside the BEGIN handler, a store to the handler's own dialog does not reach the window
    // until the handler returns. A store to another dialog, here the displacement page, is shown
    // at once.
    on_call = [](DialogObject& d, int id, int) {
        if (id != BEGIN_BUTTON)
            return;
        DLGSTOREFLAG(d, RESULT_TABS, false);
        DLGSTORETEXT(displacement_page, DISPLACEMENT_UNIT_TEXT, "mm");
        main_tabs_enabled_inside = dialog_control_widget(d, RESULT_TABS)->isEnabled();
        page_text_inside =
            qobject_cast<QLabel*>(dialog_control_widget(displacement_page, DISPLACEMENT_UNIT_TEXT))
                ->text() == "mm";
    };
    click(BEGIN_BUTTON);
    EXPECT_TRUE(main_tabs_enabled_inside);
    EXPECT_TRUE(page_text_inside);
    EXPECT_FALSE(dialog_control_widget(main_dialog, RESULT_TABS)->isEnabled());
}

TEST_F(MainDialog, ListsOfAnotherDialogAreWrittenOnceWhenTheHandlerReturns)
{
    static int rows_inside;
    static int bar_inside;
    // Loaded into the shared object so that TearDown exits it whatever this test leaves open.
    DLGLOADTEMPLATE(PROGRESS_DIALOG, progress_dialog);
    // The list fill, in contrast to the progress bar, stays out of the window until the BEGIN
    // handler returns (rows_inside is 0). It is then written in one go with the selection of item
    // 5, which is row 4 counted from 0.
    on_call = [](DialogObject&, int id, int) {
        if (id != BEGIN_BUTTON)
            return;
        DLGMODELESS(progress_dialog);
        DLGSTOREINT(displacement_page, NODE_LIST, 1000, PROP_ITEM_COUNT);
        for (int n = 1; n <= 1000; ++n)
            DLGSTORETEXT(displacement_page, NODE_LIST, std::to_string(n), n);
        DLGSTOREINT(displacement_page, NODE_LIST, 5, 1);
        DLGSTOREINT(progress_dialog, PROGRESS_BAR, 40, PROP_POSITION);
        rows_inside = ShownList::of(dialog_control_widget(displacement_page, NODE_LIST))->count();
        bar_inside = qobject_cast<QProgressBar*>(dialog_control_widget(progress_dialog, PROGRESS_BAR))->value();
    };
    click(BEGIN_BUTTON);
    EXPECT_EQ(bar_inside, 40);  // the progress bar moves during the handler
    EXPECT_EQ(rows_inside, 0);
    ShownList* list = node_list();
    ASSERT_EQ(list->count(), 1000);
    EXPECT_EQ(list->item(999)->text(), "1000");
    EXPECT_EQ(list->currentRow(), 4);
    // A dialog made from within the main dialog's handler gets the main window as its parent.
    EXPECT_EQ(dialog_window(progress_dialog)->parentWidget(), dialog_window(main_dialog));
}

TEST_F(MainDialog, LayerWritesNeverCallHandlers)
{
    // Item count, list selection, drop-down count and state, and a check box flag are all written
    // without recording a single call. The one user click that follows records exactly one call.
    ASSERT_TRUE(DLGSTOREINT(displacement_page, NODE_LIST, 3, PROP_ITEM_COUNT));
    ASSERT_TRUE(DLGSTOREINT(displacement_page, NODE_LIST, 2, 1));
    ASSERT_TRUE(DLGSTOREINT(main_dialog, SAVE_LANGUAGE_COMBO, 2, PROP_ITEM_COUNT));
    ASSERT_TRUE(DLGSTOREINT(main_dialog, SAVE_LANGUAGE_COMBO, 2, PROP_STATE));
    ASSERT_TRUE(DLGSTOREFLAG(main_dialog, SAVE_STRESS_CHECK, true));
    EXPECT_TRUE(calls.empty());
    ShownList* list = node_list();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    const std::vector<Call> expected = {{DISPLACEMENT_PAGE, NODE_LIST, REASON_SELECTION_CHANGED}};
    EXPECT_EQ(calls, expected);
}

// Every mouse click on a row is answered once, a click on the row already
// selected too; keys that move the selection call as before, and a key that
// moves nothing (Up on the first row) calls nothing.
TEST_F(MainDialog, ListCallsItsHandlerOnceForEveryClickOnARow)
{
    ASSERT_TRUE(DLGSTOREINT(displacement_page, NODE_LIST, 3, PROP_ITEM_COUNT));
    ShownList* list = node_list();
    // Clicks at the centre of a 0-based row; the button can be changed to test the right button.
    const auto click_row = [list](int row, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(list->viewport(), button, {}, list->visualItemRect(list->item(row)).center());
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        // This is the running total of recorded calls after the step, not the calls made by the
        // step alone.
        std::size_t calls_after;
        int selected_row;
    };
    const Step steps[] = {
        {"click on row 2", [&] { click_row(1); }, 1, 1},
        {"click on row 2 again", [&] { click_row(1); }, 2, 1},
        {"and once more", [&] { click_row(1); }, 3, 1},
        {"click on row 1", [&] { click_row(0); }, 4, 0},
        {"key Down", [&] { QTest::keyClick(list->view(), Qt::Key_Down); }, 5, 1},
        {"click on the row the key selected", [&] { click_row(1); }, 6, 1},
        {"key Up", [&] { QTest::keyClick(list->view(), Qt::Key_Up); }, 7, 0},
        {"key Up on the first row", [&] { QTest::keyClick(list->view(), Qt::Key_Up); }, 7, 0},
        {"right button on the selected row", [&] { click_row(0, Qt::RightButton); }, 7, 0},
    };
    // The key steps go to the list's view, so it needs keyboard focus.
    list->view()->setFocus();
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(calls.size(), step.calls_after) << step.what;
        EXPECT_EQ(list->currentRow(), step.selected_row) << step.what;
    }
    for (const Call& c : calls)
        EXPECT_EQ(c, (Call{DISPLACEMENT_PAGE, NODE_LIST, REASON_SELECTION_CHANGED}));
    int selected = -1;
    // Integer item 1 of a list is the selected item counted from 1: row 0 after the last Up step
    // reads 1.
    ASSERT_TRUE(DLGFETCHINT(displacement_page, NODE_LIST, selected, 1));
    EXPECT_EQ(selected, 1);
}

// A list of a million rows, filled from another dialog's handler as the
// page set-ups fill theirs, is used as any list is: the mouse wheel
// scrolls it, a click selects the row under the mouse (again too), keys
// move the selection, End reaches the last row, a double click calls the
// second handler; every fetch gives the row the user sees selected.
TEST_F(MainDialog, AListOfAMillionRowsTakesClicksKeysAndScrolling)
{
    constexpr int rows = 1000000;
    // The million rows are stored inside the BEGIN handler, so they reach the window only once,
    // when the handler returns.
    on_call = [](DialogObject&, int id, int) {
        if (id != BEGIN_BUTTON)
            return;
        DLGSTOREINT(displacement_page, NODE_LIST, rows, PROP_ITEM_COUNT);
        for (int n = 1; n <= rows; ++n)
            DLGSTORETEXT(displacement_page, NODE_LIST, std::to_string(n), n);
    };
    click(BEGIN_BUTTON);
    // Reset so that later handler calls do not refill the list. The double-click handler is
    // registered only after the fill.
    on_call = nullptr;
    DLGREGISTERCALLBACK(displacement_page, NODE_LIST, record, REASON_DOUBLE_CLICK);
    ShownList* list = node_list();
    ASSERT_EQ(list->count(), rows);
    EXPECT_EQ(list->item(rows - 1)->text(), "1000000");
    QListView* view = list->view();
    view->setFocus();
    // This drops the BEGIN button's own call, so the counts below cover only the list.
    calls.clear();

    // Returns the selected item counted from 1 and the text fetched under PROP_STATE. Both must
    // agree with the row the view shows as selected.
    const auto selected = [] {
        int n = -1;
        std::string text;
        DLGFETCHINT(displacement_page, NODE_LIST, n, 1);
        DLGFETCHTEXT(displacement_page, NODE_LIST, text, PROP_STATE);
        return std::make_pair(n, text);
    };
    // The 0-based row at the top-left corner of the viewport, that is, the first row visible after
    // scrolling.
    const auto top_row = [view] { return view->indexAt(QPoint(2, 2)).row(); };
    // Clicks the row `below` rows under the top visible one and returns its number counted from 1.
    // For example, a top row of 3 with below 2 clicks row index 5 and returns 6.
    const auto click_at_top = [&](int below) {
        const QModelIndex row = view->model()->index(top_row() + below, 0);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(row).center());
        return row.row() + 1;
    };
    const Call changed{DISPLACEMENT_PAGE, NODE_LIST, REASON_SELECTION_CHANGED};

    // An angle delta of -120 is one wheel notch toward the user, which scrolls the list down.
    QWheelEvent wheel(QPointF(5, 5), view->viewport()->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view->viewport(), &wheel);
    EXPECT_GT(top_row(), 0) << "the wheel scrolls the list";
    // After scrolling, the top row's text is its own number counted from 1, so the rows shown
    // match the stored items.
    EXPECT_EQ(list->item(top_row())->text().toStdString(), std::to_string(top_row() + 1));
    EXPECT_TRUE(calls.empty()) << "scrolling selects nothing";

    const int clicked = click_at_top(2);
    EXPECT_EQ(selected(), std::make_pair(clicked, std::to_string(clicked)));
    // The same row is clicked again, since a click on a visible row does not scroll. The layer
    // still records a second changed call.
    click_at_top(2);
    EXPECT_EQ(calls, std::vector<Call>(2, changed)) << "a click on the selected row calls again";

    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(selected(), std::make_pair(clicked + 1, std::to_string(clicked + 1)));
    QTest::keyClick(view, Qt::Key_End);
    EXPECT_EQ(selected(), std::make_pair(rows, std::string("1000000")));
    EXPECT_TRUE(view->viewport()->rect().contains(view->visualRect(view->currentIndex())))
        << "the last row is scrolled into view";
    QTest::keyClick(view, Qt::Key_Up);
    EXPECT_EQ(selected(), std::make_pair(rows - 1, std::string("999999")));
    // The five calls are two clicks, Down, End and Up.
    EXPECT_EQ(calls, std::vector<Call>(5, changed));

    calls.clear();
    const QRect last = view->visualRect(view->model()->index(rows - 1, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, last.center());
    // A click before the double click gives the sequence a real user produces. Only the last
    // recorded call is checked as the double-click event.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, last.center());
    EXPECT_EQ(selected(), std::make_pair(rows, std::string("1000000")));
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), (Call{DISPLACEMENT_PAGE, NODE_LIST, REASON_DOUBLE_CLICK}));
}

TEST_F(MainDialog, DropDownCallsItsHandlerOnUserPicksOnly)
{
    ASSERT_TRUE(DLGSTOREINT(main_dialog, SAVE_LANGUAGE_COMBO, 2, PROP_ITEM_COUNT));
    // The store selects item 1 without a call. The Down key then picks item 2, the only call
    // recorded.
    ASSERT_TRUE(DLGSTOREINT(main_dialog, SAVE_LANGUAGE_COMBO, 1, PROP_STATE));
    auto* combo = qobject_cast<QComboBox*>(dialog_control_widget(main_dialog, SAVE_LANGUAGE_COMBO));
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    const std::vector<Call> expected = {{MAIN_DIALOG, SAVE_LANGUAGE_COMBO, REASON_SELECTION_CHANGED}};
    EXPECT_EQ(calls, expected);
    int selected = 0;
    ASSERT_TRUE(DLGFETCHINT(main_dialog, SAVE_LANGUAGE_COMBO, selected, PROP_STATE));
    EXPECT_EQ(selected, 2);
}

// Exit, Escape and the close box all end MAIN_DIALOG through the default handler;
// its REASON_DESTROY comes before the pages'.
class EndOfMainDialog : public MainDialog, public ::testing::WithParamInterface<int> {};

TEST_P(EndOfMainDialog, EndsLikeExit)
{
    QWidget* window = dialog_window(main_dialog);
    const int how = GetParam();
    // Parameter 0 clicks EXIT, 1 sends Escape to the list on the displacement page, and 2 closes
    // the window by its close box.
    if (how == 0)
        click(EXIT_BUTTON);
    else if (how == 1)
        QTest::keyClick(node_list()->view(), Qt::Key_Escape);
    else
        window->close();
    EXPECT_EQ(dialog_window(main_dialog), nullptr);
    EXPECT_EQ(dialog_window(displacement_page), nullptr);
    EXPECT_FALSE(window->isVisible());
    // Only the EXIT button leaves its own id as the result; Escape and the close box both leave
    // CANCEL_BUTTON.
    EXPECT_EQ(main_dialog.result, how == 0 ? EXIT_BUTTON : CANCEL_BUTTON);
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0], (Call{MAIN_DIALOG, MAIN_DIALOG, REASON_DESTROY}));
    std::vector<int> pages;
    for (std::size_t i = 1; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].reason, REASON_DESTROY);
        pages.push_back(calls[i].dialog);
    }
    // The order of the pages' destroy calls is not fixed, so they are sorted first. The expected
    // vector lists the page ids in the order that sort gives.
    std::sort(pages.begin(), pages.end());
    EXPECT_EQ(pages, (std::vector<int>{STRESS_PAGE, DISPLACEMENT_PAGE, REACTION_PAGE}));
}

// The values 0, 1 and 2 choose the branches in EndsLikeExit.
INSTANTIATE_TEST_SUITE_P(ExitEscapeCloseBox, EndOfMainDialog, ::testing::Values(0, 1, 2));

TEST_F(MainDialog, DisabledCancelButtonDisablesTheCloseBox)
{
    // Disabling CANCEL_BUTTON removes the close box hint. After that, neither closing the window
    // nor Escape ends the dialog, and no handler is called.
    ASSERT_TRUE(DLGSTOREFLAG(main_dialog, CANCEL_BUTTON, false));
    QWidget* window = dialog_window(main_dialog);
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    window->close();
    QTest::keyClick(node_list()->view(), Qt::Key_Escape);
    EXPECT_EQ(dialog_window(main_dialog), window);
    EXPECT_TRUE(calls.empty());
    ASSERT_TRUE(DLGSTOREFLAG(main_dialog, CANCEL_BUTTON, true));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    // Enabling the button again restores the hint, and the window has stayed shown throughout.
    EXPECT_TRUE(window->isVisible());
}

TEST_F(MainDialog, StoresDuringDestroyStayInTheObject)
{
    // During the main dialog's destroy call, this stores a new title.
    on_call = [](DialogObject& d, int id, int reason) {
        if (id == MAIN_DIALOG && reason == REASON_DESTROY)
            DLGSTORETEXT(d, PROBLEM_TITLE_TEXT, "after");
    };
    QWidget* title = dialog_control_widget(main_dialog, PROBLEM_TITLE_TEXT);
    DLGEXIT(main_dialog);
    // The window keeps its template caption, because the store made while the dialog is being
    // destroyed never reaches it.
    EXPECT_EQ(qobject_cast<QLabel*>(title)->text(), "Problem Title");
    std::string t;
    ASSERT_TRUE(DLGFETCHTEXT(main_dialog, PROBLEM_TITLE_TEXT, t));
    // The object still holds the stored text, and a fetch returns it.
    EXPECT_EQ(t, "after");
}

}  // namespace

namespace {

// A handler of another dialog running nested inside a handler (as in a wait
// without owner) has its own dialog as the running one; the outer dialog's
// stores stay pending until the outer handler returns.
TEST_F(MainDialog, NestedHandlerRestoresTheRunningDialog)
{
    static DialogObject *inner, *after_inner;
    static bool outer_store_written_early;
    inner = after_inner = nullptr;
    // Two items, so the click on row index 1 below hits an existing row.
    DLGSTOREINT(displacement_page, NODE_LIST, 2, PROP_ITEM_COUNT);
    on_call = [](DialogObject& d, int id, int) {
        // The inner call comes from the list on the displacement page, clicked from within the
        // BEGIN handler.
        if (id == NODE_LIST) {
            inner = dialog_whose_handler_runs();
            return;
        }
        if (id != BEGIN_BUTTON)
            return;
        DLGSTORETEXT(d, PROBLEM_TITLE_TEXT, "outer");
        auto* list = ShownList::of(dialog_control_widget(displacement_page, NODE_LIST));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(1)).center());
        // Once the inner handler has returned, the running dialog is the main dialog again.
        after_inner = dialog_whose_handler_runs();
        // The outer store to the main dialog is still pending at this point, even though a whole
        // inner handler has run in between.
        outer_store_written_early =
            qobject_cast<QLabel*>(dialog_control_widget(d, PROBLEM_TITLE_TEXT))->text() == "outer";
    };
    click(BEGIN_BUTTON);
    EXPECT_EQ(inner, &displacement_page);
    EXPECT_EQ(after_inner, &main_dialog);
    EXPECT_FALSE(outer_store_written_early);
    EXPECT_EQ(qobject_cast<QLabel*>(dialog_control_widget(main_dialog, PROBLEM_TITLE_TEXT))->text(),
              "outer");
    EXPECT_EQ(dialog_whose_handler_runs(), nullptr);
}

}  // namespace
