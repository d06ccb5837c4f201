// Parsing a Range header into the one range of a file it asks for, else the whole file.

#include "byterange.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <optional>

namespace {

// Strips only spaces and tabs, the blanks HTTP allows around a token, so " bytes = 0-99 " reads
// like "bytes=0-99".
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Decimal digits only; a number too large for 64 bits reads as the largest, which lies past
// the end of any file.
std::optional<std::uint64_t> number(std::string_view digits)
{
    if (digits.empty())
        return std::nullopt;
    constexpr std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Once one more digit would pass the largest value, the value stays at the largest;
        // otherwise it is value * 10 + digit, as "123" builds 1, 12, 123.
        value = value > (largest - digit) / 10 ? largest : value * 10 + digit;
    }
    return value;
}

// Compares letter by letter after lowering each byte, so "Bytes" and "BYTES" pass while "byte" or
// "items" do not.
bool isBytesUnit(std::string_view unit)
{
    constexpr std::string_view bytes = "bytes";
    if (unit.size() != bytes.size())
        return false;
    for (std::size_t i = 0; i < unit.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(unit[i])) != bytes[i])
            return false;
    return true;
}

} // namespace

TByteRange ParseRange(std::string_view header, std::uint64_t size)
{
    const TByteRange whole;
    const std::size_t equals = header.find('=');
    // Without '=' or with another unit, the header is ignored rather than answered with an error.
    if (equals == std::string_view::npos || !isBytesUnit(trimmed(header.substr(0, equals))))
        return whole;
    const std::string_view spec = trimmed(header.substr(equals + 1));
    // A comma means several ranges, which are answered with the whole file.
    if (spec.find(',') != std::string_view::npos)
        return whole;
    const std::size_t dash = spec.find('-');
    if (dash == std::string_view::npos)
        return whole;

    if (dash == 0) { // the last N bytes
        const std::optional<std::uint64_t> suffix = number(spec.substr(1));
        if (!suffix)
            return whole;
        // "-0" asks for no bytes at all, and an empty file has no last bytes to give.
        if (*suffix == 0 || size == 0)
            return {TRangeKind::Unsatisfiable};
        // For a size of 1000, "-300" gives 700..999, and "-5000" is cut to the whole file, 0..999.
        return {TRangeKind::Part, size - std::min(*suffix, size), size - 1};
    }
    const std::optional<std::uint64_t> first = number(spec.substr(0, dash));
    const std::string_view lastText = spec.substr(dash + 1);
    // An open end such as "500-" takes the size as its last byte; the clamp below brings it to
    // size - 1.
    const std::optional<std::uint64_t> last = lastText.empty() ? std::optional<std::uint64_t>(size) : number(lastText);
    // A range ending before it starts, such as "9-3", is malformed and gives the whole file, not
    // 416.
    if (!first || !last || (!lastText.empty() && *last < *first))
        return whole;
    if (*first >= size)
        return {TRangeKind::Unsatisfiable};
    // For a size of 1000, "200-5000" gives 200..999, while "1000-" gives 416.
    return {TRangeKind::Part, *first, std::min(*last, size - 1)};
}
