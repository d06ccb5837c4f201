// The colour of a game's background, as the window's colour panel keeps it.
#pragma once

#include <cstdint>

// Red in the lowest byte, then green, then blue; the top byte plays no part.
using TColor = std::uint32_t;

constexpr TColor RGBColour(unsigned red, unsigned green, unsigned blue)
{
    return static_cast<TColor>((red & 0xFFu) | ((green & 0xFFu) << 8) | ((blue & 0xFFu) << 16));
}
