#include "frontend/viewer/viewer_window.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStringDecoder>
#include <QStringView>

#include <algorithm>

#include "platform/gui/line_breaks.h"
#include "platform/gui/platform_calls.h"

namespace {

// The report is plain text; a file that is not valid UTF-8 is shown byte
// for byte as Latin-1 rather than with replacement marks.
QString decode(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError())
        return QString::fromLatin1(bytes);
    return text;
}

// Every character the report uses takes the same width, so its columns line
// up. Some fixed fonts do not call themselves fixed-pitch (wide symbols), so
// the widths themselves decide.
bool columns_line_up(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(QLatin1Char(' '));
    for (QChar c : QStringLiteral("iW0.-E"))
        if (metrics.horizontalAdvance(c) != width)
            return false;
    return true;
}

// The desktop's fixed font, else a monospaced family found by the matcher.
QFont monospaced_font()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (columns_line_up(font))
        return font;
    font.setFamily(QStringLiteral("monospace"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    return font;
}

// Room the window manager's frame takes around the window, which is not
// known before the window is shown.
constexpr int frame_allowance_width = 32;
constexpr int frame_allowance_height = 64;

// The width of the widest line and the number of lines, in pixels.
QSize text_extent(const QString& text, const QFontMetrics& metrics)
{
    int widest = 0;
    int lines = 0;
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        widest = std::max(widest, metrics.horizontalAdvance(line.toString()));
        ++lines;
    }
    return QSize(widest, lines * metrics.lineSpacing());
}

// Wide enough for the longest line and tall enough for every line, as far
// as the screen's available area allows.
void size_for_text(QPlainTextEdit& window, const QString& text)
{
    const QFontMetrics metrics(window.font());
    const QSize extent = text_extent(text, metrics);
    const int margins = 2 * int(window.document()->documentMargin()) + 2 * window.frameWidth();
    const int scroll_bar = window.verticalScrollBar()->sizeHint().width();
    // The caret at the end of the longest line needs its own pixels.
    const int width = extent.width() + margins + scroll_bar + window.cursorWidth() + 4;
    // One line spare: the view scrolls by whole lines and would otherwise
    // keep the last one just out of reach.
    int height = extent.height() + metrics.lineSpacing() + margins;
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    QSize available(width, height);
    if (screen)
        available = screen->availableGeometry().size() - QSize(frame_allowance_width, frame_allowance_height);
    if (width > available.width())
        height += window.horizontalScrollBar()->sizeHint().height();
    const int fewest_lines = 5 * metrics.lineSpacing() + margins;
    window.resize(std::min(width, available.width()),
                  std::min(std::max(height, fewest_lines), available.height()));
}

}  // namespace

bool read_viewer_text(const std::string& path, QString& text, std::string& reason)
{
    QFile file(QFile::decodeName(path.c_str()));
    if (QFileInfo(file.fileName()).isDir()) {
        reason = "it is a directory";
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString().toStdString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        reason = file.errorString().toStdString();
        return false;
    }
    text = unify_line_breaks(decode(bytes));
    return true;
}

std::unique_ptr<QPlainTextEdit> make_viewer_window(const std::string& path, const QString& text)
{
    auto window = std::make_unique<QPlainTextEdit>();
    window->setWindowTitle(QFileInfo(QFile::decodeName(path.c_str())).fileName());
    window->setReadOnly(true);
    // A caret that the usual keys move (arrows, pages, Home and End, with
    // Ctrl to the ends of the file) and that selects for Ctrl+C.
    window->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    window->setLineWrapMode(QPlainTextEdit::NoWrap);
    window->setFont(monospaced_font());
    window->setPlainText(text);
    size_for_text(*window, text);
    return window;
}

std::unique_ptr<QPlainTextEdit> open_viewer_window(const std::string& path)
{
    QString text;
    std::string reason;
    if (!read_viewer_text(path, text, reason)) {
        message_box(nullptr, "Cannot open the file " + path + ":\n" + reason, viewer_caption,
                    MessageBoxButtons::ok, MessageBoxIcon::error);
        return nullptr;
    }
    auto window = make_viewer_window(path, text);
    window->show();
    return window;
}
