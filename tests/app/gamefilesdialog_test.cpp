// "Arquivos do xogo" as Qt shows it: its rows, the pictures that come in after it opens, and
// what a double click or Return opens.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "qtdialogs.h"

namespace {

std::vector<std::string> Strings(const std::vector<QString>& texts)
{
    std::vector<std::string> result;
    for (const QString& text : texts)
        result.push_back(text.toStdString());
    return result;
}

class GameFilesDialogTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }

    QString Picture(const QString& name, const char* format, QColor colour)
    {
        const QString path = tmp.path() + QLatin1Char('/') + name;
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(colour);
        EXPECT_TRUE(image.save(path, format)) << path.toStdString();
        return path;
    }

    // A GIF of one pixel of `colour`, as Qt writes none.
    QString Gif(const QString& name, QColor colour)
    {
        const QString path = tmp.path() + QLatin1Char('/') + name;
        static const char head[] = "GIF89a\x01\0\x01\0\x80\0\0"; // 1 x 1, a table of two colours
        static const char image[] = "\0\0\0" ",\0\0\0\0\x01\0\x01\0\0" "\x02\x02\x44\x01\0;";
        QByteArray bytes(head, sizeof head - 1);
        bytes += char(colour.red());
        bytes += char(colour.green());
        bytes += char(colour.blue());
        bytes += QByteArray(image, sizeof image - 1); // the second colour, then the one pixel
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // The dialog, shown and active as the user has it, with its table.
    void Open(const std::vector<TGameFileRow>& rows)
    {
        dialog = GameFilesDialog(nullptr, QStringLiteral("Arquivos do xogo: p.xml"), rows,
                                 [this](const QString& path) { opened.push_back(path); });
        table = dialog->findChild<QTableWidget*>(QStringLiteral("taboa"));
        ASSERT_NE(table, nullptr);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }

    int Pending() const { return table->property(PendingThumbnailsProperty).toInt(); }

    // The colour at the middle of the picture shown in `row`.
    QColor PictureColour(int row) const
    {
        const QImage shown = table->item(row, 0)->icon().pixmap(48, 48).toImage();
        return shown.pixelColor(shown.width() / 2, shown.height() / 2);
    }

    QString Note() const { return dialog->findChild<QLabel*>(QStringLiteral("nota"))->text(); }

    QTemporaryDir tmp;
    std::unique_ptr<QDialog> dialog;
    QTableWidget* table = nullptr;
    std::vector<QString> opened;
};

// A row for each entry, a problem told from a file that is fine by a sign, not by colour alone,
// and a small picture of each JPEG, PNG and GIF once it has been read.
TEST_F(GameFilesDialogTest, RowsAndThePicturesThatComeInAfterwards)
{
    const std::vector<TGameFileRow> rows{
        {QStringLiteral("imaxes/none.png"), 6, QStringLiteral("imaxe"), QStringLiteral("Non existe"), true,
         tmp.path() + QStringLiteral("/none.png"), false, false},
        {QStringLiteral("gato.png"), 5, QStringLiteral("imaxe"), QStringLiteral("Presente"), false,
         Picture(QStringLiteral("gato.png"), "PNG", Qt::red), true, true},
        {QStringLiteral("can.jpg"), 7, QStringLiteral("imaxe"), QStringLiteral("Presente"), false,
         Picture(QStringLiteral("can.jpg"), "JPEG", Qt::blue), true, true},
        {QStringLiteral("rato.gif"), 8, QStringLiteral("imaxe"), QStringLiteral("Presente"), false,
         Gif(QStringLiteral("rato.gif"), Qt::green), true, true},
    };
    Open(rows);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Arquivos do xogo: p.xml"));
    ASSERT_EQ(table->rowCount(), 4);
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("imaxes/none.png"));
    EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("6"));
    EXPECT_EQ(table->item(0, 2)->text(), QStringLiteral("imaxe"));
    EXPECT_EQ(table->item(0, 3)->text(), QStringLiteral("⚠ Non existe"));
    EXPECT_EQ(table->item(1, 3)->text(), QStringLiteral("✓ Presente"));

    ASSERT_TRUE(QTest::qWaitFor([&] { return Pending() == 0; }, 5000)) << Pending() << " pictures still to come";
    EXPECT_TRUE(table->item(0, 0)->icon().isNull());
    EXPECT_EQ(PictureColour(1), QColor(Qt::red));
    EXPECT_EQ(PictureColour(3), QColor(Qt::green));
    const QColor blue = PictureColour(2); // JPEG is near enough
    EXPECT_LT(blue.red() + blue.green(), 30);
    EXPECT_GT(blue.blue(), 225);
}

// Closed before its pictures are in (2,000 of them), the dialog goes at once and nothing comes
// in after it.
TEST_F(GameFilesDialogTest, ClosedWhilePicturesAreStillComingIn)
{
    const QString picture = Picture(QStringLiteral("gato.png"), "PNG", Qt::red);
    std::vector<TGameFileRow> rows(2000, {QStringLiteral("gato.png"), 1, QStringLiteral("imaxe"),
                                          QStringLiteral("Presente"), false, picture, true, true});
    Open(rows);
    EXPECT_GT(Pending(), 0);
    dialog.reset();
    QTest::qWait(100); // a picture read just before the close would arrive now, at nothing
}

// A double click or Return on a file that is there opens it, and the dialog stays open; on one
// that is not there it opens nothing, and the row's state is shown and repeated under the table.
TEST_F(GameFilesDialogTest, ADoubleClickOrReturnOpensOnlyAFileThatIsThere)
{
    const QString gato = Picture(QStringLiteral("gato.png"), "PNG", Qt::red);
    const QString gone = Picture(QStringLiteral("ido.png"), "PNG", Qt::red);
    ASSERT_TRUE(QDir().mkpath(tmp.path() + QStringLiteral("/cartafol.png")));
    const std::vector<TGameFileRow> rows{
        {QStringLiteral("imaxes/none.png"), 6, QStringLiteral("imaxe"), QStringLiteral("Non existe"), true,
         tmp.path() + QStringLiteral("/imaxes/none.png"), false, false},
        {QStringLiteral("cartafol.png"), 7, QStringLiteral("imaxe"), QStringLiteral("É un cartafol, non un arquivo"), true,
         tmp.path() + QStringLiteral("/cartafol.png"), false, false},
        {QStringLiteral("ido.png"), 8, QStringLiteral("imaxe"), QStringLiteral("Presente"), false, gone, true, true},
        {QStringLiteral("gato.png"), 5, QStringLiteral("imaxe"), QStringLiteral("Presente"), false, gato, true, true},
    };
    // Deleted after the rows were made, while the dialog was open.
    const QString goneState = QStringLiteral("Xa non existe: borrouse ou cambiou de nome despois de abrir esta lista");
    struct Case {
        int row;
        std::vector<QString> opened;
        QString state; // shown in the row afterwards
        QString note;  // under the table afterwards
    };
    const QString usage = QStringLiteral("Un dobre clic nun arquivo, ou Intro, ábreo co programa do escritorio.");
    const Case cases[] = {
        {0, {}, QStringLiteral("⚠ Non existe"), QStringLiteral("Non se pode abrir «imaxes/none.png»: Non existe")},
        {1, {}, QStringLiteral("⚠ É un cartafol, non un arquivo"),
         QStringLiteral("Non se pode abrir «cartafol.png»: É un cartafol, non un arquivo")},
        {2, {}, QStringLiteral("⚠ ") + goneState, QStringLiteral("Non se pode abrir «ido.png»: ") + goneState},
        {3, {gato}, QStringLiteral("✓ Presente"), usage},
    };
    const std::pair<const char*, std::function<void(QTableWidget*, int)>> ways[] = {
        {"Return",
         [](QTableWidget* t, int row) {
             t->setCurrentCell(row, 1);
             QWidget* focus = QApplication::focusWidget();
             ASSERT_NE(focus, nullptr);
             QTest::keyClick(focus, Qt::Key_Return);
         }},
        {"Enter",
         [](QTableWidget* t, int row) {
             t->setCurrentCell(row, 1);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
         }},
        {"double click",
         [](QTableWidget* t, int row) {
             const QPoint at = t->visualItemRect(t->item(row, 2)).center();
             // The first click of the two, which Qt's double click alone does not send.
             QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, at);
             QTest::mouseDClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, at);
         }},
    };
    for (const auto& [how, activate] : ways) {
        SCOPED_TRACE(how);
        ASSERT_TRUE(QFile::copy(gato, gone) || QFileInfo(gone).isFile());
        Open(rows);
        ASSERT_TRUE(QFile::remove(gone));
        EXPECT_EQ(QApplication::focusWidget(), table) << "the dialog opens on its rows";
        for (const Case& c : cases) {
            SCOPED_TRACE(c.row);
            opened.clear();
            activate(table, c.row);
            EXPECT_EQ(Strings(opened), Strings(c.opened));
            EXPECT_TRUE(dialog->isVisible()) << "the dialog closed";
            EXPECT_EQ(table->item(c.row, 3)->text().toStdString(), c.state.toStdString());
            EXPECT_EQ(Note().toStdString(), c.note.toStdString());
            EXPECT_EQ(table->currentRow(), c.row);
        }
        // Escape still closes it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(dialog->isVisible());
    }
}

} // namespace
