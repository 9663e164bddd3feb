#pragma once
// The program's import and export of price lists: the import dialog, the
// delimited-text export dialog and the translators, which the price list
// reaches through CPriceListTransfer. The application installs it when it
// is made and takes it away when it goes.

class CPriceListTransfer;

CPriceListTransfer* QuoteAppTransfer();
