// GoogleTest's main with a QApplication around it, for every test that
// shows widgets. Headless unless told otherwise: test discovery at build time
// has no display, and a test's windows should not take a developer's focus.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
