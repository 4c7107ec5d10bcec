#include "frontend/viewer/view_find.h"

#include <QLineEdit>
#include <QPointer>

#include <new>
#include <optional>

#include "frontend/viewer/shown_line.h"
#include "frontend/viewer/viewer_window.h"
#include "platform/gui/platform_calls.h"

namespace {

// The selection as the text to find, as Notepad takes it: only when it lies
// within one line, since the box shows one line.
void take_selection(TextView& view, FindBox& box)
{
    const TextPosition start = view.selection_start(), end = view.selection_end();
    if (start != end && start.line == end.line)
        box.text_field->setText(view.selected_text());
}

// A hit's ends widened to the caret steps it touches, so that what is
// selected, highlighted and copied is the same whole characters, and the
// caret stands between steps.
TextPosition step_start(const TextDocument& doc, int64_t offset)
{
    const TextPosition at = position_of(doc, offset);
    return {at.line, step_boundary(shown_line(doc, at.line).text, at.column)};
}

TextPosition step_end(const TextDocument& doc, int64_t offset)
{
    const TextPosition at = position_of(doc, offset);
    const QString& text = shown_line(doc, at.line).text;
    const int64_t start = step_boundary(text, at.column);
    return {at.line, start == at.column ? start : next_step(text, start)};
}

// The window a search was asked from: the Find box while it has the
// keyboard (its Find Next, Enter, F3 there), else the viewer's window.
QWidget* asked_from(TextView& view)
{
    FindBox* box = find_box_of(view);
    if (box && box->isVisible() && box->isActiveWindow())
        return box;
    return view.window();
}

// After the message the keyboard is back where the search was asked from:
// in "Find what" with its text selected, so that typing replaces it and
// Ctrl+A and Escape work on the Find box, or in the text. The window system
// may give it to another window when the message closes, or to none.
void give_focus_back(TextView& view, QWidget* window)
{
    window->activateWindow();
    FindBox* box = find_box_of(view);
    if (window == box) {
        box->text_field->setFocus(Qt::ActiveWindowFocusReason);
        box->text_field->selectAll();
    } else {
        view.setFocus(Qt::ActiveWindowFocusReason);
    }
}

}  // namespace

FindBox* find_box_of(TextView& view)
{
    return view.findChild<FindBox*>(QString(), Qt::FindDirectChildrenOnly);
}

FindBox* open_find_box(TextView& view, const QList<QAction*>& box_keys)
{
    FindBox* box = find_box_of(view);
    if (!box) {
        box = new FindBox(&view, [&view](const FindRequest& request) { find_next(view, request); });
        box->addActions(box_keys);
    }
    take_selection(view, *box);
    box->show();
    box->raise();
    box->activateWindow();
    box->text_field->setFocus();
    box->text_field->selectAll();
    return box;
}

void find_again(TextView& view, bool down, const QList<QAction*>& box_keys)
{
    FindBox* box = find_box_of(view);
    if (!box || box->text_field->text().isEmpty()) {
        open_find_box(view, box_keys);
        return;
    }
    FindRequest request = box->request();
    request.down = down;
    find_next(view, request);
}

bool find_next(TextView& view, const FindRequest& request)
{
    const TextDocument& doc = view.document();
    const int64_t from = offset_of(doc, request.down ? view.selection_end() : view.selection_start());
    // The search's tables grow with the text searched for; where they find
    // no memory the search says so and the viewer goes on.
    bool no_memory = false;
    std::optional<FindHit> hit;
    try {
        hit = find_text(doc, request, from);
    } catch (const std::bad_alloc&) {
        no_memory = true;
    }
    if (hit) {
        view.select(step_start(doc, hit->begin), step_end(doc, hit->end));
        return true;
    }
    // The message is the asking window's own, in front of it and modal to it.
    const QPointer<QWidget> owner = asked_from(view);
    if (no_memory)
        message_box(owner, "Not enough memory to search for the text.", viewer_caption, MessageBoxButtons::ok,
                    MessageBoxIcon::error);
    else
        message_box(owner, "Cannot find \"" + request.text.toStdString() + "\"", viewer_caption,
                    MessageBoxButtons::ok, MessageBoxIcon::information);
    if (owner)
        give_focus_back(view, owner);
    return false;
}
