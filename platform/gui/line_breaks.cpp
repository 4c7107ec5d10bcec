/*
 * Replaces CR LF pairs before lone CRs, so each pair gives one LF, not two.
 */
#include "platform/gui/line_breaks.h"

QString unify_line_breaks(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}
