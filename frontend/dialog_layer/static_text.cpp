// How a static lays out and draws its text: whole lines, no ellipsis.
#include <QPainter>
#include <QStyle>

#include "frontend/dialog_layer/dialog_widgets.h"

namespace {

// A line's pieces, each ending after a blank or a "/" (the last one may not).
QStringList pieces_of(const QString& line)
{
    QStringList pieces;
    int start = 0;
    for (int i = 0; i < line.size(); ++i) {
        if (line[i] == QLatin1Char(' ') || line[i] == QLatin1Char('/')) {
            pieces.append(line.mid(start, i + 1 - start));
            start = i + 1;
        }
    }
    if (start < line.size())
        pieces.append(line.mid(start));
    return pieces;
}

int shown_width(const QFontMetrics& fm, const QString& line)
{
    QString shown = line;
    while (shown.endsWith(QLatin1Char(' ')))
        shown.chop(1);
    return fm.horizontalAdvance(shown);
}

// Fills the width line by line, breaking only between pieces.
void break_line(const QFontMetrics& fm, const QString& line, int width, StaticText::Layout& out)
{
    QString current;
    for (const QString& piece : pieces_of(line)) {
        if (!current.isEmpty() && shown_width(fm, current + piece) > width) {
            out.broken_in_a_word |= !current.endsWith(QLatin1Char(' '));
            out.lines.append(current);
            current.clear();
        }
        current += piece;
    }
    out.lines.append(current);
}

}  // namespace

StaticText::StaticText(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

int StaticText::room_lines() const
{
    return qMax(1, contentsRect().height() / fontMetrics().height());
}

StaticText::Layout StaticText::layout_at(int width) const
{
    const QFontMetrics fm = fontMetrics();
    const QStringList own = text().split(QLatin1Char('\n'));
    const bool may_break = room_lines() > own.size();
    Layout out;
    for (const QString& line : own) {
        if (may_break)
            break_line(fm, line, width, out);
        else
            out.lines.append(line);
    }
    for (QString& line : out.lines) {
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        out.whole &= fm.horizontalAdvance(line) <= width;
    }
    out.whole &= out.lines.size() <= room_lines();
    return out;
}

void StaticText::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);  // the frame only: the text is drawn here
    QPainter painter(this);
    const QRect area = contentsRect();
    const int line_height = fontMetrics().height();
    const Qt::Alignment h = alignment() & Qt::AlignHorizontal_Mask;
    int top = area.top();
    for (const QString& line : layout_at(area.width()).lines) {
        // The first line always shows; a further one only if the box holds all of it.
        if (top > area.top() && top + line_height > area.bottom() + 1)
            break;
        const QRect box(area.left(), top, area.width(), line_height);
        style()->drawItemText(&painter, box, int(h | Qt::AlignTop | Qt::TextSingleLine), palette(),
                              isEnabled(), line, foregroundRole());
        top += line_height;
    }
}
