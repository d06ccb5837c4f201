// The manifest of a SCORM package as a classroom reads it.
//
// The manifest of a SCORM package as a classroom reads it: valid against the four SCORM 1.2
// schemas the package itself carries (checked by xmllint, a validating reader of its own), its
// text UTF-8 rather than character references, and the adlcp: prefix written as it is, since
// classrooms that are not namespace-aware look for that literal prefix.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "cli_run.h"

namespace fs = std::filesystem;

namespace {

const std::string kSample = QUELVOR_EXAMPLES_DIR "/mostra/";
// "Árbores do monte": the game's name, and so the page's and the manifest's titles.
const std::string kGameName = "\xC3\x81rbores do monte";

const char* const kSchemas[] = {"imscp_rootv1p1p2.xsd", "adlcp_rootv1p2.xsd", "imsmd_rootv1p2p1.xsd", "ims_xml.xsd"};

// xmllint takes one schema: this one brings in the four namespaces, each from the package's
// own file beside it.
const char* const kDriverSchema = R"(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:import namespace="http://www.imsproject.org/xsd/imscp_rootv1p1p2" schemaLocation="imscp_rootv1p1p2.xsd"/>
  <xs:import namespace="http://www.adlnet.org/xsd/adlcp_rootv1p2" schemaLocation="adlcp_rootv1p2.xsd"/>
  <xs:import namespace="http://www.imsglobal.org/xsd/imsmd_rootv1p2p1" schemaLocation="imsmd_rootv1p2p1.xsd"/>
  <xs:import namespace="http://www.w3.org/XML/1998/namespace" schemaLocation="ims_xml.xsd"/>
</xs:schema>
)";

// A URI reference decoded: the file name it asks for.
std::string percentDecoded(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// Every href="..." of a <file> element, decoded.
std::vector<std::string> fileHrefs(const std::string& manifest)
{
    std::vector<std::string> hrefs;
    const std::string open = "<file href=\"";
    for (std::size_t at = manifest.find(open); at != std::string::npos; at = manifest.find(open, at + 1)) {
        const std::size_t from = at + open.size();
        hrefs.push_back(percentDecoded(manifest.substr(from, manifest.find('"', from) - from)));
    }
    return hrefs;
}

// The sample game built as "Árbores do monte" and published as a SCORM package, with the
// manifest and the four schemas unpacked from it by Info-ZIP's unzip beside the driver schema.
class ScormManifest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const fs::path dest = dir_.path() / "destino";
        fs::create_directory(dest);
        const CliResult built = RunCli({"build", "--questions", kSample + "preguntas.xml", "--board",
                                        kSample + "taboleiro.xml", "--dest", dest.string(), "--name", kGameName});
        ASSERT_EQ(built.status, 0) << built.out << built.err;
        package_ = dir_.path() / "paquete.zip";
        const CliResult published = RunCli({"publish", dest.string(), "--scorm", package_.string()});
        ASSERT_EQ(published.status, 0) << published.out << published.err;

        unpacked_ = dir_.path() / "paquete";
        std::vector<std::string> unzip{"unzip", "-q", package_.string(), "imsmanifest.xml"};
        unzip.insert(unzip.end(), std::begin(kSchemas), std::end(kSchemas));
        unzip.insert(unzip.end(), {"-d", unpacked_.string()});
        std::string output;
        ASSERT_EQ(RunProgram(unzip, output), 0) << output << "\n(the test needs Info-ZIP's unzip: apt-get install unzip)";
        manifest_ = ReadFile(unpacked_ / "imsmanifest.xml");
        ASSERT_FALSE(manifest_.empty()) << "no imsmanifest.xml at the package's root";
        dir_.write("paquete/quelvor-driver.xsd", kDriverSchema);
    }

    // xmllint's verdict on `manifest`, written beside the package's schemas; its output in `output`.
    bool validates(const std::string& manifest, std::string& output) const
    {
        const std::string file = dir_.write("paquete/checked.xml", manifest);
        const int status = RunProgram(
            {"xmllint", "--noout", "--nonet", "--schema", (unpacked_ / "quelvor-driver.xsd").string(), file}, output);
        if (status < 0)
            ADD_FAILURE() << "xmllint did not run (" << output << "): the test needs it, apt-get install libxml2-utils";
        return status == 0 && output.find("checked.xml validates") != std::string::npos;
    }

    ScratchDir dir_;
    fs::path package_;
    fs::path unpacked_;
    std::string manifest_;
};

TEST_F(ScormManifest, ValidatesAgainstThePackagesOwnSchemas)
{
    std::string output;
    EXPECT_TRUE(validates(manifest_, output)) << output << "\n" << manifest_;
}

// Each change to the manifest falls to, or passes, one of the four schemas: the driver brings
// all of them in, and xmllint's verdict on the real manifest is no verdict of a lax check.
TEST_F(ScormManifest, EachSchemaJudgesWhatItDefines)
{
    struct TChange {
        const char* why;
        std::string from, to;
        bool validates;
    };
    const std::string metadataEnd = "<schemaversion>1.2</schemaversion>";
    const auto lom = [](const std::string& language) {
        return "<lom xmlns=\"http://www.imsglobal.org/xsd/imsmd_rootv1p2p1\"><general><title><langstring xml:lang=\"" +
               language + "\">Xogo</langstring></title></general></lom>";
    };
    const std::vector<TChange> changes{
        {"adlcp: a content object is \"sco\" or \"asset\"", "adlcp:scormtype=\"sco\"", "adlcp:scormtype=\"game\"", false},
        {"imscp: a resource needs its identifier", "identifier=\"quelvor_resource\" ", "", false},
        {"imsmd: the item's metadata in its namespace", metadataEnd, metadataEnd + lom("gl"), true},
        {"ims_xml: xml:lang is a language tag", metadataEnd, metadataEnd + lom("not a language"), false},
    };
    for (const TChange& change : changes) {
        SCOPED_TRACE(change.why);
        std::string manifest = manifest_;
        const std::size_t at = manifest.find(change.from);
        ASSERT_NE(at, std::string::npos) << change.from;
        manifest.replace(at, change.from.size(), change.to);
        std::string output;
        EXPECT_EQ(validates(manifest, output), change.validates) << output;
    }
}

TEST_F(ScormManifest, TextIsUtf8AndThePrefixLiteral)
{
    EXPECT_EQ(manifest_.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", 0), 0u);
    EXPECT_EQ(manifest_.find("&#"), std::string::npos) << "a character reference:\n" << manifest_;
    // The sample's questions file names the game "Mostra"; the addresses are URI references.
    EXPECT_NE(manifest_.find("<title><![CDATA[Mostra]]></title>"), std::string::npos) << manifest_;
    EXPECT_NE(manifest_.find("href=\"%C3%81rbores%20do%20monte.html\""), std::string::npos) << manifest_;
    EXPECT_NE(manifest_.find("<file href=\"%C3%81rbores%20do%20montepreg/%C3%A1rbore%20grande.png\"/>"),
              std::string::npos)
        << manifest_;
    EXPECT_NE(manifest_.find("xmlns:adlcp=\"http://www.adlnet.org/xsd/adlcp_rootv1p2\""), std::string::npos);
    EXPECT_NE(manifest_.find(" adlcp:scormtype=\"sco\" "), std::string::npos) << manifest_;
}

// A game named with a quote, "&" and "<": its manifest validates, a reader gets the game's name
// from the title exactly (from the questions file's "nome", blanks between the markup kept),
// and the launch address decodes to the page's name.
TEST_F(ScormManifest, AGameNamedWithQuotesAndMarkupKeepsItsName)
{
    const std::string name = "Animais & \"plantas\" <1>";
    const std::string questions = ReadFile(kSample + "preguntas.xml");
    const std::size_t nome = questions.find("nome=\"Mostra\"");
    ASSERT_NE(nome, std::string::npos);
    const std::string copy = dir_.write("animais/preguntas.xml", questions.substr(0, nome) +
                                                                    "nome=\"Animais &amp; &quot;plantas&quot; &lt;1&gt;\"" +
                                                                    questions.substr(nome + 13));
    fs::copy(kSample + "media", dir_.path() / "animais/media");
    const fs::path dest = dir_.path() / "animais-xogo";
    fs::create_directory(dest);
    const CliResult built = RunCli({"build", "--questions", copy, "--board", kSample + "taboleiro.xml", "--dest",
                                    dest.string(), "--name", name});
    ASSERT_NE(built.status, 1) << built.out << built.err;
    const fs::path package = dir_.path() / "animais.zip";
    const CliResult published = RunCli({"publish", dest.string(), name + ".html", "--scorm", package.string()});
    ASSERT_EQ(published.status, 0) << published.out << published.err;
    std::string manifest;
    ASSERT_EQ(RunProgram({"unzip", "-p", package.string(), "imsmanifest.xml"}, manifest), 0) << manifest;
    std::string output;
    EXPECT_TRUE(validates(manifest, output)) << output << "\n" << manifest;

    const std::string file = dir_.write("paquete/animais.xml", manifest);
    std::string title;
    ASSERT_EQ(RunProgram({"xmllint", "--xpath", "string(//*[local-name()='organization']/*[local-name()='title'])", file},
                         title),
              0)
        << title;
    EXPECT_EQ(title, name + "\n");
    const std::string open = "adlcp:scormtype=\"sco\" href=\"";
    const std::size_t at = manifest.find(open);
    ASSERT_NE(at, std::string::npos) << manifest;
    const std::string href = manifest.substr(at + open.size(), manifest.find('"', at + open.size()) - at - open.size());
    EXPECT_EQ(href.find_first_of("\"&<> "), std::string::npos) << href;
    EXPECT_EQ(percentDecoded(href), name + ".html");
}

// The resource lists what the package holds, no more and no less: every file but the manifest.
TEST_F(ScormManifest, ListsEveryFileOfThePackage)
{
    std::string listing;
    ASSERT_EQ(RunProgram({"unzip", "-Z1", package_.string()}, listing), 0) << listing;
    std::set<std::string> files;
    for (const std::string& name : LinesOf(listing))
        if (!name.empty() && name.back() != '/' && name != "imsmanifest.xml")
            files.insert(name);
    const std::vector<std::string> hrefs = fileHrefs(manifest_);
    EXPECT_EQ(std::set<std::string>(hrefs.begin(), hrefs.end()), files);
    EXPECT_EQ(hrefs.size(), files.size()) << "a file listed twice";
    for (const char* needed : {"vetrolo.swf", "ruffle/ruffle.js", "quelvor-scorm.js", "imscp_rootv1p1p2.xsd"})
        EXPECT_EQ(files.count(needed), 1u) << needed;
}

} // namespace
