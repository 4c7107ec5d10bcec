// text_viewer <file>: shows one text file read-only.
#include <QApplication>

#include "frontend/viewer/viewer_window.h"
#include "platform/gui/platform_calls.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc != 2) {
        message_box(nullptr, "Usage: text_viewer <file>\nThe viewer shows the one file named on its command line.",
                    viewer_caption, MessageBoxButtons::ok, MessageBoxIcon::error);
        return 2;
    }
    auto window = open_viewer_window(argv[1]);
    if (!window)
        return 1;
    return application.exec();
}
