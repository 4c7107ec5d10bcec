// text_viewer [--] <file>: shows one text file read-only.
#include <QApplication>

#include <string>

#include "frontend/viewer/viewer_window.h"
#include "platform/gui/platform_calls.h"

int main(int argc, char** argv)
{
    // The file is named before Qt sees the arguments, and Qt sees none of
    // them: a file named like one of its options (-reverse) is the file.
    std::string path;
    const bool named = file_argument(argc, argv, path);
    int qt_argc = 1;
    QApplication application(qt_argc, argv);
    if (!named) {
        message_box(nullptr, "Usage: text_viewer <file>\nThe viewer shows the one file named on its command line.",
                    viewer_caption, MessageBoxButtons::ok, MessageBoxIcon::error);
        return 2;
    }
    auto window = open_viewer_window(path);
    if (!window)
        return 1;
    return application.exec();
}
