// The application's title, kept as Qt's application name and read back for each caption.

#include "apptitle.h"

#include <QCoreApplication>

// Kept as the application name rather than the display name: Qt appends a display name
// to every window title, and the window's caption must read "Quelvor" alone.
void SetApplicationTitle()
{
    QCoreApplication::setApplicationName(QStringLiteral("vimbrasto"));
}

QString ApplicationTitle()
{
    return QCoreApplication::applicationName();
}
