// Benchmark of "Arquivos do xogo" on 2,000 rows: until it shows, and until its pictures are in.
//
// "Arquivos do xogo" on 2,000 rows, most of them real pictures on disk (photos of 1024 x 768
// as JPEG, smaller PNGs, GIFs), the rest sounds and missing files: the time from the click until
// the dialog is laid out and painted, and until every small picture has come in after it. Qt
// runs offscreen, so no display is needed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QTableWidget>
#include <QTemporaryDir>

#include "paintcount.h"
#include "qtdialogs.h"

namespace {

constexpr int kRows = 2000;

// A picture with a photo's detail: a gradient with noise over it, so that JPEG has work to do.
QImage photo(int width, int height, std::mt19937& random)
{
    QImage image(width, height, QImage::Format_RGB32);
    std::uniform_int_distribution<int> noise(0, 40);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb((x * 255 / width + noise(random)) % 256, (y * 255 / height + noise(random)) % 256,
                           noise(random) * 4);
    }
    return image;
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, format, 85))
        std::abort();
    return bytes;
}

// A one-pixel GIF, as Qt writes none.
QByteArray gif(std::uint8_t red)
{
    static const char head[] = "GIF89a\x01\0\x01\0\x80\0\0"; // 1 x 1, a table of two colours
    static const char image[] = "\0\0" "\0\0\0" ",\0\0\0\0\x01\0\x01\0\0" "\x02\x02\x44\x01\0;";
    QByteArray bytes(head, sizeof head - 1);
    bytes += char(red);
    bytes += QByteArray(image, sizeof image - 1); // green, blue, the second colour, the pixel
    return bytes;
}

struct TRows {
    QTemporaryDir folder;
    std::vector<TGameFileRow> rows;
    int pictures = 0;

    TRows()
    {
        // A few of each kind, each written to many files: every row's picture is a file of
        // its own to read, without making 1,600 photos first.
        std::mt19937 random(29);
        std::vector<QByteArray> jpegs, pngs;
        for (int i = 0; i < 8; ++i) {
            jpegs.push_back(encoded(photo(1024, 768, random), "JPEG"));
            pngs.push_back(encoded(photo(320, 240, random), "PNG"));
        }
        for (int i = 0; i < kRows; ++i) {
            TGameFileRow row;
            row.line = i + 2;
            row.use = QStringLiteral("imaxe");
            row.state = QStringLiteral("Presente");
            row.there = true;
            row.preview = true;
            const QString base = QStringLiteral("imaxes/foto%1").arg(i, 4, 10, QLatin1Char('0'));
            switch (i % 10) {
            case 0: // a file that is not there
                row.name = base + QStringLiteral(".png");
                row.state = QStringLiteral("Non existe");
                row.problem = true;
                row.there = row.preview = false;
                break;
            case 1: // a sound
                row.name = QStringLiteral("sons/son%1.mp3").arg(i);
                row.use = QStringLiteral("son");
                row.preview = false;
                break;
            case 2:
            case 3: row.name = base + QStringLiteral(".png"); break;
            case 4: row.name = base + QStringLiteral(".gif"); break;
            default: row.name = base + QStringLiteral(".jpg"); break;
            }
            row.path = folder.path() + QLatin1Char('/') + row.name;
            if (row.preview) {
                ++pictures;
                std::filesystem::create_directories(std::filesystem::path(row.path.toStdString()).parent_path());
                const QByteArray bytes = row.name.endsWith(QStringLiteral(".gif"))   ? gif(static_cast<std::uint8_t>(i))
                                         : row.name.endsWith(QStringLiteral(".png")) ? pngs[static_cast<std::size_t>(i) % 8]
                                                                                     : jpegs[static_cast<std::size_t>(i) % 8];
                QFile file(row.path);
                if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                    std::abort();
            }
            rows.push_back(row);
        }
        std::stable_partition(rows.begin(), rows.end(), [](const TGameFileRow& row) { return row.problem; });
    }
};

const TRows& Rows()
{
    static const TRows rows;
    return rows;
}

// Laid out and painted: what the author sees after the click.
std::unique_ptr<QDialog> open(benchmark::State& state, QTableWidget*& table)
{
    std::unique_ptr<QDialog> dialog = GameFilesDialog(nullptr, QStringLiteral("Arquivos do xogo: preguntas.xml"), Rows().rows, {});
    table = dialog->findChild<QTableWidget*>(QStringLiteral("taboa"));
    TPaints paints;
    table->viewport()->installEventFilter(&paints);
    dialog->show();
    QCoreApplication::processEvents();
    table->viewport()->removeEventFilter(&paints);
    if (paints.count == 0)
        state.SkipWithError("the dialog's rows were not painted");
    return dialog;
}

void BM_FilesDialogShows(benchmark::State& state)
{
    Rows();
    for (auto _ : state) {
        QTableWidget* table = nullptr;
        std::unique_ptr<QDialog> dialog = open(state, table);
        state.PauseTiming();
        if (table->rowCount() != kRows)
            state.SkipWithError("the dialog has the wrong number of rows");
        dialog.reset(); // the pictures still to come are dropped
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_FilesDialogPicturesIn(benchmark::State& state)
{
    Rows();
    for (auto _ : state) {
        QTableWidget* table = nullptr;
        std::unique_ptr<QDialog> dialog = open(state, table);
        while (table->property(PendingThumbnailsProperty).toInt() > 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.PauseTiming();
        int shown = 0;
        for (int r = 0; r < table->rowCount(); ++r)
            shown += table->item(r, 0)->icon().isNull() ? 0 : 1;
        if (shown != Rows().pictures)
            state.SkipWithError("not every picture came in");
        dialog.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["pictures"] = Rows().pictures;
}

} // namespace

BENCHMARK(BM_FilesDialogShows)->Name("filesdialog/shows/2000")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FilesDialogPicturesIn)->Name("filesdialog/pictures-in/2000")->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // No display needed, nor wanted: the figure is the dialog's, not a desktop's.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
