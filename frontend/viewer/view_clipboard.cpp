#include "frontend/viewer/view_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <new>
#include <string>

#include "frontend/viewer/viewer_window.h"
#include "platform/gui/platform_calls.h"

namespace {

// One range of a document and its text, made on first asking. The clipboard
// and the primary selection share it while they hold the same range, so a
// client reading both gets one copy of a selection of any size; the document
// stays alive while either holds it, also after the view has gone.
struct SelectionText {
    std::shared_ptr<const TextDocument> doc;
    TextPosition from, to;
    QString text;
    bool no_memory = false;  // told once; not tried again
};

// The range given last, and the one whose text is made: at most one
// selection's text is worth its memory, so a new range lets it go.
std::weak_ptr<SelectionText>& latest()
{
    static std::weak_ptr<SelectionText> selection;
    return selection;
}

std::weak_ptr<SelectionText>& made()
{
    static std::weak_ptr<SelectionText> selection;
    return selection;
}

void let_text_go()
{
    if (auto held = made().lock())
        held->text = QString();
}

std::shared_ptr<SelectionText> selection_text(std::shared_ptr<const TextDocument> doc, TextPosition from,
                                              TextPosition to)
{
    if (auto held = latest().lock(); held && held->doc == doc && held->from == from && held->to == to)
        return held;
    let_text_go();
    auto fresh = std::make_shared<SelectionText>();
    fresh->doc = std::move(doc);
    fresh->from = from;
    fresh->to = to;
    latest() = fresh;
    return fresh;
}

// Told once the request that met it is over: the box's own event loop must
// not run inside the window system's request for the data.
void tell_no_memory(int64_t bytes)
{
    QMetaObject::invokeMethod(
        qApp,
        [bytes] {
            message_box(nullptr,
                        "Cannot copy the selection:\nnot enough memory for its " + std::to_string(bytes) + " bytes",
                        viewer_caption, MessageBoxButtons::ok, MessageBoxIcon::error);
        },
        Qt::QueuedConnection);
}

// The text, made now where it is not yet; a null text when memory runs out.
QString text_of(const std::shared_ptr<SelectionText>& s)
{
    if (!s->text.isNull() || s->no_memory)
        return s->text;
    let_text_go();  // the one made before goes first
    const TextDocument& doc = *s->doc;
    try {
        s->text = range_text(doc, s->from, s->to);
    } catch (const std::bad_alloc&) {
        s->no_memory = true;
        tell_no_memory(offset_of(doc, std::max(s->from, s->to)) - offset_of(doc, std::min(s->from, s->to)));
        return {};
    }
    made() = s;
    return s->text;
}

// Plain text, LF between lines, as a text editor copies it.
class RangeText : public QMimeData {
public:
    explicit RangeText(std::shared_ptr<SelectionText> selection) : selection_(std::move(selection)) {}
    QStringList formats() const override { return {QStringLiteral("text/plain")}; }
    bool hasFormat(const QString& format) const override { return format.startsWith(QLatin1String("text/plain")); }

protected:
    QVariant retrieveData(const QString& format, QMetaType) const override
    {
        const QString text = hasFormat(format) ? text_of(selection_) : QString();
        return text.isNull() ? QVariant() : QVariant(text);
    }

private:
    std::shared_ptr<SelectionText> selection_;
};

}  // namespace

void copy_to_clipboard(std::shared_ptr<const TextDocument> doc, TextPosition from, TextPosition to)
{
    QGuiApplication::clipboard()->setMimeData(new RangeText(selection_text(std::move(doc), from, to)));
}

void set_primary_selection(std::shared_ptr<const TextDocument> doc, TextPosition from, TextPosition to)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->supportsSelection())
        clipboard->setMimeData(new RangeText(selection_text(std::move(doc), from, to)), QClipboard::Selection);
}
