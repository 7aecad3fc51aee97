// The function buttons' pictures (normal, and hover while the pointer is on a
// button) and the start/continue button: the player's ready request for the
// first and every later hand, or leaving the table when the server said so.
#pragma once

namespace mj {

class TableWindow;

// The ButtonGifIds entry of button k's normal picture; the hover picture is
// the entry after it. Button 2 shows the start pictures until the first hand.
int ButtonPictureEntry(int k);
// The pointer entered button k: its hover picture, loaded once per hover.
void AnNiu_MouseMove(int index);
// The pointer is back on the table area: every hovered button gets its normal
// picture again.
void RestoreButtonPictures();
// The start/continue button's press.
void StartContinue_Click();
// The continue itself, by the button or at the continue countdown's end: the
// table cleared for the next hand unless it already is, the ready request,
// and the seat shuffle when one was announced for it.
void ContinueToNextHand(TableWindow& form);
// The send, chat-window and start/continue buttons, which the hand header
// disables while a hand is played, work again, with their normal pictures.
// (The start/continue press itself still acts only while AnNiuPressed(2) is
// clear, or when the table must be left.)
void EnableHandButtons();
// The table waits for the player's start or continue press: AnNiuPressed(2)
// is cleared and the three buttons work again.
void AwaitStartPress();
// Queues the ready request for the next hand (code 16, value(3) 1).
void SendReadyRequest();
// The seat-shuffle overlay shown while the server reseats the players: its
// picture, the running caption and the shuffle page.
void ShowSeatShuffle(TableWindow& form);
// Hides the overlay and stops its caption; with dropPending a shuffle that was
// announced for after the next continue is forgotten too.
void HideSeatShuffle(TableWindow& form, bool dropPending);
// The continue that a shuffle follows: the seats are forgotten (the server
// seats everyone again) and the overlay shows.
void StartSeatShuffle(TableWindow& form);
// Wires the buttons' hover and the start/continue press.
void WireFunctionButtons(TableWindow& form);

}  // namespace mj
