// `corfondo`: a captionless panel that shows a colour and reports a click.
#pragma once

#include <QFrame>

#include "tcolor.h"

class TColourPanel : public QFrame {
    Q_OBJECT
public:
    explicit TColourPanel(QWidget* parent = nullptr);

    TColor Color() const { return color_; }
    void SetColor(TColor colour);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TColor color_ = 0xFFFFFF;
    bool pressed_ = false;
};
