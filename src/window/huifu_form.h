// The quick-phrase panel huifu: two lists of ready-made phrases from "chat.ini"
// in the application folder; a double click sends a phrase at once. Created on
// first use (its lists filled then) and afterwards only hidden and shown.
#pragma once

#include <string>

#include "platform/controls.h"

namespace mj {

class HuifuForm : public plat::Form {
 public:
  HuifuForm();

  plat::Label& Label1;
  plat::ListBox& List1;  // section "Phrase1"
  plat::ListBox& List2;  // section "Phrase2"

  // Translucent; fills both lists from the phrase file when it exists.
  void Form_Load();
  void List1_DblClick();
  void List2_DblClick();
  void Label1_Click();
};

// The number of phrases a "num" value announces: its leading number rounded,
// at most 1,000; no number, or a negative one, gives 0.
int PhraseCount(const std::string& num);

// The panel, created (loaded, still hidden) on first use.
HuifuForm& huifu();
HuifuForm* HuifuIfLoaded();
void UnloadHuifu();

// The two quick-phrase buttons: open the panel with their list, switch it to
// their list, or close it.
void imgword1_Click();
void imgword2_Click();

}  // namespace mj
