// The system's printers through CUPS (libcups): the destinations, their sheets, and jobs.
#pragma once
#include <memory>
#include <string>

#include "backend/driver.h"

namespace tbw::cups {

backend::Printers &ThePrinters();

// Loads libcups now, on this thread (it is otherwise loaded at the first call).
void OpenLibcups();

// A job on CUPS destination `name` ("queue" or "queue/instance"): the document goes as one
// PDF job titled with the document's name.
std::unique_ptr<backend::PrintSink> MakeJobSink(const std::string &name);

}  // namespace tbw::cups
