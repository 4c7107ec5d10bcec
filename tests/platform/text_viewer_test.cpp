// The text viewer that stands in for Notepad.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <QFontMetrics>
#include <QPlainTextEdit>

#include "frontend/viewer/viewer_window.h"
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
    auto window = open_viewer_window(path);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->toPlainText(), QString(" SAVE REPORT\n\n Node     Ux\n    1  0.5E-03\n"));
    EXPECT_EQ(window->document()->blockCount(), 5);
    EXPECT_EQ(window->windowTitle(), QString("save.dat"));
    EXPECT_TRUE(window->isReadOnly());
    EXPECT_EQ(window->lineWrapMode(), QPlainTextEdit::NoWrap);
    const QFontMetrics metrics(window->font());
    for (QChar c : QString("iW0.- "))
        EXPECT_EQ(metrics.horizontalAdvance(c), metrics.horizontalAdvance(QLatin1Char('m'))) << "columns line up";
    EXPECT_TRUE(window->isVisible());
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
        QString text;
        std::string reason;
        ASSERT_TRUE(read_viewer_text(write("t.txt", c.bytes), text, reason));
        EXPECT_EQ(text, c.shown);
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
