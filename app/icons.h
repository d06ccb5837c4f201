// The window's pictures, drawn as SVG in the program's resources.
#pragma once

#include <QIcon>

QIcon WindowIcon();   // the program's own icon
QIcon FolderIcon();   // a folder with a tick: the four picker buttons
QIcon HelpIcon();     // a question mark: "Axuda"
