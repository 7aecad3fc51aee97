// The hand-history file "info.qr" in the program's folder: one INI section per
// settled hand ("juNum:<hand>") holding the hand record board's eight lists.
#pragma once

#include <string>

namespace mj {

// The file's path.
std::string HandRecordFile();
// Writes the hand record board into the hand's section, in one replacement of
// the file. Nothing is reported when it cannot be written.
void SaveHandRecord(int hand);
// Puts a saved hand's lines back into the hand record board; hand 0, a hand not
// in the file or a damaged count loads nothing more from that list on.
void LoadHandRecord(int hand);

}  // namespace mj
