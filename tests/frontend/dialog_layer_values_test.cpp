// Values held by dialog objects, and how they meet the window: stores and
// fetches per control class, read-before-store, list rebuilds, template
// geometry in dialog units.
#include <cstdlib>

#include <QComboBox>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyleOptionComboBox>
#include <QTest>
#include <gtest/gtest.h>

#include "frontend/dialog_layer/dialog_layer.h"
#include "resources/control_ids.h"
#include "tests/support/shown_list.h"

namespace {

// The stress page is loaded but not shown. Tests call show() only when they need the window, so
// stores made earlier test the values held in the object alone.
class PageValues : public ::testing::Test {
protected:
    DialogObject page;
    void SetUp() override { ASSERT_TRUE(DLGLOADTEMPLATE(STRESS_PAGE, page)); }
    void TearDown() override
    {
        DLGEXIT(page);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void show()
    {
        ASSERT_TRUE(DLGMODELESS(page));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog_window(page)));
    }
    ShownList* list(int id) { return ShownList::of(dialog_control_widget(page, id)); }
    QComboBox* combo(int id) { return qobject_cast<QComboBox*>(dialog_control_widget(page, id)); }
    // The count is stored first, because texts at indexes beyond the count are refused. Items are
    // numbered from 1.
    void fill(int id, std::initializer_list<const char*> texts)
    {
        ASSERT_TRUE(DLGSTOREINT(page, id, static_cast<int>(texts.size()), PROP_ITEM_COUNT));
        int n = 1;
        for (const char* t : texts)
            ASSERT_TRUE(DLGSTORETEXT(page, id, t, n++));
    }
    // The starting value "unchanged" makes a fetch that writes nothing visible. EXPECT is used
    // rather than ASSERT because gtest's ASSERT macros need a void function.
    std::string text(int id, int index)
    {
        std::string t = "unchanged";
        EXPECT_TRUE(DLGFETCHTEXT(page, id, t, index));
        return t;
    }
    int integer(int id, int index)
    {
        // -999 marks a fetch that left the value untouched.
        int v = -999;
        EXPECT_TRUE(DLGFETCHINT(page, id, v, index));
        return v;
    }
};

TEST(DialogTemplates, UnknownTemplateDoesNotLoad)
{
    DialogObject d;
    // Template 99 does not load, and an object that never loaded cannot be made modeless.
    EXPECT_FALSE(DLGLOADTEMPLATE(99, d));
    EXPECT_FALSE(DLGMODELESS(d));
}

TEST(DialogTemplates, UnnamedControlsCannotBeAddressed)
{
    DialogObject d;
    ASSERT_TRUE(DLGLOADTEMPLATE(MAIN_DIALOG, d));
    std::string t;
    // Ids -1 and 4711 name no control, so stores and fetches on them are refused.
    EXPECT_FALSE(DLGSTORETEXT(d, -1, "changed"));
    EXPECT_FALSE(DLGFETCHTEXT(d, -1, t));
    EXPECT_FALSE(DLGSTOREFLAG(d, 4711, true));
    ASSERT_TRUE(DLGFETCHTEXT(d, TIME_STEP_TEXT, t));
    // A static text fetches its template caption, including its line break.
    EXPECT_EQ(t, "Time_Step\nNo. of Steps");
    ASSERT_TRUE(DLGMODELESS(d, SHOW_HIDDEN));
    bool found_label = false;
    // The label with no id is still made and shown in the window; it just cannot be addressed.
    for (QLabel* l : dialog_window(d)->findChildren<QLabel*>())
        found_label |= l->text() == "Save File Language";
    EXPECT_TRUE(found_label);
    DLGEXIT(d);
}

// Pinned for the project's font, DejaVu Sans at 8 points on a 96 dpi
// display: its 52 letters take 353 pixels (an average of 7, a quarter of
// which is 1.75) and its digits 69.84 (a third of one is 2.328, the wider,
// so one unit across); a line is 13 pixels (1.625 a unit down).
TEST(DialogTemplates, GeometryFollowsTheDialogFont)
{
    DialogObject d;
    ASSERT_TRUE(DLGLOADTEMPLATE(MAIN_DIALOG, d));
    ASSERT_TRUE(DLGMODELESS(d, SHOW_HIDDEN));
    QWidget* w = dialog_window(d);
    ASSERT_EQ(QFontInfo(w->font()).family(), QStringLiteral("DejaVu Sans"))
        << "the figures below hold for the DejaVu fonts the project's scripts install";
    ASSERT_EQ(w->logicalDpiY(), 96);
    EXPECT_EQ(w->font().pointSize(), 8);
    // 340 units across at 2.328 pixels each is 791.52, shown as 792. 278 units down at 1.625
    // pixels each is 451.75, shown as 452.
    EXPECT_EQ(w->size(), QSize(792, 452));  // 340 x 278 units
    EXPECT_EQ(dialog_control_widget(d, EXIT_BUTTON)->geometry(), QRect(682, 418, 93, 24));
    EXPECT_EQ(dialog_control_widget(d, RESULT_TABS)->geometry(), QRect(35, 120, 722, 219));
    EXPECT_EQ(dialog_control_widget(d, PROBLEM_TITLE_TEXT)->geometry(), QRect(226, 59, 405, 18));
    // CANCEL_BUTTON is in the template but not shown.
    EXPECT_TRUE(dialog_control_widget(d, CANCEL_BUTTON)->isHidden());
    DLGEXIT(d);
}

// The image buttons' captions take room only while they have no image: the
// create handler puts the images on, and the buttons keep their template
// sizes; without them, BEGIN and VIEW need more than the template gives
// (SAVE's two short lines little more, if any).
void put_images(DialogObject& dialog, int, int reason)
{
    // The images go on only when the dialog is created, before the window is laid out.
    if (reason != REASON_CREATE)
        return;
    // Any 16x16 image will do; only its presence matters to the button size.
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::darkYellow);
    for (int id : {BEGIN_BUTTON, SAVE_BUTTON, VIEW_BUTTON}) {
        auto* button = qobject_cast<QPushButton*>(dialog_control_widget(dialog, id));
        button->setIcon(QIcon(QPixmap::fromImage(image)));
    }
}

TEST(DialogTemplates, ImageButtonsKeepTheirTemplateSizeWithTheirImages)
{
    struct Case {
        int id;
        // These are the template units times 2.328 across and 1.625 down. BEGIN, for example: 48,
        // 18, 38 and 22 units give 111.7, 29.25, 88.46 and 35.75 pixels, that is, QRect(112, 29,
        // 88, 36).
        QRect template_rect;  // 48, 18, 38, 22 / 181, 237, 23, 19 / 234, 239, 15, 15 units
    };
    const Case cases[] = {{BEGIN_BUTTON, QRect(112, 29, 88, 36)},
                          {SAVE_BUTTON, QRect(421, 385, 54, 31)},
                          {VIEW_BUTTON, QRect(545, 388, 35, 24)}};
    // Each run uses a fresh dialog. With images the buttons keep their template size exactly.
    // Without images they may only grow from the same top-left corner, and BEGIN and VIEW must
    // grow.
    for (bool images : {true, false}) {
        SCOPED_TRACE(images ? "with images" : "without images");
        DialogObject d;
        ASSERT_TRUE(DLGLOADTEMPLATE(MAIN_DIALOG, d));
        if (images) {
            ASSERT_TRUE(DLGREGISTERCALLBACK(d, MAIN_DIALOG, put_images));
        }
        ASSERT_TRUE(DLGMODELESS(d, SHOW_HIDDEN));
        for (const Case& c : cases) {
            const QRect shown = dialog_control_widget(d, c.id)->geometry();
            EXPECT_EQ(shown.topLeft(), c.template_rect.topLeft()) << c.id;
            if (images) {
                EXPECT_EQ(shown.size(), c.template_rect.size()) << c.id;
            } else {
                EXPECT_TRUE(shown.contains(c.template_rect)) << c.id;
                EXPECT_TRUE(c.id == SAVE_BUTTON || shown != c.template_rect) << c.id;
            }
        }
        DLGEXIT(d);
    }
}

// Every caption is readable at the template sizes in the desktop font:
// nothing of a label is cut, and a framed unit text holds its longest unit.
TEST(DialogTemplates, CaptionsAreNotCut)
{
    for (int id : {MAIN_DIALOG, STRESS_PAGE, DISPLACEMENT_PAGE, REACTION_PAGE, PROGRESS_DIALOG}) {
        DialogObject d;
        ASSERT_TRUE(DLGLOADTEMPLATE(id, d));
        ASSERT_TRUE(DLGMODELESS(d, SHOW_HIDDEN));
        for (QLabel* l : dialog_window(d)->findChildren<QLabel*>()) {
            const QFontMetrics fm(l->font());
            // A framed label is a unit box: it gets the text "sec" and must hold its size hint
            // both ways.
            if (l->frameWidth() > 0) {
                l->setText("sec");  // the time unit, in the narrowest framed boxes
                EXPECT_LE(l->sizeHint().height(), l->height()) << id << " " << l->geometry().x();
                EXPECT_LE(l->sizeHint().width(), l->width()) << id << " " << l->geometry().x();
                continue;
            }
            const QString text = l->text();
            // An unframed label must fit its wrapped height at its width, and each single word
            // must fit across, because wrapping never splits a word.
            EXPECT_LE(l->heightForWidth(l->width()), l->height()) << text.toStdString();
            for (const QString& word : text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
                EXPECT_LE(fm.horizontalAdvance(word), l->width()) << text.toStdString();
        }
        DLGEXIT(d);
    }
}

// A group box shows its frame, and its title sits on the top line.
TEST(DialogTemplates, GroupBoxesDrawTheirFrameThroughTheTitle)
{
    DialogObject d;
    ASSERT_TRUE(DLGLOADTEMPLATE(MAIN_DIALOG, d));
    ASSERT_TRUE(DLGMODELESS(d, SHOW_HIDDEN));
    int groups = 0;
    for (QWidget* w : dialog_window(d)->findChildren<QWidget*>()) {
        // Group boxes are told apart as the widgets other than labels that let mouse events
        // through.
        if (!w->testAttribute(Qt::WA_TransparentForMouseEvents) || qobject_cast<QLabel*>(w))
            continue;
        ++groups;
        // The image is filled with the window colour before rendering, so pixels the box does not
        // paint read as background.
        QImage image(w->size(), QImage::Format_RGB32);
        image.fill(w->palette().color(QPalette::Window));
        w->render(&image);
        const int background = w->palette().color(QPalette::Window).lightness();
        const auto drawn = [&](int x, int y) {
            // A pixel counts as part of the frame when its lightness differs from the background
            // by 40 or more.
            return std::abs(QColor(image.pixel(x, y)).lightness() - background) >= 40;
        };
        // The top line runs at about half a text line down, through the title's height. It is
        // tested near the right edge, away from the title text. The bottom is tested on both of
        // the last two rows because the frame may sit on either.
        const int line = QFontMetrics(w->font()).height() / 2;
        EXPECT_TRUE(drawn(0, w->height() / 2));                // left side
        EXPECT_TRUE(drawn(w->width() / 2, w->height() - 2) ||  // bottom
                    drawn(w->width() / 2, w->height() - 1));
        EXPECT_TRUE(drawn(w->width() - 3, line) || drawn(w->width() - 3, line + 1));  // top line
    }
    // The main dialog is expected to hold exactly two group boxes.
    EXPECT_EQ(groups, 2);
    DLGEXIT(d);
}

TEST_F(PageValues, WrongIndexesChangeNothing)
{
    fill(ELEMENT_LIST, {"1", "2"});
    // Each refused store leaves the list as it was: an index beyond the count, index 0, a range
    // property on a list, an integer to a static text and a negative count.
    EXPECT_FALSE(DLGSTORETEXT(page, ELEMENT_LIST, "3", 3));  // beyond the count
    EXPECT_FALSE(DLGSTORETEXT(page, ELEMENT_LIST, "0", 0));
    EXPECT_FALSE(DLGSTOREINT(page, ELEMENT_LIST, 1, PROP_RANGE_MAX));
    EXPECT_FALSE(DLGSTOREINT(page, END_NODES_TEXT, 1));
    EXPECT_FALSE(DLGSTOREINT(page, ELEMENT_LIST, -1, PROP_ITEM_COUNT));
    EXPECT_EQ(integer(ELEMENT_LIST, PROP_ITEM_COUNT), 2);
    EXPECT_EQ(text(ELEMENT_LIST, 2), "2");
    // Integer item 7 lies beyond the count of 2, yet the fetch succeeds and reads 0, unlike a
    // store.
    EXPECT_EQ(integer(ELEMENT_LIST, 7), 0);  // integer item beyond the count reads 0
}

void no_handler(DialogObject&, int, int) {}

// Registration is refused for an id the dialog lacks and for an event the
// control's class does not have; statics have no event at all.
TEST(HandlerRegistration, EventsTheClassLacksAreRefused)
{
    struct Case {
        int id;
        int event;
        bool taken;
    };
    // Each case says whether registering for that event on that control is accepted. A list takes
    // the default, selection-changed and double-click events. A static text takes none, and the
    // page's own id takes the default event.
    const Case cases[] = {
        {ELEMENT_LIST, PROP_DEFAULT, true},
        {ELEMENT_LIST, REASON_SELECTION_CHANGED, true},
        {ELEMENT_LIST, REASON_DOUBLE_CLICK, true},
        {ELEMENT_LIST, REASON_CLICKED, false},
        {ELEMENT_LIST, REASON_SELECTION_CHANGING, false},
        {STRESS_EXTREME_COMBO, REASON_DOUBLE_CLICK, true},
        {END_NODES_TEXT, PROP_DEFAULT, false},
        {END_NODES_TEXT, REASON_SELECTION_CHANGED, false},
        {END_NODES_TEXT, REASON_CLICKED, false},
        {STRESS_UNIT_TEXT, REASON_DOUBLE_CLICK, false},
        {UNNAMED_CONTROL, PROP_DEFAULT, false},
        {4711, PROP_DEFAULT, false},
        {STRESS_PAGE, PROP_DEFAULT, true},
    };
    DialogObject page;
    ASSERT_TRUE(DLGLOADTEMPLATE(STRESS_PAGE, page));
    for (const Case& c : cases)
        EXPECT_EQ(DLGREGISTERCALLBACK(page, c.id, no_handler, c.event), c.taken)
            << "id " << c.id << ", event " << c.event;

    DialogObject progress;
    ASSERT_TRUE(DLGLOADTEMPLATE(PROGRESS_DIALOG, progress));
    // A progress bar has no selection event. The OK button accepts a click but not a double click.
    EXPECT_FALSE(DLGREGISTERCALLBACK(progress, PROGRESS_BAR, no_handler, REASON_SELECTION_CHANGED));
    EXPECT_TRUE(DLGREGISTERCALLBACK(progress, PROGRESS_OK_BUTTON, no_handler, REASON_CLICKED));
    EXPECT_FALSE(DLGREGISTERCALLBACK(progress, PROGRESS_OK_BUTTON, no_handler, REASON_DOUBLE_CLICK));
}

TEST_F(PageValues, TextsLoseTrailingBlanksAndListItemsAreCut)
{
    ASSERT_TRUE(DLGSTORETEXT(page, END_NODES_TEXT, "  12 - 14   "));
    // Only trailing blanks are removed; leading blanks stay.
    EXPECT_EQ(text(END_NODES_TEXT, PROP_TEXT), "  12 - 14");
    fill(ELEMENT_LIST, {"x"});
    ASSERT_TRUE(DLGSTORETEXT(page, ELEMENT_LIST, std::string(300, 'a'), 1));
    // A 300-character item is cut to 256 characters.
    EXPECT_EQ(text(ELEMENT_LIST, 1).size(), 256u);
    std::array<char, 6> fixed{};
    ASSERT_TRUE(DLGFETCHTEXT(page, END_NODES_TEXT, fixed));
    // A fetch into a fixed array of 6 characters gets the first 6 characters of the text.
    EXPECT_EQ(std::string(fixed.data(), 6), "  12 -");
}

TEST_F(PageValues, ItemCountKeepsTextsAndClearsSelection)
{
    show();
    fill(ELEMENT_LIST, {"1", "2", "3"});
    ASSERT_TRUE(DLGSTOREINT(page, ELEMENT_LIST, 2, 1));
    EXPECT_EQ(list(ELEMENT_LIST)->currentRow(), 1);
    // Raising the count from 3 to 5 keeps items 1 to 3, adds blank items and clears the selection.
    // The selected-item fetch then reads 0 and an empty text.
    ASSERT_TRUE(DLGSTOREINT(page, ELEMENT_LIST, 5, PROP_ITEM_COUNT));
    ShownList* w = list(ELEMENT_LIST);
    ASSERT_EQ(w->count(), 5);
    EXPECT_EQ(w->item(2)->text(), "3");
    EXPECT_EQ(w->item(4)->text(), "");
    EXPECT_TRUE(w->selectedItems().isEmpty());
    EXPECT_EQ(integer(ELEMENT_LIST, 1), 0);
    EXPECT_EQ(text(ELEMENT_LIST, PROP_STATE), "");
}

TEST_F(PageValues, BlankItemShowsAsEmptyRow)
{
    show();
    // An all-blank item shows as an empty row, as tall as the others and with no gap between the
    // rows.
    fill(ELEMENT_LIST, {"7", "      ", "9"});
    ShownList* w = list(ELEMENT_LIST);
    ASSERT_EQ(w->count(), 3);
    EXPECT_EQ(w->item(1)->text(), "");
    const int row = w->visualItemRect(w->item(0)).height();
    EXPECT_GT(row, 0);
    EXPECT_EQ(w->visualItemRect(w->item(1)).height(), row);
    EXPECT_EQ(w->visualItemRect(w->item(2)).top(), w->visualItemRect(w->item(1)).bottom() + 1);
}

TEST_F(PageValues, DropDownWithoutSelectionFetchesAsItemOne)
{
    fill(STRESS_EXTREME_COMBO, {"MAX Max", "MIN Min"});
    show();
    // The drop-down has no current index, yet it fetches as item 1 with that item's text.
    ASSERT_EQ(combo(STRESS_EXTREME_COMBO)->currentIndex(), -1);
    EXPECT_EQ(integer(STRESS_EXTREME_COMBO, PROP_STATE), 1);
    EXPECT_EQ(text(STRESS_EXTREME_COMBO, PROP_STATE), "MAX Max");
    ASSERT_TRUE(DLGSTOREINT(page, STRESS_EXTREME_COMBO, 2, PROP_STATE));
    EXPECT_EQ(combo(STRESS_EXTREME_COMBO)->currentIndex(), 1);
    // A PROP_DEFAULT text fetch on a drop-down gives the text of the selected item, item 2 after
    // the store.
    EXPECT_EQ(text(STRESS_EXTREME_COMBO, PROP_DEFAULT), "MIN Min");
}

// The field of a drop-down shows its longest item whole, and the box does
// not reach the next control to its right ("Elements").
TEST_F(PageValues, DropDownItemsAreNotCut)
{
    fill(STRESS_EXTREME_COMBO, {"Maximum Maximorum", "Minimum Minimorum"});
    show();
    QComboBox* c = combo(STRESS_EXTREME_COMBO);
    // For each item, the edit field that the style computes must be at least as wide as the item's
    // text.
    for (int item : {1, 2}) {
        ASSERT_TRUE(DLGSTOREINT(page, STRESS_EXTREME_COMBO, item, PROP_STATE));
        QStyleOptionComboBox option;
        option.initFrom(c);
        option.currentText = c->currentText();
        option.subControls = QStyle::SC_All;
        const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                       QStyle::SC_ComboBoxEditField, c);
        EXPECT_GE(field.width(), c->fontMetrics().horizontalAdvance(c->currentText()))
            << c->currentText().toStdString();
    }
    for (QLabel* l : dialog_window(page)->findChildren<QLabel*>())
        if (l->text() == "Elements") {
            // The drop-down's right edge stays left of the "Elements" label.
            EXPECT_LT(c->geometry().right(), l->geometry().left());
        }
}

TEST_F(PageValues, EmptyDropDownFetchesBlankText)
{
    show();
    // An empty drop-down still fetches item 1, with an empty text.
    EXPECT_EQ(integer(STRESS_EXTREME_COMBO, PROP_STATE), 1);
    EXPECT_EQ(text(STRESS_EXTREME_COMBO, PROP_STATE), "");
    std::array<char, 4> fixed{'x', 'x', 'x', 'x'};
    ASSERT_TRUE(DLGFETCHTEXT(page, STRESS_EXTREME_COMBO, fixed, PROP_STATE));
    // A fixed array is blank-filled through its whole length rather than left with its old
    // characters.
    EXPECT_EQ(std::string(fixed.data(), 4), "    ");
}

TEST_F(PageValues, StoreKeepsTheUsersSelection)
{
    show();
    fill(ELEMENT_LIST, {"10", "20", "30"});
    ShownList* w = list(ELEMENT_LIST);
    // The user selects row 2, counted from 0.
    QTest::mouseClick(w->viewport(), Qt::LeftButton, {}, w->visualItemRect(w->item(2)).center());
    ASSERT_EQ(w->currentRow(), 2);
    ASSERT_TRUE(DLGSTORETEXT(page, ELEMENT_LIST, "31", 3));  // rebuilds the list
    EXPECT_EQ(w->item(2)->text(), "31");
    ASSERT_EQ(w->selectedItems().size(), 1);
    // Storing an item's text rebuilds the list but keeps the user's selected row. Integer item 1
    // then reads it as item 3.
    EXPECT_EQ(w->row(w->selectedItems().first()), 2);
    EXPECT_EQ(integer(ELEMENT_LIST, 1), 3);
    EXPECT_EQ(text(ELEMENT_LIST, PROP_STATE), "31");
}

// Items stored anew replace the list: it starts at its top, or as far
// down as its selected row needs, wherever the old rows had been scrolled.
TEST_F(PageValues, ListStoredAnewStartsAtItsTopOrItsSelectedRow)
{
    show();
    QListView* view = list(ELEMENT_LIST)->view();
    // The row at the viewport's top, counted from 1. Processing events first lets the list lay its
    // rows out.
    const auto top_row = [view] {
        QCoreApplication::processEvents();  // the list lays out its rows
        return view->indexAt(QPoint(2, 2)).row() + 1;
    };
    const auto row_shown = [view](int row) {
        return view->viewport()->rect().contains(view->visualRect(view->model()->index(row - 1, 0)));
    };
    // Runs with no selection, with item 1 and with item 40. Each run first scrolls a full list of
    // 100 rows to the bottom, then stores all 100 items anew.
    for (int selected : {0, 1, 40}) {
        SCOPED_TRACE(testing::Message() << "selected row " << selected);
        ASSERT_TRUE(DLGSTOREINT(page, ELEMENT_LIST, 100, PROP_ITEM_COUNT));
        for (int n = 1; n <= 100; ++n)
            ASSERT_TRUE(DLGSTORETEXT(page, ELEMENT_LIST, std::to_string(n), n));
        // Called for its event processing, so the rows are laid out before scrolling to the
        // bottom.
        top_row();
        view->scrollToBottom();
        ASSERT_GT(top_row(), 90);

        ASSERT_TRUE(DLGSTOREINT(page, ELEMENT_LIST, 100, PROP_ITEM_COUNT));
        for (int n = 1; n <= 100; ++n)
            ASSERT_TRUE(DLGSTORETEXT(page, ELEMENT_LIST, std::to_string(n + 1000), n));
        if (selected) {
            ASSERT_TRUE(DLGSTOREINT(page, ELEMENT_LIST, selected, 1));
        }
        if (selected <= 1) {
            EXPECT_EQ(top_row(), 1);
        } else {
            EXPECT_TRUE(row_shown(selected));
            // The selected row is shown, but the row after it is not, so the list scrolled only
            // far enough to bring the selected row into view.
            EXPECT_FALSE(row_shown(selected + 1)) << "scrolled no further than the row needs";
        }
    }
}

TEST_F(PageValues, SortedListOrdersItsItems)
{
    // In a sorted list, "b" then "a" are shown as "a", "b". Fetching item 1 follows the window's
    // order, not the order of storing.
    fill(MAX_STRESS_VALUE, {"b", "a"});
    show();
    ShownList* w = list(MAX_STRESS_VALUE);
    ASSERT_EQ(w->count(), 2);
    EXPECT_EQ(w->item(0)->text(), "a");
    EXPECT_EQ(text(MAX_STRESS_VALUE, 1), "a");  // read back in the window's order
}

TEST_F(PageValues, ValuesStoredBeforeTheWindowReachItWhenMade)
{
    // The count, the selection, the enabled flag and a caption are stored while no window exists.
    // Each one must reach the window when show() makes it.
    fill(ELEMENT_LIST, {"1", "2"});
    ASSERT_TRUE(DLGSTOREINT(page, ELEMENT_LIST, 2, 1));
    ASSERT_TRUE(DLGSTOREFLAG(page, ELEMENT_LIST, false, PROP_ENABLED));
    ASSERT_TRUE(DLGSTORETEXT(page, STRESS_UNIT_TEXT, "MPa"));
    show();
    EXPECT_EQ(list(ELEMENT_LIST)->count(), 2);
    EXPECT_EQ(list(ELEMENT_LIST)->currentRow(), 1);
    EXPECT_FALSE(list(ELEMENT_LIST)->isEnabled());
    EXPECT_EQ(qobject_cast<QLabel*>(dialog_control_widget(page, STRESS_UNIT_TEXT))->text(), "MPa");
}

// The time-step and missing-file texts break their lines with a lone CR.
TEST_F(PageValues, CrBrokenCaptionsShowOnSeveralLinesAndFetchBackAsStored)
{
    show();
    QLabel* label = qobject_cast<QLabel*>(dialog_control_widget(page, STRESS_UNIT_TEXT));
    // A lone CR and a CR LF pair are both shown as one line break, and a plain LF stays as it is.
    // A fetch gives back the text exactly as stored.
    const struct { const char* stored; const char* shown; } cases[] = {
        {"DT= 0.01\rIDT= 499", "DT= 0.01\nIDT= 499"},
        {"a\r\nb", "a\nb"},
        {"X\nY", "X\nY"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(DLGSTORETEXT(page, STRESS_UNIT_TEXT, c.stored));
        EXPECT_EQ(label->text().toStdString(), c.shown);
        EXPECT_EQ(text(STRESS_UNIT_TEXT, PROP_DEFAULT), c.stored);
    }
}

TEST(ProgressValues, RangeAndPositionReachTheBar)
{
    DialogObject d;
    ASSERT_TRUE(DLGLOADTEMPLATE(PROGRESS_DIALOG, d));
    ASSERT_TRUE(DLGMODELESS(d));
    auto* bar = qobject_cast<QProgressBar*>(dialog_control_widget(d, PROGRESS_BAR));
    ASSERT_TRUE(DLGSTOREINT(d, PROGRESS_BAR, 0, PROP_RANGE_MIN));
    // The maximum is stored as 70000 but held at 65535, while the position of 300 is kept. A fetch
    // with no index returns the position.
    ASSERT_TRUE(DLGSTOREINT(d, PROGRESS_BAR, 70000, PROP_RANGE_MAX));  // 16 bits at most
    ASSERT_TRUE(DLGSTOREINT(d, PROGRESS_BAR, 300, PROP_POSITION));
    EXPECT_EQ(bar->maximum(), 65535);
    EXPECT_EQ(bar->value(), 300);
    int v = 0;
    ASSERT_TRUE(DLGFETCHINT(d, PROGRESS_BAR, v));
    EXPECT_EQ(v, 300);
    DLGEXIT(d);
}

TEST(ButtonImages, GeneratedFilesLoad)
{
    // Tests run from the program's bin directory, beside uir/.
    const QString bin = QCoreApplication::applicationDirPath() + "/uir";
    // Each of the generated button images must load as a non-empty image. The Notepad icon must be
    // 16 by 16 pixels.
    EXPECT_FALSE(QPixmap(bin + "/Select3.bmp").isNull());
    EXPECT_FALSE(QIcon(bin + "/Save.ico").pixmap(16, 16).isNull());
    EXPECT_EQ(QImage(bin + "/Notepad.ico").size(), QSize(16, 16));
}

}  // namespace
