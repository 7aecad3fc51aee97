// The contract between the table client and a prop plug-in: the interface a
// plug-in implements and the C functions its shared library exports. A
// plug-in is built from this header alone (standard library only).
//
// Building. Strings, vectors and arrays cross the boundary as C++ standard
// library types, and the object is used through its virtual table: build the
// plug-in as C++20 with the same compiler family and the same standard library
// (libstdc++, its default ABI) as the client. Export the entry points with
// default visibility (extern "C" __attribute__((visibility("default")))).
//
// Files. The host loads plugin/tools/Korvex.so beside the program (never from
// the current directory), and only when DIZEDA.so and Ormwick.so lie beside
// it. The library stays loaded until the process ends.
//
// Creation and ownership. extern "C" mj::PropComponent* CreatePropComponent()
// is called whenever a start finds no component: at the first start, and again
// at the next start after Initdll refused (the refused object is given up
// first). The host checks InterfaceVersion before any other member and gives
// up an object of another version. The host owns what CreatePropComponent
// returns and gives it up after a refused Initdll, after a member threw, and
// when the table window goes (the end of the process). Giving it up means:
//   - when the library exports extern "C" void DestroyPropComponent(
//     mj::PropComponent*), the host hands the object to it and does nothing
//     more (so a plug-in may return a static object, or pool them);
//   - otherwise the host deletes it through its virtual destructor: it must
//     then have been made with new.
// Returning null, or throwing from CreatePropComponent, means "no plug-in".
//
// Calls. Every call is made on the host's one thread, synchronously, and only
// while the plug-in runs (Initdll and GetBaoInfo while it starts; SetUserinfo
// and rec_state kind 2 with flag true need only the object). The plug-in never
// calls the host: everything it wants done it queues as an output
// (CheckSendBuff / GetSendBuff). An exception from any member but InitExit
// switches the plug-in off for the rest of the process (the object is given
// up); the game goes on without it.
//
// Units and formats that cross:
//   - texts are UTF-8; of each text the plug-in hands over (an output's text,
//     a score line, a chest text) the host takes at most its first 4,096
//     bytes, cut where a character starts;
//   - pictures are encoded PNG bytes, shown at their own pixel size;
//   - positions and sizes (chest layout, tip geometry) are pixels of the table
//     area at the current scale, origin at its top left; the host does not
//     scale them: screenMode says which scale is in force (1 the full table of
//     1024 x 768, 2 the small one, 0.78125 of it);
//   - seats are relative seats: 0 the own (or followed) seat at the bottom,
//     1 left, 2 top, 3 right; seat codes are 8 east, 4 south, 2 west, 1 north;
//   - frames are the server's 272-byte frames, message code at byte 3.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace mj {

// Raised when a member's arguments or results change.
inline constexpr int32_t kPropInterfaceVersion = 1;
// The exported entry: extern "C" mj::PropComponent* CreatePropComponent();
inline constexpr const char* kPropEntryName = "CreatePropComponent";
// Optional: extern "C" void DestroyPropComponent(mj::PropComponent*);
inline constexpr const char* kPropDestroyName = "DestroyPropComponent";

// A picture handed to the host; empty bytes mean none.
struct PropPicture {
  std::vector<uint8_t> png;
};

using PropFrameBytes = std::array<uint8_t, 272>;
using PropPoint = std::array<int32_t, 2>;  // x, y (or width, height)

class PropComponent {
 public:
  virtual ~PropComponent() = default;
  // Stays the first member in every version, so that any plug-in can be asked.
  virtual int32_t InterfaceVersion() const = 0;

  // The start: false refuses it (asked again, with a new object, at the next
  // player-information message). caller is "DLL", name "devizi"; window is
  // the table window's X11 window id when the client runs on an X server
  // (for the plug-in's own windows to stand over it), 0 otherwise; screenMode
  // 1 at full scale, 2 at the small one; startArg is command-line field 15.
  virtual bool Initdll(std::string& account, std::string& password, const std::string& caller, int64_t window,
                       const std::string& name, int16_t& screenMode, int16_t& startArg) = 0;
  // The chest layout, asked once after Initdll accepted; true when chests are
  // available. chestPos: the left and top of fifteen chest pictures, in three
  // groups of five (0-4 the own seat's, then one group per other seat with
  // chests); centerPos: where a picked chest opens; seatPos: where an opened
  // chest flies to, by relative seat; tipPos: the centre x and the top of the
  // result label; animTimer: the opening animation's tick in milliseconds and
  // its number of ticks (a length below 1 counts as 1; an interval below 1
  // skips the animation); chestSize and
  // openSize: width and height of the closed and the opened chest.
  virtual bool GetBaoInfo(std::array<PropPoint, 15>& chestPos, PropPoint& centerPos, std::array<PropPoint, 4>& seatPos,
                          PropPoint& tipPos, std::array<int16_t, 2>& animTimer, PropPicture& chestPicture,
                          PropPoint& chestSize, PropPicture& openPicture, PropPoint& openSize) = 0;
  // A seated player (seat a relative seat, seatCode the seat's code, sex 1
  // male, credit true when the player's credit is not 0); false refuses the
  // player, which switches the plug-in off.
  virtual bool SetUserinfo(const std::string& nickname, const std::string& loginName, uint8_t seatCode, int16_t seat,
                           bool credit, uint8_t sex, const std::string& tag, const std::string& faceCode) = 0;
  // The seat (relative) was emptied.
  virtual void ClearUser(int16_t seat) = 0;
  // kind 1: function sounds on/off (flag); 2: the relative seat taken (true)
  // or emptied (false); 3: the link to the server up (true) or lost (false).
  virtual void rec_state(int16_t kind, bool flag, int16_t& seat) = 0;
  // The table emptied after a player left; file is "devizi.xml".
  virtual void Ainit(const std::string& file) = 0;
  // A server frame meant for the plug-in (codes 44 to 46, codes the client
  // does not handle itself, and chat frames marked as plug-in data). A frame
  // of code 46 announces the plug-in's score information for the hand.
  virtual void Rec_MSG(PropFrameBytes& frame) = 0;
  // true: a new hand starts; false: the hand's totals have been shown.
  virtual void InitShowNext(bool newHand) = 0;
  // The plug-in takes over the end of the hand (its score information is then
  // asked for through GetScoreInfo).
  virtual void InitShowEnd() = 0;
  // The number of outputs waiting; asked every 50 ms tick while the plug-in
  // runs, and then GetSendBuff is called that many times.
  virtual int16_t CheckSendBuff() = 0;
  // One output. The arguments hold the previous output's values on entry; set
  // kind (it is -1 on entry) and what that kind reads:
  //   0 text: a line for the chat log (wrapped at 44 units) and the system
  //     message list (cut to 45 characters);
  //   1 text and a tip: geometry exactly {width, height, left, top} (any other
  //     length ignores the output), params {timer interval in ms, ticks the
  //     tip stays (0 or an interval of 0: it stays until replaced), font size
  //     in points (0 or less: unchanged), text colour as 0x00BBGGRR, alignment
  //     0 left, 1 right, 2 centre};
  //   2 frame: a whole 272-byte frame to send to the server; the host writes
  //     the server token into bytes 260 and 261 (any other length is dropped);
  //   3 text: the number of a relative seat 1 to 3 whose head picture is
  //     clicked;
  //   4 text: a key code 0 to 255 pressed over the table area (27 Esc, 112 to
  //     117 F1 to F6, 18 Alt, 67 C);
  //   5 text: the number of a relative seat 0 to 3 whose player card is shown.
  // A number in text is read from its start and rounded; a text that does not
  // start with a number reads 0. picture is taken but not shown.
  virtual void GetSendBuff(PropPicture& picture, std::string& text, std::vector<uint8_t>& frame, int16_t& kind,
                           std::vector<int32_t>& geometry, std::array<int32_t, 5>& params) = 0;
  // The hand's score information, by relative seat: score lines ("|"-separated
  // lines for the hand record board), chest gold, and chest texts ((0, i) the
  // seat's name on the result label, (1, i) its "|"-separated reward lines; a
  // seat takes part in the chest show when either is non-empty). Answer 1 when
  // they are filled; any other answer is asked again at the next tick. Asked
  // only when a code-46 frame came before the hand's last settlement frame;
  // 10 seconds after the first asking, the hand closes without the plug-in's
  // lines.
  virtual int16_t GetScoreInfo(std::array<std::string, 4>& scoreLines, std::array<double, 4>& chestGold,
                               std::array<std::array<std::string, 4>, 2>& chestText) = 0;
  // which is 1: the opening animation starts (true) or ends (false).
  virtual void ShowGif(int16_t which, bool on) = 0;
  // The shutdown: n is 1 when the table window goes, 0 otherwise.
  virtual void InitExit(int16_t& n) = 0;
  // A function key, 112 to 117 (F1 to F6); 112 also when the boss key hides
  // the table.
  virtual void SetKeyDown(int16_t keyCode) = 0;
  // 0: the prop-store button was clicked; 2: a side window or the quit dialog
  // is about to open over the store.
  virtual void setbankstate(int16_t state) = 0;
  // The table window was shown again after being minimised.
  virtual void FixBuffPos() = 0;
  // The player confirmed leaving the table (flag is false); the host waits a
  // quarter second before it sends the quit frame.
  virtual void UpdataMyProp(bool flag) = 0;
};

using CreatePropComponentFn = PropComponent* (*)();
using DestroyPropComponentFn = void (*)(PropComponent*);

}  // namespace mj
