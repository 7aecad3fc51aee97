/*
 * Translates Qt key, modifier and mouse button values into the integer codes and bit masks of the
 * Windows virtual-key style. The functions are stateless and independent of each other, so they
 * can be called in any order. Input without a counterpart gives 0 or adds no bit.
 */
#include "platform/qt/qt_input_codes.h"

#include <QKeyEvent>

namespace plat::qtb {

int VirtualKeyOf(const QKeyEvent& e) {
  const int k = e.key();
  const bool keypad = e.modifiers().testFlag(Qt::KeypadModifier);
  // Qt reports the same key value for a letter with or without Shift, so the result is the
  // upper-case code either way: Key_C gives 65 + 2 = 67.
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return 'A' + (k - Qt::Key_A);
  // The keypad flag picks the base: 5 gives 101 on the keypad and 53 on the main row.
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return (keypad ? 96 : '0') + (k - Qt::Key_0);
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return 112 + (k - Qt::Key_F1);
  // Must run before the general switch, which lists these same five keys with their main-keyboard
  // codes: keypad plus is 107 here but would become 187 there. Other keypad keys, such as Enter,
  // fall through to the general switch.
  if (keypad) {
    switch (k) {
      case Qt::Key_Asterisk: return 106;
      case Qt::Key_Plus: return 107;
      case Qt::Key_Minus: return 109;
      case Qt::Key_Period: return 110;
      case Qt::Key_Slash: return 111;
      default: break;
    }
  }
  switch (k) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Clear: return 12;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Print: return 44;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Meta: return 91;
    case Qt::Key_Menu: return 93;
    case Qt::Key_NumLock: return 144;
    case Qt::Key_ScrollLock: return 145;
    // Shifted digits of a US keyboard: the code is the key's, not the character's.
    case Qt::Key_ParenRight: return '0';
    case Qt::Key_Exclam: return '1';
    case Qt::Key_At: return '2';
    case Qt::Key_NumberSign: return '3';
    case Qt::Key_Dollar: return '4';
    case Qt::Key_Percent: return '5';
    case Qt::Key_AsciiCircum: return '6';
    case Qt::Key_Ampersand: return '7';
    // Reached without the keypad flag only, since keypad asterisk has already returned 106.
    case Qt::Key_Asterisk: return '8';
    case Qt::Key_ParenLeft: return '9';
    // Punctuation keys (their "OEM" codes).
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return 186;
    case Qt::Key_Equal:
    case Qt::Key_Plus: return 187;
    case Qt::Key_Comma:
    case Qt::Key_Less: return 188;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return 189;
    case Qt::Key_Period:
    case Qt::Key_Greater: return 190;
    case Qt::Key_Slash:
    case Qt::Key_Question: return 191;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return 192;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return 219;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return 220;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return 221;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return 222;
    default: return 0;
  }
}

// Each modifier has its own bit, so combinations add up: Shift with Alt gives 1 + 4 = 5. Other
// modifiers, the keypad flag included, are dropped.
int ShiftMaskOf(Qt::KeyboardModifiers m) {
  int s = 0;
  if (m.testFlag(Qt::ShiftModifier)) s |= 1;
  if (m.testFlag(Qt::ControlModifier)) s |= 2;
  if (m.testFlag(Qt::AltModifier)) s |= 4;
  return s;
}

// Uses the same bit values as ButtonsOf, so a single button can be tested against that mask. Extra
// buttons give 0.
int ButtonOf(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
  }
}

// Left and middle held together give 1 + 4 = 5; no button held gives 0.
int ButtonsOf(Qt::MouseButtons b) {
  int m = 0;
  if (b.testFlag(Qt::LeftButton)) m |= 1;
  if (b.testFlag(Qt::RightButton)) m |= 2;
  if (b.testFlag(Qt::MiddleButton)) m |= 4;
  return m;
}

}  // namespace plat::qtb
