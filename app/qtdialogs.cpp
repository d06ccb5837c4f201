#include "qtdialogs.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

#include "qtcolour.h"

QStringList QtNameFilters(const QString& filter)
{
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // A description without masks after it has nothing to show: dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QStringList masks = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        result << parts[i] + QStringLiteral(" (") + masks.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return result;
}

void ConfigureOpenFileDialog(QFileDialog& qt, const TOpenDialog& dialog)
{
    // Qt's own dialog, which speaks the program's Galician; the desktop's speaks the desktop's.
    qt.setOption(QFileDialog::DontUseNativeDialog, true);
    qt.setAcceptMode(QFileDialog::AcceptOpen);
    qt.setFileMode(QFileDialog::ExistingFile);
    qt.setNameFilters(QtNameFilters(dialog.Filter));
    if (!dialog.FileName.isEmpty()) {
        const QFileInfo last(dialog.FileName);
        qt.setDirectory(last.absolutePath());
        qt.selectFile(last.absoluteFilePath());
    }
}

void ConfigureDirectoryDialog(QFileDialog& qt, const TSelectDirectoryDialog& dialog)
{
    qt.setOption(QFileDialog::DontUseNativeDialog, true);
    qt.setAcceptMode(QFileDialog::AcceptOpen);
    qt.setFileMode(QFileDialog::Directory);
    qt.setOption(QFileDialog::ShowDirsOnly, true);
    if (!dialog.Directory.isEmpty())
        qt.setDirectory(dialog.Directory);
}

int BasicColourSlot(int row, int column)
{
    return column * BasicColourRows + row;
}

void ConfigureColourDialog(QColorDialog& qt, const TColorDialog& dialog)
{
    qt.setOption(QColorDialog::DontUseNativeDialog, true);
    // The presets read row by row from the top left, as the author counts them. The slots
    // after them show white, itself a preset: Qt's own colours there would read as more
    // presets, and picking a white square gives a colour the author has anyway.
    for (int slot = 0; slot < BasicColourRows * BasicColourColumns; ++slot)
        QColorDialog::setStandardColor(slot, Qt::white);
    for (int i = 0; i < ColourPresetCount; ++i)
        QColorDialog::setStandardColor(BasicColourSlot(i / BasicColourColumns, i % BasicColourColumns),
                                       ToQColor(dialog.CustomColors[static_cast<std::size_t>(i)]));
    qt.setCurrentColor(ToQColor(dialog.Color));
}

namespace {

// The file dialog's own warnings and questions name the file typed or picked; Qt would take
// one with "<i>" in its name for rich text and show it in italics, its line breaks lost.
class TPlainTextBoxes : public QObject {
public:
    TPlainTextBoxes() { QCoreApplication::instance()->installEventFilter(this); }
    ~TPlainTextBoxes() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* box = qobject_cast<QMessageBox*>(watched))
                box->setTextFormat(Qt::PlainText);
        return false;
    }
};

} // namespace

bool TQtDialogs::Execute(TOpenDialog& dialog, QWidget* parent)
{
    const TPlainTextBoxes plain;
    QFileDialog qt(parent);
    ConfigureOpenFileDialog(qt, dialog);
    if (qt.exec() != QDialog::Accepted || qt.selectedFiles().isEmpty())
        return false;
    dialog.FileName = QDir::toNativeSeparators(qt.selectedFiles().constFirst());
    return true;
}

bool TQtDialogs::Execute(TSelectDirectoryDialog& dialog, QWidget* parent)
{
    const TPlainTextBoxes plain;
    QFileDialog qt(parent);
    ConfigureDirectoryDialog(qt, dialog);
    if (qt.exec() != QDialog::Accepted || qt.selectedFiles().isEmpty())
        return false;
    dialog.Directory = QDir::toNativeSeparators(qt.selectedFiles().constFirst());
    return true;
}

bool TQtDialogs::Execute(TColorDialog& dialog, QWidget* parent)
{
    QColorDialog qt(parent);
    ConfigureColourDialog(qt, dialog);
    if (qt.exec() != QDialog::Accepted)
        return false;
    dialog.Color = FromQColor(qt.selectedColor());
    return true;
}

void TQtDialogs::ShowMessage(QWidget* parent, const QString& caption, const QString& text, TMessageIcon icon)
{
    QMessageBox::Icon qtIcon = QMessageBox::NoIcon;
    if (icon == TMessageIcon::Warning)
        qtIcon = QMessageBox::Warning;
    else if (icon == TMessageIcon::Critical)
        qtIcon = QMessageBox::Critical;
    QMessageBox box(qtIcon, caption, text, QMessageBox::Ok, parent);
    // Paths and names are shown as they are: "<b>" in a file name is not bold.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool TQtDialogs::OpenWithDesktop(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

bool TQtDialogs::OpenUrl(const QString& url)
{
    // Strict: the address comes encoded, and must reach the browser exactly as given.
    const QUrl address(url, QUrl::StrictMode);
    return address.isValid() && QDesktopServices::openUrl(address);
}
