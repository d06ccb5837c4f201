// Installing the Galician translations of the window and of Qt's own dialogs.
//
// The window speaks Galician, Qt's own dialogs included, whatever the desktop's language.
#pragma once

class QCoreApplication;

// Loads Qt's Galician catalogue from Qt's translations folder and, over it, the program's
// own for the texts that catalogue lacks. Where Qt's catalogue is not installed Qt's English
// stays, whole; nothing fails. Returns whether Qt's catalogue was found.
bool InstallGalicianTranslations(QCoreApplication& app);
