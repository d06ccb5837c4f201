// The window fixture's helpers: files written for a pick, and what the window shows of them.

#include "formfixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

// Builds a fresh window for each test: the temporary folder must exist, and an empty "programa"
// folder under it is made and handed to TForm1 with the scripted dialogs; with no engine in it,
// the engine row reads "Non existe" at start.
void FormTest::SetUp()
{
    ASSERT_TRUE(tmp.isValid());
    programDir = Path(QStringLiteral("programa"));
    ASSERT_TRUE(QDir().mkpath(programDir));
    form = std::make_unique<TForm1>(dialogs, programDir);
}

QString FormTest::Write(const QString& relative, const QByteArray& bytes)
{
    const QString path = Path(relative);
    // Parent folders are made first; EXPECT lets the test go on and report every failed write.
    EXPECT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
    return path;
}

QString FormTest::Path(const QString& relative) const
{
    // Plain concatenation with '/', so Path("programa") is the temporary folder's path, then
    // "/programa".
    return tmp.path() + QLatin1Char('/') + relative;
}

std::string FormTest::Folder(const QString& relative) const
{
    // Folder("out") gives Path("out") followed by '/', the form the pickers keep.
    return (Path(relative) + QLatin1Char('/')).toStdString();
}

std::vector<std::string> FormTest::Entries(const TMediaList& list)
{
    return {list.begin(), list.end()};
}

std::map<QString, QByteArray> FormTest::FilesUnder(const QString& folder)
{
    std::map<QString, QByteArray> files;
    // Hidden files and subfolders are included; keys are relative, for example "img/a.png" under
    // the folder.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        files[QDir(folder).relativeFilePath(path)] = file.readAll();
    }
    return files;
}

QByteArray FormTest::Media(const char* kind, const QByteArray& rest)
{
    const std::string k = kind;
    QByteArray head;
    // Any kind other than the three leaves the head empty, so only `rest` is returned.
    if (k == "mp3")
        head = QByteArray("\xFF\xFB\x90\x64", 4); // an MPEG-1 Layer III frame header
    else if (k == "png")
        head = QByteArray("\x89PNG\r\n\x1A\n", 8);
    else if (k == "jpg")
        head = QByteArray("\xFF\xD8\xFF\xE0", 4);
    return head + rest;
}

QString FormTest::State(const char* name) const
{
    const QToolButton* state = Find<QToolButton>(name);
    // A missing or hidden button yields an empty string, whatever its caption.
    return state && !state->isHidden() ? state->text() : QString();
}

std::vector<TGameFileRow> FormTest::FilesShownBy(const char* name)
{
    const std::size_t before = dialogs.gameFiles.size();
    Button(name)->click();
    // Exactly one new game-file record must follow the click; otherwise the test fails and no rows
    // are returned.
    if (dialogs.gameFiles.size() != before + 1) {
        ADD_FAILURE() << "a click on " << name << " shows no files";
        return {};
    }
    return dialogs.gameFiles.back().rows;
}

std::vector<std::string> FormTest::FilesNamedBy(const char* name)
{
    std::vector<std::string> files;
    for (const TGameFileRow& row : FilesShownBy(name))
        files.push_back(row.path.toStdString());
    // Paths are sorted case-insensitively through CompareTextIgnoringCase, so the result is in
    // that order, not the dialog's row order.
    std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
        return CompareTextIgnoringCase(a, b) < 0;
    });
    return files;
}

void PrintTo(const TGameFileRow& row, std::ostream* os)
{
    *os << "{" << row.name.toStdString() << ", line " << row.line << ", " << row.use.toStdString() << ", \""
        << row.state.toStdString() << "\", " << (row.problem ? "problem" : "fine") << ", " << row.path.toStdString()
        << (row.preview ? ", preview" : "") << "}";
}
