// Counts the paints a widget gets: a window shown but not yet painted shows nothing yet.
#pragma once

#include <QEvent>
#include <QObject>

class TPaints : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};
