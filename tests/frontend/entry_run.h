// Test helper: runs win_main in a start directory of its own, with a step
// that runs inside the message loop once the main dialog is shown.
#pragma once

#include <unistd.h>

#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "frontend/startup.h"
#include "platform/files.h"
#include "tests/support/temp_pattern.h"

// Tests built without the button images start without them.
#ifndef BUTTON_IMAGE_DIR
#define BUTTON_IMAGE_DIR ""
#endif

class StartDirectory {
public:
    // With images, the start directory holds uir/ with the three button images.
    explicit StartDirectory(bool images)
    {
        std::string pattern_text = temp_pattern("entry-start-");
        char* pattern = pattern_text.data();
        path_ = mkdtemp(pattern);
        if (images) {
            std::filesystem::create_directory(path_ + "/uir");
            for (const char* name : {"Select3.bmp", "Save.ico", "Notepad.ico"})
                std::filesystem::copy_file(std::string(BUTTON_IMAGE_DIR) + "/" + name,
                                           path_ + "/uir/" + name);
        }
        previous_ = current_directory();
        change_directory(path_);
    }
    ~StartDirectory()
    {
        change_directory(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::string previous_;
};

// Runs win_main; step runs inside its loop and must end the main dialog.
// Should it not, the loop is ended after 30 s and the test fails.
inline int run_win_main(const std::function<void()>& step)
{
    bool stepped = false;
    QTimer::singleShot(0, [&] {
        stepped = true;
        step();
    });
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [] {
        ADD_FAILURE() << "the message loop did not end";
        QCoreApplication::exit(99);
    });
    safety.start(30000);
    const int code = win_main(1);
    EXPECT_TRUE(stepped) << "the message loop never ran";
    return code;
}
