#include "frontend/viewer/view_find.h"

#include <QKeySequence>
#include <QLineEdit>
#include <QShortcut>

#include "frontend/viewer/viewer_window.h"
#include "platform/gui/platform_calls.h"

namespace {

void find_again(TextView& view, bool down);

void add_shortcut(QWidget& on, const QKeySequence& keys, std::function<void()> act)
{
    auto* shortcut = new QShortcut(keys, &on);
    QObject::connect(shortcut, &QShortcut::activated, &on, std::move(act));
}

// F3 and Shift+F3 work from the viewer's window and from the Find box's.
void add_again_keys(QWidget& on, TextView& view)
{
    add_shortcut(on, QKeySequence(Qt::Key_F3), [&view] { find_again(view, true); });
    add_shortcut(on, QKeySequence(Qt::SHIFT | Qt::Key_F3), [&view] { find_again(view, false); });
}

FindBox* open_find_box(TextView& view)
{
    FindBox* box = find_box_of(view);
    if (!box) {
        box = new FindBox(&view, [&view](const FindRequest& request) { find_next(view, request); });
        add_again_keys(*box, view);
    }
    box->show();
    box->raise();
    box->activateWindow();
    box->text_field->setFocus();
    box->text_field->selectAll();
    return box;
}

// F3 and Shift+F3 search again for the box's text, forward and back; with
// nothing to search for yet they open the box.
void find_again(TextView& view, bool down)
{
    FindBox* box = find_box_of(view);
    if (!box || box->text_field->text().isEmpty()) {
        open_find_box(view);
        return;
    }
    FindRequest request = box->request();
    request.down = down;
    find_next(view, request);
}

}  // namespace

FindBox* find_box_of(TextView& view)
{
    return view.findChild<FindBox*>(QString(), Qt::FindDirectChildrenOnly);
}

bool find_next(TextView& view, const FindRequest& request)
{
    const TextDocument& doc = view.document();
    const int64_t from = offset_of(doc, request.down ? view.selection_end() : view.selection_start());
    if (const auto hit = find_text(doc, request, from)) {
        view.select(position_of(doc, hit->begin), position_of(doc, hit->end));
        return true;
    }
    message_box(&view, "Cannot find \"" + request.text.toStdString() + "\"", viewer_caption, MessageBoxButtons::ok,
                MessageBoxIcon::information);
    return false;
}

void install_find(TextView& view)
{
    add_shortcut(view, QKeySequence::Find, [&view] { open_find_box(view); });
    add_again_keys(view, view);
}
