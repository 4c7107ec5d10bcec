// Where message boxes open under a real window manager: Xvfb and openbox on
// a display of the test's own, another client grabbing the screen all the
// while, and the boxes shown one after another by a child run of this same
// test on that display. Each box's frame is read from X itself (its place
// on the root window and the frame extents the window manager set), not
// from Qt's own idea of it, which is what goes wrong when the window manager
// frames a box later than Qt placed it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/gui/platform_calls.h"
#include "tests/platform/gui_driver.h"

namespace {

// The parts the child runs play, chosen by this variable.
constexpr const char* role_variable = "MESSAGE_BOX_PLACEMENT_ROLE";
constexpr int showings_per_case = 6;

// ---- Reading X ----

xcb_connection_t* x_connection()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// An xcb reply, freed when it goes.
template <typename Reply>
std::unique_ptr<Reply, decltype(&std::free)> reply(Reply* r)
{
    return {r, &std::free};
}

xcb_atom_t atom(const char* name)
{
    xcb_connection_t* c = x_connection();
    const auto found = reply(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr));
    return found ? found->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The window's frame on the root window as X has it: its place there and
// the frame extents (left, right, top, bottom) the window manager set;
// empty while the window manager has not framed it.
QRect frame_on_x(const QWidget& widget)
{
    xcb_connection_t* c = x_connection();
    const auto window = xcb_window_t(widget.winId());
    const auto geometry = reply(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    if (!geometry)
        return {};
    const auto origin = reply(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, geometry->root, 0, 0), nullptr));
    const auto extents = reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4), nullptr));
    if (!origin || !extents || extents->format != 32 || xcb_get_property_value_length(extents.get()) < 16)
        return {};
    uint32_t e[4];
    std::memcpy(e, xcb_get_property_value(extents.get()), sizeof e);
    return QRect(origin->dst_x - int(e[0]), origin->dst_y - int(e[2]), geometry->width + int(e[0] + e[1]),
                 geometry->height + int(e[2] + e[3]));
}

// Waits until the window manager has framed the window.
QRect framed(const QWidget& widget, int wait_ms = 5000)
{
    QRect frame;
    for (int waited = 0; waited < wait_ms && (frame = frame_on_x(widget)).isEmpty(); waited += 10)
        QTest::qWait(10);
    return frame;
}

// Waits until the window manager frames new windows: one mapped while it
// is still starting may stay unframed.
bool window_manager_ready()
{
    for (int tries = 0; tries < 20; ++tries) {
        QWidget probe;
        probe.resize(50, 50);
        probe.show();
        if (!framed(probe, 250).isEmpty())
            return true;
    }
    return false;
}

// ---- The child that shows the boxes ----

struct PlacementCase {
    const char* name;
    bool owned;
    MessageBoxButtons buttons;
    QMessageBox::StandardButton answer;
    QRect owner;  // on the screen's available area, relative to its top left
};

// The main window is the owner, placed as the case says; without an owner
// the box belongs on the middle of the main window's screen.
const PlacementCase placement_cases[] = {
    {"no owner", false, MessageBoxButtons::retry_cancel, QMessageBox::Retry, {60, 40, 500, 360}},
    {"no owner, Yes/No", false, MessageBoxButtons::yes_no, QMessageBox::Yes, {300, 500, 600, 300}},
    {"owned", true, MessageBoxButtons::ok, QMessageBox::Ok, {80, 60, 700, 500}},
    {"owned, owner in the top left corner", true, MessageBoxButtons::ok, QMessageBox::Ok, {0, 0, 160, 90}},
    {"owned, owner at the bottom right", true, MessageBoxButtons::ok, QMessageBox::Ok, {1120, 900, 120, 60}},
};

// Where the box's frame should stand: centred on the target, moved into
// the area where it would leave it.
QRect wanted_frame(QSize size, const QRect& target, const QRect& area)
{
    QRect wanted(QPoint(), size);
    wanted.moveCenter(target.center());
    wanted.moveLeft(std::max(area.left(), std::min(wanted.left(), area.right() + 1 - size.width())));
    wanted.moveTop(std::max(area.top(), std::min(wanted.top(), area.bottom() + 1 - size.height())));
    return wanted;
}

void show_boxes()
{
    ASSERT_NE(x_connection(), nullptr) << "the child runs on X";
    ASSERT_TRUE(window_manager_ready()) << "openbox did not start";
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (const PlacementCase& c : placement_cases) {
        QWidget main;
        main.setWindowTitle("Main");
        main.setGeometry(c.owner.translated(area.topLeft()));
        main.show();
        ASSERT_FALSE(framed(main).isEmpty()) << "no window manager framed the main window";
        for (int showing = 1; showing <= showings_per_case; ++showing) {
            SCOPED_TRACE(testing::Message() << c.name << ", showing " << showing);
            int ticks_framed = 0;
            QRect frame;
            GuiDriver driver({[&] {
                QMessageBox* box = visible_window<QMessageBox>("Verify Message");
                if (!box || !box->windowHandle() || !box->windowHandle()->isExposed())
                    return false;
                // Measured once it has stood still a moment, so that a late
                // move of the box is seen.
                const QRect now = frame_on_x(*box);
                if (now.isEmpty() || now != frame) {
                    frame = now;
                    ticks_framed = 0;
                    return false;
                }
                if (++ticks_framed < 10)
                    return false;
                const QRect wanted = wanted_frame(frame.size(), c.owned ? frame_on_x(main) : area, area);
                std::printf("%s %d: frame %d,%d %dx%d, wanted %d,%d\n", c.name, showing, frame.x(), frame.y(),
                            frame.width(), frame.height(), wanted.x(), wanted.y());
                EXPECT_TRUE(area.contains(frame)) << "the box is whole on the screen, its title bar too";
                EXPECT_LE(std::abs(frame.x() - wanted.x()), 2) << "left " << frame.x() << ", wanted " << wanted.x();
                EXPECT_LE(std::abs(frame.y() - wanted.y()), 2) << "top " << frame.y() << ", wanted " << wanted.y();
                box->button(c.answer)->click();
                return true;
            }});
            message_box(c.owned ? &main : nullptr, "Missing files(s):\rel.unf\rnei.unf", "Verify Message",
                        c.buttons, MessageBoxIcon::error);
            ASSERT_TRUE(driver.finished());
        }
    }
}

// ---- The child that keeps the X server busy ----

void grab_the_screen()
{
    for (int grabs = 0; grabs < 2000; ++grabs)  // ended by the test long before
        QGuiApplication::primaryScreen()->grabWindow(0);
}

// ---- The test itself ----

struct Started {
    QProcess process;
    ~Started()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(3000))
                process.kill();
            process.waitForFinished(3000);
        }
    }
};

QProcessEnvironment on_display(const QString& display, const QString& role)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", display);
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert(role_variable, role);
    // Under AddressSanitizer: the X libraries' own leaks, and their strndup
    // of keymap names that end without a zero (legal, but strict string
    // checks report it), are no concern of this test.
    environment.insert("ASAN_OPTIONS",
                       environment.value("ASAN_OPTIONS") + ":detect_leaks=0:strict_string_checks=0");
    return environment;
}

}  // namespace

TEST(MessageBoxUnderAWindowManager, OpensCentredAndWholeEveryTime)
{
    const QByteArray role = qgetenv(role_variable);
    if (role == "boxes")
        return show_boxes();
    if (role == "grab")
        return grab_the_screen();

    if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("openbox").isEmpty())
        GTEST_SKIP() << "needs Xvfb and openbox (scripts/install-deps.sh installs them)";
    Started server;
    server.process.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    QByteArray number;
    while (!number.contains('\n') && server.process.waitForReadyRead(10000))
        number += server.process.readAllStandardOutput();
    ASSERT_TRUE(number.contains('\n')) << "Xvfb gave no display: " << server.process.readAllStandardError().toStdString();
    const QString display = ":" + QString::fromLatin1(number.trimmed());

    Started window_manager;
    window_manager.process.setProcessChannelMode(QProcess::MergedChannels);
    window_manager.process.setProcessEnvironment(on_display(display, ""));
    window_manager.process.start("openbox", {"--sm-disable"});
    Started grabber;
    grabber.process.setProcessEnvironment(on_display(display, "grab"));
    grabber.process.start(QCoreApplication::applicationFilePath(),
                          {"--gtest_filter=MessageBoxUnderAWindowManager.OpensCentredAndWholeEveryTime"});

    QProcess boxes;
    boxes.setProcessChannelMode(QProcess::MergedChannels);
    boxes.setProcessEnvironment(on_display(display, "boxes"));
    boxes.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=MessageBoxUnderAWindowManager.OpensCentredAndWholeEveryTime"});
    const bool ended = boxes.waitForFinished(60000);
    const std::string output = boxes.readAll().toStdString() + "\nopenbox on " + display.toStdString() + ": " +
                               window_manager.process.readAll().toStdString();
    if (!ended)
        boxes.kill();
    ASSERT_TRUE(ended) << output;
    EXPECT_EQ(boxes.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(boxes.exitCode(), 0) << output;
}
