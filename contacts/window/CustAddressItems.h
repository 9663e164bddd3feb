#pragma once
// The items of the address page (list 1011) and of its card (list 1015),
// the texts the page shows and the commands it answers.

namespace cust_address {

// Page items.
enum : short {
  kPageDragIcon = 1,
  kPageCompany = 2,
  kPageCode = 3,
  kPageCodeLabel = 4,
  kPageChooserLeft = 6,
  kPageChooserRight = 7,
  kPageCardPlace = 9,
  kPageSalesperson = 13,
  kPageWebDomain = 36,
};

// Card items.
enum : short {
  kCardTitle = 1,
  kCardFirstName = 2,
  kCardLastName = 3,
  kCardJob = 4,
  kCardPhones = 5,
  kCardFaxes = 6,
  kCardAddress1 = 7,
  kCardAddress2 = 8,
  kCardTown = 9,
  kCardPostCode = 10,
  kCardStateOrTown = 11,
  kCardCountry = 12,
  kCardEMails = 14,
  kCardWebSite = 15,
  kCardNotes = 16,
  // Free for controls kept at the right of their rows.
  kCardPhoneRowEnd = 17,
  kCardFaxRowEnd = 18,
  kCardNameRowEnd = 19,
  kCardAddress1Label = 20,
  kCardAddress2Label = 21,
  kCardTownLabel = 22,
  kCardPostCodeLabel = 23,
  kCardStateOrTownLabel = 24,
  kCardCountryLabel = 25,
  kCardEMailLabel = 26,
  kCardNotesLabel = 27,
  kCardPhoneLabel = 30,
  kCardFaxLabel = 31,
  kCardWebLabel = 34,
  kCardWebButtonLabel = 35,
};

// Texts.
constexpr short kFieldLabels = 2008;
constexpr short kTownLabelIndex = 17;
constexpr short kStateLabelIndex = 18;
constexpr short kAddressAlerts = 2073;
constexpr short kDeleteAddressQuestion = 4;
constexpr short kLastAddressAlert = 5;
constexpr short kChangeOthersIndex = 20;
constexpr short kMarkTexts = 2007;
constexpr short kDeliveryMark = 17;
constexpr short kDefaultMark = 43;

// Privileges the page's parts need.
constexpr long kPrivAddressNames = 1000;
constexpr long kPrivAddressPostal = 1001;
constexpr long kPrivAddressNumbers = 1002;
constexpr long kPrivAddressNotes = 1003;
constexpr long kPrivAddressSalesperson = 1004;

// Commands.
enum : long {
  cmdPasteAddress = 20,
  cmdAddressHelp = 1998,
  cmdNewObject = 2000,
  cmdCopyContact = 2071,
  cmdCopyAll = 2072,
  cmdSwapPostCode = 2074,
  cmdStateField = 2079,
  cmdNewAddress = 2360,
  cmdDeleteAddress = 2361,
  cmdMakeDefault = 2362,
  cmdDuplicateAddress = 2363,
  cmdMakeDelivery = 2364,
  cmdAddressPassOn = 2365,
  cmdDontLinkEMails = 2366,
  cmdPreviousAddress = 2371,
  cmdNextAddress = 2372,
  cmdOpenWebSite = 2840,
  cmdNextAddressKey = 3068,
  cmdPreviousAddressKey = 3069,
  cmdDialPhone = 3073,
  cmdDialFax = 3074,
};

// The clipboard's address flavour and the stream version it is written at.
constexpr unsigned long kAddressFlavour = 0x50416472;  // 'PAdr'
constexpr long kAddressClipVersion = 80;

}  // namespace cust_address
