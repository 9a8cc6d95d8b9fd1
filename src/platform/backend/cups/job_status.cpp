#include "backend/cups/job_status.h"

namespace tbw::cups {
namespace {

std::string Text(ipp_t *answer, const char *name) {
  ipp_attribute_t *a = ippFindAttribute(answer, name, IPP_TAG_TEXT);
  const char *s = a ? ippGetString(a, 0, nullptr) : nullptr;
  return s ? s : "";
}

// Sends `request` (consumed) and returns the answer, or null when none came.
ipp_t *Ask(Connection &http, ipp_t *request, const char *const *attrs, int count) {
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", count, nullptr,
                attrs);
  ipp_t *answer = cupsDoRequest(http.get(), request, "/");
  if (answer && ippGetStatusCode(answer) > IPP_STATUS_OK_EVENTS_COMPLETE) {
    ippDelete(answer);
    return nullptr;
  }
  return answer;
}

const char *PrinterUri(cups_dest_t *dest) {
  return cupsGetOption("printer-uri-supported", dest->num_options, dest->options);
}

}  // namespace

PrinterStatus AskPrinter(Connection &http, cups_dest_t *dest) {
  PrinterStatus s;
  const char *uri = PrinterUri(dest);
  if (!http || !uri) return s;
  static const char *const kAttrs[] = {"printer-state", "printer-state-message",
                                       "printer-is-accepting-jobs"};
  ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ipp_t *answer = Ask(http, request, kAttrs, 3);
  if (!answer) return s;
  s.answered = true;
  if (ipp_attribute_t *a = ippFindAttribute(answer, "printer-state", IPP_TAG_ENUM))
    s.state = static_cast<ipp_pstate_t>(ippGetInteger(a, 0));
  if (ipp_attribute_t *a = ippFindAttribute(answer, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
    s.accepting = ippGetBoolean(a, 0) != 0;
  s.message = Text(answer, "printer-state-message");
  ippDelete(answer);
  return s;
}

JobStatus AskJob(Connection &http, cups_dest_t *dest, int job) {
  JobStatus s;
  const char *uri = PrinterUri(dest);
  if (!http || !uri) return s;
  static const char *const kAttrs[] = {"job-state", "job-state-message",
                                       "job-printer-state-message"};
  ipp_t *request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
  ipp_t *answer = Ask(http, request, kAttrs, 3);
  if (!answer) return s;
  s.answered = true;
  if (ipp_attribute_t *a = ippFindAttribute(answer, "job-state", IPP_TAG_ENUM))
    s.state = static_cast<ipp_jstate_t>(ippGetInteger(a, 0));
  s.message = Text(answer, "job-printer-state-message");
  if (s.message.empty()) s.message = Text(answer, "job-state-message");
  ippDelete(answer);
  return s;
}

}  // namespace tbw::cups
