// The Qt widgets behind dialog windows and the controls that need more
// than a stock widget.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QStringList>
#include <QWidget>

class QTabBar;
struct DialogObject;

// A dialog's window. Closing it acts as a click on the dialog's button of id 2.
class DialogWindow : public QWidget {
    Q_OBJECT

public:
    DialogWindow(DialogObject& object, QWidget* parent, Qt::WindowFlags flags);
    ~DialogWindow() override;

    DialogObject* object;
    bool top_level;

    // The close box follows the enabled state of the button of id 2.
    void set_close_enabled(bool enabled);

protected:
    void closeEvent(QCloseEvent* event) override;
};

// A tab control: a row of tabs over a framed display area. The pages are
// child windows of this widget, placed over the display area.
class TabControl : public QWidget {
    Q_OBJECT

public:
    explicit TabControl(QWidget* parent);

    QTabBar* bar;
    int current = -1;  // the selected tab as the layer last recorded it, 0-based

    QRect display_area() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

// A push button that shows its image in place of its caption, once it has
// one; the caption stays the button's text. Without its image it shows the
// caption, a multi-line one broken after blanks onto as many lines as its
// width needs.
class ImageButton : public QPushButton {
    Q_OBJECT

public:
    ImageButton(bool multiline, QWidget* parent);

    // The caption's lines with `width` pixels for them; each line may still
    // be wider than that where one word is.
    QStringList caption_lines(int width) const;
    // Pixels of the button that are not room for the caption (frame and margins).
    QSize frame_extra() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool multiline_;
};

// A classic group box: its title sits on the frame line, the frame runs
// around the controls inside it. An etched (two-tone) frame, or one dark
// line when flat. It only paints: the controls over it are its siblings.
class GroupFrame : public QWidget {
    Q_OBJECT

public:
    GroupFrame(const QString& title, bool flat, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
    bool flat_;
};

// A static: its text on its own lines (LF), each line whole and never
// elided. A line is broken, after a blank or a "/", only when the box has
// room for more lines than the text has, as the captions laid out to wrap
// ("Support NODE") need; lines beyond the box are not drawn. A static that
// shows a path breaks it after a "/" only, and where its lines cannot hold
// it, shows its start and its end with "…" for the folders left out.
class StaticText : public QLabel {
    Q_OBJECT

public:
    explicit StaticText(QWidget* parent);

    bool shows_path = false;

    struct Layout {
        QStringList lines;
        bool whole = true;              // every line fits the width, and the box holds every line
        bool broken_in_a_word = false;  // a line was broken after a "/", not at a blank
    };
    // The text as the box shows it with `width` pixels for its lines.
    Layout layout_at(int width) const;
    // Pixels of the box that are not room for the text (frame and margins).
    int frame_extra() const { return width() - contentsRect().width(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int room_lines() const;
    Layout path_layout_at(int width) const;
};
