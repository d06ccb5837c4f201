// Benchmark of opening a 2,000-question file in the editor: until its first rows show, and
// until their thumbnails are in.
//
// The file names 2,000 pictures among 36 phone photos of 4032 x 3024 (build/bench-photos, linked
// into build/bench-editor/media). Each run makes a new editor, as "Editar…" does, opens the
// file and shows the window offscreen: "first rows" ends once the list is filled and its
// visible rows painted, thumbnails still to come; "thumbnails in" once every visible row's
// thumbnail has arrived from the workers.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <QApplication>
#include <QListWidget>

#include "editorwindow.h"
#include "mediaimporter.h"
#include "paintcount.h"
#include "phonephotos.h"
#include "qtdialogs.h"
#include "questionlist.h"

namespace fs = std::filesystem;

namespace {

constexpr int kQuestions = 2000;
constexpr int kPhotos = 36;

const QString& QuestionsFile()
{
    static const QString path = [] {
        const fs::path folder = fs::path(QUELVOR_BENCH_PHOTOS).parent_path() / "bench-editor";
        fs::create_directories(folder / "media");
        const std::vector<std::string> photos = PhonePhotos(kPhotos);
        for (const std::string& photo : photos) {
            const fs::path there = folder / "media" / fs::path(photo).filename();
            if (fs::exists(there))
                continue;
            std::error_code error;
            fs::create_hard_link(photo, there, error);
            if (error)
                fs::copy_file(photo, there);
        }
        std::ofstream out(folder / "preguntas.xml", std::ios::binary);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xogo nome=\"longo\">\n  <preguntas>\n";
        for (int i = 0; i < kQuestions; ++i)
            out << "    <pregunta>\n      <imaxe>media/" << fs::path(photos[i % kPhotos]).filename().string()
                << "</imaxe>\n    </pregunta>\n";
        out << "  </preguntas>\n</xogo>\n";
        return QString::fromStdString((folder / "preguntas.xml").string());
    }();
    return path;
}

struct TOpened {
    std::unique_ptr<TEditorWindow> editor;
    QListWidget* list = nullptr;
};

TQtDialogs dialogs;
TCopyImporter importer;

// The editor made, the file opened and the window shown, up to its list's first paint.
TOpened open(benchmark::State& state)
{
    TOpened opened;
    opened.editor = std::make_unique<TEditorWindow>(dialogs, importer);
    opened.list = opened.editor->findChild<QListWidget*>(QStringLiteral("listapreguntas"));
    TPaints paints;
    opened.list->viewport()->installEventFilter(&paints);
    if (!opened.editor->Open(QuestionsFile()))
        state.SkipWithError("the editor refused the file");
    opened.editor->show();
    while (paints.count == 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    opened.list->viewport()->removeEventFilter(&paints);
    return opened;
}

// The rows the list's viewport shows.
std::pair<int, int> visibleRows(QListWidget* list)
{
    const QRect visible = list->viewport()->rect();
    const QModelIndex top = list->indexAt(visible.topLeft() + QPoint(1, 1));
    const QModelIndex bottom = list->indexAt(QPoint(1, visible.bottom() - 1));
    return {top.isValid() ? top.row() : 0, bottom.isValid() ? bottom.row() : list->count() - 1};
}

bool thumbnailsIn(QListWidget* list)
{
    const auto [first, last] = visibleRows(list);
    for (int i = first; i <= last; ++i)
        if (!list->item(i)->data(TQuestionList::ThumbnailShownRole).toBool())
            return false;
    return true;
}

void close(benchmark::State& state, TOpened& opened, bool thumbnailsWanted)
{
    state.PauseTiming();
    if (opened.list->count() != kQuestions)
        state.SkipWithError("the list does not hold every question");
    if (thumbnailsWanted) {
        const auto [first, last] = visibleRows(opened.list);
        state.counters["visible_rows"] = last - first + 1;
        for (int i = first; i <= last; ++i)
            if (opened.list->item(i)->icon().pixmap(56).isNull())
                state.SkipWithError("a visible row has no thumbnail");
    }
    opened.editor.reset(); // the thumbnails still to come are dropped
    QCoreApplication::processEvents();
    state.ResumeTiming();
}

void BM_EditorFirstRows(benchmark::State& state)
{
    QuestionsFile();
    for (auto _ : state) {
        TOpened opened = open(state);
        close(state, opened, false);
    }
}

void BM_EditorThumbnailsIn(benchmark::State& state)
{
    QuestionsFile();
    for (auto _ : state) {
        TOpened opened = open(state);
        while (!thumbnailsIn(opened.list))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        close(state, opened, true);
    }
}

} // namespace

BENCHMARK(BM_EditorFirstRows)->Name("editor/first-rows/2000")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EditorThumbnailsIn)->Name("editor/thumbnails-in/2000")->Unit(benchmark::kMillisecond)->UseRealTime();
