// Reading the viewer's text in tests, through what the view exposes.
#pragma once

#include <QImage>
#include <QRect>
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

// The first and last pixel columns of a grabbed row band that hold anything
// but the band's base colour (its top-left pixel); -1 for none.
struct Ink {
    int first = -1;
    int last = -1;
};

inline Ink ink_in(const QImage& image, const QRect& band)
{
    const QRgb base = image.pixel(band.left(), band.top());
    Ink ink;
    for (int x = band.left(); x <= band.right(); ++x)
        for (int y = band.top(); y <= band.bottom(); ++y)
            if (image.pixel(x, y) != base) {
                if (ink.first < 0)
                    ink.first = x;
                ink.last = x;
                break;
            }
    return ink;
}
