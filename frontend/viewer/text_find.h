// Find over the document's bytes in one pass, whatever the text searched
// for: a byte filter skips to where a hit may start (or end, searching up),
// and from there the file is read as what it shows, one key a character, a
// line break or a cut letter (a U+FFFD), and matched against the text's keys
// by their borders (Knuth-Morris-Pratt): a match that fails goes on from the
// longest start of the text it still ends with, so each key is read once
// however the text repeats itself. Case is folded by one rule, Unicode's
// simple folding, in lines of either encoding. The cost is linear in the
// bytes passed.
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
// std::bad_alloc where the text's tables find no memory.
std::optional<FindHit> find_text(const TextDocument& doc, const FindRequest& request, int64_t from);
