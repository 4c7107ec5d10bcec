// Copying from the view: the clipboard gets the document and the range, and
// the text is made only when someone asks for it, so that Ctrl+C on a file
// of any size returns at once.
#pragma once

#include <memory>

#include "frontend/viewer/document_text.h"

void copy_to_clipboard(std::shared_ptr<const TextDocument> doc, TextPosition from, TextPosition to);
