// The runner of long work off the window's thread, shared by the main window and the editor.
#include "backgroundrun.h"

#include <exception>
#include <memory>
#include <thread>

#include <QApplication>
#include <QEventLoop>
#include <QScopeGuard>
#include <QTimer>

#include "dialogs.h"

void RunInBackground(TDialogs& dialogs, QWidget* parent, const QString& title, const QString& label,
                     const std::function<void()>& work, const std::function<double()>& done,
                     std::atomic<bool>& cancel, const std::function<bool()>& stopAsked)
{
    QApplication::setOverrideCursor(Qt::BusyCursor);
    const auto pointer = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    std::unique_ptr<TProgressView> view = dialogs.ShowProgress(parent, title, label);
    if (view->Cancelled())
        cancel = true; // stopped before it began: it stops at its first step

    // The window's thread goes on with its events, painting and typing among them, until the
    // work is done; the lists and the document stay this thread's, the work has copies.
    QEventLoop loop;
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    QTimer tick;
    tick.setInterval(50);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        view->Update(done());
        if (view->Cancelled() || (stopAsked && stopAsked()))
            cancel = true;
    });
    tick.start();
    loop.exec();
    worker.join();
    // Asked for after the last tick: the caller, seeing it, may still drop what the work made.
    if (view->Cancelled() || (stopAsked && stopAsked()))
        cancel = true;
    view.reset();
    if (failure)
        std::rethrow_exception(failure);
}
