// The launch page read by a real HTML parser, whatever the game name holds.
//
// Whatever the name holds, the browser finds one FlashVars parameter and no markup of the
// name's, and the engine, decoding FlashVars as Flash does, receives the paths of both XML
// files under the name as it was typed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devtools.h"
#include "launchpage.h"
#include "previewserver.h"
#include "tempfolder.h"

namespace {

// The two engine variables as Flash gives them (pairs split at "&" and "=", "+" a blank,
// %XX escapes decoded), and how many elements the name may have smuggled in, joined by "|".
const char* const kWhatTheEngineGets = R"((() => {
  const params = document.querySelectorAll('param[name="FlashVars"]');
  if (params.length !== 1) return 'FlashVars parameters: ' + params.length;
  const vars = {};
  for (const pair of params[0].getAttribute('value').split('&')) {
    const at = pair.indexOf('=');
    const decode = s => decodeURIComponent(s.replace(/\+/g, ' '));
    vars[decode(pair.slice(0, at))] = decode(pair.slice(at + 1));
  }
  const smuggled = document.querySelectorAll('img, b, script, [onerror]').length;
  return [vars.xogo, vars.preguntas, smuggled, Object.keys(vars).length].join('|');
})())";

TEST(PageNames, TheBrowserAndTheEngineGetTheNameAsTyped)
{
    const std::string browser = FindBrowser();
    ASSERT_FALSE(browser.empty()) << "no browser to read the pages with: install Debian's chromium "
                                     "(scripts/install-deps.sh does), or name one in QUELVOR_BROWSER";
    TTempFolder root;
    TIgnoreSigpipe ignoreSigpipe;
    TDevToolsBrowser chromium(browser, root.path());
    ASSERT_TRUE(chromium.Started()) << chromium.Failure();
    const std::string session = chromium.NewPage();
    ASSERT_FALSE(session.empty()) << chromium.Failure() << "\n" << chromium.Log();

    const std::vector<std::string> names{
        "mi xogo", "Animais & \"plantas\"", "<b>", "50%", "a=b", "a+b&c=d%20", "\"><img src=x onerror=alert(1)>",
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        TGameInputs inputs;
        inputs.gameName = name;
        inputs.destination = root.path().string();
        inputs.questionsFile = "/autor/preguntas.xml";
        inputs.boardFile = "/autor/taboleiro.xml";
        inputs.rules = TPathRules::Posix();
        const TGameNames names = GameNames(inputs);
        WriteLaunchPage(names, 0xFFFFFF);
        const std::string error = chromium.Navigate(session, "file://" + PercentEncodePath(names.pagePath));
        ASSERT_EQ(error, "");
        const std::string got = chromium.Evaluate(session, kWhatTheEngineGets);
        const std::string expected = name + "taboleiro/taboleiro.xml|" + name + "preg/preguntas.xml|0|2";
        EXPECT_EQ(got, JsonString(expected)) << chromium.Failure();
    }
    chromium.Close();
}

} // namespace
