// An image button: its image, or without one its caption on the lines it needs.
#include <QStyleOptionButton>
#include <QStylePainter>

#include "frontend/dialog_layer/dialog_widgets.h"

namespace {

// Only spaces are removed; other whitespace stays.
QString without_trailing_blanks(QString line)
{
    while (line.endsWith(QLatin1Char(' ')))
        line.chop(1);
    return line;
}

// One of the caption's own lines, broken after blanks where `width` ends.
void break_at_blanks(const QFontMetrics& fm, const QString& line, int width, QStringList& out)
{
    // Each word keeps its trailing blank. A line closes before a word that would make it wider
    // than `width`, measured without trailing blanks, but never while the line is still blank, so
    // an overlong word stands alone. Example: if "Save all" fits and "Save all files" does not,
    // the result is "Save all" then "files".
    QString current;
    int start = 0;
    while (start < line.size()) {
        int end = line.indexOf(QLatin1Char(' '), start);
        // The last word has no blank after it and runs to the end of the line.
        end = end < 0 ? int(line.size()) : end + 1;
        const QString word = line.mid(start, end - start);
        if (!current.trimmed().isEmpty() &&
            fm.horizontalAdvance(without_trailing_blanks(current + word)) > width) {
            out.append(without_trailing_blanks(current));
            current.clear();
        }
        current += word;
        start = end;
    }
    // Appended even when empty, so an empty caption line still yields one line.
    out.append(without_trailing_blanks(current));
}

}  // namespace

ImageButton::ImageButton(bool multiline, QWidget* parent) : QPushButton(parent), multiline_(multiline)
{
}

QStringList ImageButton::caption_lines(int width) const
{
    QStringList lines;
    // The caption's own LF breaks always start new lines; a button that is not multi-line keeps
    // just those.
    for (const QString& own : text().split(QLatin1Char('\n'))) {
        if (multiline_)
            break_at_blanks(fontMetrics(), own, width, lines);
        else
            lines.append(own);
    }
    return lines;
}

// Sizing empty contents, with text and icon cleared, leaves only the style's frame and margins.
QSize ImageButton::frame_extra() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = QIcon();
    return style()->sizeFromContents(QStyle::CT_PushButton, &option, QSize(0, 0), this);
}

void ImageButton::paintEvent(QPaintEvent* event)
{
    // A single-line caption without an image gets the stock painting.
    if (icon().isNull() && !multiline_) {
        QPushButton::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    if (icon().isNull()) {
        // The room for the caption is the width less the frame, so the lines are rebroken on every
        // resize.
        option.text = caption_lines(width() - frame_extra().width()).join(QLatin1Char('\n'));
    } else {
        option.text.clear();
        const QList<QSize> sizes = icon().availableSizes();
        if (!sizes.isEmpty())
            option.iconSize = sizes.first().boundedTo(size());  // the image's own size
    }
    painter.drawControl(QStyle::CE_PushButton, option);
}
