// One widget per template control, placed in dialog units.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QStyledItemDelegate>

#include "frontend/dialog_layer/dialog_widgets.h"
#include "frontend/dialog_layer/layer_internal.h"
#include "frontend/dialog_layer/list_box.h"

namespace {

// Every row has the font's height, so a blank item still shows as a row.
// The style draws the row's background, selection and focus; the text is
// drawn here, a small margin in from the left and never elided, as the
// layer's room rule measures it.
class RowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(option.fontMetrics.height());
        return s;
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        QStyleOptionViewItem row = option;
        initStyleOption(&row, index);
        const QString text = row.text;
        row.text.clear();
        const QWidget* view = row.widget;
        QStyle* style = view ? view->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &row, painter, view);
        const bool selected = row.state & QStyle::State_Selected;
        const QPalette::ColorGroup group = !(row.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (row.state & QStyle::State_Active) ? QPalette::Active
                                                                                : QPalette::Inactive;
        painter->save();
        painter->setFont(row.font);
        painter->setPen(row.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        const QRect box = row.rect.adjusted(list_row_text_margin, 0, -list_row_text_margin, 0);
        painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        painter->restore();
    }
};

bool styled(const ControlTemplate& t, unsigned style)
{
    return (t.styles & style) != 0;
}

// A one-pixel sunken edge, dark above and left, lighter below and right, so
// that all four sides show on a light window background; the text keeps the
// rest of the box (a 9-unit static holds one line).
void make_sunken(QLabel& label)
{
    label.setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label.setLineWidth(1);
    QPalette p = label.palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(g, QPalette::Light, p.color(g, QPalette::Mid).lighter(125));
    label.setPalette(p);
}

QWidget* make_label(QWidget* parent, const ControlTemplate& t)
{
    auto* label = new StaticText(parent);
    const Qt::Alignment h = styled(t, STYLE_CENTRED) ? Qt::AlignHCenter : Qt::AlignLeft;
    label->setAlignment(h | Qt::AlignTop);
    label->shows_path = styled(t, STYLE_PATH);
    if (styled(t, STYLE_SUNKEN))
        make_sunken(*label);
    else if (styled(t, STYLE_BORDERED))
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
    // A framed label would indent its text from the top edge as well, pushing
    // a one-line text out of a 9-unit box.
    if (label->frameWidth() > 0)
        label->setIndent(0);
    label->setText(QString::fromUtf8(t.caption));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QWidget* make_group(QWidget* parent, const ControlTemplate& t)
{
    auto* group = new GroupFrame(QString::fromUtf8(t.caption), styled(t, STYLE_FLAT), parent);
    group->setAttribute(Qt::WA_TransparentForMouseEvents);
    group->setFocusPolicy(Qt::NoFocus);
    return group;
}

QWidget* make_button(QWidget* parent, const ControlTemplate& t)
{
    const bool image = styled(t, STYLE_BITMAP) || styled(t, STYLE_ICON);
    QPushButton* button = image ? new ImageButton(styled(t, STYLE_MULTILINE), parent)
                                : new QPushButton(parent);
    button->setText(QString::fromUtf8(t.caption));
    button->setAutoDefault(false);
    button->setDefault(styled(t, STYLE_DEFAULT_BUTTON));
    return button;
}

QWidget* make_list(QWidget* parent, const ControlTemplate& t)
{
    auto* list = new ListBox(parent);
    // A bordered list box has a one-line border: with a thicker styled frame
    // the template heights (rows of the font's height) would lose a row.
    list->setFrameStyle(QFrame::Box | QFrame::Plain);
    list->setLineWidth(1);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    list->setItemDelegate(new RowDelegate(list));
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(styled(t, STYLE_VSCROLL) ? Qt::ScrollBarAsNeeded
                                                              : Qt::ScrollBarAlwaysOff);
    return list;
}

QWidget* make_combo(QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setEditable(false);
    return combo;
}

QWidget* make_progress(QWidget* parent)
{
    auto* bar = new QProgressBar(parent);
    bar->setTextVisible(false);
    bar->setRange(0, 100);
    bar->setValue(0);
    return bar;
}

QWidget* make_widget(QWidget* parent, const ControlTemplate& t)
{
    switch (t.kind) {
    case ControlKind::PushButton: return make_button(parent, t);
    case ControlKind::CheckBox: return new QCheckBox(QString::fromUtf8(t.caption), parent);
    case ControlKind::Static: return make_label(parent, t);
    case ControlKind::GroupBox: return make_group(parent, t);
    case ControlKind::ListBox: return make_list(parent, t);
    case ControlKind::DropDownList: return make_combo(parent);
    case ControlKind::TabControl: return new TabControl(parent);
    case ControlKind::ProgressBar: return make_progress(parent);
    }
    return nullptr;
}

Qt::FocusPolicy focus_policy(const ControlTemplate& t)
{
    if (t.kind == ControlKind::Static || t.kind == ControlKind::GroupBox ||
        t.kind == ControlKind::ProgressBar)
        return Qt::NoFocus;
    return styled(t, STYLE_NO_TABSTOP) ? Qt::ClickFocus : Qt::StrongFocus;
}

// A drop-down list's template height is its dropped-down height.
void fit_combo(QComboBox* combo, const QFont& font, int dropped_height)
{
    const int field = combo->sizeHint().height();
    const int rows = (dropped_height - field) / qMax(1, QFontMetrics(font).height());
    combo->setMaxVisibleItems(qMax(1, rows));
    combo->resize(combo->width(), field);
}

}  // namespace

QWidget* create_control_widget(QWidget* parent, const ControlTemplate& t, const QFont& font)
{
    QWidget* w = make_widget(parent, t);
    w->setFont(font);
    w->setFocusPolicy(focus_policy(t));
    w->setGeometry(dialog_units_x(font, t.x), dialog_units_y(font, t.y),
                   dialog_units_x(font, t.w), dialog_units_y(font, t.h));
    if (auto* combo = qobject_cast<QComboBox*>(w))
        fit_combo(combo, font, dialog_units_y(font, t.h));
    if (auto* tabs = dynamic_cast<TabControl*>(w))
        tabs->bar->setFocusPolicy(focus_policy(t));
    if (t.kind == ControlKind::GroupBox)
        w->lower();  // a frame around controls must never cover them
    if (styled(t, STYLE_HIDDEN))
        w->setVisible(false);
    return w;
}
