#include "settlement/prop_loader.h"

#include <cstdio>

#include "data/prop_calls.h"
#include "data/prop_state.h"
#include "data/scheduler_channels.h"
#include "data/startup_state.h"
#include "platform/process.h"
#include "platform/shared_library.h"
#include "settlement/prop_show.h"
#include "window/main_form.h"

namespace mj {

namespace {

constexpr const char* kComponentFile = "Korvex.so";
constexpr const char* kCompanionFiles[] = {"DIZEDA.so", "Ormwick.so"};
constexpr int kLastChest = 14;

void LoadChestPictures() {
  plat::ControlArray<plat::Image>* pictures = PropControls.ImgProp;
  if (!pictures) return;
  (*pictures)[0].SetVisible(false);
  (*pictures)[0].SetEnabled(false);
  for (int i = 1; i <= kLastChest; ++i) {
    plat::Image& chest = pictures->Exists(i) ? (*pictures)[i] : pictures->Load(i);
    chest.SetVisible(false);
    chest.SetEnabled(false);
  }
}

bool StartComponent() {
  // The state stays -1 while the start runs: nothing calls the plug-in meanwhile.
  Prop_GameDllState = -1;
  std::string account = Account;
  std::string password = Password;
  int16_t screenMode = ScaleY == 1.0 ? 1 : 2;
  int16_t startArg = PropInitArg;
  const int64_t window = MainForm ? MainForm->NativeWindowId() : 0;
  bool accepted = false;
  if (!Guarded("Initdll", [&](PropComponent& c) {
        accepted = c.Initdll(account, password, "DLL", window, "devizi", screenMode, startArg);
      }))
    return false;
  if (!accepted) {
    PropReady = 0;
    Prop_GameDllState = 0;
    PropPlugin.reset();
    return false;
  }

  std::array<PropPoint, 15> chests{};
  PropPoint center{}, tip{}, chestSize{}, openSize{};
  std::array<PropPoint, 4> seats{};
  std::array<int16_t, 2> anim{};
  PropPicture chestPicture, openPicture;
  bool withChests = false;
  if (!Guarded("GetBaoInfo", [&](PropComponent& c) {
        withChests = c.GetBaoInfo(chests, center, seats, tip, anim, chestPicture, chestSize, openPicture, openSize);
      }))
    return false;
  ChestLayout.ChestPos = chests;
  ChestLayout.CenterPos = center;
  ChestLayout.SeatPos = seats;
  ChestLayout.TipPos = tip;
  ChestLayout.AnimTimer = anim;
  ChestLayout.ChestPicture = DecodePropPicture(chestPicture, "PROP/chest");
  ChestLayout.ChestSize = chestSize;
  ChestLayout.OpenPicture = DecodePropPicture(openPicture, "PROP/open");
  ChestLayout.OpenSize = openSize;
  Prop_GameDllState = withChests ? 2 : 1;

  LoadChestPictures();
  PropReady = -1;
  return true;
}

}  // namespace

plat::PictureRef DecodePropPicture(const PropPicture& p, const char* source) {
  if (p.png.empty()) return nullptr;
  return plat::DecodePicture(p.png, source);
}

std::string PropPluginFolder() {
  const std::string app = plat::AppPath();
  if (app.empty() || app[0] != '/') return {};
  return app + "/plugin/tools";
}

std::shared_ptr<PropComponent> LoadPropComponent() {
  const std::string folder = PropPluginFolder();
  if (folder.empty()) return nullptr;
  const std::string path = folder + "/" + kComponentFile;
  if (!plat::IsRegularFile(path)) return nullptr;
  for (const char* companion : kCompanionFiles) {
    if (!plat::IsRegularFile(folder + "/" + companion)) {
      std::fprintf(stderr, "prop plug-in: %s/%s is missing\n", folder.c_str(), companion);
      return nullptr;
    }
  }
  std::string error;
  void* entry = plat::LoadLibrarySymbol(path, kPropEntryName, error);
  if (!entry) {
    std::fprintf(stderr, "prop plug-in: %s\n", error.c_str());
    return nullptr;
  }
  // The plug-in's own destroy function, when it has one, takes the object
  // back; otherwise the object is deleted.
  std::string noDestroy;
  auto destroy = reinterpret_cast<DestroyPropComponentFn>(plat::LoadLibrarySymbol(path, kPropDestroyName, noDestroy));
  auto giveUp = [destroy](PropComponent* c) {
    if (!c) return;
    try {
      if (destroy)
        destroy(c);
      else
        delete c;
    } catch (...) {
      std::fprintf(stderr, "prop plug-in: its destruction failed\n");
    }
  };
  std::shared_ptr<PropComponent> component;
  try {
    PropComponent* made = reinterpret_cast<CreatePropComponentFn>(entry)();
    if (made) component = std::shared_ptr<PropComponent>(made, giveUp);
    if (component && component->InterfaceVersion() != kPropInterfaceVersion) {
      std::fprintf(stderr, "prop plug-in: interface version %d, this program speaks %d\n",
                   static_cast<int>(component->InterfaceVersion()), static_cast<int>(kPropInterfaceVersion));
      component.reset();
    }
  } catch (...) {
    std::fprintf(stderr, "prop plug-in: its creation failed\n");
    component.reset();
  }
  return component;
}

bool InitGameDll() {
  if (MainForm) {
    MainForm->Bank.SetVisible(true);
    MainForm->Bank.ZOrder(0);
    MainForm->SetKeyPreview(true);
  }
  SeedPropRandom();

  if (!PropPlugin) {
    if (!ServerLinkUp) {
      Prop_GameDllState = -1;
      return false;
    }
    PropPlugin = LoadPropComponent();
  }
  if (!PropPlugin || !ServerLinkUp) {
    Prop_GameDllState = -1;
    return false;
  }
  return StartComponent();
}

}  // namespace mj
