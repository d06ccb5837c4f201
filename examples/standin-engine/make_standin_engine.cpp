// Writes the stand-in game engine: a minimal valid SWF file, an empty movie of one frame on a
// white stage. It lets a fresh build create and open games without the real vetrolo.swf; a
// browser with a Flash player shows a blank stage where the real engine would play the game.
//
// usage: make-standin-engine FILE...
// Each FILE is written unless it already holds something other than the stand-in: a real
// engine put there by hand is never replaced.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

class TBitWriter {
public:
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
    std::vector<std::uint8_t> bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
    int used_ = 0;
};

void put16(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

// A tag with the short record header: code in the upper ten bits, length in the lower six.
void tag(std::vector<std::uint8_t>& out, std::uint16_t code, const std::vector<std::uint8_t>& body)
{
    put16(out, static_cast<std::uint16_t>((code << 6) | body.size()));
    out.insert(out.end(), body.begin(), body.end());
}

std::vector<std::uint8_t> standInMovie()
{
    // Stage 550 x 400 pixels, in twips (1/20 pixel): a RECT of four 15-bit signed fields.
    TBitWriter rect;
    rect.bits(15, 5);
    rect.bits(0, 15);
    rect.bits(550 * 20, 15);
    rect.bits(0, 15);
    rect.bits(400 * 20, 15);

    std::vector<std::uint8_t> body = rect.bytes();
    put16(body, 24 << 8); // frame rate 24.0, an 8.8 fixed-point number
    put16(body, 1);       // frame count
    tag(body, 69, {0, 0, 0, 0});       // FileAttributes: no flags
    tag(body, 9, {0xFF, 0xFF, 0xFF}); // SetBackgroundColor: white
    tag(body, 1, {});                  // ShowFrame
    tag(body, 0, {});                  // End

    std::vector<std::uint8_t> movie{'F', 'W', 'S', 10}; // uncompressed, version 10
    put32(movie, static_cast<std::uint32_t>(8 + body.size()));
    movie.insert(movie.end(), body.begin(), body.end());
    return movie;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: make-standin-engine FILE...\n";
        return 2;
    }
    const std::vector<std::uint8_t> movie = standInMovie();
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path file = argv[i];
        std::error_code ec;
        if (std::filesystem::exists(file, ec)) {
            std::ifstream in(file, std::ios::binary);
            const std::vector<std::uint8_t> present{std::istreambuf_iterator<char>(in), {}};
            if (present != movie)
                std::cout << file.string() << ": an engine is already there; left as it is\n";
            continue;
        }
        if (file.has_parent_path())
            std::filesystem::create_directories(file.parent_path(), ec);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(movie.data()), static_cast<std::streamsize>(movie.size()));
        out.close();
        if (!out) {
            std::cerr << file.string() << ": cannot write the stand-in engine\n";
            status = 1;
        }
    }
    return status;
}
