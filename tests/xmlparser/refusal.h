// What the model says to a call: "" when it passes, else the EXMLException's message.
#pragma once

#include <string>

#include "xmlparser.h"

template <typename F>
std::string refusal(F&& action)
{
    try {
        action();
        return "";
    } catch (const EXMLException& e) {
        return e.what();
    }
}
