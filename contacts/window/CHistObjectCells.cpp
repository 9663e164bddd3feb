// How a history row draws its record: the quote, invoice, memo, e-mail and
// linked-document parts of the text and date columns, and the name shown
// for the other party of a message.

#include <string>

#include "app/CKeelixApp.h"
#include "contacts/records/CAddress.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CMemo.h"
#include "contacts/window/CCustHistory.h"
#include "contacts/window/CHistoryTable.h"
#include "documents/links/CFileLink.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/CPropsUserList.h"
#include "documents/office/CUser.h"
#include "framework/core/GUIScale.h"
#include "framework/core/PStrings.h"
#include "mail/records/CEMail.h"
#include "mail/records/CEMailAddress.h"
#include "platform/draw/Fonts.h"
#include "platform/draw/GrafPort.h"
#include "platform/draw/Icons.h"
#include "platform/draw/Shapes.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "prefs/CLocale.h"
#include "quotes/records/CInvoiceHeader.h"
#include "quotes/records/CQuoteHeader.h"
#include "quotes/records/CQuoteObject.h"
#include "store/objects/CObjectList.h"
#include "ui/controls/DrawUtils.h"
#include "util/dates/DateText.h"
#include "util/dates/DateTime.h"
#include "util/text/LineScan.h"
#include "util/text/TextSearch.h"

namespace hist_cells {

// The money texts (the total) and the customer's field names (salesperson).
constexpr short kMoneyTexts = 2007;
constexpr short kMoneyTotal = 32;
constexpr short kMissingFile = 23;
constexpr short kFieldNames = 2008;
constexpr short kFieldSalesperson = 11;
constexpr short kIconLate = 1080;
constexpr short kIconDone = 2050;
constexpr short kIconFuture = 1100;
// The drawing and CountOpenLines share this cap, so the count stays in step with the lines
// painted.
constexpr short kMaxOpenLines = 3;

std::string CellListText(short list, short index) {
  std::string text;
  plat::GetIndString(text, list, index);
  return text;
}

std::string Std(const CString& text) { return std::string(static_cast<const char*>(text), std::size_t(text.length())); }

// A name from a message, cut to 255 bytes on a character boundary.
std::string Cut255(std::string_view text) { return std::string(plat::Utf8Cut(text, 255)); }

// The text is cut before it goes into the Pascal string, whose length byte can count no more than
// 255; DropQuotes then works on that string in place.
std::string WithoutQuotes(const CString& text) {
  Str255 p = {};
  plat::SetPString(p, Cut255(Std(text)), 255);
  DropQuotes(p);
  return std::string(plat::PStringView(p));
}

// CR and LF each end a line, so a CR LF pair yields an extra empty line between its neighbours. A
// break at the very end adds none: "a", CR, "b", CR gives two lines, and empty text gives no
// lines.
std::vector<std::string> SplitLines(const CString& lines) {
  std::vector<std::string> out;
  std::string line;
  for (char c : Std(lines)) {
    if (c == '\r' || c == '\n') {
      out.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) out.push_back(line);
  return out;
}

// Without a current locale the amount comes back empty, and a total then shows its label alone.
std::string Money(double amount) {
  std::string text;
  if (CLocale* locale = CLocale::Current()) locale->Money2String(amount, &text, true);
  return text;
}

}  // namespace hist_cells

using namespace hist_cells;

// ---- the painter

void HistCellPainter::Text(const std::string& text, short h, short v, bool plain) {
  if (text.empty()) return;
  // With a marks list set, the painter records what it would draw and leaves the port untouched. A
  // text mark's rectangle has no height: top and bottom are both the baseline, and only its width
  // is measured. The plain flag goes into the mark alone; drawing to the port ignores it.
  if (marks) {
    HistCellMark mark;
    mark.kind = HistCellMark::kText;
    mark.r = Rect{v, h, v, short(h + Width(text))};
    mark.plain = plain;
    mark.text = text;
    marks->push_back(mark);
    return;
  }
  Str255 p = {};
  plat::SetPString(p, text, 255);
  plat::MoveTo(h, v);
  plat::DrawString(p);
}

void HistCellPainter::Icon(const Rect& r, short iconID, short transform) {
  if (marks) {
    HistCellMark mark;
    mark.kind = HistCellMark::kIcon;
    mark.r = r;
    mark.iconID = iconID;
    mark.transform = transform;
    marks->push_back(mark);
    return;
  }
  plat::PlotIconID(&r, 0, transform, iconID);
}

void HistCellPainter::Line(short h1, short v1, short h2, short v2) {
  if (marks) {
    HistCellMark mark;
    mark.kind = HistCellMark::kLine;
    // The rectangle holds the line's two end points, the first as left and top, the second as
    // right and bottom, so it can be empty or reversed.
    mark.r = Rect{v1, h1, v2, h2};
    marks->push_back(mark);
    return;
  }
  plat::MoveTo(h1, v1);
  plat::LineTo(h2, v2);
}

// The measure depends on the port's current font, size and face, so these must be set before a
// cell is laid out.
short HistCellPainter::Width(const std::string& text) {
  Str255 p = {};
  plat::SetPString(p, text, 255);
  return plat::StringWidth(p);
}

// Callers pass the room left after subtractions, which can be zero or negative; such a width gives
// empty text, and Text then draws nothing.
std::string HistCellPainter::Cut(const std::string& text, short width) {
  if (width <= 0 || text.empty()) return {};
  Str255 p = {};
  plat::SetPString(p, text, 255);
  TruncStringWidth(p, width);
  return std::string(plat::PStringView(p));
}

// ---- the row's parts

CCustomer* CHistObject::GetCustomer() const { return page ? page->GetCustObject() : nullptr; }

void CHistObject::DrawObjectCell(TableCell cell, Rect* r, short baseline, short textLeft, HistCellPainter& paint) {
  if (!record || !r) return;
  // The kind read here is what justifies the static_cast at the top of each drawing method, so
  // each case must lead to the method for that record class. A kind not listed draws nothing.
  switch (record->GetBlockStart()) {
    case kHistKindQuote: DrawQuoteCell(cell, r, baseline, textLeft, paint); break;
    case kHistKindInvoice: DrawInvoiceCell(cell, r, baseline, textLeft, paint); break;
    case kHistKindMemo: DrawMemoCell(cell, r, baseline, textLeft, paint); break;
    case kHistKindEMail: DrawEMailCell(cell, r, baseline, textLeft, paint); break;
    case kHistKindLink: DrawLinkCell(cell, r, baseline, textLeft, paint); break;
    default: break;
  }
}

// The date ends just left of the status column, and that column stays free even without an icon,
// so dates line up from row to row. With right at 200 and a status width of 20 the date ends at
// 178; a text 50 wide starts at 128. An iconID of 0 means no icon.
void CHistObject::DrawDateAndStatus(Rect* r, short baseline, long long date, short iconID, HistCellPainter& paint) {
  const short status = Scaled(CHistoryTable::kStatusWidth);
  const short end = short(r->right - status - 2);
  const std::string text = HistCellPainter::Cut(MyLongDateString(LongDateTime(date), kShortDate),
                                                short(end - r->left - 3));
  paint.Text(text, short(end - HistCellPainter::Width(text)), baseline);
  if (iconID) {
    Rect icon;
    SetIconRect(&icon, short(r->right - 1 - Scaled(16)), short(r->top + 1), false);
    paint.Icon(icon, iconID);
  }
}

// Draws the contact at the left and the salesperson at the right of one line. The contact is laid
// out first and may take the whole width; the salesperson gets what remains. Without a customer
// the line stays blank.
void CHistObject::DrawContactLine(Rect* r, short baseline, long addressID, unsigned long salesperson,
                                  HistCellPainter& paint) {
  CCustomer* customer = GetCustomer();
  if (!customer) return;
  const long index = customer->GetAddrIndexByID(addressID);
  const std::string contact = Std(customer->GetWholeContact(index));
  const short left = short(r->left + 1);
  const short room = short(r->right - 1 - left);
  const std::string shownContact = HistCellPainter::Cut(contact, room);
  paint.Text(shownContact, left, baseline);

  // The record's own salesperson number comes first, then the address's number; only when both are
  // 0 is the name kept with the address used. A number that matches no user leaves the name empty.
  unsigned long number = salesperson ? salesperson : customer->GetSalesmanNum(index);
  std::string name;
  if (number) {
    CPropsDoc* props = gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr;
    if (CUser* user = props && props->Users() ? props->Users()->GetUserBySN(number) : nullptr)
      name = Std(user->GetName());
  } else {
    name = Std(customer->GetSalesman(index));
  }
  const std::string title = CellListText(kFieldNames, kFieldSalesperson) + ": ";
  const short after = short(left + HistCellPainter::Width(shownContact) + 4);
  const short titleWidth = HistCellPainter::Width(title);
  // In a cell from 0 to 200 with a contact 80 wide, after is 1 + 80 + 4 = 85; a title 60 wide then
  // leaves 200 - 1 - 85 - 60 = 54 for the name.
  const std::string shownName = HistCellPainter::Cut(name, short(r->right - 1 - after - titleWidth));
  // When there is a name but no room for any of it, the title is left out as well.
  if (shownName.empty() && !name.empty()) return;
  const std::string whole = title + shownName;
  paint.Text(whole, short(r->right - 1 - HistCellPainter::Width(whole)), baseline);
}

void CHistObject::DrawQuoteCell(TableCell cell, Rect* r, short baseline, short textLeft, HistCellPainter& paint) {
  auto* quote = static_cast<CQuoteHeader*>(record);
  if (cell.h == 2) {
    const long long due = quote->GetDueDate();
    // Only an active quote can be late, and it is measured against the start of today: one due at
    // 9:00 this morning is not marked until tomorrow.
    const bool late = quote->GetStillActive() && due <= (long long)StartOfToday();
    DrawDateAndStatus(r, baseline, due, late ? kIconLate : 0, paint);
    return;
  }
  const std::string name = HistCellPainter::Cut(Std(quote->GetName()), short(r->right - textLeft - 5));
  paint.Text(name, textLeft, baseline);
  // A quote no longer active is struck through, 3 pixels above the baseline and only as wide as
  // the name after cutting.
  if (!quote->GetStillActive() && !name.empty()) {
    const short v = short(baseline - 3);
    paint.Line(textLeft, v, short(textLeft + HistCellPainter::Width(name)), v);
  }
  if (!open) return;

  // The second line: the total at the left, the chance at the right.
  const short second = short(r->bottom - Scaled(16) - Scaled(3));
  CQuoteObject* body = quote->GetBindersObject();
  // The quote's body gives the total when there is one; otherwise the header's own figure is used.
  const double total = body ? body->GetFullTotal() : quote->GetFullTotal();
  const std::string totalText = CellListText(kMoneyTexts, kMoneyTotal) + " " + Money(total);
  const short left = short(r->left + 1);
  paint.Text(totalText, left, second);
  std::string percent;
  // The chance is held in whole percents and the locale takes a fraction, so 75 is passed as 0.75.
  if (CLocale* locale = CLocale::Current()) locale->Dec2PcntStr(quote->GetChance() / 100.0, &percent, true);
  std::string chance = CellListText(kHistChance.list, kHistChance.index) + " " + percent;
  const short totalEnd = short(left + HistCellPainter::Width(totalText));
  // The label is dropped when the full text would start less than 4 pixels after the total. With
  // right at 200, a total ending at 120 and a text 90 wide, the start would be 109, below 124, so
  // the percentage stands alone.
  if (short(r->right - 1 - HistCellPainter::Width(chance)) < totalEnd + 4) chance = percent;
  paint.Text(chance, short(r->right - 1 - HistCellPainter::Width(chance)), second);

  // Open rows are laid out from the bottom up: in a row whose bottom is 48, unscaled, the total
  // sits at 48 - 16 - 3 = 29 and the contact line at 45.
  DrawContactLine(r, short(r->bottom - Scaled(3)), quote->GetAddressID(), quote->GetSalesmanNum(), paint);
}

void CHistObject::DrawInvoiceCell(TableCell cell, Rect* r, short baseline, short textLeft, HistCellPainter& paint) {
  auto* invoice = static_cast<CInvoiceHeader*>(record);
  long long paid = 0, due = 0;
  // GetPaid hands back both dates as well as its answer. It is called before the column test
  // because the date cell needs the dates and the open row's state text needs the answer.
  const bool allPaid = invoice->GetPaid(&paid, &due);
  if (cell.h == 2) {
    // A fully paid invoice shows its payment date, with the done icon only if it is also completed
    // and the late icon otherwise. An unpaid one shows its due date, marked late once that is not
    // after the start of today.
    if (allPaid)
      DrawDateAndStatus(r, baseline, paid, invoice->GetCompleted() ? kIconDone : kIconLate, paint);
    else
      DrawDateAndStatus(r, baseline, due, due <= (long long)StartOfToday() ? kIconLate : 0, paint);
    return;
  }
  // The name gives way first so that the number fits after its gap.
  const std::string number = Std(invoice->GetInvNumber());
  // With a room of 150 and a number 40 wide the name gets 150 - 8 - 40 = 102. The number is cut in
  // turn only if the cell is too narrow for it even after the name has shrunk.
  const short room = short(r->right - textLeft - 5);
  const std::string name =
      HistCellPainter::Cut(Std(invoice->GetName()), short(room - 8 - HistCellPainter::Width(number)));
  paint.Text(name, textLeft, baseline);
  const short numberLeft = short(textLeft + HistCellPainter::Width(name) + 8);
  paint.Text(HistCellPainter::Cut(number, short(r->right - 5 - numberLeft)), numberLeft, baseline);
  if (!open) return;

  const short second = short(r->bottom - Scaled(16) - Scaled(3));
  CQuoteObject* body = invoice->GetBindersObject();
  const double total = body ? body->GetFullTotal() : invoice->GetFullTotal();
  const short left = short(r->left + 1);
  paint.Text(CellListText(kMoneyTexts, kMoneyTotal) + " " + Money(total), left, second);
  const bool sent = invoice->GetInvSent();
  // An unsent invoice reads as not sent whether or not it is paid; payment changes the text only
  // once the invoice has gone out.
  const HistText state = allPaid ? (sent ? kHistPaidAndSent : kHistNotSent) : (sent ? kHistSentNotPaid : kHistNotSent);
  const std::string stateText = CellListText(state.list, state.index);
  paint.Text(stateText, short(r->right - 1 - HistCellPainter::Width(stateText)), second);

  DrawContactLine(r, short(r->bottom - Scaled(3)), invoice->GetAddressID(), invoice->GetSalesmanNum(), paint);
}

void CHistObject::DrawMemoCell(TableCell cell, Rect* r, short baseline, short textLeft, HistCellPainter& paint) {
  auto* memo = static_cast<CMemo*>(record);
  const std::string time = MyLongTimeString(LongDateTime(memo->GetDate()), false);
  if (cell.h == 2) {
    // A memo that is done keeps the done icon whatever its date. Otherwise it turns late the
    // moment its time is reached, as it is compared with the present time and not with the start
    // of the day.
    short status = kIconFuture;
    if (memo->GetDone()) status = kIconDone;
    else if (memo->GetDate() <= (long long)GetLongDateTime()) status = kIconLate;
    DrawDateAndStatus(r, baseline, memo->GetDate(), status, paint);
    if (open) paint.Text(time, short(r->right - 2 - HistCellPainter::Width(time)), short(baseline + Scaled(16)));
    return;
  }
  if (!open) {
    const std::string subject = Std(memo->GetSubject(0, 1));
    const short timeLeft = short(r->right - 45);
    // The time needs at least 23 pixels between the text's left and its own. With right at 200 the
    // time starts at 155: text starting at 132 leaves the subject 23 - 8 = 15 pixels, while at 133
    // the time is dropped and the subject gets 59.
    if (timeLeft - textLeft >= 23) {
      paint.Text(HistCellPainter::Cut(subject, short(timeLeft - 8 - textLeft)), textLeft, baseline);
      paint.Text(time, timeLeft, baseline);
    } else {
      paint.Text(HistCellPainter::Cut(subject, short(r->right - textLeft - 8)), textLeft, baseline);
    }
    return;
  }
  const short width = short(r->right - r->left);
  // The lines are broken with the first one indented to textLeft, and must be drawn the same way:
  // the first at textLeft, the others from the cell's left edge.
  const std::vector<std::string> lines =
      SplitLines(BuildDrawLines(CString(OpenText().c_str()), width, short(textLeft - r->left), kMaxOpenLines));
  short v = baseline;
  for (std::size_t i = 0; i < lines.size() && i < std::size_t(kMaxOpenLines); ++i) {
    paint.Text(lines[i], i == 0 ? textLeft : r->left, v);
    v = short(v + Scaled(16));
  }
  DrawContactLine(r, short(r->bottom - Scaled(3)), memo->GetAddressID(), memo->GetSalesmanNum(), paint);
}

void CHistObject::DrawEMailCell(TableCell cell, Rect* r, short baseline, short textLeft, HistCellPainter& paint) {
  auto* mail = static_cast<CEMail*>(record);
  if (cell.h == 2) {
    // Only received mail can be unread, so a message that was only sent shows no icon.
    const bool unread = mail->HasAction(kEMailReceived) && !mail->GetRead();
    DrawDateAndStatus(r, baseline, mail->GetSentDate(), unread ? kIconLate : 0, paint);
    return;
  }
  // The message records keep no status marks of their own yet: the
  // subject takes the whole width.
  const short right = r->right;
  std::string subject = Std(mail->GetSubject());
  if (subject.empty()) subject = CellListText(kHistNoSubject.list, kHistNoSubject.index);
  Str255 party = {};
  // A message marked both sent and received shows its recipient. With neither mark there is no
  // other party, and the subject stands alone.
  if (mail->HasAction(kEMailSent)) GetEmailToDisplay(party, mail);
  else if (mail->HasAction(kEMailReceived)) GetEmailFromDisplay(party, mail);
  const std::string partyText(plat::PStringView(party));
  const std::string gap = " :";
  short subjectRoom = short(right - textLeft - HistCellPainter::Width(partyText) - HistCellPainter::Width(gap));
  // The subject keeps at least 100 pixels, and the party's name gives way instead. With 300 pixels
  // in all, a party 230 wide and a gap of 6, the subject would get 64 and is raised to 100; if it
  // fills them, the party is cut to 194.
  if (subjectRoom < 100) subjectRoom = 100;
  const std::string shownSubject = HistCellPainter::Cut(subject, subjectRoom);
  paint.Text(shownSubject, textLeft, baseline, false);
  if (!partyText.empty()) {
    const short gapLeft = short(textLeft + HistCellPainter::Width(shownSubject));
    const short partyLeft = short(gapLeft + HistCellPainter::Width(gap));
    const std::string shownParty = HistCellPainter::Cut(partyText, short(right - partyLeft));
    // The gap is painted only together with a name, so no colon is left hanging when the party
    // does not fit.
    if (!shownParty.empty()) {
      paint.Text(gap, gapLeft, baseline);
      paint.Text(shownParty, partyLeft, baseline);
    }
  }
  if (!open) return;
  const short width = short(r->right - r->left);
  // Unlike a memo, whose text begins on the first line, the message text starts below the subject,
  // so no line is indented.
  const std::vector<std::string> lines =
      SplitLines(BuildDrawLines(CString(OpenText().c_str()), width, 0, kMaxOpenLines));
  short v = short(baseline + Scaled(16));
  for (std::size_t i = 0; i < lines.size() && i < std::size_t(kMaxOpenLines); ++i) {
    paint.Text(lines[i], r->left, v);
    v = short(v + Scaled(16));
  }
}

void CHistObject::DrawLinkCell(TableCell cell, Rect* r, short baseline, short textLeft, HistCellPainter& paint) {
  auto* link = static_cast<CFileLink*>(record);
  if (cell.h == 2) {
    DrawDateAndStatus(r, baseline, (long long)link->GetLastFileCreateDate(), 0, paint);
    return;
  }
  const short room = short(r->right - textLeft - 8);
  plat::FSSpec spec{};
  std::string text;
  if (link->GetLastFileSpec(&spec)) {
    text = std::string(plat::PStringView(spec.name));
  } else {
    // Built by appending: " " + string trips GCC's -Wrestrict at -O3 (a
    // false positive inside the library).
    std::string missing(1, ' ');
    missing += CellListText(kMoneyTexts, kMissingFile);
    // The name is shortened before the missing-file text is added, so that the notice survives in
    // a narrow cell: with a room of 150 and a notice 50 wide, the name gets 100.
    text = HistCellPainter::Cut(Std(link->GetLastFileName()), short(room - HistCellPainter::Width(missing)));
    text += missing;
  }
  paint.Text(HistCellPainter::Cut(text, room), textLeft, baseline);
}

std::string CHistObject::OpenText() {
  if (!record) return {};
  if (record->GetBlockStart() == kHistKindMemo) return Std(static_cast<CMemo*>(record)->GetNotes());
  if (record->GetBlockStart() != kHistKindEMail) return {};
  auto* mail = static_cast<CEMail*>(record);
  // A summary holds only the abbreviation: the text comes with the full
  // message.
  if (mail->GetLoadDepth() == kEMailSummaryDepth) mail->SetLoadDepth(kEMailFullDepth);
  return Std(mail->GetMessage());
}

// The count matches the drawing only for the same font, width and indent: a memo uses its text's
// offset from the cell's left, an e-mail uses 0. Records of other kinds have no open text and
// count 0.
short CHistObject::CountOpenLines(short width, short indent) {
  const std::string text = OpenText();
  if (text.empty()) return 0;
  const auto lines = SplitLines(BuildDrawLines(CString(text.c_str()), width, indent, kMaxOpenLines));
  return short(std::min<std::size_t>(lines.size(), std::size_t(kMaxOpenLines)));
}

// ---- the other party of a message

void CHistObject::GetEmailToDisplay(unsigned char* text, CEMail* mail) {
  // The result is emptied first, so an early return still leaves a valid string. The steps below
  // run from best to weakest: the customer's own contacts, a sole recipient's name, a recipient at
  // the customer's domain, a sole recipient's address. Several recipients that match none of these
  // leave the text empty.
  text[0] = 0;
  CObjectList* recipients = mail ? mail->GetAddressList() : nullptr;
  const long count = recipients ? recipients->GetNumItems() : 0;
  if (count == 0) return;
  CCustomer* customer = GetCustomer();
  std::string out;
  bool found = false;
  for (long i = 1; customer && i <= count; ++i) {
    auto* address = static_cast<CEMailAddress*>(recipients->NthItem(i));
    CAddress* contact = customer->FindAddressByEMail(address->GetEMail());
    if (!contact) continue;
    // A second recipient known to the customer adds only "..." to the first one's name and ends
    // the search.
    if (found) {
      out += "...";
      break;
    }
    out = Std(contact->GetWholeContact());
    found = true;
  }
  if (out.empty() && count == 1)
    out = WithoutQuotes(static_cast<CEMailAddress*>(recipients->NthItem(1))->GetWholeName());
  for (long i = 1; out.empty() && customer && i <= count; ++i) {
    auto* address = static_cast<CEMailAddress*>(recipients->NthItem(i));
    if (!customer->HasRawDomain(address->GetEMail())) continue;
    out = WithoutQuotes(address->GetWholeName());
    // A recipient at the customer's domain without a name is shown by the part of the address
    // before the @.
    if (out.empty()) out = Std(GetItemStr(1, address->GetEMail(), '@'));
  }
  if (out.empty() && count == 1) out = Std(static_cast<CEMailAddress*>(recipients->NthItem(1))->GetEMail());
  // The cut falls between characters, so a multi-byte character is not split at the 255-byte
  // limit.
  plat::SetPString(text, Cut255(out), 255);
}

void CHistObject::GetEmailFromDisplay(unsigned char* text, CEMail* mail) {
  text[0] = 0;
  CEMailAddress* sender = mail ? mail->GetFromAddress() : nullptr;
  // A sender without an address gives empty text, even if the message carries a name for it.
  if (!sender || sender->GetEMail().IsEmpty()) return;
  CCustomer* customer = GetCustomer();
  std::string out;
  if (CAddress* contact = customer ? customer->FindAddressByEMail(sender->GetEMail()) : nullptr)
    out = Std(contact->GetWholeContact());
  // With a single sender the message's own name is tried before the domain, and the whole address
  // is the last resort, so a sender with an address does not go unnamed.
  if (out.empty()) out = WithoutQuotes(sender->GetWholeName());
  if (out.empty() && customer && customer->HasRawDomain(sender->GetEMail()))
    out = Std(GetItemStr(1, sender->GetEMail(), '@'));
  if (out.empty()) out = Std(sender->GetEMail());
  plat::SetPString(text, Cut255(out), 255);
}
