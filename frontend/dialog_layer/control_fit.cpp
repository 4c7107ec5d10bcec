// Room for a control's text. The dialog units give every designed text its
// room; a text that still needs more (a long unit name, an eight-digit
// number) widens its control to the right, as far as the nearest control
// beside it or the edge of its dialog or group, one unit clear of either.
// A caption that needs more lines than its height holds (an image button
// without its image) then grows the control down, by the same rule.
// The control takes its template size again once its text needs no more.
// One rule for statics, lists, drop-downs, check boxes and buttons.
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>

#include "frontend/dialog_layer/dialog_widgets.h"
#include "frontend/dialog_layer/layer_internal.h"
#include "frontend/dialog_layer/list_box.h"

namespace {

bool overlaps_vertically(const QRect& a, const QRect& b)
{
    return a.top() <= b.bottom() && b.top() <= a.bottom();
}

bool overlaps_horizontally(const QRect& a, const QRect& b)
{
    return a.left() <= b.right() && b.left() <= a.right();
}

bool hidden_on_purpose(const QWidget& w)
{
    return w.isHidden() && w.testAttribute(Qt::WA_WState_ExplicitShowHide);
}

// How far `box` may reach along one axis (to the right for a width, down
// for a height): up to the next control ahead that it faces, or the far
// side of the group box around it, or of its dialog, `gap` clear of each.
int room_ahead(const QWidget& w, const QRect& box, Qt::Orientation axis, int gap)
{
    const bool across = axis == Qt::Horizontal;
    const QWidget& parent = *w.parentWidget();
    const int start = across ? box.left() : box.top();
    int limit = (across ? parent.width() : parent.height()) - gap;
    for (const QObject* child : parent.children()) {
        const auto* other = qobject_cast<const QWidget*>(child);
        if (!other || other == &w || other->isWindow() || hidden_on_purpose(*other))
            continue;
        const QRect o = other->geometry();
        const int near_side = across ? o.left() : o.top();
        const bool faces = across ? overlaps_vertically(o, box) : overlaps_horizontally(o, box);
        if (qobject_cast<const GroupFrame*>(other) && o.contains(box))
            limit = qMin(limit, (across ? o.right() : o.bottom()) - gap);
        else if (near_side > start && faces)
            limit = qMin(limit, near_side - gap);
    }
    return limit - start;
}

// The widest the control may become: up to its right-hand neighbour, or the
// right side of the group box around it, or of its dialog.
int widest_allowed(const QWidget& w)
{
    if (!w.parentWidget())
        return w.width();
    return room_ahead(w, w.geometry(), Qt::Horizontal, qRound(dialog_unit_width(w.font())));
}

// The tallest the control may become at `width`: down to the control below
// it, or the bottom of the group box around it, or of its dialog.
int tallest_allowed(const QWidget& w, int width)
{
    if (!w.parentWidget())
        return w.height();
    return room_ahead(w, QRect(w.pos(), QSize(width, w.height())), Qt::Vertical, dialog_units_y(w.font(), 1));
}

void set_width(QWidget& w, int template_width, int needed)
{
    const int width = qMin(qMax(needed, template_width), qMax(template_width, widest_allowed(w)));
    if (width != w.width())
        w.resize(width, w.height());
}

// A static takes the narrowest width at which all of its text shows, its
// designed line breaks kept. A path keeps its template width, one column
// with the boxes below it: it shows its start and its end instead. A text
// it cannot show whole, or shows broken inside a word (a path at a "/"), is
// its tool tip.
void fit_static(StaticText& s, int template_width)
{
    const int extra = s.frame_extra();
    const int widest = (s.shows_path ? template_width : qMax(template_width, widest_allowed(s))) - extra;
    int width = template_width - extra;
    while (width < widest && !s.layout_at(width).whole)
        ++width;
    set_width(s, template_width, width + extra);
    const StaticText::Layout shown = s.layout_at(s.contentsRect().width());
    const bool tip = !shown.whole || shown.broken_in_a_word;
    s.setToolTip(tip ? s.text() : QString());
    s.setAttribute(Qt::WA_TransparentForMouseEvents, !tip);
}

// How many lines the caption takes at `width`; 0 where a word is wider.
int caption_line_count(const ImageButton& b, int width)
{
    const int room = width - b.frame_extra().width();
    const QStringList lines = b.caption_lines(room);
    for (const QString& line : lines)
        if (b.fontMetrics().horizontalAdvance(line) > room)
            return 0;
    return int(lines.size());
}

// The narrowest width from the template's up to `widest` at which the
// caption takes at most `lines` lines; `widest` where none does.
int narrowest_width_for(const ImageButton& b, int template_width, int widest, int lines)
{
    for (int width = template_width; width < widest; ++width) {
        const int n = caption_line_count(b, width);
        if (n > 0 && n <= lines)
            return width;
    }
    return widest;
}

// A button with its image keeps its template size. Without it, the caption
// takes the narrowest width at which its lines fit the template height;
// where none does, the fewest lines it can have, and the height they need.
void fit_button(ImageButton& b, QSize template_size)
{
    if (!b.icon().isNull()) {
        b.resize(template_size);
        return;
    }
    const int line = b.fontMetrics().height();
    const int text_height = template_size.height() - b.frame_extra().height();
    const int widest = qMax(template_size.width(), widest_allowed(b));
    int width = narrowest_width_for(b, template_size.width(), widest, qMax(1, text_height / line));
    if (caption_line_count(b, width) * line > text_height) {
        const int fewest = caption_line_count(b, widest);
        width = narrowest_width_for(b, template_size.width(), widest, fewest > 0 ? fewest : 1);
    }
    const int needed = caption_line_count(b, width) * line + b.frame_extra().height();
    const int tallest = qMax(template_size.height(), tallest_allowed(b, width));
    b.resize(width, qMin(qMax(needed, template_size.height()), tallest));
}

void fit_combo_width(QComboBox& combo, int template_width)
{
    int widest = 0;
    for (int i = 0; i < combo.count(); ++i)
        widest = qMax(widest, combo.fontMetrics().horizontalAdvance(combo.itemText(i)));
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    const QSize contents(widest, combo.fontMetrics().height());
    set_width(combo, template_width,
              combo.style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, &combo).width());
}

// Per-character advances summed: exact for the digits and signs of the
// page lists, a little generous where kerning would draw a pair closer, and
// quick over a million rows.
int widest_item_width(const QFont& font, const std::vector<ItemText>& items)
{
    const QFontMetricsF fm(font);
    double advance[128];
    for (int c = 0; c < 128; ++c)
        advance[c] = fm.horizontalAdvance(QChar(c));
    double widest = 0.0;
    for (const ItemText& text : items) {
        const std::string_view item = text.view();
        double width = 0.0;
        bool plain = true;
        for (unsigned char c : item) {
            plain &= c < 128;
            width += c < 128 ? advance[c] : 0.0;
        }
        if (!plain)
            width = fm.horizontalAdvance(shown_item(text));
        widest = qMax(widest, width);
    }
    return qCeil(widest);
}

}  // namespace

void fit_to_text(QWidget& w, const ControlTemplate& t)
{
    const int template_width = dialog_units_x(w.font(), t.w);
    if (auto* s = qobject_cast<StaticText*>(&w))
        fit_static(*s, template_width);
    else if (auto* combo = qobject_cast<QComboBox*>(&w))
        fit_combo_width(*combo, template_width);
    else if (auto* check = qobject_cast<QCheckBox*>(&w))
        set_width(*check, template_width, check->sizeHint().width());
    else if (auto* button = qobject_cast<ImageButton*>(&w))
        fit_button(*button, QSize(template_width, dialog_units_y(w.font(), t.h)));
}

void fit_list_to_items(ListBox& list, const ControlTemplate& t,
                       const std::vector<ItemText>& items, int count)
{
    const int frame = 2 * list.frameWidth();
    const int row = qMax(1, list.fontMetrics().height());
    const int rows_shown = (list.height() - frame) / row;
    const bool scrolls = (t.styles & STYLE_VSCROLL) && count > rows_shown;
    const int bar = scrolls ? list.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                                        list.verticalScrollBar())
                            : 0;
    const int needed = frame + bar + 2 * list_row_text_margin + widest_item_width(list.font(), items);
    set_width(list, dialog_units_x(list.font(), t.w), needed);
}
