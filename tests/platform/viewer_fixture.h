// A viewer window opened on a file written into a fresh directory, active
// and with the keyboard in its text, as a user finds it after VIEW.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <QApplication>
#include <QTest>

#include "frontend/viewer/viewer_window.h"
#include "tests/support/scripted_platform.h"
#include "tests/support/temp_pattern.h"

// True once the window is the active one (the window system may take a
// moment to say so).
inline bool becomes_active(QWidget* window)
{
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

struct ViewerFileTest : testing::Test {
    std::filesystem::path dir;
    ScriptedPlatform platform;  // no box is scripted: none may appear
    std::unique_ptr<ViewerWindow> window;
    TextView* view = nullptr;

    void SetUp() override
    {
        std::string name_text = temp_pattern("text_viewer_");
        dir = std::filesystem::path(::mkdtemp(name_text.data()));
    }
    void TearDown() override
    {
        window.reset();
        std::filesystem::remove_all(dir);
    }

    // Writes the bytes as save.dat and opens the viewer on it.
    void open(const std::string& bytes)
    {
        window.reset();
        const std::string path = (dir / "save.dat").string();
        std::ofstream(path, std::ios::binary) << bytes;
        window = open_viewer_window(path);
        ASSERT_TRUE(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        view = window->view();
        activate();
    }
    void activate()
    {
        window->activateWindow();
        ASSERT_TRUE(becomes_active(window.get()));
        view->setFocus();
    }
};

// Rows "<word> <i> " padded with '-' to width, CR LF after each.
inline std::string numbered_rows(const std::string& word, int rows, int width)
{
    std::string text;
    for (int i = 1; i <= rows; ++i) {
        std::string row = word + " " + std::to_string(i) + " ";
        row.resize(std::size_t(width), '-');
        text += row + "\r\n";
    }
    return text;
}
