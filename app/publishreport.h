// What "Publicar…" tells the author once a package is written.
//
// What "Publicar…" tells the author: where the package is, how to use it, and what the game
// lacks, each file named once.
#pragma once

#include <QString>

#include "publish.h"

QString PublishReportText(const TPublishReport& report, bool scorm, const QString& file);
