// The contract between the table client and a prop plug-in: the interface a
// plug-in implements and the one C function its shared library exports. A
// plug-in is built from this header alone (standard library only); texts are
// UTF-8, pictures are encoded PNG bytes.
//
// The host finds the library as plugin/tools/Korvex.so beside the program,
// calls CreatePropComponent once and checks InterfaceVersion before any other
// member. The plug-in never calls the host: everything it wants done it queues
// as an output (CheckSendBuff / GetSendBuff). Every call is made on the host's
// one thread; an exception from any member shuts the plug-in down.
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

// A picture handed to the host; empty bytes mean none.
struct PropPicture {
  std::vector<uint8_t> png;
};

using PropFrameBytes = std::array<uint8_t, 272>;
using PropPoint = std::array<int32_t, 2>;

class PropComponent {
 public:
  virtual ~PropComponent() = default;
  // Stays the first member in every version, so that any plug-in can be asked.
  virtual int32_t InterfaceVersion() const = 0;

  // The start: false refuses it. caller is "DLL", name "devizi"; screenMode 1
  // at full scale, 2 at the small one; startArg is command-line field 15.
  virtual bool Initdll(std::string& account, std::string& password, const std::string& caller, int64_t window,
                       const std::string& name, int16_t& screenMode, int16_t& startArg) = 0;
  // The chest layout; true when chests are available.
  virtual bool GetBaoInfo(std::array<PropPoint, 15>& chestPos, PropPoint& centerPos, std::array<PropPoint, 4>& seatPos,
                          PropPoint& tipPos, std::array<int16_t, 2>& animTimer, PropPicture& chestPicture,
                          PropPoint& chestSize, PropPicture& openPicture, PropPoint& openSize) = 0;
  // A seated player; false refuses the player (the plug-in is then switched off).
  virtual bool SetUserinfo(const std::string& nickname, const std::string& loginName, uint8_t seatCode, int16_t seat,
                           bool credit, uint8_t sex, const std::string& tag, const std::string& faceCode) = 0;
  virtual void ClearUser(int16_t seat) = 0;
  // kind 1 function sounds on/off; 2 seat taken/emptied (with the seat); 3 link up/lost.
  virtual void rec_state(int16_t kind, bool flag, int16_t& seat) = 0;
  virtual void Ainit(const std::string& file) = 0;
  // A server frame meant for the plug-in.
  virtual void Rec_MSG(PropFrameBytes& frame) = 0;
  // true: a new hand starts; false: the hand's totals have been shown.
  virtual void InitShowNext(bool newHand) = 0;
  // The plug-in takes over the end of the hand.
  virtual void InitShowEnd() = 0;
  // The number of outputs waiting.
  virtual int16_t CheckSendBuff() = 0;
  // One output: kind 0 a text for the chat log, 1 a tip (geometry width,
  // height, left, top; params interval ms, ticks, font size, colour,
  // alignment), 2 a 272-byte frame to send, 3 a head-picture click (seat in
  // text), 4 a key press (code in text), 5 a player card (seat in text).
  virtual void GetSendBuff(PropPicture& picture, std::string& text, std::vector<uint8_t>& frame, int16_t& kind,
                           std::vector<int32_t>& geometry, std::array<int32_t, 5>& params) = 0;
  // The hand's score lines, chest gold and chest texts ((0, i) name, (1, i)
  // "|"-separated reward lines); 1 when they are ready.
  virtual int16_t GetScoreInfo(std::array<std::string, 4>& scoreLines, std::array<double, 4>& chestGold,
                               std::array<std::array<std::string, 4>, 2>& chestText) = 0;
  virtual void ShowGif(int16_t which, bool on) = 0;
  virtual void InitExit(int16_t& n) = 0;
  virtual void SetKeyDown(int16_t keyCode) = 0;
  virtual void setbankstate(int16_t state) = 0;
  virtual void FixBuffPos() = 0;
  virtual void UpdataMyProp(bool flag) = 0;
};

using CreatePropComponentFn = PropComponent* (*)();

}  // namespace mj
