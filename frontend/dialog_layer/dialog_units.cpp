// Dialog units to pixels, from the dialog font: one horizontal unit is a
// quarter of the average character width, one vertical unit an eighth of the
// character height.
#include <QApplication>
#include <QFontMetricsF>

#include "frontend/dialog_layer/layer_internal.h"

namespace {

double average_char_width(const QFont& font)
{
    static const QString letters =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return QFontMetricsF(font).horizontalAdvance(letters) / letters.size();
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
    return qRound(units * QFontMetricsF(font).height() / 8.0);
}
