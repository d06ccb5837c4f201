// Long work run on a thread of its own while the window goes on painting, with "Cancelar".
#pragma once

#include <atomic>
#include <functional>

#include <QString>

class QWidget;
class TDialogs;

// Runs `work` on a thread of its own and returns when it ends. Meanwhile the calling thread
// goes on with its events and a progress dialog, told `done()` (0 to 1), offers "Cancelar",
// which sets `cancel`; so does `stopAsked()` turning true (a window being closed), up to the
// moment the work has ended, when `cancel` says whether either was asked for. The work
// must touch no widget and nothing the window's thread changes meanwhile. Rethrows what `work`
// raised.
void RunInBackground(TDialogs& dialogs, QWidget* parent, const QString& title, const QString& label,
                     const std::function<void()>& work, const std::function<double()>& done,
                     std::atomic<bool>& cancel, const std::function<bool()>& stopAsked);
