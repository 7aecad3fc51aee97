/*
 * Keeps at most one entry in each of the two list boxes, either replacing the lines or moving them
 * up for a new one.
 */
#include "window/system_lines.h"

#include "window/main_form.h"

namespace mj {

namespace {

void SetLine(plat::ListBox& line, const std::string& text) {
  line.Clear();
  // An empty text leaves no entry at all, so the line counts as free under both FreeLine rules.
  if (!text.empty()) line.AddItem(text);
}

bool IsFree(const plat::ListBox& line, FreeLine free) {
  if (line.ListCount() == 0) return true;
  return free == FreeLine::kEmptyText && line.List(0).empty();
}

}  // namespace

void ShowSystemLine(const std::string& text) {
  if (MainForm) SetLine(MainForm->Sysmsg[0], text);
}

void ShowSystemLines(const std::string& first, const std::string& second) {
  if (!MainForm) return;
  TableWindow& f = *MainForm;
  SetLine(f.Sysmsg[0], first);
  if (f.Sysmsg.Exists(1)) SetLine(f.Sysmsg[1], second);
}

// With "A" and "B" showing, shifting in "C" leaves "B" and "C". An empty text is still added as an
// entry, which kNoEntry counts as occupied.
void ShiftInSystemLine(const std::string& text, FreeLine free) {
  if (!MainForm) return;
  plat::ListBox& first = MainForm->Sysmsg[0];
  plat::ListBox& second = MainForm->Sysmsg[1];
  if (IsFree(second, free)) {
    plat::ListBox& target = IsFree(first, free) ? first : second;
    target.Clear();
    target.AddItem(text);
  } else {
    const std::string moved = second.List(0);
    first.Clear();
    first.AddItem(moved);
    second.Clear();
    second.AddItem(text);
  }
}

}  // namespace mj
