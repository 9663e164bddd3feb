#pragma once
// The saved price list of PriceInfoDocTest with its window open and shown,
// the window the application makes.

#include <gtest/gtest.h>

#include "framework/windows/CWindow.h"
#include "products/window/CPriceListWind.h"
#include "tests/products/window/PriceInfoDocFixture.h"

namespace priceinfotest {

class PriceListWindTest : public PriceInfoDocTest {
 protected:
  void SetUp() override {
    PriceInfoDocTest::SetUp();
    SetPriceListWindowMaker(MakePriceListWind);
    list->BuildWindow(nullptr);
    wind = dynamic_cast<CPriceListWind*>(list->GetListWindow());
    ASSERT_NE(wind, nullptr);
    wind->GetWindow()->Show();
  }
  void TearDown() override {
    PriceInfoDocTest::TearDown();
    SetPriceListWindowMaker(nullptr);
  }

  CPriceListWind* wind = nullptr;
};

}  // namespace priceinfotest
