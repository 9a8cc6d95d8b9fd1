// The driver table: what the layer asks of the machine it runs on, in three small interfaces
// (display, audio, clock), with one entry per backend, each in a folder of its own:
//   backend/sdl/       the desktop, through SDL2 (a window, the sound server, real time);
//   backend/headless/  the tests: no window, no sound, a virtual clock the test moves.
// One entry is chosen, once, by TB_HEADLESS (set and not "0": headless); nothing else in the
// layer asks which backend runs. The layer reaches the chosen entry through TheDisplay(),
// TheAudio() and TheClock().
//
// The backend reaches the rest of the layer only through what this file declares: the raw
// input it hands the queue, the print sink and sheet, and the Host the layer registers.
//
// Optional parts of an entry:
//  - Printers: the system's printers, each printer's sheet, and a sink (PrintSink) per job;
//    backend/cups/ serves both entries. With `printers` null the
//    Print dialog offers only the PDF file.
//  - The MIDI synthesizer: backend/fluidsynth/ serves both entries; it is an AudioSource
//    added to the one audio output (Audio::AddSource), mixed there with the sound player's
//    effects, and never opens a device of its own. With `synth` null MIDI output is silent.
//  - The SDL display puts frames on its window through a PresentPath
//    (backend/sdl/present_path.h); a window-surface path goes in beside the renderer path.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/contracts.h"
#include "core/surface.h"

namespace tbw::backend {

// Input as it comes from the display or the test harness, before it becomes messages.
struct RawInput {
  enum Kind {
    kMove,
    kButtonDown,
    kButtonUp,
    kKeyDown,
    kKeyUp,
    kActivate,   // the program gained (active) or lost the desktop's focus
    kClose,      // the user asked to close the program's window
    kMinimized,  // the display window was minimised (active = false) or restored (true)
    kWheel,      // the wheel turned by `wheel`: WHEEL_DELTA a notch, away from the user > 0
  };
  Kind kind = kMove;
  int x = 0, y = 0;  // screen coordinates
  int button = 0;    // 0 left, 1 right, 2 middle
  int vk = 0;
  int wheel = 0;
  bool repeat = false;
  bool active = false;
};

// What the backend calls up in the rest of the layer. The layer registers it before the
// program runs (user/queue.cpp); until then every question is answered as when no program
// thread exists yet, and nothing is done.
struct Host {
  // Any thread: queues input for the program's thread and wakes it.
  void (*queueInput)(const RawInput &in);
  // The caller is the program's thread; another thread while a program thread exists.
  bool (*onProgramThread)();
  bool (*onOtherThread)();
  // Program thread: what is drawn and due goes to the display, and the window system's
  // events come in, as when the program reads the clock (waitingOnClock) or pauses.
  void (*waitingOnClock)();
  void (*pausing)();
  // The display lost what it showed (exposed, resized): the whole screen must go out again.
  void (*screenLost)();
  // The window system itself is gone: the program's session ends; never returns. The
  // display touches nothing of it from then on.
  void (*displayLost)();
};
void SetHost(const Host *host);  // lives as long as the process
const Host &TheHost();

// A printer's sheet: its printable area and the paper it lies on.
struct SheetGeometry {
  int width = 0, height = 0;  // printable area, device pixels
  int dpiX = 300, dpiY = 300;
  int physicalWidth = 0, physicalHeight = 0;  // the sheet, device pixels
  int offsetX = 0, offsetY = 0;               // printable area's corner on the sheet
};

// The sheet to use where a printer tells nothing of its paper: the locale's A4 or Letter at
// the given resolution, all of it printable.
SheetGeometry FallbackSheet(int dpiX, int dpiY = 0);

// Where a print job's document goes (a printer's job, or a file), handed over with the
// printer DC.
class PrintSink {
 public:
  virtual ~PrintSink() = default;
  virtual bool StartDoc(const std::string &docName) = 0;
  // The finished document as PDF. `keepSending` runs the program's abort procedure: call it
  // while the document is sent; false means the program cancels the job.
  virtual bool EndDoc(const std::string &pdf, const std::function<bool()> &keepSending) = 0;
  virtual void Abort() = 0;
  // Why the last EndDoc failed, in words for the user; empty when it did not or none is known.
  virtual std::string FailureReason() const { return {}; }
};

// The display window, the pointer and the window system's events. Program (GUI) thread only,
// except Wake.
class Display {
 public:
  virtual ~Display() = default;
  // Creates the display window (hidden) when it does not exist yet.
  virtual void EnsureWindow() = 0;
  // Whether there is a window system to show the program on; when not, `why` says so.
  // Asked once at process start, before the program runs.
  virtual bool Reachable(std::string *why) = 0;
  virtual void ShowWindow(bool show) = 0;
  virtual void RaiseWindow() = 0;
  virtual void MinimizeWindow() = 0;
  virtual void RestoreWindow() = 0;
  // Full screen on the desktop, the frame scaled with its aspect kept; false when refused.
  virtual bool SetFullscreen(bool on) = 0;
  virtual bool Fullscreen() = 0;
  virtual void SetWindowIcon(const CursorImage &image) = 0;
  virtual void SetWindowTitle(const char *title) = 0;
  // Shows `image` as the mouse cursor (null: the system cursor `systemId`, an IDC_ number, or
  // the arrow for 0); hidden when `visible` is false.
  virtual void ShowMouseCursor(const CursorImage *image, int systemId, bool visible) = 0;
  // A cursor image is going away: drop what the display made of it.
  virtual void ForgetCursorImage(const CursorImage *image) = 0;
  virtual void WarpMouse(int x, int y) = 0;
  // Puts the screen surface on the display; `area` is what changed since the last present.
  virtual void Present(const Surface &screen, const IRect &area) = 0;
  // Moves pending window-system events into the layer's input queue (Host::queueInput).
  virtual void PumpEvents() = 0;
  // Blocks until woken (Wake), an event arrives, or `timeoutMs` passes (negative: no limit).
  // `lock` holds the queue's mutex, which `cv` waits on; it is released while waiting.
  virtual void Wait(std::unique_lock<std::mutex> &lock, std::condition_variable &cv,
                    int timeoutMs) = 0;
  // Any thread: ends a Wait early.
  virtual void Wake(std::condition_variable &cv) = 0;
};

// Something the audio output pulls samples from: the sound player's mixer, and the MIDI
// synthesizer beside it.
class AudioSource {
 public:
  virtual ~AudioSource() = default;
  // Audio thread: adds `frames` frames of `channels` interleaved samples (-1..1) into `out`.
  virtual void MixInto(float *out, int frames, int channels) = 0;
  // Audio thread, after MixInto: nothing more to add until the source wakes the output
  // (Audio::Wake). The output may then stop pulling its sources while all are silent.
  virtual bool Silent() { return false; }
};

// Work that is due about as often as the audio output's periods and may share its wake-ups:
// the multimedia timer's grouped calls. The output calls it on its own thread.
class PeriodClient {
 public:
  virtual ~PeriodClient() = default;
  // A period begins, before the sources are asked for it.
  virtual void OnPeriod() = 0;
  // No period comes until the output is woken (it sleeps in silence): keep your own clock.
  virtual void OnPeriodsPause() = 0;
};

// The General MIDI synthesizer behind MIDI output device 0, heard through the one audio
// output beside the effects. Any thread; neither call allocates or waits.
class Synthesizer {
 public:
  virtual ~Synthesizer() = default;
  // Queues one short message (midiOutShortMsg's packing), to be heard a fixed latency after
  // `sentNs` (steady clock, nanoseconds; 0: this moment).
  virtual void Send(uint32_t word, int64_t sentNs) = 0;
  // midiOutReset, in order with the messages: the sustain pedal lifted and every note let go
  // on every channel.
  virtual void Reset(int64_t sentNs) = 0;
  // Whether it is loaded and mixed into the output (for benchmarks and checks).
  virtual bool Ready() = 0;
};

// The one audio output of the process.
class Audio {
 public:
  virtual ~Audio() = default;
  // Opens the output (on the first call; later calls only answer) and returns its rate in
  // frames per second, or 0 when there is no output: the callers then stay silent.
  virtual int Open(const char *streamName) = 0;
  // Adds a source to the open output. Sources live until the process ends (the audio thread
  // may use them until then).
  virtual void AddSource(AudioSource *source) = 0;
  // Any thread, without waiting: a source has sound to add again (called after the change
  // that gives it the sound).
  virtual void Wake() {}
  // Whether the sound calls are to be recorded for the test harness (the headless entry:
  // its output never opens).
  virtual bool RecordsCalls() = 0;
  // Any thread, once: `client` hears of each period of the output from now on. An output
  // without periods of its own (none, or the headless one) never calls it.
  virtual void SetPeriodClient(PeriodClient *client) { (void)client; }
  // Program thread, once: the first frame is on the screen. An output that takes a while to
  // find may start opening now, so that the first sound does not wait for it.
  virtual void FirstFrameShown() {}
};

// The program's millisecond clock (GetTickCount, timeGetTime, Sleep).
class Clock {
 public:
  virtual ~Clock() = default;
  // The layer's own read, without side effects.
  virtual uint32_t Now() = 0;
  // A read by the program. The headless clock moves on by its read step here, so that busy
  // waits on the tick count end without real time passing.
  virtual uint32_t ProgramRead() = 0;
  // GetTickCount's read. Windows advances it by the system timer's period, not every
  // millisecond; the headless clock keeps the test's own steps.
  virtual uint32_t ProgramTickRead() { return ProgramRead(); }
  // The program keeps reading GetTickCount, which still gives `tick`, and does nothing else:
  // returns its next value. The real clock sleeps until its next step, serving the window
  // system meanwhile; the headless clock returns `tick`, as its reads move it on themselves.
  virtual uint32_t AwaitTickAfter(uint32_t tick) { return tick; }
  virtual void Sleep(uint32_t ms) = 0;
};

// Where print jobs go: the printers an entry offers.
class Printers {
 public:
  struct Printer {
    std::string name;   // what the other calls take
    std::string label;  // what the user is shown
    bool isDefault = false;
  };
  using Deadline = std::chrono::steady_clock::time_point;
  virtual ~Printers() = default;
  // The printers there are now, the default one first; none when the print service has not
  // told them by `until`.
  virtual std::vector<Printer> List(Deadline until) = 0;
  // The named printer's sheet: its default paper, margins and resolution, as far as it tells
  // them by `until` (300 dpi and the locale's A4 or Letter where it does not).
  virtual void Sheet(const std::string &printer, SheetGeometry *out, Deadline until) = 0;
  // When a lookup of the printers and their sheets that starts now must end.
  virtual Deadline LookupDeadline() = 0;
  // Opens what the printers are asked through (a library), on the calling thread.
  virtual void Open() = 0;
  // The program is ending: what is asked of the print service now ends as soon as it can.
  virtual void GiveUp() = 0;
  // A sink for one job on the named printer; null when it cannot print there.
  virtual std::unique_ptr<PrintSink> OpenJob(const std::string &printer) = 0;
};

struct Driver {
  const char *name;
  Display *display;
  Audio *audio;
  Clock *clock;
  Printers *printers;  // null: no printers
  Synthesizer *synth;  // null: MIDI output device 0 is silent
  // Every process keeps its named objects apart from other runs unless TB_SESSION joins them
  // (tests run many programs at once).
  bool privateSessions;
  // Any thread: a file was written and closed, renamed or deleted (null: nothing to do). The
  // web entry writes its saved folder through to the browser's storage.
  void (*filesChanged)();
};

// The chosen entry; safe from any thread and during static start-up.
const Driver &Current();
// Tests: puts another audio output in place of the entry's, before any sound is made.
void UseAudioOutput(Audio *audio);
// The entry as TB_HEADLESS and TB_AUDIO choose it: the headless or the SDL entry, with the
// audio output of the entry `audio` names ("none": silence; null, empty or unknown: its own).
Driver Assemble(bool headless, const char *audio);

inline Display &TheDisplay() { return *Current().display; }
inline Audio &TheAudio() { return *Current().audio; }
inline Clock &TheClock() { return *Current().clock; }

// Real milliseconds (monotonic), whichever entry runs.
uint32_t RealMs();

}  // namespace tbw::backend
