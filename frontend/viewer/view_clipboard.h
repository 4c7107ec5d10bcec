// Copying from the view: the clipboard gets the document and the range, and
// the text is made only when someone asks for it, so that Ctrl+C on a file
// of any size returns at once. The desktop's primary selection (X11) gets
// the selection the same way; while both hold the same range they share one
// text, made once, and a new range lets it go. When there is no memory for
// the text, a message says so and the reader gets none.
#pragma once

#include <memory>

#include "frontend/viewer/document_text.h"

void copy_to_clipboard(std::shared_ptr<const TextDocument> doc, TextPosition from, TextPosition to);

// The range as the primary selection, which a middle click elsewhere pastes;
// the clipboard stays as it is. Nothing where the platform has no primary
// selection.
void set_primary_selection(std::shared_ptr<const TextDocument> doc, TextPosition from, TextPosition to);
