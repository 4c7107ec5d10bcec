// Reading the viewer's text in tests, through what the view exposes.
#pragma once

#include <QString>

#include "frontend/viewer/document_text.h"
#include "frontend/viewer/text_view.h"

inline QString whole_text(const TextDocument& doc)
{
    const int64_t last = doc.line_count - 1;
    return range_text(doc, {0, 0}, {last, line_length(doc, last)});
}

inline QString whole_text(const TextView& view)
{
    return whole_text(view.document());
}
