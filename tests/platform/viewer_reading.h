// Reading the viewer's text in tests, through what the view exposes.
#pragma once

#include <QString>

#include <algorithm>
#include <string>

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

// A document over the given bytes, indexed as a file read from disk is.
inline void set_bytes(TextDocument& doc, const std::string& bytes)
{
    doc.bytes.allocate(int64_t(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), doc.bytes.writable());
    doc.bytes.set_size(int64_t(bytes.size()));
    index_document(doc);
}
