// A report that mixes texts, read through the viewer as a user reads it:
// each line in its own encoding (a UTF-8 title cut in a letter, a unit in
// Windows-1252), copied, found through the Find box (two lines pasted into
// it across CR LF), tab stops under the caret and screen readers' text.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <QAccessible>
#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "frontend/viewer/view_find.h"
#include "frontend/viewer/viewer_window.h"
#include "tests/platform/viewer_fixture.h"
#include "tests/platform/viewer_reading.h"
#include "tests/support/scripted_platform.h"
#include "tests/support/temp_pattern.h"

namespace fs = std::filesystem;

namespace {

// Line 0: a UTF-8 title cut inside its last letter (C4 of C4 83), line 1:
// units in Windows-1252, line 2: a tab, lines 3 and 4 twice over.
const std::string mixed_report = "Cl\xc4\x83" "dire caf\xc3\xa9, accelerogram\xc4\r\n"
                                 " Units: m\xb2  kN\r\n"
                                 "a\tb\r\n"
                                 " NODE  X\r\n"
                                 "    1  0.5E-03\r\n"
                                 " NODE  X\r\n"
                                 "    1  0.5E-03\r\n";

const QString fffd(QChar::ReplacementCharacter);
const QString title = QString::fromUtf8("Clădire café, accelerogram") + fffd;
const QString units = QString::fromUtf8(" Units: m²  kN");

struct ViewerTexts : ViewerFileTest {
    void SetUp() override
    {
        ViewerFileTest::SetUp();
        open(mixed_report);
    }

    QString copied(TextPosition from, std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys)
    {
        view->set_caret(from, false);
        for (const auto& [key, mods] : keys)
            QTest::keyClick(view, key, mods);
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        return QGuiApplication::clipboard()->text();
    }
};

constexpr Qt::KeyboardModifiers shift = Qt::ShiftModifier;
const Qt::KeyboardModifiers ctrl_shift = Qt::ControlModifier | Qt::ShiftModifier;

}  // namespace

TEST_F(ViewerTexts, EachLineCopiesInItsOwnEncoding)
{
    struct Case {
        const char* name;
        TextPosition from;
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
        QString copied;
    };
    const Case cases[] = {
        {"the whole report", {0, 0}, {{Qt::Key_A, Qt::ControlModifier}},
         title + "\n" + units + "\na\tb\n NODE  X\n    1  0.5E-03\n NODE  X\n    1  0.5E-03\n"},
        {"the cut title's last word", {0, 0}, {{Qt::Key_End, Qt::NoModifier}, {Qt::Key_Left, ctrl_shift}},
         QString("accelerogram") + fffd},
        {"the cut letter is one character", {0, 0}, {{Qt::Key_End, Qt::NoModifier}, {Qt::Key_Left, shift}}, fffd},
        {"the title's line into the units", {0, 8}, {{Qt::Key_Down, shift}, {Qt::Key_End, shift}},
         QString::fromUtf8("café, accelerogram") + fffd + "\n" + units},
        {"the Windows-1252 letter", {1, 9}, {{Qt::Key_Right, shift}}, QString::fromUtf8("²")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(copied(c.from, c.keys).toStdString(), c.copied.toStdString());
    }
}

TEST_F(ViewerTexts, TwoLinesCopiedAndPastedIntoFindAreFoundAcrossCrLf)
{
    const QString two_lines = copied({3, 0}, {{Qt::Key_Down, shift}, {Qt::Key_End, shift}});
    ASSERT_EQ(two_lines, QString(" NODE  X\n    1  0.5E-03"));
    view->set_caret({0, 0}, false);
    QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
    FindBox* box = find_box_of(*view);
    ASSERT_TRUE(box);
    box->text_field->clear();
    QTest::keyClick(box->text_field, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(box->text_field->text(), two_lines) << "the line break is pasted too";
    struct Step {
        const char* name;
        TextPosition start, end;
    };
    const Step steps[] = {{"the first two lines", {3, 0}, {4, 14}}, {"again: the second pair", {5, 0}, {6, 14}},
                          {"round to the first", {3, 0}, {4, 14}}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        box->find_next->click();
        EXPECT_EQ(view->selection_start(), s.start);
        EXPECT_EQ(view->selection_end(), s.end);
    }
    box->text_field->setText(QString::fromUtf8("M²  KN"));
    box->find_next->click();
    EXPECT_EQ(view->selection_start(), (TextPosition{1, 8})) << "a Windows-1252 line found by what it shows";
    EXPECT_EQ(view->selected_text(), QString::fromUtf8("m²  kN"));
}

TEST_F(ViewerTexts, TheCaretStandsOnTabStopsAndScreenReadersReadWhatIsShown)
{
    const qreal advance = QFontMetricsF(view->font()).horizontalAdvance(QLatin1Char('0'));
    view->set_caret({2, 0}, false);
    const int x0 = view->caret_rect().left();
    struct Step {
        Qt::Key key;
        int64_t column, cell;
    };
    for (const Step s : {Step{Qt::Key_Right, 1, 1}, Step{Qt::Key_Right, 2, 8}, Step{Qt::Key_Right, 3, 9}}) {
        QTest::keyClick(view, s.key);
        EXPECT_EQ(view->caret().column, s.column);
        EXPECT_NEAR(view->caret_rect().left() - x0, advance * qreal(s.cell), 1.0) << "column " << s.column;
    }
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(view);
    ASSERT_TRUE(a && a->textInterface());
    QAccessibleTextInterface* t = a->textInterface();
    int start = 0, end = 0;
    EXPECT_EQ(t->textAtOffset(0, QAccessible::LineBoundary, &start, &end), title + "\n");
    EXPECT_EQ(t->textAtOffset(int(title.size()) + 1, QAccessible::LineBoundary, &start, &end), units + "\n");
}

// Every line decided by one lead-byte rule, the first without the file's
// byte order mark, as Copy and the screen show it: a letter cut after E0 or
// F0 is one "\ufffd", while a surrogate's start or a letter past U+10FFFF
// leaves its line Windows-1252; the first line under a mark shows as the
// same line after it. Each line is drawn within its cells.
TEST_F(ViewerTexts, CutLettersAndTheByteOrderMarkAsCopiedAndDrawn)
{
    struct Case {
        const char* name;
        std::string bytes;  // two lines, then an empty one for the caret
        QString all;        // what Ctrl+A, Ctrl+C copies
        QString last;       // End, Shift+Left on the first line
        int64_t cells;      // the first line's width: where End puts the caret
    };
    const Case cases[] = {
        {"E0 cut after a UTF-8 letter", "\xc3\xa9 \xe0\r\ncaf\xe9 kN\r\n",
         QString::fromUtf8("é ") + fffd + QString::fromUtf8("\ncafé kN\n"), fffd, 3},
        {"an emoji line cut after F0", "\xf0\x9f\x98\x80 \xf0\r\nx\r\n",
         QString::fromUtf8("\xf0\x9f\x98\x80 ") + fffd + "\nx\n", fffd, 4},
        {"an emoji cut after F0 9F", "ab \xf0\x9f\r\nx\r\n", "ab " + fffd + "\nx\n", fffd, 4},
        {"ED A0, a surrogate's start, is no cut", "\xc4\x83 \xed\xa0\r\nx\r\n",
         QString::fromUtf8("Äƒ í\u00a0\nx\n"), QString::fromUtf8("\u00a0"), 5},
        {"F4 90, past U+10FFFF, is no cut", "\xc4\x83 \xf4\x90\r\nx\r\n", QString::fromUtf8("Äƒ ô\u0090\nx\n"),
         QString::fromUtf8("\u0090"), 5},
        {"the first line under a byte order mark", "\xef\xbb\xbf" "caf\xe9 kN\r\ncaf\xe9 kN\r\n",
         QString::fromUtf8("café kN\ncafé kN\n"), "N", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.bytes);
        EXPECT_EQ(copied({0, 0}, {{Qt::Key_A, Qt::ControlModifier}}).toStdString(), c.all.toStdString());
        EXPECT_EQ(copied({0, 0}, {{Qt::Key_End, Qt::NoModifier}, {Qt::Key_Left, shift}}).toStdString(),
                  c.last.toStdString());
        const qreal advance = QFontMetricsF(view->font()).horizontalAdvance(QLatin1Char('0'));
        view->set_caret({0, 0}, false);
        const QRect first = view->cell_rect({0, 0});
        QTest::keyClick(view, Qt::Key_End);
        EXPECT_NEAR(view->caret_rect().left() - first.left(), advance * qreal(c.cells), 1.0) << "End, after the line's cells";
        view->set_caret({2, 0}, false);  // the caret away from the lines looked at
        const QImage image = view->viewport()->grab().toImage();
        const QRect line0(0, first.top(), image.width(), first.height());
        const auto [ink_first, ink_last] = ink_in(image, line0);
        EXPECT_GE(ink_first, first.left());
        EXPECT_LE(ink_last, first.left() + int(std::ceil(advance * qreal(c.cells)))) << "nothing drawn past the line's cells";
        if (c.bytes.starts_with("\xef\xbb\xbf")) {
            EXPECT_TRUE(image.copy(line0) == image.copy(line0.translated(0, first.height()))) << "both lines drawn alike";
        }
    }
}
