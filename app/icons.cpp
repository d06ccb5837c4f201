// The window's icons, each drawn from its SVG resource.

#include "icons.h"

#include "xmlfilestate.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace {

// Rendered here rather than left to Qt's SVG icon plugin, so the pictures do not depend
// on a plugin being installed beside Qt.
QIcon svgIcon(const QString& resource)
{
    QSvgRenderer renderer(resource);
    QIcon icon;
    if (!renderer.isValid())
        return icon;
    for (const int side : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

QIcon WindowIcon()
{
    return svgIcon(QStringLiteral(":/icons/quelvor.svg"));
}

QIcon FolderIcon()
{
    return svgIcon(QStringLiteral(":/icons/folder-tick.svg"));
}

QIcon HelpIcon()
{
    return svgIcon(QStringLiteral(":/icons/help.svg"));
}

QIcon StateIcon(TStateMark mark)
{
    switch (mark) {
    case TStateMark::Ok: return svgIcon(QStringLiteral(":/icons/state-ok.svg"));
    case TStateMark::Warning: return svgIcon(QStringLiteral(":/icons/state-warning.svg"));
    case TStateMark::Error: return svgIcon(QStringLiteral(":/icons/state-error.svg"));
    case TStateMark::None: break;
    }
    return {};
}
