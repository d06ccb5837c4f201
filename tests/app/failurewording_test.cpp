// The window words every failure in Galician, the system's own text only where it has none.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <system_error>

#include "failurewording.h"

namespace {

TEST(FailureWordingTest, EveryKindInGalician)
{
    struct TCase {
        TFailureReason reason;
        const char* words;
    };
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
        {Reason(TFailureKind::System), "erro descoñecido"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(GalicianReason(c.reason), QString::fromUtf8(c.words)) << FailureText(c.reason);
    // An error we have no words for: the system's text rather than nothing.
    const TFailureReason unknown = ReasonFromError(EPROTO);
    EXPECT_EQ(GalicianReason(unknown), QString::fromStdString(std::generic_category().message(EPROTO)));
}

TEST(FailureWordingTest, ThePageAndThePreviewInGalician)
{
    EXPECT_EQ(GalicianPageError(ELaunchPageError("/d/xogo.html", false, Reason(TFailureKind::SourceOfRun))),
              QStringLiteral("/d/xogo.html\né un dos arquivos de orixe do xogo; quedou como estaba."));
    EXPECT_EQ(GalicianPageError(ELaunchPageError("/d/index.html", false, Reason(TFailureKind::PageOfNoGame))),
              QStringLiteral("/d/index.html\nxa existe e non é a páxina dun xogo (pode ser unha páxina súa); quedou como "
                             "estaba e non se fixo nada. Escolla outro nome para o xogo ou outro cartafol; se é a "
                             "páxina deste xogo, estragada, bórrea antes."));
    EXPECT_EQ(GalicianPageError(ELaunchPageError("/d/xogo.html", false, ReasonFromError(ENOENT))),
              QStringLiteral("/d/xogo.html\n(non existe o arquivo ou algún cartafol do camiño)"));
    EXPECT_EQ(GalicianPageError(ELaunchPageError("/d/xogo.html", true, ReasonFromError(ENOSPC))),
              QStringLiteral("/d/xogo.html\n(non queda espazo no disco)"));
    EXPECT_EQ(GalicianPreviewError(EPreviewError(TPreviewFailure::NotAFolder, "Not a folder: \"/d\"")),
              QStringLiteral("non é un cartafol"));
    EXPECT_EQ(UnexpectedErrorText(std::bad_alloc()), QStringLiteral("non hai memoria suficiente"));
    EXPECT_EQ(UnexpectedErrorText(std::filesystem::filesystem_error("x", std::make_error_code(std::errc::no_space_on_device))),
              QStringLiteral("non queda espazo no disco"));
    EXPECT_EQ(UnexpectedErrorText(std::runtime_error("odd")), QStringLiteral("odd"));
}

} // namespace
