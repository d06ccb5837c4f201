#include "translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool InstallGalicianTranslations(QCoreApplication& app)
{
    const QLocale galician(QLocale::Galician, QLocale::Spain);
    // Dates and sizes in the file dialog follow the same language as its words.
    QLocale::setDefault(galician);

    auto* qt = new QTranslator(&app);
    const bool found = qt->load(galician, QStringLiteral("qt"), QStringLiteral("_"),
                                QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (found)
        QCoreApplication::installTranslator(qt);
    else
        delete qt;

    // Installed last, so it is asked first.
    auto* own = new QTranslator(&app);
    if (own->load(QStringLiteral(":/i18n/quelvor_gl.qm")))
        QCoreApplication::installTranslator(own);
    else
        delete own;
    return found;
}
