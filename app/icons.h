// The window's pictures, drawn as SVG in the program's resources.
#pragma once

#include <QIcon>

QIcon WindowIcon();   // the program's own icon
QIcon FolderIcon();   // a folder with a tick: the four picker buttons
QIcon HelpIcon();     // a question mark: "Axuda"

enum class TStateMark;
// The mark of a row's state: a tick, a warning sign, a cross; none for None. Each has its own
// shape as well as its colour.
QIcon StateIcon(TStateMark mark);
