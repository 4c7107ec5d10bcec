#include "frontend/viewer/view_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>
#include <QVariant>

namespace {

// Plain text, LF between lines, as a text editor copies it. The document
// stays alive while the clipboard holds it, also after the view has gone.
class RangeText : public QMimeData {
public:
    RangeText(std::shared_ptr<const TextDocument> doc, TextPosition from, TextPosition to)
        : doc_(std::move(doc)), from_(from), to_(to)
    {
    }
    QStringList formats() const override { return {QStringLiteral("text/plain")}; }
    bool hasFormat(const QString& format) const override { return format.startsWith(QLatin1String("text/plain")); }

protected:
    QVariant retrieveData(const QString& format, QMetaType) const override
    {
        if (!hasFormat(format))
            return {};
        if (text_.isNull())
            text_ = range_text(*doc_, from_, to_);
        return text_;
    }

private:
    std::shared_ptr<const TextDocument> doc_;
    TextPosition from_, to_;
    mutable QString text_;
};

}  // namespace

void copy_to_clipboard(std::shared_ptr<const TextDocument> doc, TextPosition from, TextPosition to)
{
    QGuiApplication::clipboard()->setMimeData(new RangeText(std::move(doc), from, to));
}

void set_primary_selection(std::shared_ptr<const TextDocument> doc, TextPosition from, TextPosition to)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->supportsSelection())
        clipboard->setMimeData(new RangeText(std::move(doc), from, to), QClipboard::Selection);
}
