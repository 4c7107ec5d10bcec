// Room for a control's text. The dialog units give every designed text its
// room; a text that still needs more (a long unit name, an eight-digit
// number) widens its control to the right, as far as the nearest control
// beside it or the edge of its dialog or group, one unit clear of either.
// The control takes its template width again once its text needs no more.
// One rule for statics, lists, drop-downs and check boxes.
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

bool hidden_on_purpose(const QWidget& w)
{
    return w.isHidden() && w.testAttribute(Qt::WA_WState_ExplicitShowHide);
}

// The widest the control may become: up to its right-hand neighbour, or the
// right side of the group box around it, or of its dialog.
int widest_allowed(const QWidget& w)
{
    const QWidget* parent = w.parentWidget();
    if (!parent)
        return w.width();
    const int gap = qRound(dialog_unit_width(w.font()));
    const QRect box = w.geometry();
    int right = parent->width() - gap;
    for (const QObject* child : parent->children()) {
        const auto* other = qobject_cast<const QWidget*>(child);
        if (!other || other == &w || other->isWindow() || hidden_on_purpose(*other))
            continue;
        const QRect o = other->geometry();
        if (qobject_cast<const GroupFrame*>(other) && o.contains(box))
            right = qMin(right, o.right() - gap);
        else if (o.left() > box.left() && overlaps_vertically(o, box))
            right = qMin(right, o.left() - gap);
    }
    return right - box.left();
}

void set_width(QWidget& w, int template_width, int needed)
{
    const int width = qMin(qMax(needed, template_width), qMax(template_width, widest_allowed(w)));
    if (width != w.width())
        w.resize(width, w.height());
}

// A static takes the narrowest width at which all of its text shows, its
// designed line breaks kept. A text it cannot show whole, or shows broken
// inside a word (a path at a "/"), is its tool tip.
void fit_static(StaticText& s, int template_width)
{
    const int extra = s.frame_extra();
    const int widest = qMax(template_width, widest_allowed(s)) - extra;
    int width = template_width - extra;
    while (width < widest && !s.layout_at(width).whole)
        ++width;
    set_width(s, template_width, width + extra);
    const StaticText::Layout shown = s.layout_at(s.contentsRect().width());
    const bool tip = !shown.whole || shown.broken_in_a_word;
    s.setToolTip(tip ? s.text() : QString());
    s.setAttribute(Qt::WA_TransparentForMouseEvents, !tip);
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
