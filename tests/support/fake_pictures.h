// A picture provider for tests: pictures of chosen sizes under chosen keys.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/picture.h"

namespace testsupport {

// Creating the object makes it the process-wide picture provider and destroying it leaves none
// installed, so a test should hold one at a time and keep it alive while pictures are loaded.
class FakePictures : public plat::PictureProvider {
 public:
  FakePictures() { plat::InstallPictureProvider(this); }
  ~FakePictures() override { plat::InstallPictureProvider(nullptr); }

  void Add(const std::string& type, const std::string& key, int w, int h) {
    // The map key "type/key" doubles as the picture's Source(); adding the same pair again
    // replaces the earlier picture.
    pictures_[type + "/" + key] = std::make_shared<Pic>(w, h, type + "/" + key);
  }
  plat::PictureRef Load(std::string_view type, std::string_view key) override {
    auto it = pictures_.find(std::string(type) + "/" + std::string(key));
    // An unknown key gives a null picture, which lets tests cover missing resources.
    return it == pictures_.end() ? nullptr : it->second;
  }
  plat::PictureRef Decode(const std::vector<uint8_t>&, const std::string&) override { return nullptr; }

 private:
  struct Pic : plat::Picture {
    Pic(int w, int h, std::string s) : w_(w), h_(h), s_(std::move(s)) {}
    int Width() const override { return w_; }
    int Height() const override { return h_; }
    uint32_t PixelAt(int, int) const override { return 0xFF000000u; }
    const std::string& Source() const override { return s_; }
    int w_, h_;
    std::string s_;
  };
  std::map<std::string, plat::PictureRef> pictures_;
};

}  // namespace testsupport
