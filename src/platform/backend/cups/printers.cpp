#include <cups/cups.h>

#include <algorithm>
#include <mutex>

#include "backend/cups/cups.h"
#include "backend/cups/dest.h"
#include "backend/cups/media_sheet.h"

namespace tbw::cups {
namespace {

// The last list. Never destroyed: a lookup left running when the process ends may still
// keep its answer here.
struct Listed {
  std::mutex mutex;
  std::shared_ptr<const Dests> dests;
};
Listed &TheListed() {
  static Listed *listed = new Listed;
  return *listed;
}

class CupsPrinters : public backend::Printers {
 public:
  std::vector<Printer> List(Deadline until) override {
    std::vector<Printer> list;
    std::shared_ptr<const Dests> all = LookUpDests(until);
    for (int i = 0; i < all->count; ++i) {
      const cups_dest_t &d = all->dests[i];
      Printer p;
      p.name = d.instance ? std::string(d.name) + "/" + d.instance : std::string(d.name);
      // The description the printer was given (printer-info), else its queue name.
      const char *info = cupsGetOption("printer-info", d.num_options, d.options);
      p.label = info && *info ? info : p.name;
      p.isDefault = d.is_default != 0;
      if (p.isDefault)
        list.insert(list.begin(), p);
      else
        list.push_back(p);
    }
    // Printers that share a description are told apart by their queue names.
    std::vector<Printer> shown = list;
    for (Printer &p : list)
      if (p.label != p.name && std::count_if(shown.begin(), shown.end(), [&](const Printer &q) {
                                 return q.label == p.label;
                               }) > 1)
        p.label += " (" + p.name + ")";
    return list;
  }

  void Sheet(const std::string &printer, backend::SheetGeometry *g, Deadline until) override {
    MediaReport r;
    *g = SheetFromMedia(r);
    std::shared_ptr<const Dests> all = ListedDests(until);
    cups_dest_t *dest = all->Find(printer);
    if (!dest) return;
    Connection http(until);
    if (!http) return;
    cups_dinfo_t *info = cupsCopyDestInfo(http.get(), dest);
    if (!info) return;
    if (ipp_attribute_t *res = cupsFindDestDefault(http.get(), dest, info, "printer-resolution")) {
      ipp_res_t units;
      int y = 0;
      int x = ippGetResolution(res, 0, &y, &units);
      if (units == IPP_RES_PER_CM) x = int(int64_t(x) * 254 / 100), y = int(int64_t(y) * 254 / 100);
      r.dpiX = x, r.dpiY = y;
    }
    cups_size_t size{};
    r.known = cupsGetDestMediaDefault(http.get(), dest, info, CUPS_MEDIA_FLAGS_DEFAULT, &size);
    if (!r.known) {
      // A queue that lists no media sizes may still name its default paper.
      if (ipp_attribute_t *media = cupsFindDestDefault(http.get(), dest, info, "media"))
        if (const char *name = ippGetString(media, 0, nullptr)) {
          pwg_media_t *pwg = pwgMediaForPWG(name);
          if (!pwg) pwg = pwgMediaForLegacy(name);
          if (pwg) {
            size.width = pwg->width;
            size.length = pwg->length;
            r.known = true;
          }
        }
    }
    r.width = size.width, r.length = size.length;
    r.left = size.left, r.top = size.top, r.right = size.right, r.bottom = size.bottom;
    *g = SheetFromMedia(r);
    cupsFreeDestInfo(info);
  }

  Deadline LookupDeadline() override { return cups::LookupDeadline(); }
  void GiveUp() override { GiveUpAll(); }
  void Open() override { OpenLibcups(); }

  std::unique_ptr<backend::PrintSink> OpenJob(const std::string &printer) override {
    return MakeJobSink(printer);
  }
};

}  // namespace

std::shared_ptr<const Dests> LookUpDests(Deadline until) {
  Connection http(until);
  auto dests = std::make_shared<const Dests>(http);
  Listed &listed = TheListed();
  std::lock_guard<std::mutex> lk(listed.mutex);
  listed.dests = dests;
  return dests;
}

std::shared_ptr<const Dests> ListedDests(Deadline until) {
  {
    Listed &listed = TheListed();
    std::lock_guard<std::mutex> lk(listed.mutex);
    if (listed.dests) return listed.dests;
  }
  return LookUpDests(until);
}

backend::Printers &ThePrinters() {
  // Never destroyed, for the same reason as the list.
  static CupsPrinters *printers = new CupsPrinters;
  return *printers;
}

}  // namespace tbw::cups
