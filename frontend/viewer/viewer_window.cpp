#include "frontend/viewer/viewer_window.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>

#include "frontend/viewer/view_find.h"
#include "frontend/viewer/viewer_menus.h"
#include "platform/gui/platform_calls.h"

namespace {

// Room the window manager's frame takes around the window, which is not
// known before the window is shown.
constexpr int frame_allowance_width = 32;
constexpr int frame_allowance_height = 64;

// Wide enough for the longest line and tall enough for every line, as far
// as the screen's available area allows. The longest line's length comes
// from the index, so no line is measured.
void size_for_text(ViewerWindow& viewer)
{
    TextView& window = *viewer.view();
    const QSize text = window.text_size();
    const int frames = 2 * window.frameWidth();
    const int scroll_bar = window.verticalScrollBar()->sizeHint().width();
    const int width = text.width() + frames + scroll_bar + 4;
    int height = text.height() + frames;
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    QSize available(width, height);
    if (screen)
        available = screen->availableGeometry().size() - QSize(frame_allowance_width, frame_allowance_height);
    if (width > available.width())
        height += window.horizontalScrollBar()->sizeHint().height();
    const int fewest_lines = 5 * QFontMetrics(window.font()).lineSpacing() + frames;
    viewer.resize(std::min(width, available.width()), std::min(std::max(height, fewest_lines), available.height()));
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
    window->setWindowTitle(QFileInfo(QFile::decodeName(path.c_str())).fileName());
    install_menus(*window);
    size_for_text(*window);
    return window;
}

std::unique_ptr<ViewerWindow> open_viewer_window(const std::string& path)
{
    auto doc = std::make_shared<TextDocument>();
    std::string reason;
    if (!load_text_document(path, *doc, reason)) {
        message_box(nullptr, "Cannot open the file " + path + ":\n" + reason, viewer_caption,
                    MessageBoxButtons::ok, MessageBoxIcon::error);
        return nullptr;
    }
    auto window = make_viewer_window(path, std::move(doc));
    window->show();
    return window;
}
