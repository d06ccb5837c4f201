// The table of what each of the reader's messages means and what to change, in Galician and English.

#include "readerhelp.h"

#include <optional>
#include <vector>

#include "xmlerrors.h"

namespace {

// The places of `pattern`'s "%s" in `text`, when `text` is `pattern` filled in. The filled
// texts are the reader's own; a "%s" that stands last in its pattern before a fixed tail
// takes everything up to that tail.
std::optional<std::vector<std::string>> matchFilled(std::string_view pattern, std::string_view text)
{
    std::vector<std::string> args;
    // `p` walks the pattern and `t` walks the text. Literal bytes must match one for one, and each
    // "%s" takes the text up to the fixed text that follows it.
    std::size_t p = 0, t = 0;
    while (p < pattern.size()) {
        if (pattern.compare(p, 2, "%s") == 0) {
            p += 2;
            const std::size_t next = pattern.find("%s", p);
            // When no "%s" follows, substr with npos takes the rest of the pattern as the fixed
            // text. If the pattern ends in "%s", that fixed text is empty, rfind finds it at the
            // text's end, and the argument takes the rest of the text.
            const std::string_view fixed = pattern.substr(p, next == std::string_view::npos ? next : next - p);
            // The fixed text that ends this argument: the last one for a final argument, so
            // that a name holding the tail's first bytes stays whole.
            const std::size_t end = next == std::string_view::npos ? text.rfind(fixed) : text.find(fixed, t);
            // The fixed text found by rfind may lie before t; that is no match.
            if (end == std::string_view::npos || end < t)
                return std::nullopt;
            args.emplace_back(text.substr(t, end - t));
            // t stops at the fixed text's start, so the loop then checks it byte by byte.
            t = end;
        } else {
            if (t >= text.size() || text[t] != pattern[p])
                return std::nullopt;
            ++p;
            ++t;
        }
    }
    // Text left over after the pattern means the pattern does not fit.
    if (t != text.size())
        return std::nullopt;
    return args;
}

std::string lineOf(std::int32_t line) { return std::to_string(line); }

// A construct left open: an element, a start tag, a comment, a section, an instruction.
TReaderHelp leftOpen(const std::vector<std::string>& args, std::string_view opened, std::int32_t line)
{
    // Missing arguments are taken as empty.
    const std::string opening = args.size() > 0 ? args[0] : std::string();
    const std::string close = args.size() > 1 ? args[1] : std::string();
    const std::string where = line > 0 ? ", aberta na liña " + lineOf(line) + "," : std::string();
    const std::string whereEn = line > 0 ? ", opened on line " + lineOf(line) + "," : std::string();
    // "<" and ">" as the two arguments mean a start tag whose ">" never came.
    if (opening == "<" && close == ">") {
        const std::string tag = opened.empty() ? std::string("unha etiqueta") : "a etiqueta " + std::string(opened);
        return {tag + (line > 0 ? " da liña " + lineOf(line) : std::string()) +
                    " non se pecha con «>»: revise que as comiñas dos atributos vaian por parellas",
                "the start tag" + (opened.empty() ? std::string() : " " + std::string(opened)) +
                    (line > 0 ? " on line " + lineOf(line) : std::string()) +
                    " has no closing \">\": check that its attributes' quotes come in pairs"};
    }
    if (opening == "<!--")
        return {"o comentario «<!--»" + (line > 0 ? " aberto na liña " + lineOf(line) : std::string()) +
                    " non se pecha: falta «-->»",
                "the comment" + whereEn + " is never closed: add \"-->\""};
    if (opening == "<![CDATA[")
        return {"a sección «<![CDATA[»" + where + " non se pecha: falta «]]>»",
                "the CDATA section" + whereEn + " is never closed: add \"]]>\""};
    if (opening == "<?xml")
        return {"a declaración «<?xml» da primeira liña non se pecha con «?>», ou leva algo máis ca version, encoding e "
                "standalone",
                "the <?xml declaration on the first line does not end in \"?>\" after version, encoding and standalone"};
    if (opening == "<?")
        return {"a instrución «<?»" + where + " non se pecha: falta «?>»",
                "the processing instruction" + whereEn + " is never closed: add \"?>\""};
    // An element still open when the file ends.
    return {"a etiqueta " + opening + where + " non se pecha: falta " + close +
                " antes do final do arquivo (ou está mal escrita)",
            "the element " + opening + whereEn + " is never closed: add " + close + " (or mend its spelling)"};
}

} // namespace

TReaderHelp ReaderHelp(std::string_view message, std::string_view openedName, std::int32_t openedLine)
{
    if (message == sdtdnothandled)
        return {"o arquivo leva unha declaración «<!DOCTYPE …>», que Quelvor non le: bórrea",
                "remove the <!DOCTYPE ...> declaration: the reader takes none"};
    if (message == XMLDepthMessage())
        return {"hai etiquetas metidas unhas dentro doutras en máis de " + std::to_string(XMLMaxDepth) +
                    " niveis: seguramente faltan etiquetas de peche",
                "elements are nested more than " + std::to_string(XMLMaxDepth) +
                    " deep: end tags are most likely missing"};
    // The text between the first two quotes is passed to XMLNumberMessage, and the whole message
    // must equal the result. When no second quote exists, find gives npos, and substr takes the
    // rest.
    if (message.size() > 2 && message.front() == '\'' && message == XMLNumberMessage(message.substr(1, message.find('\'', 1) - 1)))
        return {"o número dunha referencia «&#…;» é demasiado grande para ser un carácter",
                "the number in a character reference \"&#...;\" is too large for any character"};

    std::optional<TXMLMessage> id;
    std::vector<std::string> args;
    // The messages are tried in enum order, and the first that fits wins.
    for (int i = 0; i < XMLMessageCount && !id; ++i) {
        const auto candidate = static_cast<TXMLMessage>(i);
        if (auto filled = matchFilled(XMLMessageText(candidate), message)) {
            id = candidate;
            args = std::move(*filled);
        }
    }
    // A message of no known pattern gets empty help.
    if (!id)
        return {};

    switch (*id) {
    case TXMLMessage::sdeclwrong:
        return {"a declaración «<?xml …?>» da primeira liña ten que comezar por version=\"1.0\", e despois levar, se os "
                "leva, encoding e standalone, nesa orde",
                "the <?xml ...?> declaration must begin with version=\"1.0\", then encoding and standalone, in that order"};
    case TXMLMessage::sdeclverunknown:
        return {"na declaración «<?xml …?>» a versión ten que ser version=\"1.0\"",
                "write version=\"1.0\" in the <?xml ...?> declaration"};
    case TXMLMessage::sdeclencwrong:
        return {"o nome da codificación non é válido: escriba encoding=\"UTF-8\"",
                "the encoding's name is not valid: write encoding=\"UTF-8\""};
    case TXMLMessage::sdeclsdwrong:
        return {"standalone só pode valer \"yes\" ou \"no\"", "standalone takes only \"yes\" or \"no\""};
    case TXMLMessage::sdeclpos:
        return {"a declaración «<?xml …?>» ten que ser o primeiro do arquivo: borre o que vaia antes dela, liñas en branco e "
                "espazos incluídos, ou bórrea a ela se está repetida",
                "the <?xml ...?> declaration must come first in the file: remove what stands before it, blank lines and "
                "spaces too, or remove it where it is repeated"};
    case TXMLMessage::spitargetmissing:
        return {"despois de «<?» ten que vir un nome, como en <?xml-stylesheet …?>",
                "a name must follow \"<?\", as in <?xml-stylesheet ...?>"};
    case TXMLMessage::spitargetxml:
        return {"unha instrución «<?…?>» non pode chamarse xml, en maiúsculas nin en minúsculas: só a declaración da "
                "primeira liña empeza por <?xml",
                "no processing instruction may be named xml in any letter case: only the declaration on the first line "
                "begins with <?xml"};
    case TXMLMessage::spitargetwrong:
        return {"o nome despois de «<?» non é válido: ten que empezar por unha letra e non chamarse xml",
                "the name after \"<?\" is not valid: it must begin with a letter and may not be xml"};
    case TXMLMessage::scommentwrong:
        return {"un comentario «<!-- … -->» non pode levar dous guións seguidos (--) dentro, nin acabar nun guión antes de "
                "-->",
                "a comment may not hold \"--\", nor end in \"-\" before \"-->\""};
    case TXMLMessage::scdatawrong:
        return {"unha sección «<![CDATA[ … ]]>» non pode levar «]]>» dentro: pártaa en dúas",
                "a CDATA section may not hold \"]]>\": split it in two"};
    case TXMLMessage::srefmissingend:
        return {"unha referencia como &#225; ten que acabar en punto e coma (;)",
                "a character reference such as &#225; must end in \";\""};
    case TXMLMessage::srefwrong:
        return {"despois de «&» ten que vir unha referencia: &amp; &lt; &gt; &quot; &apos; ou &#número; para escribir o "
                "carácter & escriba &amp;",
                "\"&\" must begin a reference (&amp; &lt; &gt; &quot; &apos; or &#number;): write a lone & as &amp;"};
    case TXMLMessage::sattrequal:
        return {"falta o signo igual (=) entre o nome dun atributo e o seu valor, como en son=\"ola.mp3\"",
                "an attribute's name and value need \"=\" between them, as in son=\"ola.mp3\""};
    case TXMLMessage::sattrquote:
        return {"falta unha comiña (\") ao principio ou ao final do valor dun atributo",
                "a quote (\") is missing at the start or the end of an attribute's value"};
    case TXMLMessage::sattrdouble: {
        // The duplicated attribute's name is the first argument.
        const std::string name = args.empty() ? std::string() : args[0];
        return {"unha etiqueta leva dúas veces o atributo «" + name + "»: deixe só un",
                "a tag has the attribute \"" + name + "\" twice: keep one"};
    }
    case TXMLMessage::sattrempty:
        return {"diante dun «=» falta o nome do atributo", "an \"=\" has no attribute name before it"};
    case TXMLMessage::smainempty:
        return {"o arquivo ten que ter unha etiqueta principal que o garde todo: non hai ningunha, ou hai texto ou outra "
                "etiqueta despois de pechala",
                "the file needs one root element holding everything: there is none, or text or another element follows "
                "its end tag"};
    case TXMLMessage::smissingendtag:
        // The message's arguments hold the opening and the end tag expected; the opened element's
        // name and line only add where it began.
        return leftOpen(args, openedName, openedLine);
    case TXMLMessage::swrongname:
        // openedName is used with its leading '<': "<pregunta" gives the end tag "</pregunta".
        if (!openedName.empty()) {
            const std::string open(openedName);
            const std::string close = "</" + open.substr(1);
            return {"esta etiqueta de peche non pecha a etiqueta aberta, " + open +
                        (openedLine > 0 ? ", da liña " + lineOf(openedLine) : std::string()) + ": ten que ser " + close +
                        ", escrita igual, maiúsculas incluídas",
                    "this end tag does not close the open element " + open +
                        (openedLine > 0 ? " of line " + lineOf(openedLine) : std::string()) + ": it must be " + close +
                        ", spelt alike, letter case included"};
        }
        // With no element open, the end tag itself is what is wrong.
        return {"despois de «<» ten que vir o nome dunha etiqueta; para escribir o carácter < escriba &lt;",
                "a tag's name must follow \"<\": write a lone < as &lt;"};
    }
    // A known message without a case here also gets empty help.
    return {};
}

TReaderHelp ReaderHelp(const TXMLRead& read)
{
    // Help is given only for a file that loaded but could not be read as XML; a file error or any
    // other outcome gets none.
    if (read.outcome != TXMLPickOutcome::NotLoaded || read.fileError)
        return {};
    return ReaderHelp(read.error, read.openedName, read.openedLine);
}
