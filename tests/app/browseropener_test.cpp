// "Probar o xogo"'s way to the browser: the desktop's opener, run and heard out without waiting.
#include <gtest/gtest.h>

#include <memory>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "desktopopener.h"
#include "qtdialogs.h"

namespace {

const QString address = QStringLiteral("http://127.0.0.1:8123/%C3%A1rbore%20grande.html");

// Whether `failed` is called comes from how the opener ends, and only while it may still be
// taken for one that could not open a browser.
TEST(BrowserOpenerTest, AFailureIsToldLaterFromTheOpenersEnd)
{
    struct Case {
        const char* what;
        int status;
        int grace;          // milliseconds
        int goAfter;        // milliseconds before the opener is let end
        bool contextGone;   // the window is gone before it ends
        bool failed;
    };
    const Case cases[] = {
        {"opens", 0, 10000, 0, false, false},
        {"no browser", 3, 10000, 0, false, true},
        {"fails slowly", 4, 10000, 500, false, true},
        {"waits on the browser it started", 1, 200, 600, false, false},
        {"fails after the window went", 3, 10000, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir tmp;
        ASSERT_TRUE(tmp.isValid());
        const TDesktopOpener opener(tmp.path(), TDesktopOpener::WaitForGoThenExit(c.status));
        TQtDialogs dialogs;
        dialogs.browserGrace = c.grace;
        auto context = std::make_unique<QObject>();
        int failed = 0;
        dialogs.OpenUrl(address, context.get(), [&] { ++failed; });
        EXPECT_EQ(failed, 0) << "told from within OpenUrl";
        ASSERT_TRUE(QTest::qWaitFor([&] { return opener.Address() == address; }, 5000)) << opener.Address().toStdString();
        QTest::qWait(c.goAfter);
        if (c.contextGone)
            context.reset();
        opener.Go();
        ASSERT_TRUE(QTest::qWaitFor([&] { return opener.Ended(); }, 10000));
        if (c.failed)
            EXPECT_TRUE(QTest::qWaitFor([&] { return failed > 0; }, 5000));
        else
            QTest::qWait(300); // its end reaches the program
        EXPECT_EQ(failed, c.failed ? 1 : 0);
    }
}

// No xdg-open at all, and no browser Qt knows of: told too, later.
TEST(BrowserOpenerTest, NoOpenerAtAllIsAFailure)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    const QByteArray path = qgetenv("PATH"), browser = qgetenv("BROWSER"), defaultBrowser = qgetenv("DEFAULT_BROWSER");
    qputenv("PATH", empty.path().toLocal8Bit());
    qunsetenv("BROWSER");
    qunsetenv("DEFAULT_BROWSER");
    TQtDialogs dialogs;
    QObject context;
    int failed = 0;
    dialogs.OpenUrl(address, &context, [&] { ++failed; });
    EXPECT_EQ(failed, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return failed > 0; }, 2000));
    qputenv("PATH", path);
    if (!browser.isNull())
        qputenv("BROWSER", browser);
    if (!defaultBrowser.isNull())
        qputenv("DEFAULT_BROWSER", defaultBrowser);
    EXPECT_EQ(failed, 1);
}

} // namespace
