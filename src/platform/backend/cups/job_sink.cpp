// Print jobs sent to a CUPS destination as one PDF document. The job goes out on a thread of
// its own while the program's abort procedure keeps its windows served, as a spooler lets a
// driver do; a job the scheduler refuses, that waits on a stopped printer or that it aborts
// fails, as does one it holds, with the scheduler's reason in words.
#include <cups/cups.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "backend/cups/cups.h"
#include "backend/cups/dest.h"
#include "backend/cups/job_status.h"

namespace tbw::cups {
namespace {

using std::chrono::steady_clock;

constexpr size_t kChunk = 64 * 1024;
constexpr auto kAbortProcEvery = std::chrono::milliseconds(10);
constexpr auto kWatchEvery = std::chrono::milliseconds(50);
// How long a job is followed after it is sent, and how long past its deadline the sending
// thread is given to notice it before it is left behind.
constexpr auto kWatchFor = std::chrono::seconds(6);
constexpr auto kLetGoAfter = std::chrono::seconds(1);

constexpr const char *kNoAnswer = "The print service did not answer.";
constexpr const char *kNotFound = "The printer could not be found.";
constexpr const char *kNotAccepting = "The printer is not taking new jobs.";
constexpr const char *kStopped = "The printer is stopped.";
constexpr const char *kHeld = "The printer is holding the job.";
constexpr const char *kAborted = "The print service gave up on the job.";

bool IppOk(ipp_status_t s) { return s <= IPP_STATUS_OK_EVENTS_COMPLETE; }

struct Outcome {
  bool ok = false;
  std::string why;
};

Outcome Failed(std::string why) { return Outcome{false, std::move(why)}; }

std::string Or(const std::string &said, const char *otherwise) {
  return said.empty() ? otherwise : said;
}

// One job, on the sending thread; every wait on the scheduler ends by `until`.
class Job {
 public:
  Job(std::string printer, std::string title, const std::string &pdf,
      const std::atomic<bool> &cancel, Deadline until)
      : printer_(std::move(printer)),
        title_(std::move(title)),
        pdf_(pdf),
        cancel_(cancel),
        until_(until) {}

  Outcome Run() {
    std::shared_ptr<const Dests> dests = ListedDests(until_);
    cups_dest_t *dest = dests->Find(printer_);
    if (!dest) return Failed(dests->answered ? kNotFound : kNoAnswer);
    Connection http(until_);
    if (!http) return Failed(kNoAnswer);
    cups_dinfo_t *info = cupsCopyDestInfo(http.get(), dest);
    if (!info) return Failed(Unanswered(http));
    Outcome out = Send(http, dest, info);
    cupsFreeDestInfo(info);
    return out;
  }

 private:
  std::string Unanswered(Connection &http) {
    return http.noAnswer() ? kNoAnswer : cupsLastErrorString();
  }

  Outcome Send(Connection &http, cups_dest_t *dest, cups_dinfo_t *info) {
    int job = 0;
    ipp_status_t created =
        cupsCreateDestJob(http.get(), dest, info, &job, title_.c_str(), 0, nullptr);
    if (!IppOk(created) || job <= 0) {
      if (http.noAnswer()) return Failed(kNoAnswer);
      if (created != IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS) return Failed(cupsLastErrorString());
      return Failed(Or(AskPrinter(http, dest).message, kNotAccepting));
    }
    bool sent = cupsStartDestDocument(http.get(), dest, info, job, title_.c_str(), CUPS_FORMAT_PDF,
                                      0, nullptr, 1) == HTTP_STATUS_CONTINUE;
    for (size_t at = 0; sent && at < pdf_.size() && !cancel_; at += kChunk) {
      size_t len = std::min(kChunk, pdf_.size() - at);
      sent = cupsWriteRequestData(http.get(), pdf_.data() + at, len) == HTTP_STATUS_CONTINUE;
    }
    sent = IppOk(cupsFinishDestDocument(http.get(), dest, info)) && sent && !cancel_;
    if (!sent) {
      std::string why = cancel_ ? "" : Unanswered(http);
      if (!http.noAnswer()) cupsCancelDestJob(http.get(), dest, job);
      return Failed(why);
    }
    return Watch(http, dest, job);
  }

  // Follows the job until it has reached the printer's device or failed; one that is still
  // on its way after a while (a long queue, a slow device) counts as sent.
  Outcome Watch(Connection &http, cups_dest_t *dest, int job) {
    const auto until = std::min(steady_clock::now() + kWatchFor, until_);
    for (;;) {
      JobStatus j = AskJob(http, dest, job);
      if (!j.answered) return http.noAnswer() ? Failed(kNoAnswer) : Outcome{true, ""};
      switch (j.state) {
        case IPP_JSTATE_COMPLETED:
          return Outcome{true, ""};
        case IPP_JSTATE_ABORTED:
        case IPP_JSTATE_CANCELED:
          return Failed(Or(j.message, kAborted));
        case IPP_JSTATE_STOPPED:
          cupsCancelDestJob(http.get(), dest, job);
          return Failed(Or(j.message, kAborted));
        case IPP_JSTATE_HELD:
          // Held by the scheduler (a jammed device, a retry later): it would come out long
          // after the child was told nothing, or never.
          cupsCancelDestJob(http.get(), dest, job);
          return Failed(Or(j.message, kHeld));
        case IPP_JSTATE_PENDING: {
          PrinterStatus p = AskPrinter(http, dest);
          if (p.state == IPP_PSTATE_STOPPED) {
            // Left queued it would come out when someone starts the printer again, long
            // after the child was told it could not be printed.
            cupsCancelDestJob(http.get(), dest, job);
            return Failed(Or(p.message, kStopped));
          }
          break;
        }
        default:
          break;
      }
      if (steady_clock::now() >= until || cancel_) return Outcome{true, ""};
      std::this_thread::sleep_for(kWatchEvery);
    }
  }

  std::string printer_, title_;
  const std::string &pdf_;
  const std::atomic<bool> &cancel_;
  Deadline until_;
};

// What the sending thread shares with the program's thread. The program's thread stops
// waiting at the deadline whatever libcups does; a thread still sending then keeps its copy
// of the document and this state until it ends, and touches nothing else of the job.
struct Sending {
  std::string pdf;
  std::atomic<bool> cancel{false};
  std::mutex mutex;
  std::condition_variable cv;
  bool done = false;
  Outcome out;
};

class CupsSink : public backend::PrintSink {
 public:
  explicit CupsSink(std::string name) : name_(std::move(name)) {}
  bool StartDoc(const std::string &docName) override {
    title_ = docName;
    return true;
  }

  // The program's thread serves its windows through the abort procedure until the job is
  // out, or until the exchange has taken its limit; a FALSE from the procedure cancels it.
  bool EndDoc(const std::string &pdf, const std::function<bool()> &keepSending) override {
    const Deadline until = steady_clock::now() + JobLimit();
    auto sending = std::make_shared<Sending>();
    sending->pdf = pdf;
    std::thread([sending, name = name_, title = title_, until] {
      Outcome o = Job(name, title, sending->pdf, sending->cancel, until).Run();
      std::lock_guard<std::mutex> lk(sending->mutex);
      sending->out = std::move(o);
      sending->done = true;
      sending->cv.notify_all();
    }).detach();
    bool done = false;
    while (!done) {
      if (!sending->cancel && !keepSending()) sending->cancel = true;
      std::unique_lock<std::mutex> lk(sending->mutex);
      done = sending->cv.wait_for(lk, kAbortProcEvery, [&] { return sending->done; });
      if (!done && steady_clock::now() >= until + kLetGoAfter) {
        sending->cancel = true;
        reason_ = kNoAnswer;
        return false;
      }
    }
    reason_ = sending->out.why;
    return sending->out.ok;
  }
  void Abort() override {}
  std::string FailureReason() const override { return reason_; }

 private:
  std::string name_, title_, reason_;
};

}  // namespace

std::unique_ptr<backend::PrintSink> MakeJobSink(const std::string &name) {
  return std::make_unique<CupsSink>(name);
}

}  // namespace tbw::cups
