// The application's title: the caption of every message box the window shows.
#pragma once

#include <QString>

// Sets the title; start-up calls it before anything else, so that it is in place for the
// toolkit and for the window.
void SetApplicationTitle();
QString ApplicationTitle();
