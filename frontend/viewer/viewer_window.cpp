#include "frontend/viewer/viewer_window.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <new>

#include "frontend/viewer/view_find.h"
#include "frontend/viewer/viewer_menus.h"
#include "platform/gui/platform_calls.h"

namespace {

// Room the window manager's frame takes around the window, which is not
// known before the window is shown.
constexpr int frame_allowance_width = 32;
constexpr int frame_allowance_height = 64;

// Notepad's usual first window shows about this many columns and lines, so
// that a short file, or none at all, still opens in a window to read in.
constexpr int64_t first_columns = 80;
constexpr int64_t first_lines = 25;

// The pixels of the view's text, grown to the first window's columns and
// lines where the file has fewer, in the view's own cells: the digit's
// advance and the line spacing.
QSize text_area(const TextView& view)
{
    QSize text = view.text_size();
    const TextDocument& doc = view.document();
    const QFontMetricsF metrics(view.font());
    const qreal advance = metrics.horizontalAdvance(QLatin1Char('0'));
    if (doc.longest_line < first_columns)
        text.rwidth() += int(std::ceil(qreal(first_columns) * advance) - std::ceil(qreal(doc.longest_line) * advance));
    if (doc.line_count < first_lines)
        text.rheight() += int(first_lines - doc.line_count) * int(std::ceil(metrics.lineSpacing()));
    return text;
}

// Wide enough for the longest line and tall enough for every line (and for
// the first window's columns and lines at least), with the menu bar above,
// as far as the screen's available area allows. The longest line's length
// comes from the index, so no line is measured.
void size_for_text(ViewerWindow& viewer)
{
    TextView& view = *viewer.view();
    // In int64: a text of INT_MAX pixels with frames added would wrap round.
    const QSize text = text_area(view);
    const int64_t frames = 2 * view.frameWidth();
    const int64_t scroll_bar = view.verticalScrollBar()->sizeHint().width();
    const int64_t width = int64_t(text.width()) + frames + scroll_bar + 4;
    int64_t height = int64_t(text.height()) + frames;
    const QScreen* screen = view.screen() ? view.screen() : QGuiApplication::primaryScreen();
    QSize available(clamped_int(width), clamped_int(height));
    if (screen)
        available = screen->availableGeometry().size() - QSize(frame_allowance_width, frame_allowance_height);
    if (width > available.width())
        height += view.horizontalScrollBar()->sizeHint().height();
    const int shown_width = int(std::min<int64_t>(width, available.width()));
    QMenuBar* bar = viewer.menuBar();
    if (!bar->isNativeMenuBar())
        height += bar->heightForWidth(shown_width);
    viewer.resize(shown_width, int(std::min<int64_t>(height, available.height())));
}

}  // namespace

ViewerWindow::ViewerWindow(std::shared_ptr<const TextDocument> doc)
    : view_(new TextView(std::move(doc)))
{
    setCentralWidget(view_);
    setFocusProxy(view_);
    view_->setFocus();
}

void ViewerWindow::closeEvent(QCloseEvent* event)
{
    if (FindBox* box = find_box_of(*view_))
        box->close();
    QMainWindow::closeEvent(event);
}

std::unique_ptr<ViewerWindow> make_viewer_window(const std::string& path, std::shared_ptr<const TextDocument> doc)
{
    auto window = std::make_unique<ViewerWindow>(std::move(doc));
    const QString name = QFileInfo(QFile::decodeName(path.c_str())).fileName();
    // As Notepad titles its window: the file's name, then the program's. A
    // "[*]" in the name is Qt's mark for unsaved changes unless doubled.
    QString shown = name;
    shown.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
    window->setWindowTitle(shown + QStringLiteral(" - ") + QString::fromLatin1(viewer_caption));
    window->view()->setAccessibleName(name);
    install_menus(*window);
    size_for_text(*window);
    return window;
}

bool file_argument(int argc, char** argv, std::string& path)
{
    const int first = argc > 1 && std::string(argv[1]) == "--" ? 2 : 1;
    if (argc != first + 1)
        return false;
    path = argv[first];
    return true;
}

std::unique_ptr<ViewerWindow> open_viewer_window(const std::string& path)
{
    std::string reason;
    try {
        auto doc = std::make_shared<TextDocument>();
        if (load_text_document(path, *doc, reason)) {
            auto window = make_viewer_window(path, std::move(doc));
            window->show();
            return window;
        }
    } catch (const std::bad_alloc&) {
        // What was made for the file is gone again, so the message has room.
        reason = "not enough memory to show it";
    }
    message_box(nullptr, "Cannot open the file " + path + ":\n" + reason, viewer_caption, MessageBoxButtons::ok,
                MessageBoxIcon::error);
    return nullptr;
}
