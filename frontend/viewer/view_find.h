// Find in the viewer: the Find box, Find Next and Find Previous. A hit is
// selected, widened to the whole characters (caret steps) it touches, and
// scrolled into view; the search goes round the file's ends; a
// text found nowhere gets a message. The keys (Ctrl+F, F3, Shift+F3) belong
// to the window's menu actions, which call these.
#pragma once

#include <QList>

#include "frontend/viewer/find_box.h"
#include "frontend/viewer/text_view.h"

class QAction;

// Finds from the selection: down from its end, up from its start. True on
// a hit; false after the message "Cannot find "TEXT"" (or, where the search
// finds no memory, one that says so), which belongs to the window the search
// was asked from (the Find box while it has the keyboard, else the viewer's
// window) and gives the keyboard back to it.
bool find_next(TextView& view, const FindRequest& request);

// Shows the Find box with the focus in "Find what", its text selected; a
// selection within one line becomes that text first. The box is made when
// first opened, as a child of the view, and box_keys are added to it so that
// their shortcuts work while it has the focus.
FindBox* open_find_box(TextView& view, const QList<QAction*>& box_keys);

// Searches again for the box's text, down or up whatever the box's
// direction; with nothing to search for yet it opens the box.
void find_again(TextView& view, bool down, const QList<QAction*>& box_keys);

// The view's Find box, null before it was first opened.
FindBox* find_box_of(TextView& view);
