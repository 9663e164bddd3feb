// Handing finished PDFs to the printing system (CUPS), or to the stand-in a
// test puts in its place.

#include <mutex>
#include <string>

#include <cups/cups.h>

#include "platform/print/Print_p.h"
#include "platform/print/Printing.h"

namespace plat {
namespace {

std::mutex gSpoolerLock;
PrintSpooler gSpooler;

std::vector<std::string> CupsDestinations(std::string* defaultName) {
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    // Instances are option presets of one queue; the queue is what prints.
    if (dests[i].instance) continue;
    names.emplace_back(dests[i].name);
    if (dests[i].is_default && defaultName) *defaultName = dests[i].name;
  }
  cupsFreeDests(count, dests);
  return names;
}

// The file goes as it is; CUPS recognises a PDF by its contents.
OSStatus CupsSubmit(const std::string& printer, const std::filesystem::path& pdf, const std::string& title,
                    UInt32 copies) {
  cups_option_t* options = nullptr;
  int count = 0;
  count = cupsAddOption("copies", std::to_string(copies).c_str(), count, &options);
  const int job = cupsPrintFile(printer.c_str(), pdf.c_str(), title.c_str(), count, options);
  cupsFreeOptions(count, options);
  return job > 0 ? noErr : OSStatus(kPMGeneralError);
}

}  // namespace

void SetPrintSpooler(PrintSpooler spooler) {
  std::lock_guard lock(gSpoolerLock);
  gSpooler = std::move(spooler);
}

std::vector<std::string> SpoolerDestinations(std::string* defaultName) {
  if (defaultName) defaultName->clear();
  std::unique_lock lock(gSpoolerLock);
  const auto destinations = gSpooler.destinations;
  lock.unlock();
  return destinations ? destinations(defaultName) : CupsDestinations(defaultName);
}

OSStatus SpoolerSubmit(const std::string& printer, const std::filesystem::path& pdf, const std::string& title,
                       UInt32 copies) {
  std::unique_lock lock(gSpoolerLock);
  const auto submit = gSpooler.submit;
  lock.unlock();
  return submit ? submit(printer, pdf, title, copies) : CupsSubmit(printer, pdf, title, copies);
}

}  // namespace plat
