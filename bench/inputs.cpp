// The benchmarks' generated inputs: long questions files, a board, wide attribute lists, depth.

#include "inputs.h"

#include <cstdint>

namespace {

// A fixed pseudo-random sequence, so every run measures the same bytes.
struct Lcg {
    // Each generator makes its own Lcg starting from this seed, so every call produces the same
    // bytes for the same arguments and the outputs do not depend on call order.
    std::uint32_t state = 12345;
    // Multiplies and adds in unsigned 32-bit arithmetic, so overflow wraps modulo 2^32; the new
    // state is also the value returned.
    std::uint32_t next() { return state = state * 1664525u + 1013904223u; }
};

// Picked by next() % 16, so the list must hold exactly 16 words. Two of them contain non-ASCII
// UTF-8 letters, so word lengths in bytes vary.
const char* const kWords[] = {"auga", "terra", "lume", "vento", "castiñeiro", "río", "mar", "ponte",
                              "illa", "monte", "val", "praia", "faro", "porto", "vila", "casa"};

// Separates words with single spaces, with none before the first or after the last; a count of
// zero appends nothing and leaves the sequence where it was.
void appendWords(std::string& out, Lcg& rng, int count)
{
    for (int i = 0; i < count; ++i) {
        if (i)
            out += ' ';
        out += kWords[rng.next() % 16];
    }
}

} // namespace

// The size is checked only before each question, so the output ends one whole question past
// `bytes`, plus the closing tags. A `bytes` of 0 gives the header and closing tags with no
// questions.
std::string MakeQuestionsInput(std::size_t bytes)
{
    Lcg rng;
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<xogo titulo=\"Xogo de proba\" autor=\"Mestra\">\n"
                      "  <intro son=\"sons/intro.mp3\"/>\n  <ben son=\"sons/ben.mp3\"/>\n  <mal son=\"sons/mal.mp3\"/>\n"
                      "  <preguntas>\n";
    // The extra 4096 leaves room for the last question and the closing tags past `bytes`.
    out.reserve(bytes + 4096);
    for (int n = 0; out.size() < bytes; ++n) {
        out += "    <!-- pregunta ";
        out += std::to_string(n);
        out += " -->\n    <pregunta id=\"";
        out += std::to_string(n);
        out += "\" nivel=\"";
        // Level 1 to 5.
        out += std::to_string(rng.next() % 5 + 1);
        // Single quotes here, double quotes elsewhere, so both quoting styles get parsed.
        out += "\" tempo='30'>\n      <texto>";
        appendWords(out, rng, 8);
        // The text mixes a named entity, a decimal reference and a hex reference so that escape
        // handling is measured.
        out += " &lt; ";
        appendWords(out, rng, 3);
        out += " &amp; &#233;&#x41; ?</texto>\n      <imaxe>imaxes/p";
        out += std::to_string(n);
        out += ".png</imaxe>\n      <son>sons/p";
        out += std::to_string(n);
        out += ".mp3</son>\n";
        // Three answers per question; only the first is marked correct.
        for (int r = 0; r < 3; ++r) {
            out += "      <resposta correcta=\"";
            out += r == 0 ? "si" : "non";
            out += "\">";
            appendWords(out, rng, 4);
            out += "</resposta>\n";
        }
        out += "      <ben son=\"sons/ben";
        // n % 7 reuses seven sound names, ben0 to ben6, across all questions.
        out += std::to_string(n % 7);
        out += ".mp3\"/>\n      <mal son=\"sons/mal.mp3\"/>\n    </pregunta>\n";
    }
    out += "  </preguntas>\n</xogo>\n";
    return out;
}

std::string MakeBoardInput()
{
    Lcg rng;
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config ancho=\"800\" alto=\"600\">\n"
                      "  <imaxefondo>taboleiro/fondo.jpg</imaxefondo>\n  <logo>taboleiro/logo.png</logo>\n"
                      "  <botonson>taboleiro/son.png</botonson>\n  <axuda>taboleiro/axuda.png</axuda>\n"
                      "  <tabol>taboleiro/tabol.png</tabol>\n  <marcador>taboleiro/marcador.png</marcador>\n"
                      "  <crono>taboleiro/crono.png</crono>\n  <botonpreguntas>taboleiro/bp.png</botonpreguntas>\n"
                      "  <marco>taboleiro/marco.png</marco>\n";
    // 400 pieces with x in 0..799 and y in 0..599, inside the declared 800 x 600, and tipo cycling
    // 0 to 3.
    for (int i = 0; i < 400; ++i) {
        out += "  <casa x=\"";
        out += std::to_string(rng.next() % 800);
        out += "\" y=\"";
        out += std::to_string(rng.next() % 600);
        out += "\" tipo=\"";
        out += std::to_string(i % 4);
        out += "\"/>\n";
    }
    out += "  <peza1>\n    <imaxe>taboleiro/peza1.png</imaxe>\n  </peza1>\n"
           "  <peza2>\n    <imaxe>taboleiro/peza2.png</imaxe>\n  </peza2>\n</config>\n";
    return out;
}

std::string MakeAttributesInput()
{
    Lcg rng;
    std::string out = "<datos>\n";
    // 4,000 rows of 24 attributes, 96,000 in all, each value a raw 32-bit number of up to ten
    // digits.
    for (int e = 0; e < 4000; ++e) {
        out += "  <fila";
        for (int a = 0; a < 24; ++a) {
            out += " atributo";
            out += std::to_string(a);
            out += "=\"";
            out += std::to_string(rng.next());
            out += '"';
        }
        out += "/>\n";
    }
    out += "</datos>\n";
    return out;
}

std::string MakeDeepInput()
{
    // Many branches, each 90 levels deep: far past any game file, and within the depth
    // limits of every reader measured (tinyxml2 stops at 100).
    std::string out = "<raiz>";
    // 400 branches of 90 levels, 36,000 nivel elements, each branch closed before the next opens.
    for (int b = 0; b < 400; ++b) {
        for (int d = 0; d < 90; ++d)
            out += "<nivel n=\"1\">";
        out += "fondo";
        for (int d = 0; d < 90; ++d)
            out += "</nivel>";
        out += '\n';
    }
    out += "</raiz>\n";
    return out;
}

std::string MakeMediaQuestionsInput(int questions)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xogo titulo=\"Xogo longo\">\n  <preguntas>\n";
    for (int n = 0; n < questions; ++n) {
        const std::string id = std::to_string(n);
        out += "  <pregunta><imaxe>imaxes/p" + id + ".png</imaxe><ben son=\"sons/ben" + std::to_string(n % 7) +
               ".mp3\"/></pregunta>\n";
    }
    out += "  </preguntas>\n</xogo>\n";
    return out;
}

// Follows the file's order, a picture then a sound per question. That gives 2 x questions paths,
// of which questions + min(questions, 7) are distinct: for 300,000 questions, 600,000 paths and
// 300,007 distinct. `folder` is prepended as is, so it must end with a separator.
std::vector<std::string> MakeMediaPaths(int questions, const std::string& folder)
{
    std::vector<std::string> paths;
    paths.reserve(static_cast<std::size_t>(questions) * 2);
    for (int n = 0; n < questions; ++n) {
        paths.push_back(folder + "imaxes/p" + std::to_string(n) + ".png");
        paths.push_back(folder + "sons/ben" + std::to_string(n % 7) + ".mp3");
    }
    return paths;
}
