#include "frontend/viewer/viewer_window.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QStringDecoder>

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
    window->setLineWrapMode(QPlainTextEdit::NoWrap);
    window->setFont(monospaced_font());
    window->setPlainText(text);
    const QFontMetrics metrics(window->font());
    window->resize(metrics.horizontalAdvance(QLatin1Char('0')) * 100, metrics.lineSpacing() * 40);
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
