#pragma once
// A small white screen with a port on it, current, for the drawing tests.

#include <gtest/gtest.h>

#include <vector>

#include "platform/draw/Draw.h"

namespace drawtest {

constexpr plat::UInt32 kWhite = 0xFFFFFF;
constexpr plat::UInt32 kBlack = 0x000000;

class DrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::InitScreen(320, 240);
    Fresh();
  }
  // A new port on a white screen, for each case of a table.
  void Fresh() {
    plat::DisposePort(port);
    port = plat::CreateNewPort();
    plat::SetPort(port);
    const plat::Rect all = plat::ScreenBounds();
    plat::EraseRect(&all);
    plat::TakeScreenChanged();
  }
  void TearDown() override {
    plat::DisposePort(port);
    plat::DisposeScreen();
  }

  static plat::UInt32 Px(int h, int v) { return plat::ScreenPixel(h, v).value_or(0xBADBAD); }
  static std::vector<plat::UInt32> Screenful() {
    std::vector<plat::UInt32> all;
    for (int v = 0; v < 240; ++v)
      for (int h = 0; h < 320; ++h) all.push_back(Px(h, v));
    return all;
  }

  plat::GrafPtr port = nullptr;
};

}  // namespace drawtest
