#pragma once
// A mail rule of the user's record: a name, attribute bits, filters (the
// conditions) and actions. What the rules do with messages belongs to the
// mail store; here are their fields, copies, index functions and stored
// forms (prefs/FORMATS.md).

#include <memory>

#include "store/objects/CObjectList.h"

constexpr unsigned short kTagEMailRule = 16980;
constexpr unsigned short kTagEMailRuleFilter = 16981;
constexpr unsigned short kTagEMailRuleAction = 16982;

// Rule attribute bits.
enum : unsigned char {
  kRuleAllFilters = 0x1,
  kRuleOnReceived = 0x2,
  kRuleOnSent = 0x4,
  kRuleByHand = 0x8,
  kRuleContinue = 0x10,
};

class CEMailRuleFilter : public CDBObject {
 public:
  CEMailRuleFilter() : CDBObject(kTagEMailRuleFilter) {}
  CEMailRuleFilter(const CEMailRuleFilter&) = default;
  [[nodiscard]] CDBObject* Copy() override { return new CEMailRuleFilter(*this); }
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

  // Popup positions 1 to 12 of the filter codes; 0 and code 0 for others.
  static long FilterCodeToIndex(unsigned long code);
  static unsigned long FilterIndexToCode(long index);
  long GetFilterIndex() const { return FilterCodeToIndex(code); }
  void SetFilterIndex(long index) { code = FilterIndexToCode(index); }
  long GetMatchIndex() const { return matchMode; }
  void SetMatchIndex(long index) { matchMode = static_cast<unsigned char>(index); }

  unsigned long code = FourCC("To  ");
  long accountID = 0;
  unsigned char matchMode = 1;
  CString customField;
  CString value;
};

class CEMailRuleAction : public CDBObject {
 public:
  CEMailRuleAction() : CDBObject(kTagEMailRuleAction) {}
  CEMailRuleAction(const CEMailRuleAction&) = default;
  [[nodiscard]] CDBObject* Copy() override { return new CEMailRuleAction(*this); }
  // The number is written before the text.
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

  static long ActionCodeToIndex(unsigned long code);
  static unsigned long ActionIndexToCode(long index);
  long GetActionIndex() const { return ActionCodeToIndex(code); }
  void SetActionIndex(long index) { code = ActionIndexToCode(index); }

  unsigned long code = FourCC("Move");
  CString valueText;
  long valueNumber = 6;  // the sixth standard folder
};

class CEMailRule : public CDBObject {
 public:
  CEMailRule();
  // Copies both lists with their objects.
  CEMailRule(const CEMailRule& other);
  ~CEMailRule() override;
  [[nodiscard]] CDBObject* Copy() override { return new CEMailRule(*this); }
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

  const CString& GetName() const { return name; }
  void SetName(const char* text) { name = text; }
  // Whether any bit of the mask is set.
  bool GetAttr(unsigned char mask) const { return (attributes & mask) != 0; }
  void SetAttr(unsigned char mask, bool on) {
    attributes = static_cast<unsigned char>(on ? (attributes | mask) : (attributes & ~mask));
  }
  CObjectList* GetFilters() { return filters.get(); }
  CObjectList* GetActions() { return actions.get(); }
  void ClearFilters();
  void ClearActions();
  // The list takes the object.
  void AddFilter(CEMailRuleFilter* filter);
  void AddAction(CEMailRuleAction* action);

 private:
  CString name;
  unsigned char attributes = kRuleOnReceived | kRuleOnSent;
  std::unique_ptr<CObjectList> filters;
  std::unique_ptr<CObjectList> actions;
};

// The list factories of the rules and of a rule's filters and actions.
CDBObject* CUserPrefs_emailRuleList(unsigned short tag, long masterData);
CDBObject* CEMailRule_filters(unsigned short tag, long masterData);
CDBObject* CEMailRule_actions(unsigned short tag, long masterData);
