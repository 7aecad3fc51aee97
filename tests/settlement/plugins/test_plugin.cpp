// Deliberately faulty prop plug-ins for the tests, one per build variant:
//   MJ_NO_ENTRY        exports no entry function
//   MJ_WRONG_VERSION   speaks another interface version
//   MJ_THROW_CREATE    its entry function throws
//   MJ_THROW_SCORE     works, offers chests, and throws from GetScoreInfo
//   MJ_STATIC_OBJECT   hands out one static object and takes it back through
//                      DestroyPropComponent; refuses its first start
// Each is written from the contract header alone, as a plug-in author would.
#include <stdexcept>
#include <string>

#include "settlement/prop_component.h"

namespace {

class TestPlugin final : public mj::PropComponent {
 public:
#ifdef MJ_WRONG_VERSION
  int32_t InterfaceVersion() const override { return mj::kPropInterfaceVersion + 98; }
#else
  int32_t InterfaceVersion() const override { return mj::kPropInterfaceVersion; }
#endif
  bool Initdll(std::string&, std::string&, const std::string&, int64_t, const std::string&, int16_t&,
               int16_t&) override {
#ifdef MJ_STATIC_OBJECT
    return ++starts > 1;
#else
    return true;
#endif
  }
  int starts = 0;
  bool GetBaoInfo(std::array<mj::PropPoint, 15>& chestPos, mj::PropPoint& centerPos, std::array<mj::PropPoint, 4>&,
                  mj::PropPoint& tipPos, std::array<int16_t, 2>& animTimer, mj::PropPicture&, mj::PropPoint& chestSize,
                  mj::PropPicture&, mj::PropPoint& openSize) override {
    for (std::size_t i = 0; i < chestPos.size(); ++i) chestPos[i] = {static_cast<int32_t>(300 + 80 * (i % 5)), 400};
    centerPos = {512, 330};
    tipPos = {512, 200};
    animTimer = {50, 10};
    chestSize = {64, 48};
    openSize = {96, 72};
    return true;
  }
  bool SetUserinfo(const std::string&, const std::string&, uint8_t, int16_t, bool, uint8_t, const std::string&,
                   const std::string&) override {
    return true;
  }
  void ClearUser(int16_t) override {}
  void rec_state(int16_t, bool, int16_t&) override {}
  void Ainit(const std::string&) override {}
  void Rec_MSG(mj::PropFrameBytes&) override {}
  void InitShowNext(bool) override {}
  void InitShowEnd() override {}
  int16_t CheckSendBuff() override { return 0; }
  void GetSendBuff(mj::PropPicture&, std::string&, std::vector<uint8_t>&, int16_t&, std::vector<int32_t>&,
                   std::array<int32_t, 5>&) override {}
  int16_t GetScoreInfo(std::array<std::string, 4>&, std::array<double, 4>&,
                       std::array<std::array<std::string, 4>, 2>&) override {
#ifdef MJ_THROW_SCORE
    throw std::runtime_error("score table corrupt");
#else
    return 1;
#endif
  }
  void ShowGif(int16_t, bool) override {}
  void InitExit(int16_t&) override {}
  void SetKeyDown(int16_t) override {}
  void setbankstate(int16_t) override {}
  void FixBuffPos() override {}
  void UpdataMyProp(bool) override {}
};

}  // namespace

#ifdef MJ_STATIC_OBJECT
namespace {
TestPlugin g_only;
int g_created = 0, g_destroyed = 0, g_foreign = 0;
}  // namespace

extern "C" __attribute__((visibility("default"))) mj::PropComponent* CreatePropComponent() {
  ++g_created;
  return &g_only;
}
extern "C" __attribute__((visibility("default"))) void DestroyPropComponent(mj::PropComponent* c) {
  if (c == &g_only)
    ++g_destroyed;
  else
    ++g_foreign;
}
// For the test: 0 objects handed out, 1 taken back, 2 unknown objects taken back.
extern "C" __attribute__((visibility("default"))) int TestPluginCount(int which) {
  return which == 0 ? g_created : which == 1 ? g_destroyed : g_foreign;
}
#elif !defined(MJ_NO_ENTRY)
extern "C" __attribute__((visibility("default"))) mj::PropComponent* CreatePropComponent() {
#ifdef MJ_THROW_CREATE
  throw std::runtime_error("cannot create");
#else
  return new TestPlugin();
#endif
}
#endif
