#pragma once
// The product's info window as the product sees it. Products live in the
// records layer, below every window, yet scripts address a product's
// window, its page and its document links, and close, save or delete
// through it. What a product asks of that window goes through this class,
// which the product info window implements; how a product finds or opens
// its window goes through a ProductInfoWindows installed by the
// application. Without one no product has an info window.

#include "framework/scripting/ScriptingTypes.h"

class CAppleEvent;
class CBaseDoc;
class CPriceList;
class CPriceObject;
class CStockEvent;
class CWindow;

// The pages of the product's info window, 0 to 6 (scripts count 1 to 7).
constexpr short kProductInfoPages = 7;

class ProductInfoWindow {
 public:
  virtual ~ProductInfoWindow() = default;

  // The window on the screen; null while it has none.
  virtual CWindow* GetWindow() = 0;
  // The product the window edits: the price list's own product.
  virtual CPriceObject* GetEditedProduct() = 0;
  // The product the window's pages work on: a copy of the edited product,
  // or the edited product itself.
  virtual CPriceObject* GetWorkingProduct() = 0;

  // The page shown, 0 to kProductInfoPages - 1, and showing one.
  virtual short GetPage() = 0;
  virtual void ShowPage(short page) = 0;
  // Brings the window to the front.
  virtual void BringForward() = 0;

  // The close and save events, as the window's document answers them (its
  // own rights and questions hold).
  virtual void DoCloseEvent(CAppleEvent* event, AEDesc* result) = 0;
  virtual void DoSaveEvent(CAppleEvent* event, AEDesc* result) = 0;
  // The icon choice of the window, as a script asks for it.
  virtual void ChooseIcon() = 0;

  // The working product's stock changed from outside the window: `added`
  // was appended to it; `going` is about to be removed from it.
  virtual void StockEventAdded(CStockEvent* /*added*/) {}
  virtual void StockEventRemoving(CStockEvent* /*going*/) {}
};

class ProductInfoWindows {
 public:
  virtual ~ProductInfoWindows() = default;
  // The window that edits the product (the product itself or a copy of
  // it), or null.
  virtual ProductInfoWindow* Find(CPriceObject* product) = 0;
  // Opens the product's window as Get Info does, or brings an open one to
  // the front; null when none could be opened.
  virtual ProductInfoWindow* Open(CPriceObject* product) = 0;
};

// Not owned; null removes it.
void SetProductInfoWindows(ProductInfoWindows* windows);
ProductInfoWindows* GetProductInfoWindows();
// The window that edits the product, or null (also without windows).
ProductInfoWindow* FindProductInfoWindow(CPriceObject* product);

// Makes the product's info document on the product and its price list and
// shows its window; null when it cannot. The window layer's maker is
// installed by the application (tests install it themselves); without one
// no product makes an info window.
using ProductInfoDocMaker = CBaseDoc* (*)(CPriceObject* product, CPriceList* list);
void SetProductInfoDocMaker(ProductInfoDocMaker maker);
ProductInfoDocMaker GetProductInfoDocMaker();
