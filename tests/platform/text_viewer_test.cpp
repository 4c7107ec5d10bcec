// The text viewer that stands in for Notepad.
#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <string>
#include <vector>

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QSemaphore>
#include <QThreadPool>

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

namespace {

// The process's address space in bytes, as its limit counts it.
int64_t address_space_bytes()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    for (int64_t kib = 0; status >> key;)
        if (key == "VmSize:" && status >> kib)
            return kib * 1024;
    return -1;
}

// Run in a child: opens the viewer on the file with `room` bytes of address
// space to spare beyond the process's own and the file's, lets it paint,
// and ends with 0 when the boxes shown are exactly `boxes`, the file's
// directory removed. An exception that escapes ends the child by a signal
// instead.
[[noreturn]] void open_with_little_memory(const std::string& path, int64_t room, const std::vector<ExpectedBox>& boxes)
{
    {
        // The fonts, the platform's first window and the one thread that
        // helps paint large fills are had before the limit: Qt waits for
        // ever on a painting thread it could not start.
        QThreadPool& pool = *QThreadPool::globalInstance();
        pool.setMaxThreadCount(1);
        pool.setExpiryTimeout(-1);
        QSemaphore started;
        pool.start([&started] { started.release(); });
        started.acquire();
        ScriptedPlatform warm_up;
        const std::string small = path + ".small";
        std::ofstream(small) << numbered_rows("x", 1000, 200);
        auto window = open_viewer_window(small);
        if (!window || !QTest::qWaitForWindowExposed(window.get()))
            std::_Exit(4);
        window->setGeometry(window->screen()->availableGeometry());
        window->grab();
    }
    // Large blocks are mapped afresh, as in a process that has just started,
    // not taken from what the warm-up gave back.
    ::malloc_trim(0);
    ::mallopt(M_MMAP_THRESHOLD, 128 << 10);
    ScriptedPlatform platform;
    for (const ExpectedBox& box : boxes)
        platform.expect_box(box);
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = rlim_t(address_space_bytes() + int64_t(fs::file_size(path)) + room);
    if (::setrlimit(RLIMIT_AS, &limit) != 0)
        std::_Exit(3);
    auto window = open_viewer_window(path);
    (void)QTest::qWaitFor([&] { return platform.shown_boxes.size() >= boxes.size(); }, 5000);
    QTest::qWait(100);  // and no box more
    bool same = platform.shown_boxes.size() == boxes.size();
    for (std::size_t k = 0; same && k < boxes.size(); ++k)
        same = platform.shown_boxes[k].text == boxes[k].text;
    for (const ShownBox& box : platform.shown_boxes)
        std::fprintf(stderr, "box: %s\n", box.text.c_str());
    window.reset();
    std::error_code ignored;
    fs::remove_all(fs::path(path).parent_path(), ignored);  // the child's own directory: no TearDown runs here
    std::_Exit(same ? 0 : 1);
}

}  // namespace

// A file the memory left cannot hold with its index, or a line it cannot
// show, gives the viewer's message, never an abort; the index takes room as
// it is filled, not for the most lines a file could have.
TEST_F(ViewerFixture, NotEnoughMemoryShowsAMessageNeverAnAbort)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit a small address space";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string row = "Node 12  0.5E-03";
    row.resize(63, ' ');
    std::string letters;
    for (int k = 0; k < 20 << 20; ++k)
        letters += "\xc3\xa9";
    const std::string rows = write("rows.dat", [&] {
        std::string text;
        for (int k = 0; k < 1 << 20; ++k)
            text += row + "\n";
        return text;
    }());
    const std::string empty = write("empty.dat", std::string(std::size_t(48) << 20, '\n'));
    const std::string wide = write("wide.dat", letters);
    const auto box = [](const std::string& text, bool owned) {
        return ExpectedBox{text, "Text Viewer", MessageBoxButtons::ok, MessageBoxIcon::error, owned, MB_OK, {}};
    };
    struct Case {
        const char* name;
        std::string path;
        int64_t room;
        std::vector<ExpectedBox> boxes;
    };
    const Case cases[] = {
        {"64 MB of short lines open with their index in 8 MB", rows, 8 << 20, {}},
        {"48 MB of empty lines have no room for their index", empty, 4 << 20,
         {box("Cannot open the file " + empty + ":\nnot enough memory for the index of its 50331648 bytes", false)}},
        {"a line of 20 million letters opens, but has no room to show", wide, 24 << 20,
         {box("Not enough memory to show line 1.", true)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(open_with_little_memory(c.path, c.room, c.boxes), testing::ExitedWithCode(0), "");
    }
}

// The viewer's one argument is a file name, whatever it looks like (Qt's
// options too); "--" before it is taken as usual.
TEST(ViewerArguments, TheOneArgumentIsTheFileWhateverItLooksLike)
{
    struct Case {
        std::vector<std::string> arguments;  // after the program's name
        const char* path;                    // nullptr: not one file
    };
    const Case cases[] = {
        {{"save.dat"}, "save.dat"},
        {{"-reverse"}, "-reverse"},
        {{"--", "-reverse"}, "-reverse"},
        {{"--", "--"}, "--"},
        {{"-platform", "offscreen"}, nullptr},
        {{}, nullptr},
        {{"--"}, nullptr},
        {{"a", "b"}, nullptr},
        {{"--", "a", "b"}, nullptr},
    };
    for (const Case& c : cases) {
        std::vector<std::string> texts = {"text_viewer"};
        texts.insert(texts.end(), c.arguments.begin(), c.arguments.end());
        std::vector<char*> argv;
        for (std::string& t : texts)
            argv.push_back(t.data());
        argv.push_back(nullptr);
        std::string path;
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        ASSERT_EQ(file_argument(int(texts.size()), argv.data(), path), c.path != nullptr);
        if (c.path) {
            EXPECT_EQ(path, c.path);
        }
    }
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
