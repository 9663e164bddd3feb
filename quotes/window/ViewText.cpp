/*
 * Turns list items, amounts, fractions and numbers into text for the quote cells, and measures,
 * cuts and draws text through Pascal strings of at most 255 bytes. Money and percentages show a
 * label when the value is not available; any other value comes out empty while there is no current
 * locale. ViewWholeOrder puts an invoice on stage 0 for as long as it lives, so it has to be held
 * around the reading of totals.
 */
#include "quotes/window/ViewText.h"

#include "platform/draw/Fonts.h"
#include "platform/draw/GrafPort.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "prefs/CLocale.h"
#include "quotes/records/CInvoice.h"
#include "ui/controls/DrawUtils.h"
#include "util/text/NumberText.h"

namespace {
constexpr short kTextLabelsList = 2007;
constexpr short kTextNotAvailableLabel = 13;
}  // namespace

std::string ViewListText(short list, short index) {
  std::string text;
  plat::GetIndString(text, list, index);
  return text;
}

std::string ViewMoneyText(double amount) {
  if (IsMoneyNA(amount)) return ViewListText(kTextLabelsList, kTextNotAvailableLabel);
  std::string text;
  if (CLocale* locale = CLocale::Current()) locale->Money2String(amount, &text, false);
  return text;
}

std::string ViewPercentText(double fraction) {
  if (IsMoneyNA(fraction)) return ViewListText(kTextLabelsList, kTextNotAvailableLabel);
  std::string text;
  if (CLocale* locale = CLocale::Current()) locale->Dec2PcntStr(fraction, &text, true);
  return text;
}

std::string ViewNumberText(double number) {
  std::string text;
  if (CLocale* locale = CLocale::Current()) locale->Double2String(number, &text, false);
  return text;
}

std::string ViewCutToWidth(std::string text, short width) {
  if (width <= 0) return {};
  // A line break shows as the not sign, so a note of two lines reads as such.
  std::string shown;
  for (char c : text) {
    if (c == '\r' || c == '\n')
      shown += "\xC2\xAC";
    else
      shown += c;
  }
  Str255 p = {};
  plat::SetPString(p, shown, 255);
  TruncStringWidth(p, width);
  return std::string(plat::PStringView(p));
}

short ViewTextWidth(const std::string& text) {
  Str255 p = {};
  plat::SetPString(p, text, 255);
  return plat::StringWidth(p);
}

void ViewDrawLeft(const std::string& text, short h, short v) {
  if (text.empty()) return;
  Str255 p = {};
  plat::SetPString(p, text, 255);
  plat::MoveTo(h, v);
  plat::DrawString(p);
}

void ViewDrawRight(const std::string& text, short right, short v) {
  // The width is measured in the port's current font, so that must be set before: right end 100
  // and width 30 start the text at 70.
  ViewDrawLeft(text, short(right - ViewTextWidth(text)), v);
}

// For a quote that is no invoice, or none at all, the cast gives null and nothing is switched or
// put back.
ViewWholeOrder::ViewWholeOrder(CQuoteObject* quote) : invoice(dynamic_cast<CInvoice*>(quote)) {
  if (invoice) {
    stage = invoice->GetStage();
    invoice->SetStage(0);
  }
}

ViewWholeOrder::~ViewWholeOrder() {
  if (invoice) invoice->SetStage(stage);
}
