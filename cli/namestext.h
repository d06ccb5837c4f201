// The command line's English for names a game cannot keep as they are.
//
// The command line's English for names a game cannot keep as they are: on a USB stick, on
// the web, in a media folder beside a name that differs in letter case alone.
#pragma once

#include <string>

#include "medialist.h"
#include "namerules.h"

// "\"a:b.png\" cannot be copied to a USB stick or a Windows disk: it holds \":\"", and the like.
std::string StickWarning(const std::string& name, const TStickProblem& problem);
// "\"a#b.png\" cannot be asked for by a web browser: it holds \"#\"; rename it".
std::string WebWarning(const std::string& name, char character);
// Why the spelling `twin.dropped` is not copied beside `twin.kept`: "differs only in letter
// case from ...", or the same name in another Unicode form.
std::string TwinWhy(const TCaseTwin& twin);
// " (the folder has \"gato.png\")" for a missing medium's near miss; empty for none.
std::string NearMissNote(const std::string& nearMiss);
// Why an entry is not copied beside `kept`, whose file name differs from its own in letter case alone.
std::string CaseNamesakeWhy(const std::string& kept);
