// make-standin-engine: writes the stand-in game engine, a small SWF movie.
//
// It lets a fresh build create and open games without the real vetrolo.swf, and starts the
// way an engine starts, so that a browser with a Flash player shows that the game's page,
// engine and files fit together:
// - a teal stage with a lighter band across the middle;
// - it loads, as XML, the board file and the questions file that the launch page names in
//   the start-up variables `xogo` and `preguntas`;
// - a yellow square appears on the band once a file has arrived: the left one for the board
//   file, the right one for the questions file.
//
// usage: make-standin-engine FILE...
// Each FILE is written unless it already holds something other than a stand-in: a real
// engine put there by hand is never replaced. The first stand-in (an empty white movie) is
// replaced, so that existing build trees get this one.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

namespace {

using TBytes = std::vector<std::uint8_t>;

// Bytes that earlier versions of this program wrote: a file holding one of them is a
// stand-in, not an engine someone put there.
const TBytes firstStandIn{
    0x46, 0x57, 0x53, 0x0a, 0x24, 0x00, 0x00, 0x00, 0x78, 0x00, 0x05, 0x5f, 0x00, 0x00, 0x0f, 0xa0, 0x00, 0x00,
    0x18, 0x01, 0x00, 0x44, 0x11, 0x00, 0x00, 0x00, 0x00, 0x43, 0x02, 0xff, 0xff, 0xff, 0x40, 0x00, 0x00, 0x00,
};

struct TRgb {
    std::uint8_t r, g, b;
};

constexpr std::int32_t twips = 20; // SWF lengths are in twentieths of a pixel
constexpr std::int32_t stageWidth = 550;
constexpr std::int32_t stageHeight = 400;

class TBitWriter {
public:
    // The lower `count` bits of value, most significant first; a negative value goes in as
    // two's complement.
    void bits(std::uint32_t value, int count)
    {
        for (int i = count - 1; i >= 0; --i) {
            if (used_ == 0)
                bytes_.push_back(0);
            if ((value >> i) & 1u)
                bytes_.back() |= static_cast<std::uint8_t>(0x80u >> used_);
            used_ = (used_ + 1) % 8;
        }
    }
    void signedBits(std::int32_t value, int count) { bits(static_cast<std::uint32_t>(value), count); }
    TBytes bytes() const { return bytes_; }

private:
    TBytes bytes_;
    int used_ = 0;
};

// Bits a signed field needs to hold every one of the values.
int signedWidth(std::initializer_list<std::int32_t> values)
{
    int width = 1;
    for (std::int32_t v : values)
        while (v < -(std::int32_t{1} << (width - 1)) || v >= (std::int32_t{1} << (width - 1)))
            ++width;
    return width;
}

void put16(TBytes& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(TBytes& out, std::uint32_t v)
{
    put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

void putString(TBytes& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

void append(TBytes& out, const TBytes& more) { out.insert(out.end(), more.begin(), more.end()); }

// A tag record: code in the upper ten bits of the header, length in the lower six, or 0x3F
// there and the length in the next four bytes when it does not fit.
void tag(TBytes& out, std::uint16_t code, const TBytes& body)
{
    if (body.size() < 0x3F) {
        put16(out, static_cast<std::uint16_t>((code << 6) | body.size()));
    } else {
        put16(out, static_cast<std::uint16_t>((code << 6) | 0x3F));
        put32(out, static_cast<std::uint32_t>(body.size()));
    }
    append(out, body);
}

enum : std::uint16_t {
    tagEnd = 0,
    tagShowFrame = 1,
    tagDefineShape = 2,
    tagSetBackgroundColor = 9,
    tagDoAction = 12,
    tagPlaceObject2 = 26,
    tagDefineSprite = 39,
    tagFileAttributes = 69,
};

// A RECT, in twips, from the corner and the size in pixels.
TBytes rect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    const std::int32_t xMin = x * twips, xMax = (x + width) * twips;
    const std::int32_t yMin = y * twips, yMax = (y + height) * twips;
    const int n = signedWidth({xMin, xMax, yMin, yMax});
    TBitWriter w;
    w.bits(static_cast<std::uint32_t>(n), 5);
    for (std::int32_t v : {xMin, xMax, yMin, yMax})
        w.signedBits(v, n);
    return w.bytes();
}

// A MATRIX that only moves, by pixels.
TBytes translation(std::int32_t x, std::int32_t y)
{
    const int n = signedWidth({x * twips, y * twips});
    TBitWriter w;
    w.bits(0, 1); // no scale
    w.bits(0, 1); // no rotation
    w.bits(static_cast<std::uint32_t>(n), 5);
    w.signedBits(x * twips, n);
    w.signedBits(y * twips, n);
    return w.bytes();
}

void straightEdge(TBitWriter& w, std::int32_t delta, bool vertical)
{
    const int n = std::max(2, signedWidth({delta}));
    w.bits(1, 1); // edge record
    w.bits(1, 1); // straight
    w.bits(static_cast<std::uint32_t>(n - 2), 4);
    w.bits(0, 1); // along one axis only
    w.bits(vertical ? 1 : 0, 1);
    w.signedBits(delta, n);
}

// DefineShape: a filled rectangle without outline, at its place on the stage.
TBytes filledRectangle(std::uint16_t id, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                       TRgb colour)
{
    TBytes body;
    put16(body, id);
    append(body, rect(x, y, width, height));
    body.insert(body.end(), {1, 0x00, colour.r, colour.g, colour.b}); // one fill style: solid colour
    body.push_back(0);                                                // no line styles

    const std::int32_t left = x * twips, top = y * twips, w = width * twips, h = height * twips;
    TBitWriter shape;
    shape.bits(1, 4); // fill style indexes take one bit
    shape.bits(0, 4); // line style indexes take none
    // Style change: move to the top left corner, fill style 1 to the right of the edges.
    shape.bits(0b000101, 6);
    const int n = signedWidth({left, top});
    shape.bits(static_cast<std::uint32_t>(n), 5);
    shape.signedBits(left, n);
    shape.signedBits(top, n);
    shape.bits(1, 1);
    // Clockwise on the screen, so the inside lies to the right.
    straightEdge(shape, w, false);
    straightEdge(shape, h, true);
    straightEdge(shape, -w, false);
    straightEdge(shape, -h, true);
    shape.bits(0, 6); // end of shape
    append(body, shape.bytes());
    return body;
}

// PlaceObject2 of a new character at a depth, moved by (x, y) pixels, with an instance name
// when given one.
TBytes place(std::uint16_t depth, std::uint16_t character, std::int32_t x = 0, std::int32_t y = 0,
             const std::string& name = {})
{
    const bool moved = x != 0 || y != 0;
    TBytes body;
    body.push_back(static_cast<std::uint8_t>(0x02 | (moved ? 0x04 : 0) | (name.empty() ? 0 : 0x20)));
    put16(body, depth);
    put16(body, character);
    if (moved)
        append(body, translation(x, y));
    if (!name.empty())
        putString(body, name);
    return body;
}

// AVM1 bytecode, the script of an ActionScript 1 and 2 movie.
class TActions {
public:
    using TValue = std::variant<std::string, std::int32_t, bool>;

    enum : std::uint8_t {
        end = 0x00,
        pop = 0x17,
        getVariable = 0x1C,
        setProperty = 0x23,
        defineLocal = 0x3C,
        newObject = 0x40,
        setMember = 0x4F,
        callMethod = 0x52,
    };
    static constexpr std::int32_t propertyVisible = 7;

    TActions& op(std::uint8_t code)
    {
        code_.push_back(code);
        return *this;
    }
    TActions& push(std::initializer_list<TValue> values)
    {
        TBytes data;
        for (const TValue& v : values) {
            if (const auto* text = std::get_if<std::string>(&v)) {
                data.push_back(0);
                putString(data, *text);
            } else if (const auto* number = std::get_if<std::int32_t>(&v)) {
                data.push_back(7);
                put32(data, static_cast<std::uint32_t>(*number));
            } else {
                data.push_back(5);
                data.push_back(std::get<bool>(v) ? 1 : 0);
            }
        }
        return record(0x96, data);
    }
    // An anonymous function, left on the stack. Its body follows the record, outside the
    // record's own length.
    TActions& function(const std::vector<std::string>& parameters, const TActions& body)
    {
        TBytes data;
        putString(data, "");
        put16(data, static_cast<std::uint16_t>(parameters.size()));
        for (const std::string& p : parameters)
            putString(data, p);
        put16(data, static_cast<std::uint16_t>(body.code_.size()));
        record(0x9B, data);
        append(code_, body.code_);
        return *this;
    }
    const TBytes& code() const { return code_; }

private:
    TActions& record(std::uint8_t code, const TBytes& data)
    {
        code_.push_back(code);
        put16(code_, static_cast<std::uint16_t>(data.size()));
        append(code_, data);
        return *this;
    }

    TBytes code_;
};

// var <object> = new XML();
// <object>.onLoad = function(ok) { setProperty(<mark>, _visible, ok); };
// <object>.load(<urlVariable>);
void loadXml(TActions& script, const std::string& object, const std::string& urlVariable, const std::string& mark)
{
    script.push({object, 0, std::string("XML")}).op(TActions::newObject).op(TActions::defineLocal);

    TActions onLoad;
    onLoad.push({"_root." + mark, TActions::propertyVisible, std::string("ok")})
        .op(TActions::getVariable)
        .op(TActions::setProperty);
    script.push({object})
        .op(TActions::getVariable)
        .push({std::string("onLoad")})
        .function({"ok"}, onLoad)
        .op(TActions::setMember);

    script.push({urlVariable})
        .op(TActions::getVariable)
        .push({1, object})
        .op(TActions::getVariable)
        .push({std::string("load")})
        .op(TActions::callMethod)
        .op(TActions::pop);
}

TBytes standInMovie()
{
    const TRgb teal{0x00, 0x80, 0x80};
    const TRgb lightTeal{0x80, 0xD0, 0xC8};
    const TRgb yellow{0xFF, 0xD0, 0x00};
    enum : std::uint16_t { idStage = 1, idBand, idSquare, idMark };
    const std::int32_t bandTop = 150, bandHeight = 100, square = 40;
    const std::int32_t squareTop = bandTop + (bandHeight - square) / 2;

    TBytes body = rect(0, 0, stageWidth, stageHeight);
    put16(body, 24 << 8); // frame rate 24.0, an 8.8 fixed-point number
    put16(body, 1);       // frame count
    // No flags: ActionScript 1 and 2, and a local copy may read the game's files beside it.
    tag(body, tagFileAttributes, {0, 0, 0, 0});
    tag(body, tagSetBackgroundColor, {teal.r, teal.g, teal.b});
    // The launch page's bgcolor overrides the movie's background, so the stage is also
    // painted with a shape of its own.
    tag(body, tagDefineShape, filledRectangle(idStage, 0, 0, stageWidth, stageHeight, teal));
    tag(body, tagDefineShape, filledRectangle(idBand, 0, bandTop, stageWidth, bandHeight, lightTeal));
    tag(body, tagDefineShape, filledRectangle(idSquare, 0, 0, square, square, yellow));
    // Only a sprite has an instance name that the script can reach.
    TBytes sprite;
    put16(sprite, idMark);
    put16(sprite, 1); // frame count
    tag(sprite, tagPlaceObject2, place(1, idSquare));
    tag(sprite, tagShowFrame, {});
    tag(sprite, tagEnd, {});
    tag(body, tagDefineSprite, sprite);

    tag(body, tagPlaceObject2, place(1, idStage));
    tag(body, tagPlaceObject2, place(2, idBand));
    tag(body, tagPlaceObject2, place(3, idMark, 60, squareTop, "boardMark"));
    tag(body, tagPlaceObject2, place(4, idMark, stageWidth - 60 - square, squareTop, "questionsMark"));

    TActions script;
    // The squares stay hidden until their file has arrived.
    script.push({std::string("boardMark"), TActions::propertyVisible, false}).op(TActions::setProperty);
    script.push({std::string("questionsMark"), TActions::propertyVisible, false}).op(TActions::setProperty);
    loadXml(script, "boardXml", "xogo", "boardMark");
    loadXml(script, "questionsXml", "preguntas", "questionsMark");
    script.op(TActions::end);
    tag(body, tagDoAction, script.code());

    tag(body, tagShowFrame, {});
    tag(body, tagEnd, {});

    TBytes movie{'F', 'W', 'S', 10}; // uncompressed, version 10
    put32(movie, static_cast<std::uint32_t>(8 + body.size()));
    append(movie, body);
    return movie;
}

bool writeMovie(const std::filesystem::path& file, const TBytes& movie)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(movie.data()), static_cast<std::streamsize>(movie.size()));
    out.close();
    if (out)
        return true;
    // A cut-off file would pass for a real engine on the next run and never be mended.
    std::error_code ec;
    std::filesystem::remove(file, ec);
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: make-standin-engine FILE...\n";
        return 2;
    }
    const TBytes movie = standInMovie();
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path file = argv[i];
        std::error_code ec;
        if (std::filesystem::exists(file, ec)) {
            std::ifstream in(file, std::ios::binary);
            const TBytes present{std::istreambuf_iterator<char>(in), {}};
            if (present == movie)
                continue;
            if (present != firstStandIn) {
                std::cout << file.string() << ": an engine is already there; left as it is\n";
                continue;
            }
            if (!writeMovie(file, movie)) {
                std::cerr << file.string() << ": cannot replace the older stand-in engine\n";
                status = 1;
            }
            continue;
        }
        if (file.has_parent_path())
            std::filesystem::create_directories(file.parent_path(), ec);
        if (!writeMovie(file, movie)) {
            std::cerr << file.string() << ": cannot write the stand-in engine\n";
            status = 1;
        }
    }
    return status;
}
