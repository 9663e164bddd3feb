#pragma once
// A stand-in for the product info window: it works on the product itself
// or on a copy of it, shows a page number, and counts what scripts asked
// of it. Its windows are opened as Get Info would open them, or none at
// all when told so.

#include <memory>
#include <vector>

#include "products/records/CPriceObject.h"
#include "products/records/ProductInfoWindow.h"

namespace recordstest {

class ProductInfoTestWindow : public ProductInfoWindow {
 public:
  ProductInfoTestWindow(CPriceObject* edited, bool onCopy, CWindow* window)
      : edited(edited), copy(onCopy ? edited->Copy() : nullptr), window(window) {}

  CWindow* GetWindow() override { return window; }
  CPriceObject* GetEditedProduct() override { return edited; }
  CPriceObject* GetWorkingProduct() override { return copy ? copy.get() : edited; }
  short GetPage() override { return page; }
  void ShowPage(short shown) override { page = shown; }
  void BringForward() override { ++broughtForward; }
  void DoCloseEvent(CAppleEvent*, AEDesc*) override { ++closes; }
  void DoSaveEvent(CAppleEvent*, AEDesc*) override { ++saves; }
  void ChooseIcon() override { ++iconChoices; }

  CPriceObject* edited;  // not owned
  std::unique_ptr<CPriceObject> copy;
  CWindow* window;  // not owned
  short page = 0;
  int broughtForward = 0;
  int closes = 0;
  int saves = 0;
  int iconChoices = 0;
};

class ProductInfoTestWindows : public ProductInfoWindows {
 public:
  ProductInfoTestWindows() { SetProductInfoWindows(this); }
  ~ProductInfoTestWindows() override { SetProductInfoWindows(nullptr); }
  ProductInfoTestWindows(const ProductInfoTestWindows&) = delete;
  ProductInfoTestWindows& operator=(const ProductInfoTestWindows&) = delete;

  ProductInfoWindow* Find(CPriceObject* product) override {
    for (auto& open : windows)
      if (open->GetEditedProduct() == product || open->GetWorkingProduct() == product) return open.get();
    return nullptr;
  }
  ProductInfoWindow* Open(CPriceObject* product) override {
    ++openings;
    if (!canOpen) return nullptr;
    windows.push_back(std::make_unique<ProductInfoTestWindow>(product, onCopy, screenWindow));
    return windows.back().get();
  }
  ProductInfoTestWindow* Only() { return windows.size() == 1 ? windows.front().get() : nullptr; }

  bool canOpen = true;
  bool onCopy = false;
  CWindow* screenWindow = nullptr;  // what each window shows on, not owned
  int openings = 0;
  std::vector<std::unique_ptr<ProductInfoTestWindow>> windows;
};

}  // namespace recordstest
