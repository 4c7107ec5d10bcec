// Dialog units to pixels, from the dialog font: one horizontal unit is a
// quarter of the average character width, one vertical unit an eighth of the
// character height. Both are whole pixels, the average width being that of
// the 52 letters rounded to the nearest pixel, as classic dialogs measure it;
// a fractional average would make every control a little narrower than the
// captions it was laid out for.
#include <QApplication>
#include <QFontMetrics>

#include "frontend/dialog_layer/layer_internal.h"

namespace {

int average_char_width(const QFont& font)
{
    static const QString letters =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const int total = QFontMetrics(font).horizontalAdvance(letters);
    return (total / 26 + 1) / 2;
}

}  // namespace

QFont dialog_font()
{
    QFont font = QApplication::font();
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    return font;
}

int dialog_units_x(const QFont& font, int units)
{
    return qRound(units * average_char_width(font) / 4.0);
}

int dialog_units_y(const QFont& font, int units)
{
    return qRound(units * QFontMetrics(font).height() / 8.0);
}
