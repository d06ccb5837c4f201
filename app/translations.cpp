// Installs Qt's Galician catalogue and the window's own, or none when Qt's is missing.

#include "translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool InstallGalicianTranslations(QCoreApplication& app)
{
    const QLocale galician(QLocale::Galician, QLocale::Spain);
    auto* qt = new QTranslator(&app);
    if (!qt->load(galician, QStringLiteral("qt"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Without Qt's catalogue our few texts alone would make a mixture: English stays whole.
        delete qt;
        return false;
    }
    QCoreApplication::installTranslator(qt);
    // Numbers that the window's own widgets format. (The file dialog formats sizes and dates
    // with the desktop's locale, which no program setting reaches.)
    QLocale::setDefault(galician);

    // Installed last, so it is asked first.
    auto* own = new QTranslator(&app);
    if (own->load(QStringLiteral(":/i18n/quelvor_gl.qm")))
        QCoreApplication::installTranslator(own);
    else
        delete own;
    return true;
}
