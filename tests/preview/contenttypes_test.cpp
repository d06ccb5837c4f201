// The Content-Type of each kind of file a game or the player serves.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "contenttypes.h"

// Checks ContentTypeFor by name alone. Extensions match in any case ("XOGO.HTM", "foto.JPG"). A
// dot in a folder name is no extension, so "a.b/LICENSE" gets application/octet-stream, as do
// names with no extension or an unknown one.
TEST(ContentTypes, EachKindAGameOrThePlayerServes)
{
    // Only the text types (html, javascript) carry "; charset=utf-8".
    const std::vector<std::pair<std::string, std::string>> cases{
        {"xogo.html", "text/html; charset=utf-8"},
        {"XOGO.HTM", "text/html; charset=utf-8"},
        {"ruffle.js", "text/javascript; charset=utf-8"},
        {"72a20ef1c0b8ceb37720.wasm", "application/wasm"},
        {"vetrolo.swf", "application/x-shockwave-flash"},
        {"xogopreg/preguntas.xml", "application/xml"},
        {"fondo.png", "image/png"},
        {"foto.JPG", "image/jpeg"},
        {"foto.jpeg", "image/jpeg"},
        {"anim.gif", "image/gif"},
        {"son.mp3", "audio/mpeg"},
        {"son.wav", "audio/wav"},
        {"son.ogg", "audio/ogg"},
        {"LICENSE_MIT", "application/octet-stream"},
        {"a.b/LICENSE", "application/octet-stream"},
        {"arquivo.descoñecido", "application/octet-stream"},
    };
    // EXPECT_EQ rather than ASSERT_EQ, so every case is checked. The name is printed with a
    // failure to show which case it was.
    for (const auto& [name, type] : cases)
        EXPECT_EQ(ContentTypeFor(name), type) << name;
}
