// How each dialog is set up as its Qt dialog, shown, and its answer read back.

#include "qtdialogs.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QCoreApplication>
#include <QEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <memory>

#include "qtcolour.h"
#include "thumbnails.h"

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
    } else if (!dialog.Directory.isEmpty()) {
        qt.setDirectory(dialog.Directory);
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

bool TQtDialogs::ExecuteMany(TOpenDialog& dialog, QStringList& files, QWidget* parent)
{
    const TPlainTextBoxes plain;
    QFileDialog qt(parent);
    ConfigureOpenFileDialog(qt, dialog);
    qt.setFileMode(QFileDialog::ExistingFiles);
    if (qt.exec() != QDialog::Accepted || qt.selectedFiles().isEmpty())
        return false;
    files.clear();
    for (const QString& file : qt.selectedFiles())
        files.push_back(QDir::toNativeSeparators(file));
    dialog.FileName = files.constFirst();
    return true;
}

TSaveAnswer TQtDialogs::AskToSave(QWidget* parent, const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::NoButton, parent);
    QPushButton* save = box.addButton(QStringLiteral("Gardar"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QStringLiteral("Descartar"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save)
        return TSaveAnswer::Save;
    if (box.clickedButton() == discard)
        return TSaveAnswer::Discard;
    return TSaveAnswer::Cancel;
}

bool TQtDialogs::AskYesNo(QWidget* parent, const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, parent);
    QPushButton* yes = box.addButton(QStringLiteral("Si"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("Non"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

bool TQtDialogs::AskToGoOn(QWidget* parent, const QString& caption, const QString& text, const QString& goOn)
{
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    QPushButton* go = box.addButton(goOn, QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
    // What is lost by going on is another's work: a hasty Return keeps it.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == go;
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

void ConfigureSaveDialog(QFileDialog& qt, const TSaveDialog& dialog)
{
    qt.setOption(QFileDialog::DontUseNativeDialog, true);
    qt.setAcceptMode(QFileDialog::AcceptSave);
    qt.setFileMode(QFileDialog::AnyFile);
    qt.setWindowTitle(dialog.Title);
    qt.setNameFilters(dialog.Filters);
    if (!dialog.SelectedFilter.isEmpty())
        qt.selectNameFilter(dialog.SelectedFilter);
    if (!dialog.Directory.isEmpty())
        qt.setDirectory(dialog.Directory);
    if (!dialog.FileName.isEmpty())
        qt.selectFile(dialog.FileName);
    if (dialog.FilterFileNames.size() == dialog.Filters.size()) {
        QObject::connect(&qt, &QFileDialog::filterSelected, &qt,
                         [&qt, filters = dialog.Filters, names = dialog.FilterFileNames](const QString& filter) {
                             const qsizetype chosen = filters.indexOf(filter);
                             auto* typed = qt.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                             // A name of the author's own stays: only a proposed one follows the type.
                             if (chosen < 0 || (typed && !typed->text().isEmpty() && !names.contains(typed->text())))
                                 return;
                             qt.selectFile(names[chosen]);
                         });
    }
}

bool TQtDialogs::Execute(TSaveDialog& dialog, QWidget* parent)
{
    const TPlainTextBoxes plain;
    QFileDialog qt(parent);
    ConfigureSaveDialog(qt, dialog);
    if (qt.exec() != QDialog::Accepted || qt.selectedFiles().isEmpty())
        return false;
    dialog.FileName = QDir::toNativeSeparators(qt.selectedFiles().constFirst());
    dialog.SelectedFilter = qt.selectedNameFilter();
    return true;
}

namespace {

QMessageBox::Icon qtIcon(TMessageIcon icon)
{
    switch (icon) {
    case TMessageIcon::Warning: return QMessageBox::Warning;
    case TMessageIcon::Critical: return QMessageBox::Critical;
    case TMessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// Room left on the screen for a dialog over `parent`.
QSize roomOnScreen(QWidget* parent)
{
    const QScreen* screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    const QSize available = screen ? screen->availableGeometry().size() : QSize(800, 600);
    return available * 9 / 10;
}

} // namespace

std::unique_ptr<QDialog> MessageDialog(QWidget* parent, const QString& caption, const QString& text, TMessageIcon icon)
{
    auto box = std::make_unique<QMessageBox>(qtIcon(icon), caption, text, QMessageBox::Ok, parent);
    // Paths and names are shown as they are: "<b>" in a file name is not bold. They can be
    // selected and copied: a game's address, a folder to look in.
    box->setTextFormat(Qt::PlainText);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    const QSize room = roomOnScreen(parent);
    const QSize wanted = box->sizeHint();
    if (wanted.width() <= room.width() && wanted.height() <= room.height())
        return box;

    // Too large for the screen (a long report, a long name): the same text, wrapping
    // anywhere and scrolling, in a dialog that fits.
    auto dialog = std::make_unique<QDialog>(parent);
    dialog->setWindowTitle(caption);
    auto* layout = new QVBoxLayout(dialog.get());
    auto* row = new QHBoxLayout;
    if (icon != TMessageIcon::None) {
        auto* picture = new QLabel;
        picture->setPixmap(QMessageBox::standardIcon(qtIcon(icon)));
        picture->setAlignment(Qt::AlignTop);
        row->addWidget(picture);
    }
    auto* shown = new QPlainTextEdit(text);
    shown->setObjectName(QStringLiteral("texto"));
    shown->setReadOnly(true);
    shown->setFrameShape(QFrame::NoFrame);
    shown->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    shown->setBackgroundVisible(false);
    row->addWidget(shown, 1);
    layout->addLayout(row, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog.get(), &QDialog::accept);
    layout->addWidget(buttons);
    // As tall as the text once wrapped at that width, so that a wide report does not open as a
    // slit of two lines to scroll through.
    const int width = std::min(room.width(), std::max(wanted.width(), 560));
    const QRect wrapped = shown->fontMetrics().boundingRect(QRect(0, 0, width - 120, room.height()),
                                                            Qt::TextWordWrap | Qt::TextWrapAnywhere, text);
    dialog->resize(width, std::min(room.height(), std::max(wanted.height(), wrapped.height() + 110)));
    dialog->setMaximumSize(room);
    return dialog;
}

void TQtDialogs::ShowMessage(QWidget* parent, const QString& caption, const QString& text, TMessageIcon icon)
{
    MessageDialog(parent, caption, text, icon)->exec();
}

namespace {

constexpr int kThumbnailSize = 48;
// What the name cell of a row keeps besides its text.
constexpr int kPathRole = Qt::UserRole;
constexpr int kThereRole = Qt::UserRole + 1;

// The small pictures of a table's rows, read and scaled off the window's thread (a folder
// of 2,000 photos takes seconds) and set on it as each comes in. Going with the table, it
// drops the reads not begun and waits for those under way, so none reaches a closed dialog.
class TThumbnails : public QObject {
public:
    explicit TThumbnails(QTableWidget* table) : QObject(table), table_(table)
    {
        // The window's own work and the other programs keep the rest of the machine.
        pool_.setMaxThreadCount(std::clamp(QThread::idealThreadCount() / 2, 1, 4));
    }
    ~TThumbnails() override
    {
        cancelled_ = true;
        pool_.clear();
        pool_.waitForDone();
    }

    void Load(int row, const QString& path)
    {
        ++pending_;
        table_->setProperty(PendingThumbnailsProperty, pending_);
        pool_.start([this, row, path] {
            const QImage small = cancelled_ ? QImage() : ThumbnailImage(path, kThumbnailSize);
            // A QImage may be made anywhere; the pixmap and the table are the window thread's.
            QMetaObject::invokeMethod(this, [this, row, small] { arrived(row, small); }, Qt::QueuedConnection);
        });
    }

private:
    void arrived(int row, const QImage& small)
    {
        if (!small.isNull())
            if (QTableWidgetItem* name = table_->item(row, 0))
                name->setIcon(QIcon(QPixmap::fromImage(small)));
        --pending_;
        table_->setProperty(PendingThumbnailsProperty, pending_);
    }

    QTableWidget* table_;
    QThreadPool pool_;
    std::atomic<bool> cancelled_{false};
    int pending_ = 0;
};

// An empty picture the size of a thumbnail, so that rows and columns are laid out once, for
// the pictures still to come.
const QIcon& placeholderIcon()
{
    static const QIcon icon = [] {
        QPixmap empty(kThumbnailSize, kThumbnailSize);
        empty.fill(Qt::transparent);
        return QIcon(empty);
    }();
    return icon;
}

// Return in the table opens the row it is on, as a double click does; the dialog would take it
// for its Close button.
class TReturnOpens : public QObject {
public:
    TReturnOpens(QTableWidget* table, std::function<void(const QModelIndex&)> activate)
        : QObject(table), table_(table), activate_(std::move(activate))
    {
        table->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || modifiers != Qt::NoModifier)
            return false;
        if (table_->currentIndex().isValid())
            activate_(table_->currentIndex());
        return true;
    }

private:
    QTableWidget* table_;
    std::function<void(const QModelIndex&)> activate_;
};

} // namespace

std::unique_ptr<QDialog> GameFilesDialog(QWidget* parent, const QString& title, const std::vector<TGameFileRow>& rows,
                                         std::function<void(const QString& path)> open)
{
    auto dialog = std::make_unique<QDialog>(parent);
    dialog->setWindowTitle(title);
    auto* layout = new QVBoxLayout(dialog.get());
    auto* table = new QTableWidget(static_cast<int>(rows.size()), 4);
    table->setObjectName(QStringLiteral("taboa"));
    table->setAccessibleName(QStringLiteral("Arquivos que nomea o arquivo XML"));
    table->setHorizontalHeaderLabels({QStringLiteral("Nome"), QStringLiteral("Liña"), QStringLiteral("Tipo"),
                                      QStringLiteral("Estado")});
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setIconSize(QSize(kThumbnailSize, kThumbnailSize));
    table->verticalHeader()->setVisible(false);
    table->setWordWrap(true);
    auto* thumbnails = new TThumbnails(table);
    table->setProperty(PendingThumbnailsProperty, 0);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const TGameFileRow& row = rows[static_cast<std::size_t>(r)];
        auto* name = new QTableWidgetItem(row.name);
        name->setData(kPathRole, row.path);
        name->setData(kThereRole, row.there);
        name->setToolTip(row.path);
        if (row.preview)
            name->setIcon(placeholderIcon());
        table->setItem(r, 0, name);
        table->setItem(r, 1, new QTableWidgetItem(QString::number(row.line)));
        table->setItem(r, 2, new QTableWidgetItem(row.use));
        auto* state = new QTableWidgetItem((row.problem ? QStringLiteral("⚠ ") : QStringLiteral("✓ ")) + row.state);
        state->setToolTip(row.state);
        table->setItem(r, 3, state);
    }
    // Sized once, from the rows as they are: a column that followed its contents would be
    // measured again over every row as each picture came in.
    table->resizeColumnToContents(0);
    table->horizontalHeader()->setStretchLastSection(true);
    table->resizeRowsToContents();
    if (!rows.empty())
        table->setCurrentCell(0, 0);
    layout->addWidget(table);
    const QString usage = QStringLiteral("Un dobre clic nun arquivo, ou Intro, ábreo co programa do escritorio.");
    auto* note = new QLabel(usage);
    note->setObjectName(QStringLiteral("nota"));
    note->setWordWrap(true);
    layout->addWidget(note);

    // A file that is not there is never handed to the desktop, which would say so in words of
    // its own, or not at all: its row says why, and the note under the table repeats it.
    const auto activate = [table, note, usage, open](const QModelIndex& index) {
        QTableWidgetItem* name = table->item(index.row(), 0);
        QTableWidgetItem* state = table->item(index.row(), 3);
        if (!name || !state)
            return;
        const QString path = name->data(kPathRole).toString();
        if (name->data(kThereRole).toBool()) {
            if (QFileInfo(path).isFile()) {
                note->setText(usage);
                if (open)
                    open(path);
                return;
            }
            name->setData(kThereRole, false);
            const QString gone = QStringLiteral("Xa non existe: borrouse ou cambiou de nome despois de abrir esta lista");
            state->setText(QStringLiteral("⚠ ") + gone);
            state->setToolTip(gone);
        }
        table->scrollToItem(state);
        note->setText(QStringLiteral("Non se pode abrir «") + name->text() + QStringLiteral("»: ") + state->toolTip());
    };
    // A double click, or a single one where the desktop opens on one.
    QObject::connect(table, &QAbstractItemView::activated, table, activate);
    new TReturnOpens(table, activate);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog.get(), &QDialog::reject);
    layout->addWidget(buttons);
    const QSize room = roomOnScreen(parent);
    dialog->resize(std::min(room.width(), 820), std::min(room.height(), 480));

    // Last, once the rows stand: the pictures come in while the dialog is already open.
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        if (rows[static_cast<std::size_t>(r)].preview)
            thumbnails->Load(r, rows[static_cast<std::size_t>(r)].path);
    return dialog;
}

void TQtDialogs::ShowGameFiles(QWidget* parent, const QString& title, const std::vector<TGameFileRow>& rows)
{
    GameFilesDialog(parent, title, rows, [this](const QString& path) { OpenWithDesktop(path); })->exec();
}

namespace {

class TQtProgress : public TProgressView {
public:
    TQtProgress(QWidget* parent, const QString& title, const QString& label)
        : dialog_(label, QStringLiteral("Cancelar"), 0, 1000, parent)
    {
        dialog_.setWindowTitle(title);
        // Wide enough that a window manager need not cut the title ("Public… xogo").
        const int titleWidth = dialog_.fontMetrics().horizontalAdvance(title) * 3 / 2 + 120;
        dialog_.setMinimumWidth(std::max(dialog_.sizeHint().width(), titleWidth));
        // Not modal: the window must still take its close button, which stops the work and
        // then closes it; while the work runs its handlers start nothing.
        dialog_.setWindowModality(Qt::NonModal);
        // Quick work shows nothing at all.
        dialog_.setMinimumDuration(500);
        dialog_.setAutoClose(false);
        dialog_.setAutoReset(false);
        dialog_.setValue(0);
    }
    void Update(double done) override { dialog_.setValue(static_cast<int>(std::clamp(done, 0.0, 1.0) * 1000)); }
    bool Cancelled() const override { return dialog_.wasCanceled(); }

private:
    QProgressDialog dialog_;
};

} // namespace

std::unique_ptr<TProgressView> TQtDialogs::ShowProgress(QWidget* parent, const QString& title, const QString& label)
{
    return std::make_unique<TQtProgress>(parent, title, label);
}

bool TQtDialogs::OpenWithDesktop(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

void TQtDialogs::OpenUrl(const QString& url, QObject* context, std::function<void()> failed)
{
    const QPointer<QObject> guard(context);
    const auto fail = [guard, failed = std::move(failed)] {
        if (guard && failed)
            QTimer::singleShot(0, guard.data(), failed);
    };
    // Strict: the address comes encoded, and must reach the browser exactly as given.
    const QUrl address(url, QUrl::StrictMode);
    if (!address.isValid()) {
        fail();
        return;
    }
    // xdg-open is what Qt runs here too, but Qt counts its start as success; its exit status
    // is the one word on whether a browser came up.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        // Qt then tries the browsers it knows of ($BROWSER, firefox...), and can tell only
        // whether one started.
        if (!QDesktopServices::openUrl(address))
            fail();
        return;
    }
    auto* process = new QProcess;
    process->setProgram(opener);
    process->setArguments({address.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    // Not a child of the window, which would kill it on closing: the desktop's opener may be
    // waiting on the browser it started. It goes once it ends, whenever that is.
    auto watching = std::make_shared<bool>(true);
    const auto ended = [process, watching, fail](bool success) {
        if (*watching && !success)
            fail();
        *watching = false;
        QTimer::singleShot(0, QCoreApplication::instance(), [process] { delete process; });
    };
    QObject::connect(process, &QProcess::finished, process, [ended](int code, QProcess::ExitStatus status) {
        ended(status == QProcess::NormalExit && code == 0);
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [ended](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            ended(false);
    });
    // An opener still running by then has started a browser and waits on it; how that browser
    // ends one day says nothing of this address.
    QTimer::singleShot(browserGrace, process, [watching] { *watching = false; });
    process->start();
}
