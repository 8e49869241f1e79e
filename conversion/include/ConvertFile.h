#pragma once

#include "LayoutCheck.h"
#include "LineList.h"
#include "ProgressGauge.h"
#include "Pump.h"
#include "RunRequest.h"

#include <functional>
#include <string>

// Converts the file in place from the varnu to the brelloc layout (see ConversionRun), reading
// it as pass asks, stepping gauge and calling pump once per line. Afterwards lines shows what
// the run left: the converted text, or after a failure as much of it as there is. Every
// failure is thrown as Exception with a message for the user; the run stops there.
// Given proceed, the run asks it once the file is loaded, before anything is rewritten: the
// answer comes from the very file that is converted, the one a replacement made since would
// make the save fail. Returns false when proceed said no: the file and lines are left as
// they were.
// Given reshape, the run hands it the text it loads before it goes on, and reads the file
// no other way (see ConversionRun::Run): for tests.
bool ConvertFile(const std::string &fileName, LineList &lines, ProgressGauge &gauge, RunPass pass,
                 const Pump &pump, const ProceedCheck &proceed = {}, const TextReshape &reshape = {});

// The same for a caller that shows no text, with the memo's capacity: what the run leaves
// is let go. The file is shared with other handles as sharing says. Given handOff, a save to
// a new file is handed to it written, not yet committed (see ConversionRun).
bool ConvertFile(const std::string &fileName, ProgressGauge &gauge, RunPass pass, const Pump &pump,
                 const ProceedCheck &proceed = {}, FileSharing sharing = FileSharing::Guarded,
                 const SaveHandOff &handOff = {});
