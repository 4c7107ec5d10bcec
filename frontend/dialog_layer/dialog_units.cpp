// Dialog units to pixels, from the dialog font.
//
// Vertically, one unit is an eighth of the character height, as in classic
// dialogs: the templates' heights hold their lines and list rows.
//
// Horizontally, classic dialogs take a quarter of the average letter width.
// The templates give a number about three units a character (40 units hold
// a 13-character time, 36 units seven digits beside a scroll bar, 174 units
// a 60-character title), but a desktop font's digit is about as wide as its
// average letter: four such units, and the numbers would be cut. One unit is
// therefore the larger of a quarter of the average letter and a third of a
// digit. Every control keeps its designed place and proportions, only wider,
// so nothing comes to overlap that did not.
#include <QApplication>
#include <QFontMetrics>
#include <QFontMetricsF>

#include "frontend/dialog_layer/layer_internal.h"

namespace {

// The 52 letters' average, rounded to the nearest pixel, as classic dialogs measure it.
int average_letter_width(const QFont& font)
{
    static const QString letters =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const int total = QFontMetrics(font).horizontalAdvance(letters);
    return (total / 26 + 1) / 2;
}

double digit_width(const QFont& font)
{
    return QFontMetricsF(font).horizontalAdvance(QStringLiteral("0123456789")) / 10.0;
}

}  // namespace

QFont dialog_font()
{
    QFont font = QApplication::font();
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    return font;
}

double dialog_unit_width(const QFont& font)
{
    return qMax(average_letter_width(font) / 4.0, digit_width(font) / 3.0);
}

int dialog_units_x(const QFont& font, int units)
{
    return qRound(units * dialog_unit_width(font));
}

int dialog_units_y(const QFont& font, int units)
{
    return qRound(units * QFontMetrics(font).height() / 8.0);
}
