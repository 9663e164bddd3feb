/*
 * Gives scripting tests an object model that is small enough to check by hand. ScriptApp owns the
 * Item objects and answers the counts and index lookups, while an Item hands out tokens for its
 * value property and leaves other access to its base class. ScriptTest puts a ScriptApp in place
 * of the application made by AppTest and then starts it. The free functions build the specifiers
 * that scripts would send, and Names turns a resolved token back into item names.
 */
#pragma once
// A small scriptable world: the application holds items, each with a name
// and a number ("valu"), that scripts name by index, name, range and test.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../app/AppFixture.h"
#include "framework/scripting/CAppleEvent.h"
#include "framework/scripting/CAppleEventObject.h"
#include "framework/scripting/CProperty.h"
#include "platform/text/Utf8.h"

constexpr DescType kClassItem = FourCC("Item");
constexpr DescType pValue = FourCC("valu");

class Item : public CAppleEventObject {
 public:
  Item(std::string name, long value) : name(std::move(name)), value(value) {}
  CAppleEventObject* GetContainer() override { return gApplication; }
  DescType GetClassID() override { return kClassItem; }
  void GetElementName(Str255 out) override { plat::SetPString(out, name); }
  // A property arrives as class cProperty with its code in the key data. The code is read when the
  // key has typeType; anything but pValue, such as the name, goes on to the base class.
  void AccessObject(DescType desiredClass, const AEDesc* container, DescType containerClass, DescType keyForm,
                    const AEDesc* keyData, AEDesc* token) override {
    if (desiredClass == plat::cProperty && keyData->descriptorType == typeType) {
      DescType p = 0;
      plat::AEGetDescData(keyData, &p, sizeof p);
      if (p == pValue) {
        (new CProperty(this, pValue, plat::typeSInt32))->MakeToken(token);
        return;
      }
    }
    CAppleEventObject::AccessObject(desiredClass, container, containerClass, keyForm, keyData, token);
  }
  void DoPropertyGetDataEvent(DescType property, const AEDesc* requested, AEDesc* result) override {
    if (property == pValue) return CreateLongDesc(plat::typeSInt32, value, result);
    CAppleEventObject::DoPropertyGetDataEvent(property, requested, result);
  }
  // The data of an item is its name, so getting an item answers "alpha" rather than its number.
  void DoGetData(const AEDesc*, AEDesc* result) override { GetElementNameDesc(result); }

  std::string name;
  long value;
};

class ScriptApp : public TestApp {
 public:
  std::vector<std::unique_ptr<Item>> items;
  // Borrowed, not owned; null means that nothing is selected.
  CAppleEventObject* selection = nullptr;
  std::vector<std::string> handled;

  long CountObjects(DescType cls) override {
    if (cls == kClassItem) return long(items.size());
    return CApplication::CountObjects(cls);
  }
  void GetElementByIndex(DescType cls, long index, AEDesc* token) override {
    if (cls != kClassItem) return CApplication::GetElementByIndex(cls, index, token);
    // Script indexes start at 1, so index 1 is items[0]. The index must lie between 1 and
    // CountObjects.
    items[size_t(index - 1)]->MakeToken(token);
  }
  CAppleEventObject* GetSelection() override { return selection; }
  // Notes the call and creates nothing, so a test can tell that the event arrived here.
  void DoCreateElementEvent(CAppleEvent*, AEDesc*) override { handled.push_back("app crel"); }
};

class ScriptTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // The old application is destroyed before the new one is constructed, so two never exist at
    // once. Start comes last and so runs on the ScriptApp.
    app.reset();
    script = new ScriptApp;
    app.reset(script);
    Start();
  }
  void AddItems(std::initializer_list<std::pair<const char*, long>> list) {
    for (auto& [n, v] : list) script->items.push_back(std::make_unique<Item>(n, v));
  }
  // Borrowed from app, which owns the object.
  ScriptApp* script = nullptr;
};

// Builders of specifiers; each hands its inputs over.
inline AEDesc TypeDesc(DescType t) {
  AEDesc d;
  plat::AECreateDesc(typeType, &t, sizeof t, &d);
  return d;
}
inline AEDesc LongDesc(plat::SInt32 v) {
  AEDesc d;
  plat::AECreateDesc(plat::typeSInt32, &v, sizeof v, &d);
  return d;
}
inline AEDesc TextDesc(std::string_view s) {
  AEDesc d;
  plat::AECreateDesc(plat::typeChar, s.data(), plat::Size(s.size()), &d);
  return d;
}
inline AEDesc OrdinalDesc(DescType o) {
  AEDesc d;
  plat::AECreateDesc(plat::typeAbsoluteOrdinal, &o, sizeof o, &d);
  return d;
}
inline AEDesc Spec(DescType cls, AEDesc container, DescType form, AEDesc key) {
  AEDesc s;
  // The true argument makes the call dispose of the container and the key, so a caller must not
  // use either descriptor afterwards.
  plat::CreateObjSpecifier(cls, &container, form, &key, true, &s);
  return s;
}
// The empty container descriptor stands for the application, which holds the items.
inline AEDesc ItemSpec(DescType form, AEDesc key) { return Spec(kClassItem, AEDesc{}, form, key); }
inline AEDesc PropertySpec(DescType property, AEDesc container) {
  return Spec(plat::cProperty, container, plat::formPropertyID, TypeDesc(property));
}

using V = std::vector<std::string>;

// The names of the items a token names, in order.
inline std::vector<std::string> Names(const AEDesc& token) {
  std::vector<std::string> out;
  auto one = [&out](const AEDesc* t) {
    Str255 name;
    CAppleEventObject::TokenToPtr(t)->GetElementName(name);
    out.emplace_back(plat::PStringView(name));
  };
  CAppleEventObject::ApplyDesc(&token, one);
  return out;
}
