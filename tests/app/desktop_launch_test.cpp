// The program as the desktop starts it, on a real X server: given a file, the editor on it over the window.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// An X server of the test's own; `why` says what kept it from starting.
class TVirtualDisplay {
public:
    TVirtualDisplay()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) {
            why = "Xvfb is not installed (Debian package xvfb)";
            return;
        }
        // The server writes the display it took to the descriptor given: its standard output.
        // -noreset: a server that resets as each program leaves refuses xwininfo meanwhile.
        server_.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                             QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                             QStringLiteral("tcp"), QStringLiteral("-noreset")});
        QByteArray said;
        while (!said.contains('\n') && server_.waitForReadyRead(20000))
            said += server_.readAllStandardOutput();
        if (!said.contains('\n')) {
            why = "Xvfb gave no display: " + server_.readAllStandardError().toStdString();
            return;
        }
        name = QLatin1Char(':') + QString::fromLatin1(said.trimmed());
    }
    ~TVirtualDisplay()
    {
        server_.terminate();
        if (!server_.waitForFinished(5000))
            server_.kill();
    }

    // The titles of the windows shown on the display, by xwininfo.
    QStringList Titles() const
    {
        QProcess xwininfo;
        xwininfo.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree"),
                                                    QStringLiteral("-display"), name});
        if (!xwininfo.waitForFinished(10000) || xwininfo.exitCode() != 0) {
            ADD_FAILURE() << "xwininfo (Debian package x11-utils) did not list the windows: "
                          << xwininfo.errorString().toStdString() << xwininfo.readAllStandardError().toStdString();
            return {};
        }
        QStringList titles;
        static const QRegularExpression titled(QStringLiteral("^\\s*0x[0-9a-f]+ \"(.*)\": \\("));
        for (const QString& line : QString::fromUtf8(xwininfo.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            const QRegularExpressionMatch match = titled.match(line);
            if (match.hasMatch())
                titles.push_back(match.captured(1));
        }
        return titles;
    }

    QString name;
    std::string why;

private:
    QProcess server_;
};

TEST(DesktopLaunch, AFileGivenOpensInTheEditorOverTheWindowAndNoneStartsTheWindowAlone)
{
    const TVirtualDisplay display;
    ASSERT_TRUE(display.why.empty()) << display.why;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    const QString questions =
        write(QStringLiteral("preguntas.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xogo nome=\"Proba\">\n</xogo>\n");
    const QString board = write(QStringLiteral("taboleiro.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n</config>\n");

    struct Case {
        const char* what;
        QStringList arguments;
        QString editor; // the start of the editor's title; none without a file
    };
    const Case cases[] = {
        {"a questions file", {questions}, QStringLiteral("preguntas.xml")},
        {"a board file", {board}, QStringLiteral("taboleiro.xml")},
        {"no file", {}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display.name);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // Under the sanitizers: Debian's libxkbcommon-x11, which the xcb platform loads, gives
        // strndup a keymap name that is not NUL-terminated, within the length it passes; the
        // strict string checks take that for an overflow of the system library's own.
        if (environment.contains(QStringLiteral("ASAN_OPTIONS")))
            environment.insert(QStringLiteral("ASAN_OPTIONS"), environment.value(QStringLiteral("ASAN_OPTIONS")) +
                                                                   QStringLiteral(":strict_string_checks=0"));
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(folder.path());
        program.start(QStringLiteral(QUELVOR_WINDOW_PATH), c.arguments);
        ASSERT_TRUE(program.waitForStarted(10000)) << program.errorString().toStdString();
        // The editor is shown, when it is, before the program waits for events: once the
        // window is there, so is the editor.
        QStringList titles;
        const bool shown = QTest::qWaitFor(
            [&] {
                titles = display.Titles();
                return titles.contains(QStringLiteral("Quelvor")) &&
                       (c.editor.isEmpty() || !titles.filter(QStringLiteral("Editor de Quelvor")).isEmpty());
            },
            30000);
        QTest::qWait(300);
        titles = display.Titles();
        EXPECT_TRUE(shown) << titles.join(QStringLiteral(" | ")).toStdString()
                           << program.readAllStandardError().toStdString();
        const QStringList editors = titles.filter(QStringLiteral("Editor de Quelvor"));
        if (c.editor.isEmpty()) {
            EXPECT_TRUE(editors.isEmpty()) << editors.join(QStringLiteral(" | ")).toStdString();
        } else {
            ASSERT_EQ(editors.size(), 1) << titles.join(QStringLiteral(" | ")).toStdString();
            EXPECT_TRUE(editors[0].startsWith(c.editor)) << editors[0].toStdString();
        }
        program.terminate();
        if (!program.waitForFinished(10000))
            program.kill();
        program.waitForFinished(5000);
    }
}

} // namespace
