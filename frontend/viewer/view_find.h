// Find in the viewer: Ctrl+F opens the Find box, F3 finds the next hit and
// Shift+F3 the one before. A hit is selected and scrolled into view; the
// search goes round the file's ends; a text found nowhere gets a message.
#pragma once

#include "frontend/viewer/find_box.h"
#include "frontend/viewer/text_view.h"

// Finds from the selection: down from its end, up from its start. True on
// a hit; false after the message "Cannot find "TEXT"".
bool find_next(TextView& view, const FindRequest& request);

// Ctrl+F, F3 and Shift+F3 on the view's window; the box is made when first
// opened and is a child of the view.
void install_find(TextView& view);

// The view's Find box, null before Ctrl+F (or F3) first opened it.
FindBox* find_box_of(TextView& view);
