#pragma once

#include <cstdlib>
#include <string>

// A text the program shows must hold no control characters: a fuzz target
// stops on one.
inline void mustBeShowable(const std::string& text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20)
            std::abort();
}
