// Find over the document's bytes: the searched text is put into the file's
// own encoding once, and the bytes are scanned at memory speed, with no text
// decoded except at a candidate when case is folded beyond ASCII or the text
// holds a U+FFFD, which a cut letter shows as. Case is folded by one rule,
// Unicode's simple folding, in lines of either encoding.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "frontend/viewer/text_document.h"

struct FindRequest {
    QString text;
    bool match_case = false;
    bool down = true;
};

// A hit's bytes [begin, end).
struct FindHit {
    int64_t begin = 0;
    int64_t end = 0;
};

// Down: the first hit starting at from or after it; up: the last one
// starting before from. Either way the search goes on from the other end of
// the file, so any hit is found. None when the text occurs nowhere (or is
// empty, or has a character the file's encoding cannot hold). The file's
// byte order mark is no part of its text: no hit starts in it.
std::optional<FindHit> find_text(const TextDocument& doc, const FindRequest& request, int64_t from);
