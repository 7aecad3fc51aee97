// The platform's test backends plus every shared record of the game back at its
// start value, before and after each test.
#pragma once

#include "data/shared_state.h"
#include "support/virtual_platform.h"

namespace testsupport {

class GameFixture : public PlatformFixture {
 protected:
  void SetUp() override {
    PlatformFixture::SetUp();
    mj::ResetAllSharedState();
  }
  void TearDown() override {
    mj::ResetAllSharedState();
    PlatformFixture::TearDown();
  }
};

}  // namespace testsupport
