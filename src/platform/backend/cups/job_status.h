// What the scheduler says of a printer and of a job: their states and messages, each asked
// for with one request on a bounded connection.
#pragma once
#include <cups/cups.h>

#include <string>

#include "backend/cups/connection.h"

namespace tbw::cups {

struct PrinterStatus {
  bool answered = false;
  ipp_pstate_t state = IPP_PSTATE_IDLE;
  bool accepting = true;
  std::string message;  // printer-state-message
};
PrinterStatus AskPrinter(Connection &http, cups_dest_t *dest);

struct JobStatus {
  bool answered = false;
  ipp_jstate_t state = IPP_JSTATE_PENDING;
  std::string message;  // the printer's last word on the job, else the job's own
};
JobStatus AskJob(Connection &http, cups_dest_t *dest, int job);

}  // namespace tbw::cups
