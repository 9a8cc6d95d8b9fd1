// Printing's libraries are not loaded with the program: libcups comes in when the printers
// are first asked for, cairo when a document is first recorded as PDF.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "backend/driver.h"
#include "common/cups_scheduler.h"
#include "gdi/pdf_sheet.h"

namespace {

bool Loaded(const std::string &library) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find("/" + library) != std::string::npos) return true;
  return false;
}

TEST(PrintingLibraries, AreLoadedWhenPrintingFirstNeedsThem) {
  CupsScheduler cups;
  ASSERT_TRUE(cups.Start()) << cups.error();
  EXPECT_FALSE(Loaded("libcups.so.2")) << "libcups before the printers are asked for";
  EXPECT_FALSE(Loaded("libcairo.so.2")) << "cairo before a PDF is made";

  tbw::backend::Printers *all = tbw::backend::Current().printers;
  const auto printers = all->List(all->LookupDeadline());
  ASSERT_FALSE(printers.empty());
  EXPECT_EQ("tbtest", printers[0].name);
  EXPECT_TRUE(Loaded("libcups.so.2")) << "libcups once the printers were asked for";
  EXPECT_FALSE(Loaded("libcairo.so.2")) << "cairo before a PDF is made";

  tbw::gdi::PdfSheet sheet(tbw::backend::FallbackSheet(300));
  sheet.Rect(10, 10, 100, 100, 0xFF0000);
  sheet.EndPage();
  EXPECT_EQ(0u, sheet.Finish().rfind("%PDF-", 0)) << "the document starts as a PDF";
  EXPECT_TRUE(Loaded("libcairo.so.2")) << "cairo once a PDF was made";
}

}  // namespace
