// The claim buttons (0 chi, 1 peng, 2 gang, 3 hu, 4 pass) and the chi and gang
// choice pictures: a press answers the own prompt once, plays the own claim
// voice and hands over to the claim requests.
#pragma once

namespace mj {

class TableWindow;

void Operation_Click(int index);
void Chi_Click(int index);
void Gang_Click(int index);

// Puts the handlers on the claim buttons and the choice pictures.
void WireClaimInput(TableWindow& f);

}  // namespace mj
