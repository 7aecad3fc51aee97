// The player card Information: a translucent side window with a seated
// player's nickname, sex, location, points, credit and counters, shown while
// the pointer is on that seat's face or labels; the tooltips of the doubling
// signs; and the moving dots of the seat-shuffle caption.
#pragma once

#include "platform/controls.h"

namespace mj {

class InformationForm : public plat::Form {
 public:
  InformationForm();

  plat::ControlArray<plat::Label> Caption;  // (0..8) the fixed captions
  plat::ControlArray<plat::Label> Inf;      // (0..8) the values

  // Translucent; the value labels size themselves, at 12 points on a
  // transparent background.
  void Form_Load();
  // Widens the card to its widest value (the values size themselves).
  void FitValues();
};

InformationForm& Information();
InformationForm* InformationIfLoaded();
// Hides the card when it exists (the pointer over the table area).
void HideInformation();
// Destroys the card (the boss key of Pic2 and the message list; the reset).
void UnloadInformation();

// The pointer on a seat's face picture or its name, gold or level label: the
// card of the seat's player.
void Tou_MouseMove(int seat, int button, int shift, float x, float y);
void Nid_MouseMove(int seat, int button, int shift, float x, float y);
void Cash_MouseMove(int seat, int button, int shift, float x, float y);
void Level_MouseMove(int seat, int button, int shift, float x, float y);
// The doubling signs and their labels: the tooltip follows the caption while
// the doubling is on.
void imgBeishu_MouseMove();
void lblDifen_MouseMove();
void Imgwealth_MouseMove();
void lbwealth_MouseMove();
// The seat-shuffle caption's next text, every 300 ms.
void TimerShuffle_Timer();

}  // namespace mj
