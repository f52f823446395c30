// The save file "settings.ini": section "Options", the saved fields of
// shell/StateFields.h, read once at start-up and written at the level map's
// save points. docs/save-file.md lists the keys and what a damaged value
// reads as.
#pragma once

#include "runtime/Services.h"
#include "shell/GlobalState.h"

namespace hog {

inline constexpr const char* kSaveFile = "settings.ini";
inline constexpr const char* kSaveSection = "Options";

// Reads every saved field. A missing file or key gives the field's default; a
// value the game cannot use gives the default or the nearest usable value.
void readSave(Files& files, GlobalState& g);

// Writes every saved key from memory; the storage puts them on disk in the
// background (its flush tells of a failed write). False when the save could
// not be made at all; the game then goes on with the state in memory.
bool writeSave(Files& files, const GlobalState& g);

}  // namespace hog
