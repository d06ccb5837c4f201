// The table of the reader's messages and keys, their "%s" places filled, and their raising.

#include "xmlerrors.h"

#include <array>

namespace {

// Pairs the short identifier, from which XMLMessageKey builds a lookup key, with the English text
// of the message.
struct MessageEntry {
    std::string_view identifier;
    std::string_view text;
};

// Indexed by the numeric value of TXMLMessage, so the entries must stand in the enumeration's
// order; a message added to one needs its entry at the same place here.
constexpr std::array<MessageEntry, XMLMessageCount> kMessages{{
    {"sdeclwrong", "The xml declaration must have 'version' and 'encoding' and/or 'standalone' in this order."},
    {"sdeclverunknown", "Unsupported XML version, must be '1.0'."},
    {"sdeclencwrong", "Wrong XML encoding declaration."},
    {"sdeclsdwrong", "Wrong XML standalone declaration, must be 'yes' or 'no'."},
    {"sdeclpos", "The xml declaration must be on the first line and first character."},
    {"spitargetmissing", "Processing Instruction target name missing."},
    {"spitargetxml", "Processing Instruction target name is 'xml'."},
    {"spitargetwrong", "Processing Instruction target name is not valid."},
    {"scommentwrong", "Illegal sequence '--' in comment."},
    {"scdatawrong", "Illegal sequence ']]>' in CDATA."},
    {"srefmissingend", "Missing reference end ';'."},
    {"srefwrong", "Reference name is not valid."},
    {"sattrequal", "Missing equal sign for an attribute."},
    {"sattrquote", "Missing quote for an attribute's value."},
    {"sattrdouble", "Attribute %s already used."},
    {"sattrempty", "Attribute's name is empty."},
    {"smainempty", "The main xml document is empty."},
    {"smissingendtag", "End of tag '%s' missing (%s)."},
    {"swrongname", "Imposible abrir o libro."},
}};

// at() throws std::out_of_range for an id past the table instead of reading beyond it.
const MessageEntry& entry(TXMLMessage id) { return kMessages.at(static_cast<std::size_t>(id)); }

} // namespace

std::string_view XMLMessageText(TXMLMessage id) { return entry(id).text; }

std::string_view XMLMessageIdentifier(TXMLMessage id) { return entry(id).identifier; }

// For example, sattrdouble gives the key "xmlparser.sattrdouble".
std::string XMLMessageKey(TXMLMessage id) { return "xmlparser." + std::string(entry(id).identifier); }

// Each "%s" takes the next argument in order; a "%s" left with no argument is dropped, spare
// arguments are ignored, and any other '%' is copied as it is. For example, smissingendtag with
// {"<?xml", "?>"} gives "End of tag '<?xml' missing (?>)."
std::string XMLFormat(TXMLMessage id, std::initializer_list<std::string_view> args)
{
    const std::string_view text = entry(id).text;
    std::string out;
    // The 32 extra bytes are room for typical arguments; longer ones simply make the string grow.
    out.reserve(text.size() + 32);
    auto next = args.begin();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 's') {
            if (next != args.end())
                out.append(*next++);
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// Built from XMLMaxDepth rather than kept in the table, so it has no identifier or key.
std::string XMLDepthMessage()
{
    return "Elements nested too deeply (more than " + std::to_string(XMLMaxDepth) + " levels).";
}

std::string XMLNumberMessage(std::string_view digits)
{
    return "'" + std::string(digits) + "' is not a valid 32-bit integer value.";
}

// The text goes out unformatted, so any "%s" in it stays literal; RaiseXMLFmt fills them.
void RaiseXML(TXMLMessage id) { throw EXMLException(std::string(entry(id).text)); }

void RaiseXMLFmt(TXMLMessage id, std::initializer_list<std::string_view> args)
{
    throw EXMLException(XMLFormat(id, args));
}
