#pragma once

#include "core/catalogue/engines.h"

#include <string>

namespace orlavo {

// The program-wide variables that live beside the main window's controls.
// The run's own variables belong to the run sequencer; the tick values read
// from a project file stay inside the reader.
struct ProgramState
{
    EngineTable engines;          // names and requests of the last build, and selected
    std::string startFolder;         // current folder at start-up; the file dialogs open there
    std::string fullName;         // First_Name, one blank, Last_Name, as the last Submit built it
    std::string AllDealCatID;     // category code sent to engine 21
    std::string MSNCategoryID;    // category code sent to engine 29
    std::string WhatUseekChk;     // category code sent to engine 30
    std::string projectFileName;  // empty while the profile is untitled
};

} // namespace orlavo
