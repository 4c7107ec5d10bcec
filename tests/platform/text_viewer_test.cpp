// The text viewer that stands in for Notepad.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include "frontend/viewer/viewer_window.h"
#include "tests/platform/viewer_fixture.h"
#include "tests/platform/viewer_reading.h"
#include "platform/gui/platform_calls.h"
#include "tests/support/scripted_platform.h"
#include "tests/support/temp_pattern.h"

namespace fs = std::filesystem;

namespace {

struct ViewerFixture : testing::Test {
    fs::path dir;
    void SetUp() override
    {
        std::string name_text = temp_pattern("text_viewer_test_");
        char* name = name_text.data();
        dir = fs::path(::mkdtemp(name));
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string write(const std::string& name, const std::string& bytes)
    {
        const fs::path path = dir / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
};

}  // namespace

TEST_F(ViewerFixture, ShowsReportLinesMonospacedAndUnwrapped)
{
    const std::string path = write("save.dat", " SAVE REPORT\r\n\r\n Node     Ux\r\n    1  0.5E-03\r\n");
    ScriptedPlatform platform;  // no box is scripted: none may appear
    auto viewer = open_viewer_window(path);
    ASSERT_TRUE(viewer);
    TextView* window = viewer->view();
    EXPECT_EQ(whole_text(*window), QString(" SAVE REPORT\n\n Node     Ux\n    1  0.5E-03\n"));
    EXPECT_EQ(window->document().line_count, 5);
    EXPECT_EQ(viewer->windowTitle(), QString("save.dat - Text Viewer"));
    QTest::keyClicks(window, "x\b\r");
    EXPECT_EQ(whole_text(*window), QString(" SAVE REPORT\n\n Node     Ux\n    1  0.5E-03\n")) << "read-only";
    const QFontMetrics metrics(window->font());
    for (QChar c : QString("iW0.- "))
        EXPECT_EQ(metrics.horizontalAdvance(c), metrics.horizontalAdvance(QLatin1Char('m'))) << "columns line up";
    EXPECT_TRUE(viewer->isVisible());
}

TEST_F(ViewerFixture, LineBreaksAndBytesAsWritten)
{
    struct Case {
        std::string bytes;
        QString shown;
    };
    const Case cases[] = {
        {"a\rb\nc\r\nd", "a\nb\nc\nd"},
        {"", ""},
        {"Tensiuni \xe2nc\xe3rcare", QString::fromLatin1("Tensiuni \xe2nc\xe3rcare")},  // not UTF-8
        {"\xc3\xa2", QString::fromUtf8("\xc3\xa2")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        TextDocument doc;
        std::string reason;
        ASSERT_TRUE(load_text_document(write("t.txt", c.bytes), doc, reason));
        EXPECT_EQ(whole_text(doc), c.shown);
    }
}

TEST_F(ViewerFixture, UnreadableFileShowsAMessageNamingFileAndReason)
{
    const std::string missing = (dir / "my runs" / "save.dat").string();
    const std::string directory = dir.string();
    ScriptedPlatform platform;
    platform.expect_box({"Cannot open the file " + missing + ":\nNo such file or directory", "Text Viewer",
                         MessageBoxButtons::ok, MessageBoxIcon::error, false, MB_OK, {}});
    platform.expect_box({"Cannot open the file " + directory + ":\nit is a directory", "Text Viewer",
                         MessageBoxButtons::ok, MessageBoxIcon::error, false, MB_OK, {}});
    EXPECT_FALSE(open_viewer_window(missing));
    EXPECT_FALSE(open_viewer_window(directory));
}

// The usual keys of a read-only viewer, on a report longer than the window.
TEST_F(ViewerFixture, UsualKeysMoveThroughALongReportAndCopy)
{
    ScriptedPlatform platform;
    auto viewer = open_viewer_window(write("long.dat", numbered_rows("row", 400, 60)));
    ASSERT_TRUE(viewer);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer.get()));
    viewer->activateWindow();
    TextView* window = viewer->view();
    window->setFocus();
    QScrollBar* bar = window->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the report is longer than the window";
    const auto line = [&] { return window->caret().line; };
    const auto column = [&] { return window->caret().column; };

    QTest::keyClick(window, Qt::Key_End, Qt::ControlModifier);
    EXPECT_GE(bar->value(), bar->maximum() - 1) << "Ctrl+End scrolls to the end";
    EXPECT_TRUE(window->viewport()->rect().contains(window->caret_rect())) << "the last line shows";
    EXPECT_EQ(line(), 400) << "the empty line after the last CR LF";
    QTest::keyClick(window, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(bar->value(), 0) << "Ctrl+Home shows the start";
    EXPECT_EQ(line(), 0);

    QTest::keyClick(window, Qt::Key_PageDown);
    const int page = bar->value();
    EXPECT_GT(page, 0) << "Page Down scrolls";
    EXPECT_GT(line(), 10);
    QTest::keyClick(window, Qt::Key_PageDown);
    EXPECT_GT(bar->value(), page);
    QTest::keyClick(window, Qt::Key_PageUp);
    QTest::keyClick(window, Qt::Key_PageUp);
    EXPECT_EQ(bar->value(), 0) << "Page Up scrolls back";

    QTest::keyClick(window, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_Down);
    QTest::keyClick(window, Qt::Key_Down);
    QTest::keyClick(window, Qt::Key_Right);
    EXPECT_EQ(line(), 2);
    EXPECT_EQ(column(), 1);
    QTest::keyClick(window, Qt::Key_Up);
    QTest::keyClick(window, Qt::Key_Left);
    EXPECT_EQ(line(), 1);
    EXPECT_EQ(column(), 0);
    QTest::keyClick(window, Qt::Key_End);
    EXPECT_EQ(column(), 60) << "End goes to the end of the line";
    QTest::keyClick(window, Qt::Key_Home);
    EXPECT_EQ(column(), 0);
    for (int i = 0; i < 100; ++i)
        QTest::keyClick(window, Qt::Key_Down);
    EXPECT_GT(bar->value(), 0) << "the arrows scroll to keep the caret in view";

    QGuiApplication::clipboard()->clear();
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), whole_text(*window)) << "Ctrl+A, Ctrl+C copy it all";
    EXPECT_EQ(whole_text(*window).size(), 400 * 61) << "the keys changed nothing";
}

// The window opens wide enough for the longest line and tall enough for
// the lines, as far as the screen's available area allows.
TEST_F(ViewerFixture, WindowFitsTheLongestLineWithinTheScreen)
{
    ScriptedPlatform platform;
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case { int rows, width; bool fits_wide, fits_tall; };
    const Case cases[] = {{3, 70, true, true}, {400, 70, true, false}, {10, 1000, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " rows of " + std::to_string(c.width));
        std::string text = numbered_rows("row", c.rows, c.width);
        text.insert(0, "short\r\n");
        auto viewer = open_viewer_window(write("report.dat", text));
        ASSERT_TRUE(viewer);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer.get()));
        TextView* window = viewer->view();
        EXPECT_LE(viewer->width(), available.width());
        EXPECT_LE(viewer->height(), available.height());
        EXPECT_EQ(window->horizontalScrollBar()->maximum() == 0, c.fits_wide)
            << "every line shows whole when the screen is wide enough";
        EXPECT_EQ(window->verticalScrollBar()->maximum() == 0, c.fits_tall);
        if (!c.fits_tall) {
            EXPECT_GE(viewer->height(), available.height() - 100) << "a screenful";
        }
        if (!c.fits_wide) {
            EXPECT_GE(viewer->width(), available.width() - 100);
        }
    }
}

#ifdef TEXT_VIEWER_PROGRAM
TEST_F(ViewerFixture, ProgramRunsOnAPathWithBlanksUntilTerminated)
{
    const std::string report = write("save report.dat", "line\r\n");
    const ProcessId id = start_process(TEXT_VIEWER_PROGRAM, {report});
    ASSERT_GT(id, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(process_running(id)) << "the viewer stays open on its file";
    EXPECT_TRUE(terminate_process(id));
    bool ended = false;
    for (int i = 0; i < 1000 && !ended; ++i) {
        ended = !process_running(id);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(ended);
}
#endif
