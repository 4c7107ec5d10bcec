// How a static lays out and draws its text: whole lines, no ellipsis; a
// path that its lines cannot hold shows its start and its end.
#include <QPainter>
#include <QStyle>

#include "frontend/dialog_layer/dialog_widgets.h"

namespace {

const QString ellipsis = QStringLiteral("\u2026");

// A line's pieces, each ending after a blank (when `at_blanks`) or a "/"
// (the last one may not).
QStringList pieces_of(const QString& line, bool at_blanks)
{
    QStringList pieces;
    int start = 0;
    for (int i = 0; i < line.size(); ++i) {
        if ((at_blanks && line[i] == QLatin1Char(' ')) || line[i] == QLatin1Char('/')) {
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

bool fits(const QFontMetrics& fm, const QStringList& lines, int width, int room)
{
    if (lines.size() > room)
        return false;
    for (const QString& line : lines)
        if (shown_width(fm, line) > width)
            return false;
    return true;
}

// Fills the width line by line, breaking only between pieces.
void break_line(const QFontMetrics& fm, const QString& line, int width, StaticText::Layout& out)
{
    QString current;
    for (const QString& piece : pieces_of(line, true)) {
        if (!current.isEmpty() && shown_width(fm, current + piece) > width) {
            out.broken_in_a_word |= !current.endsWith(QLatin1Char(' '));
            out.lines.append(current);
            current.clear();
        }
        current += piece;
    }
    out.lines.append(current);
}

// How many of the text's first characters one line of `width` holds.
int characters_that_fit(const QFontMetrics& fm, const QString& text, int width)
{
    int n = 0;
    while (n < text.size() && fm.horizontalAdvance(text.left(n + 1)) <= width)
        ++n;
    return n;
}

// Path pieces (each ending after a "/") on lines of `width`, broken between
// pieces. A piece that fits a line starts a new one rather than be broken;
// one that no line holds fills the line it is on and goes on in the next.
QStringList flowed(const QFontMetrics& fm, const QStringList& pieces, int width)
{
    QStringList lines{QString()};
    for (QString piece : pieces) {
        if (!lines.last().isEmpty() && fm.horizontalAdvance(lines.last() + piece) > width &&
            fm.horizontalAdvance(piece) <= width)
            lines.append(QString());
        while (fm.horizontalAdvance(lines.last() + piece) > width) {
            const int n = characters_that_fit(fm, piece, width - fm.horizontalAdvance(lines.last()));
            if (n == 0 && !lines.last().isEmpty()) {
                lines.append(QString());
                continue;
            }
            lines.last() += piece.left(qMax(1, n));
            piece.remove(0, qMax(1, n));
            lines.append(QString());
        }
        lines.last() += piece;
    }
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The last resort, where not even the last two folders fit: the lines above
// take the text's start, the last line "…" and as much of its end as it holds.
QStringList start_and_end_characters(const QFontMetrics& fm, const QString& text, int width, int room)
{
    QStringList lines;
    int at = 0;
    for (int l = 0; l < room - 1; ++l) {
        const int n = characters_that_fit(fm, text.mid(at), width);
        lines.append(text.mid(at, n));
        at += n;
    }
    const QString rest = text.mid(at);
    int n = rest.size();
    while (n > 0 && fm.horizontalAdvance(ellipsis + rest.right(n)) > width)
        --n;
    lines.append(ellipsis + rest.right(n));
    return lines;
}

// The pieces before `first` (the start), "…/" for what is left out, and the
// pieces from `first` on (the end), on lines of `width`.
QStringList with_ellipsis(const QFontMetrics& fm, const QStringList& pieces, int start, int first,
                          int width)
{
    QStringList shown = pieces.mid(0, start);
    QStringList end = pieces.mid(first);
    end.front().prepend(ellipsis + QLatin1Char('/'));
    return flowed(fm, shown + end, width);
}

// The most pieces of the start, fewer than `first`, that leave the lines
// shown within `room`.
int longest_start(const QFontMetrics& fm, const QStringList& pieces, int first, int width, int room,
                  bool own_lines)
{
    int start = 0;
    for (int count = 1; count < first; ++count) {
        const QStringList lines = own_lines ? flowed(fm, pieces.mid(0, count), width)
                                            : with_ellipsis(fm, pieces, count, first, width);
        if (!fits(fm, lines, width, room))
            break;
        start = count;
    }
    return start;
}

// A path its lines cannot hold. The end shows at least the last folder and
// its parent. Where they take fewer lines than the box has, the start fills
// the lines above them and the end takes as many folders more as its lines
// hold, "…/" beginning its first line; where they fill the box, the start
// shares its first line.
QStringList start_and_end(const QFontMetrics& fm, const QStringList& pieces, int width, int room)
{
    const int n = pieces.size();
    int first = n - 2;
    const int end_lines = n < 3 ? room + 1 : int(with_ellipsis(fm, pieces, 0, first, width).size());
    if (end_lines > room)
        return start_and_end_characters(fm, pieces.join(QString()), width, room);
    if (end_lines == room) {
        const int start = longest_start(fm, pieces, first, width, room, false);
        return with_ellipsis(fm, pieces, start, first, width);
    }
    const int start = longest_start(fm, pieces, first, width, room - end_lines, true);
    while (first - 1 > start &&
           with_ellipsis(fm, pieces, 0, first - 1, width).size() == end_lines)
        --first;
    const QStringList start_lines = start > 0 ? flowed(fm, pieces.mid(0, start), width) : QStringList();
    return start_lines + with_ellipsis(fm, pieces, 0, first, width);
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

StaticText::Layout StaticText::path_layout_at(int width) const
{
    const QFontMetrics fm = fontMetrics();
    const QStringList pieces = pieces_of(text(), false);
    Layout out;
    out.lines = flowed(fm, pieces, width);
    out.broken_in_a_word = out.lines.size() > 1;
    if (out.lines.size() <= room_lines())
        return out;
    out.lines = start_and_end(fm, pieces, width, room_lines());
    out.whole = false;
    return out;
}

StaticText::Layout StaticText::layout_at(int width) const
{
    if (shows_path && !text().contains(QLatin1Char('\n')))
        return path_layout_at(width);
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
