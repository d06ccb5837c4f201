// The colour panel's drawing of its colour and its click, reported on release over the panel.

#include "colourpanel.h"

#include <QMouseEvent>
#include <QPalette>

#include "qtcolour.h"

TColourPanel::TColourPanel(QWidget* parent) : QFrame(parent)
{
    // A plain line in the text colour shows the panel's edge on any colour but that one.
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setAutoFillBackground(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    SetColor(color_);
}

void TColourPanel::SetColor(TColor colour)
{
    color_ = colour & 0xFFFFFF;
    QPalette p = palette();
    p.setColor(QPalette::Window, ToQColor(color_));
    setPalette(p);
}

void TColourPanel::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
    QFrame::mousePressEvent(event);
}

// A click is a press and a release of the left button over the panel, as for a button.
void TColourPanel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    QFrame::mouseReleaseEvent(event);
    if (click)
        emit clicked();
}
