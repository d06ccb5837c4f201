// A game's folder made ready for the editor: its media/ made, both tried for writing.
#pragma once

#include <string>

#include <QString>

// Makes `xmlFolder`/media if it is not there; empty when it is there now, else why not, in
// Galician, as the folder's fault ("Non se puido crear o cartafol …: o disco só se pode ler").
QString MakeMediaFolder(const std::string& xmlFolder);

// Makes `folder`/media and writes a file in each and takes it away again; empty when both take
// files, else why not, in Galician. A new game is refused at once on a folder that would fail
// at its first save or import (a read-only stick, a shared folder without permission).
QString GameFolderFault(const QString& folder);
