// The reader's exception class and its fixed table of messages.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

// Every fault the reader detects in a text is one of these. Its message is the table's; a
// fault at something left open, or at an end tag that closes nothing open, also says what
// was open and on which line it began, for an author who looks for where to mend it.
class EXMLException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    EXMLException(const std::string& message, std::string openedName, std::int32_t openedLine)
        : std::runtime_error(message), openedName_(std::move(openedName)), openedLine_(openedLine)
    {
    }

    // The element's start tag as written ("<a>"), or the opening of a comment, CDATA section
    // or instruction ("<!--"); empty when nothing open is to blame.
    const std::string& OpenedName() const { return openedName_; }
    // The line it began on; 0 when nothing open is to blame.
    std::int32_t OpenedLine() const { return openedLine_; }

private:
    std::string openedName_;
    std::int32_t openedLine_ = 0;
};

// A file that cannot be opened or read. Deliberately not an EXMLException: the text was
// never seen, so there is no XML fault to report, only the file and the reason.
class EXMLFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file larger than the reader takes (TXMLDoc::MaxFileBytes), refused before it is read whole.
class EXMLFileTooLarge : public EXMLFileError {
public:
    using EXMLFileError::EXMLFileError;
};

// Identifiers of the message table, in table order.
enum class TXMLMessage {
    sdeclwrong,
    sdeclverunknown,
    sdeclencwrong,
    sdeclsdwrong,
    sdeclpos,
    spitargetmissing,
    spitargetxml,
    spitargetwrong,
    scommentwrong,
    scdatawrong,
    srefmissingend,
    srefwrong,
    sattrequal,
    sattrquote,
    sattrdouble,
    sattrempty,
    smainempty,
    smissingendtag,
    swrongname,
};

inline constexpr int XMLMessageCount = 19;

// The fixed text for a document type declaration; it has no identifier in the table.
inline constexpr std::string_view sdtdnothandled = "DTD not handle in this version.";

// Messages of our own for faults the table has no word for.
// Elements nested deeper than this are refused rather than risking the stack.
inline constexpr int XMLMaxDepth = 256;
std::string XMLDepthMessage();
std::string XMLNumberMessage(std::string_view digits);

std::string_view XMLMessageText(TXMLMessage id);
std::string_view XMLMessageIdentifier(TXMLMessage id);
// The message's key in the unit's table: "xmlparser." + identifier.
std::string XMLMessageKey(TXMLMessage id);

// The table's text with each "%s", left to right, replaced by the next argument.
std::string XMLFormat(TXMLMessage id, std::initializer_list<std::string_view> args);

[[noreturn]] void RaiseXML(TXMLMessage id);
[[noreturn]] void RaiseXMLFmt(TXMLMessage id, std::initializer_list<std::string_view> args);
