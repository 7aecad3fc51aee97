// The own claims: the hand tiles a chi, peng or gang uses, the choice pictures
// when a chi or a gang can be made in several ways, and the operation request
// (code 7) queued for the server. Nothing on the table moves yet: the server's
// operation broadcast lays the meld out.
#pragma once

namespace mj {

class TableWindow;

// The chi sequences the claimed tile makes with the own hand (sorted first).
// One is sent at once; several are shown as pictures in Chi with the reply
// countdown restarted at half the limit; none restarts the countdown alone, so
// the timeout passes.
void OfferChiChoices(int tile);
// The gang options the last gang offer allows: one is sent at once, several
// are shown in Gang with the countdown restarted; none restarts the countdown.
void OfferGangChoices();

// The requests. Each copies the meld's tiles into the own meld slots
// MeldEnd - 2 .. MeldEnd and queues code 7; all but SendHu mark the reply sent.
// Tiles are found by their codes, wherever they stand in the hand.
void SendChi(int slotA, int slotB);
void SendPeng(int tile);
void SendMingGang(int slot);
void SendAnGang(int slot);
void SendHuiTouGang(int slot);
void SendHu();

// The chi and gang choice pictures hidden and disabled.
void HideClaimChoices(TableWindow& f);
// The reply countdown stopped at the reply limit, its clock hidden.
void StopReplyCountdown(TableWindow& f);

// The own concealed slots, bounded by the slot array: first and last (last <
// first for an empty hand), the number holding a tile code, and the slots that
// hold it from `from` on (at most n, in slot order; the count found returned).
int FirstOwnSlot();
int LastOwnSlot();
int CountOwnTile(int tile);
int FindOwnTile(int tile, int from, int n, int* slots);

}  // namespace mj
