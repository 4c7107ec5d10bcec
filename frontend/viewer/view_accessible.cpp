#include "frontend/viewer/view_accessible.h"

#include <QAccessibleWidget>
#include <QScrollBar>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <climits>
#include <vector>

#include "frontend/viewer/text_view.h"

namespace {

// Shown-text offsets of the positions, made on the first question: the
// offset of every indexed line start, and a walk from there.
class TextOffsets {
public:
    explicit TextOffsets(const TextDocument& doc) : doc_(doc) {}

    int64_t count()
    {
        build();
        return total_;
    }
    int64_t offset(TextPosition p)
    {
        build();
        const int64_t line = std::clamp<int64_t>(p.line, 0, doc_.line_count - 1);
        int64_t at = mark_offsets_[std::size_t(line / lines_per_mark)];
        for (int64_t l = line - line % lines_per_mark; l < line; ++l)
            at += line_length(doc_, l) + 1;
        return at + std::clamp<int64_t>(p.column, 0, line_length(doc_, line));
    }
    TextPosition position(int64_t offset)
    {
        build();
        offset = std::clamp<int64_t>(offset, 0, total_);
        const auto mark = std::upper_bound(mark_offsets_.begin(), mark_offsets_.end(), offset) - 1;
        int64_t line = (mark - mark_offsets_.begin()) * lines_per_mark;
        int64_t at = *mark;
        for (;; ++line) {
            const int64_t length = line_length(doc_, line);
            if (offset <= at + length || line + 1 >= doc_.line_count)
                return {line, std::min(offset - at, length)};
            at += length + 1;
        }
    }

private:
    void build()
    {
        if (!mark_offsets_.empty())
            return;
        int64_t at = 0;
        LineSpan span = line_span(doc_, 0);
        for (int64_t line = 0; line < doc_.line_count; ++line) {
            if (line % lines_per_mark == 0)
                mark_offsets_.push_back(at);
            at += span_length(doc_, span) + 1;
            span = line_from(doc_, span.next);
        }
        total_ = at - 1;  // no LF after the last line
    }

    const TextDocument& doc_;
    std::vector<int64_t> mark_offsets_;
    int64_t total_ = 0;
};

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
        return range_text(view()->document(), position_of(start), position_of(end));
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
        if (*end >= characterCount()) {
            *start = *end;
            return {};
        }
        unit_at(*end, type, start, end);
        return text(*start, *end);
    }

private:
    // A character, a word within its line, or else the line with its LF:
    // never more than one line.
    void unit_at(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const
    {
        const TextPosition p = position_of(offset);
        const int line_start = offset_of({p.line, 0});
        const QString line = line_text(view()->document(), p.line);
        if (type == QAccessible::CharBoundary) {
            *start = offset_of(p);
            *end = std::min(*start + 1, characterCount());
        } else if (type == QAccessible::WordBoundary && !line.isEmpty()) {
            QTextBoundaryFinder words(QTextBoundaryFinder::Word, line);
            words.setPosition(int(std::min<int64_t>(p.column, line.size())));
            const int from = words.isAtBoundary() && words.position() < line.size() ? words.position()
                                                                                    : words.toPreviousBoundary();
            words.setPosition(std::max(from, 0));
            const int to = words.toNextBoundary();
            *start = line_start + std::max(from, 0);
            *end = line_start + (to < 0 ? int(line.size()) : to);
        } else {
            *start = line_start;
            *end = std::min(line_start + int(line.size()) + 1, characterCount());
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
