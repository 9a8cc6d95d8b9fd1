// libcups, opened when printing first asks for it (core/lazy_library.h): the program starts
// without it and the twenty libraries it brings (Kerberos, GnuTLS, Avahi...). These are the
// calls the CUPS backend makes, each passed on to the library under its own name; a call the
// backend starts making needs its line here (the link names it).
#include <cups/cups.h>

#include "backend/cups/cups.h"
#include "core/lazy_library.h"

namespace {
constinit tbw::LazyLibrary g_cups("libcups.so.2");
}  // namespace
#define TB_CUPS(name) TB_LAZY_CALL(g_cups, name)

namespace tbw::cups {
void OpenLibcups() { g_cups.Find("cupsServer"); }
}  // namespace tbw::cups

extern "C" {

// Destinations and their options.
int cupsGetDests2(http_t *http, cups_dest_t **dests) { return TB_CUPS(cupsGetDests2)(http, dests); }
void cupsFreeDests(int num_dests, cups_dest_t *dests) { TB_CUPS(cupsFreeDests)(num_dests, dests); }
cups_dest_t *cupsGetDest(const char *name, const char *instance, int num_dests,
                         cups_dest_t *dests) {
  return TB_CUPS(cupsGetDest)(name, instance, num_dests, dests);
}
cups_dest_t *cupsGetNamedDest(http_t *http, const char *name, const char *instance) {
  return TB_CUPS(cupsGetNamedDest)(http, name, instance);
}
int cupsEnumDests(unsigned flags, int msec, int *cancel, cups_ptype_t type, cups_ptype_t mask,
                  cups_dest_cb_t cb, void *user_data) {
  return TB_CUPS(cupsEnumDests)(flags, msec, cancel, type, mask, cb, user_data);
}
int cupsCopyDest(cups_dest_t *dest, int num_dests, cups_dest_t **dests) {
  return TB_CUPS(cupsCopyDest)(dest, num_dests, dests);
}
const char *cupsGetOption(const char *name, int num_options, cups_option_t *options) {
  return TB_CUPS(cupsGetOption)(name, num_options, options);
}
int cupsGetIntegerOption(const char *name, int num_options, cups_option_t *options) {
  return TB_CUPS(cupsGetIntegerOption)(name, num_options, options);
}

// What a destination supports: paper, resolution.
cups_dinfo_t *cupsCopyDestInfo(http_t *http, cups_dest_t *dest) {
  return TB_CUPS(cupsCopyDestInfo)(http, dest);
}
void cupsFreeDestInfo(cups_dinfo_t *dinfo) { TB_CUPS(cupsFreeDestInfo)(dinfo); }
ipp_attribute_t *cupsFindDestDefault(http_t *http, cups_dest_t *dest, cups_dinfo_t *dinfo,
                                     const char *option) {
  return TB_CUPS(cupsFindDestDefault)(http, dest, dinfo, option);
}
ipp_attribute_t *cupsFindDestSupported(http_t *http, cups_dest_t *dest, cups_dinfo_t *dinfo,
                                       const char *option) {
  return TB_CUPS(cupsFindDestSupported)(http, dest, dinfo, option);
}
int cupsCheckDestSupported(http_t *http, cups_dest_t *dest, cups_dinfo_t *dinfo, const char *option,
                           const char *value) {
  return TB_CUPS(cupsCheckDestSupported)(http, dest, dinfo, option, value);
}
int cupsGetDestMediaDefault(http_t *http, cups_dest_t *dest, cups_dinfo_t *dinfo, unsigned flags,
                            cups_size_t *size) {
  return TB_CUPS(cupsGetDestMediaDefault)(http, dest, dinfo, flags, size);
}
int cupsGetDestMediaByName(http_t *http, cups_dest_t *dest, cups_dinfo_t *dinfo, const char *media,
                           unsigned flags, cups_size_t *size) {
  return TB_CUPS(cupsGetDestMediaByName)(http, dest, dinfo, media, flags, size);
}
int cupsGetDestMediaCount(http_t *http, cups_dest_t *dest, cups_dinfo_t *dinfo, unsigned flags) {
  return TB_CUPS(cupsGetDestMediaCount)(http, dest, dinfo, flags);
}
int cupsGetDestMediaByIndex(http_t *http, cups_dest_t *dest, cups_dinfo_t *dinfo, int n,
                            unsigned flags, cups_size_t *size) {
  return TB_CUPS(cupsGetDestMediaByIndex)(http, dest, dinfo, n, flags, size);
}
ipp_attribute_t *ippFindAttribute(ipp_t *ipp, const char *name, ipp_tag_t value_tag) {
  return TB_CUPS(ippFindAttribute)(ipp, name, value_tag);
}
int ippGetCount(ipp_attribute_t *attr) { return TB_CUPS(ippGetCount)(attr); }
int ippGetInteger(ipp_attribute_t *attr, int element) {
  return TB_CUPS(ippGetInteger)(attr, element);
}
int ippGetResolution(ipp_attribute_t *attr, int element, int *yres, ipp_res_t *units) {
  return TB_CUPS(ippGetResolution)(attr, element, yres, units);
}
const char *ippGetString(ipp_attribute_t *attr, int element, const char **language) {
  return TB_CUPS(ippGetString)(attr, element, language);
}
pwg_media_t *pwgMediaForPWG(const char *pwg) { return TB_CUPS(pwgMediaForPWG)(pwg); }
pwg_media_t *pwgMediaForLegacy(const char *legacy) { return TB_CUPS(pwgMediaForLegacy)(legacy); }
pwg_media_t *pwgMediaForSize(int width, int length) {
  return TB_CUPS(pwgMediaForSize)(width, length);
}

// Jobs.
ipp_status_t cupsCreateDestJob(http_t *http, cups_dest_t *dest, cups_dinfo_t *info, int *job_id,
                               const char *title, int num_options, cups_option_t *options) {
  return TB_CUPS(cupsCreateDestJob)(http, dest, info, job_id, title, num_options, options);
}
http_status_t cupsStartDestDocument(http_t *http, cups_dest_t *dest, cups_dinfo_t *info, int job_id,
                                    const char *docname, const char *format, int num_options,
                                    cups_option_t *options, int last_document) {
  return TB_CUPS(cupsStartDestDocument)(http, dest, info, job_id, docname, format, num_options,
                                        options, last_document);
}
http_status_t cupsWriteRequestData(http_t *http, const char *buffer, size_t length) {
  return TB_CUPS(cupsWriteRequestData)(http, buffer, length);
}
ipp_status_t cupsFinishDestDocument(http_t *http, cups_dest_t *dest, cups_dinfo_t *info) {
  return TB_CUPS(cupsFinishDestDocument)(http, dest, info);
}
ipp_status_t cupsCancelDestJob(http_t *http, cups_dest_t *dest, int job_id) {
  return TB_CUPS(cupsCancelDestJob)(http, dest, job_id);
}
ipp_status_t cupsLastError(void) { return TB_CUPS(cupsLastError)(); }
const char *cupsLastErrorString(void) { return TB_CUPS(cupsLastErrorString)(); }

// Connections to the scheduler.
http_t *httpConnect2(const char *host, int port, http_addrlist_t *addrlist, int family,
                     http_encryption_t encryption, int blocking, int msec, int *cancel) {
  return TB_CUPS(httpConnect2)(host, port, addrlist, family, encryption, blocking, msec, cancel);
}
void httpClose(http_t *http) { TB_CUPS(httpClose)(http); }
void httpSetTimeout(http_t *http, double timeout, http_timeout_cb_t cb, void *user_data) {
  TB_CUPS(httpSetTimeout)(http, timeout, cb, user_data);
}
const char *cupsServer(void) { return TB_CUPS(cupsServer)(); }
int ippPort(void) { return TB_CUPS(ippPort)(); }
http_encryption_t cupsEncryption(void) { return TB_CUPS(cupsEncryption)(); }
const char *cupsUser(void) { return TB_CUPS(cupsUser)(); }

// Requests of our own: a job's state, the reasons a queue gives.
ipp_t *ippNewRequest(ipp_op_t op) { return TB_CUPS(ippNewRequest)(op); }
ipp_attribute_t *ippAddString(ipp_t *ipp, ipp_tag_t group, ipp_tag_t value_tag, const char *name,
                              const char *language, const char *value) {
  return TB_CUPS(ippAddString)(ipp, group, value_tag, name, language, value);
}
ipp_attribute_t *ippAddStrings(ipp_t *ipp, ipp_tag_t group, ipp_tag_t value_tag, const char *name,
                               int num_values, const char *language, const char *const *values) {
  return TB_CUPS(ippAddStrings)(ipp, group, value_tag, name, num_values, language, values);
}
ipp_attribute_t *ippAddInteger(ipp_t *ipp, ipp_tag_t group, ipp_tag_t value_tag, const char *name,
                               int value) {
  return TB_CUPS(ippAddInteger)(ipp, group, value_tag, name, value);
}
ipp_t *cupsDoRequest(http_t *http, ipp_t *request, const char *resource) {
  return TB_CUPS(cupsDoRequest)(http, request, resource);
}
ipp_status_t ippGetStatusCode(ipp_t *ipp) { return TB_CUPS(ippGetStatusCode)(ipp); }
int ippGetBoolean(ipp_attribute_t *attr, int element) {
  return TB_CUPS(ippGetBoolean)(attr, element);
}
void ippDelete(ipp_t *ipp) { TB_CUPS(ippDelete)(ipp); }

}  // extern "C"
