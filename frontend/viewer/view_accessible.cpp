#include "frontend/viewer/view_accessible.h"

#include <QAccessibleWidget>
#include <QScrollBar>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cstdint>

#include "frontend/viewer/text_offsets.h"
#include "frontend/viewer/text_view.h"

namespace {

// A word is looked for this many columns either side of the caret first,
// and trusted only this far from the edges of the part looked in.
constexpr int64_t word_reach = 4096;
constexpr int64_t edge_context = 64;

struct WordSpan {
    int64_t from = 0, to = 0;
};

// The word around a column of a text, as the boundaries of words fall.
WordSpan word_in(const QString& text, int64_t column)
{
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
    words.setPosition(int(std::min<int64_t>(column, text.size())));
    const int from = words.isAtBoundary() && words.position() < text.size() ? words.position()
                                                                            : words.toPreviousBoundary();
    words.setPosition(std::max(from, 0));
    const int to = words.toNextBoundary();
    return {std::max(from, 0), to < 0 ? text.size() : to};
}

class ViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ViewAccessible(TextView* view)
        : QAccessibleWidget(view, QAccessible::EditableText), offsets_(view->document())
    {
    }

    TextView* view() const { return static_cast<TextView*>(widget()); }
    int offset_of(TextPosition p) const { return clamped_int(offsets_.offset(p)); }
    TextPosition position_of(int offset) const { return offsets_.position(offset); }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        s.selectableText = true;
        s.focusable = true;
        return s;
    }
    QString text(QAccessible::Text t) const override
    {
        // The whole text is never one value: readers take it by ranges.
        return t == QAccessible::Value ? QString() : QAccessibleWidget::text(t);
    }

    void selection(int index, int* start, int* end) const override
    {
        *start = *end = 0;
        if (index == 0 && selectionCount() == 1) {
            *start = offset_of(view()->selection_start());
            *end = offset_of(view()->selection_end());
        }
    }
    int selectionCount() const override { return view()->caret() != view()->anchor() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override { view()->set_caret(view()->caret(), false); }
    void setSelection(int, int start, int end) override { view()->select(position_of(start), position_of(end)); }
    int cursorPosition() const override { return offset_of(view()->caret()); }
    void setCursorPosition(int position) override { view()->set_caret(position_of(position), false); }
    QString text(int start, int end) const override
    {
        // A NUL would end the text where the bus carries it as a C string;
        // it shows as a blank, and is read as one.
        TextPosition from = position_of(start), to = position_of(end);
        if (to < from)
            std::swap(from, to);
        return shown_range(from, to).replace(QChar(0), QChar(u' '));
    }
    int characterCount() const override { return clamped_int(offsets_.count()); }
    QRect characterRect(int offset) const override
    {
        const QRect cell = view()->cell_rect(position_of(offset));
        return QRect(view()->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        return offset_of(view()->position_at(view()->viewport()->mapFromGlobal(point)));
    }
    void scrollToSubstring(int start, int end) override
    {
        view()->show_position(position_of(end));
        view()->show_position(position_of(start));
    }
    QString attributes(int offset, int* start, int* end) const override
    {
        *start = offset;
        *end = offset + 1;
        return {};
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override
    {
        unit_at(offset, type, start, end);
        return text(*start, *end);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override
    {
        unit_at(offset, type, start, end);
        if (*start == 0) {
            *end = 0;
            return {};
        }
        unit_at(*start - 1, type, start, end);
        return text(*start, *end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override
    {
        unit_at(offset, type, start, end);
        if (at_text_end(*end)) {
            *start = *end;
            return {};
        }
        unit_at(*end, type, start, end);
        return text(*start, *end);
    }

private:
    bool at_text_end(int offset) const
    {
        const TextPosition p = position_of(offset);
        return p.line + 1 >= view()->document().line_count && offset >= offset_of({p.line, INT64_MAX});
    }

    // A character, a word within its line, or else the line with its LF:
    // never more than one line. Only a word needs some of the line's text.
    void unit_at(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const
    {
        const TextDocument& doc = view()->document();
        const TextPosition p = position_of(offset);
        const int line_start = offset_of({p.line, 0});
        const int64_t length = offsets_.line_units(p.line);
        const int line_end = clamped_int(line_start + length + (p.line + 1 < doc.line_count ? 1 : 0));
        if (type == QAccessible::CharBoundary) {
            // A character beyond the first plane takes two units: it is
            // read whole, from either.
            *start = offset_of(p);
            *end = std::min(*start + 1, line_end);
            const qsizetype units = text(*start, *end).size();
            if (units == 0 && *end > *start)
                ++*end;
            else if (units == 2)
                --*start;
        } else if (type == QAccessible::WordBoundary && length > 0) {
            word_at(p, length, line_start, start, end);
        } else {
            *start = line_start;
            *end = line_end;
        }
    }

    // Part of one line, from one column to another.
    QString line_part(TextPosition from, TextPosition to) const
    {
        const LineSpan span = line_span(view()->document(), from.line);
        return shown_bytes(view()->document(), span, offsets_.byte_of(from), offsets_.byte_of(to));
    }

    // The text between two positions in order: the lines at its ends only
    // in part, so a character at a long line's end costs no walk over it.
    QString shown_range(TextPosition from, TextPosition to) const
    {
        if (from.line == to.line)
            return line_part(from, to);
        QString text = line_part(from, {from.line, INT64_MAX}) + QLatin1Char('\n');
        if (to.line > from.line + 1)
            text += range_text(view()->document(), {from.line + 1, 0}, {to.line - 1, INT64_MAX}) + QLatin1Char('\n');
        return text + line_part({to.line, 0}, to);
    }

    // The word at a position, found in a part of its line around it that
    // widens while the word reaches the part's edge: a long line is not
    // decoded whole for a word.
    void word_at(TextPosition p, int64_t length, int line_start, int* start, int* end) const
    {
        const TextDocument& doc = view()->document();
        const LineSpan span = line_span(doc, p.line);
        for (int64_t reach = word_reach;; reach *= 4) {
            const bool whole = p.column <= reach && length - p.column <= reach;
            const int64_t from_byte = whole ? span.begin : offsets_.byte_of({p.line, p.column - reach});
            const int64_t to_byte = whole ? span.end : offsets_.byte_of({p.line, p.column + reach});
            const int64_t first = offsets_.column_of(span, from_byte);
            const QString part = shown_bytes(doc, span, from_byte, to_byte);
            const WordSpan word = word_in(part, p.column - first);
            const bool open_start = first > 0 && word.from < edge_context;
            const bool open_end = first + part.size() < length && word.to > part.size() - edge_context;
            if (whole || (!open_start && !open_end)) {
                *start = clamped_int(line_start + first + word.from);
                *end = clamped_int(line_start + first + word.to);
                return;
            }
        }
    }

    mutable TextOffsets offsets_;
};

QAccessibleInterface* view_interface(const QString&, QObject* object)
{
    if (auto* view = dynamic_cast<TextView*>(object))
        return new ViewAccessible(view);
    return nullptr;
}

}  // namespace

void install_view_accessibility()
{
    static const bool installed = (QAccessible::installFactory(view_interface), true);
    (void)installed;
}

void notify_caret_moved(TextView& view, bool selection_changed)
{
    if (!QAccessible::isActive())
        return;
    auto* a = dynamic_cast<ViewAccessible*>(QAccessible::queryAccessibleInterface(&view));
    if (!a)
        return;
    const int caret = a->offset_of(view.caret());
    QAccessibleTextCursorEvent moved(&view, caret);
    QAccessible::updateAccessibility(&moved);
    if (selection_changed) {
        QAccessibleTextSelectionEvent selected(&view, a->offset_of(view.selection_start()),
                                               a->offset_of(view.selection_end()));
        selected.setCursorPosition(caret);
        QAccessible::updateAccessibility(&selected);
    }
}
