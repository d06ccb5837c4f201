// The window words every failure in Galician, the system's own text only where it has none.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <new>
#include <stdexcept>
#include <system_error>

#include <QTemporaryDir>

#include "failurewording.h"
#include "mediaimporter.h"
#include "testpictures.h"

namespace {

TEST(FailureWordingTest, EveryKindInGalician)
{
    // One row of the table: a reason, built from a failure kind or from an errno value, and the
    // exact UTF-8 words the window must show for it.
    struct TCase {
        TFailureReason reason;
        const char* words;
    };
    // Different origins may share one phrase: FolderInTheWay and EISDIR give the same words, and
    // so do ENOSPC and EDQUOT.
    const TCase cases[] = {
        {Reason(TFailureKind::SameFile), "o orixinal e a copia son o mesmo arquivo"},
        {Reason(TFailureKind::SourceOfRun), "no seu lugar está un dos arquivos de orixe do xogo"},
        {Reason(TFailureKind::PageOfNoGame), "no seu lugar hai unha páxina que non é dun xogo"},
        {Reason(TFailureKind::GameXMLCopy), "no seu lugar vai a copia do arquivo XML do xogo"},
        {Reason(TFailureKind::NotRegularFile), "non é un arquivo normal"},
        {Reason(TFailureKind::FolderInTheWay), "no seu lugar hai un cartafol"},
        {ReasonFromError(EISDIR), "no seu lugar hai un cartafol"},
        {ReasonFromError(ENOENT), "non existe o arquivo ou algún cartafol do camiño"},
        {ReasonFromError(ENOTDIR), "no camiño hai un arquivo onde debería haber un cartafol"},
        {ReasonFromError(ENOSPC), "non queda espazo no disco"},
        {ReasonFromError(EDQUOT), "non queda espazo no disco"},
        {ReasonFromError(EACCES), "non hai permiso"},
        {ReasonFromError(EROFS), "o disco só se pode ler"},
        {ReasonFromError(ENAMETOOLONG), "o nome é demasiado longo"},
        {ReasonFromError(EIO), "erro de lectura ou escrita no disco"},
        {ReasonFromError(EFBIG), "o arquivo é demasiado grande para este disco (nun disco FAT32, como moitas memorias "
                                 "USB, ningún arquivo pode pasar de 4 GB)"},
        {Reason(TFailureKind::NameRefused), "o disco non admite este nome, como lles pasa ás memorias USB e aos discos "
                                            "de Windows con algúns caracteres"},
        {Reason(TFailureKind::NotMedia), "está fóra do cartafol do arquivo XML e non é unha imaxe, un son nin unha "
                                         "animación Flash, así que non se leva ao xogo"},
        {ReasonFromError(EMFILE), "hai demasiados arquivos abertos"},
        {Reason(TFailureKind::SymbolicLink), "é unha ligazón simbólica: escolla o arquivo ao que leva"},
        {Reason(TFailureKind::ChangedWhileBroughtIn), "cambiou mentres se lía; volva traelo"},
        {Reason(TFailureKind::System), "erro descoñecido"},
    };
    // On a mismatch, the English FailureText streamed after the check names the failing reason in
    // the test output.
    for (const TCase& c : cases)
        EXPECT_EQ(GalicianReason(c.reason), QString::fromUtf8(c.words)) << FailureText(c.reason);
    // An error we have no words for: the system's text rather than nothing.
    const TFailureReason unknown = ReasonFromError(EPROTO);
    // EPROTO has no Galician entry, so the expected text is the standard library's generic message
    // for it, converted with fromStdString.
    EXPECT_EQ(GalicianReason(unknown), QString::fromStdString(std::generic_category().message(EPROTO)));
}

TEST(FailureWordingTest, ThePageAndThePreviewInGalician)
{
    // For a kind with its own page wording, the text is the path, a newline and a full sentence
    // saying the file was left as it was.
    EXPECT_EQ(GalicianPageError(ELaunchPageError("/d/xogo.html", false, Reason(TFailureKind::SourceOfRun))),
              QStringLiteral("/d/xogo.html\né un dos arquivos de orixe do xogo; quedou como estaba."));
    EXPECT_EQ(GalicianPageError(ELaunchPageError("/d/index.html", false, Reason(TFailureKind::PageOfNoGame))),
              QStringLiteral("/d/index.html\nxa existe e non é a páxina dun xogo (pode ser unha páxina súa); quedou como "
                             "estaba e non se fixo nada. Escolla outro nome para o xogo ou outro cartafol; se é a "
                             "páxina deste xogo, estragada, bórrea antes."));
    // With an errno reason the text is the path, a newline and the reason in parentheses, and the
    // second argument does not change that form.
    EXPECT_EQ(GalicianPageError(ELaunchPageError("/d/xogo.html", false, ReasonFromError(ENOENT))),
              QStringLiteral("/d/xogo.html\n(non existe o arquivo ou algún cartafol do camiño)"));
    EXPECT_EQ(GalicianPageError(ELaunchPageError("/d/xogo.html", true, ReasonFromError(ENOSPC))),
              QStringLiteral("/d/xogo.html\n(non queda espazo no disco)"));
    // Only the kind's Galician words are shown; the English detail passed with it does not appear.
    EXPECT_EQ(GalicianPreviewError(EPreviewError(TPreviewFailure::NotAFolder, "Not a folder: \"/d\"")),
              QStringLiteral("non é un cartafol"));
    // A std::bad_alloc has words of its own.
    EXPECT_EQ(UnexpectedErrorText(std::bad_alloc()), QStringLiteral("non hai memoria suficiente"));
    // A filesystem_error that carries the no-space code is worded like ReasonFromError(ENOSPC).
    EXPECT_EQ(UnexpectedErrorText(std::filesystem::filesystem_error("x", std::make_error_code(std::errc::no_space_on_device))),
              QStringLiteral("non queda espazo no disco"));
    // Any other exception shows its what() text unchanged.
    EXPECT_EQ(UnexpectedErrorText(std::runtime_error("odd")), QStringLiteral("odd"));
}

// A file changed while it was brought in is mended by bringing it in again, not by a build.
TEST(FailureWordingTest, AFileChangedWhileBroughtInAdvisesBringingItInAgain)
{
    // The English text advises reading the file again rather than building.
    EXPECT_EQ(FailureText(Reason(TFailureKind::ChangedWhileBroughtIn)), "changed while it was read; bring it in again");
    // The Galician words must not mention creating, the word the build is known by.
    EXPECT_FALSE(GalicianReason(Reason(TFailureKind::ChangedWhileBroughtIn)).contains(QStringLiteral("crear")));
}

// The editor's importer, given a real picture cut short and real links, says each as what it is.
TEST(FailureWordingTest, TheEditorSaysAPictureCutShortAndALinkAsSuch)
{
    // The folder and everything written into it are removed when the test ends.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string root = folder.path().toStdString();
    const std::string jpeg = EncodedPicture(DetailedPicture(1024, 768), "jpeg");
    const std::string cut = root + "/cortada.jpg", photo = root + "/foto.jpg", link = root + "/ligazon.jpg";
    // Integer division keeps the first tenth of the encoded bytes; for example, 50,000 bytes leave
    // 5,000. The file therefore ends partway through the picture.
    std::ofstream(cut, std::ios::binary) << jpeg.substr(0, jpeg.size() / 10);
    std::ofstream(photo, std::ios::binary) << jpeg;
    // The link points at the whole, valid picture, so its refusal can only come from its being a
    // link.
    std::filesystem::create_symlink(photo, link);
    TPlayableImporter importer;
    const TImported cutShort = importer.Import(cut, root, TWanted::Picture);
    EXPECT_FALSE(cutShort.ok);
    // A refused picture is named "a imaxe" before the path, and the fault follows after a colon.
    EXPECT_EQ(cutShort.refusal, QString::fromStdString("Non se puido traer a imaxe " + cut) +
                                    QStringLiteral(": está cortada: o arquivo remata antes ca imaxe"));
    const TImported linked = importer.Import(link, root, TWanted::Picture);
    EXPECT_FALSE(linked.ok);
    // The link's refusal has no "a imaxe" before the path, and it tells the author to pick the
    // target.
    EXPECT_EQ(linked.refusal, QString::fromStdString("Non se puido traer " + link) +
                                  QStringLiteral(": é unha ligazón simbólica: escolla o arquivo ao que leva"));
    // Neither refusal left a file in the media folder. std::filesystem::is_empty throws when the
    // path does not exist, so this check also requires the folder to exist after two refusals.
    EXPECT_TRUE(std::filesystem::is_empty(root + "/media"));
    // The full picture runs last, after the emptiness check, so its copy cannot hide a stray file
    // left by a refusal.
    EXPECT_TRUE(importer.Import(photo, root, TWanted::Picture).ok) << "the whole picture comes in";
}

} // namespace
