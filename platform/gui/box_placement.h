// Where a message box opens: centred on its owner's window, or without an
// owner on the screen of the main window; whole on that screen, its title
// bar too. A window manager frames the box some time after Qt placed it,
// late on a busy machine, and may pass on stale moves meanwhile: the box is
// placed before it is mapped, from the frame the window manager drew
// around the main window, and again when it is exposed and on each move
// and resize until it has stood framed where it belongs for a moment.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QWidget;

class BoxPlacement : public QObject {
public:
    explicit BoxPlacement(QWidget& box);

    // From the box's showEvent, once the box has its size: places it and
    // starts watching.
    void shown();
    // From the box's event() for its Move and Resize events.
    void geometry_changed(bool resized);

protected:
    // The box's window shown on screen: framed by now.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    void check_settled();

    QWidget& box_;
    QTimer settle_;
    QElapsedTimer since_shown_;
    bool placing_ = false;
};
