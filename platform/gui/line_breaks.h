// Texts of this program break lines with CR, LF or CR LF; Qt shows LF only.
#pragma once

#include <QString>

// Every CR LF and every lone CR becomes LF.
QString unify_line_breaks(QString text);
