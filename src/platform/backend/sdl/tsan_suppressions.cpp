// ThreadSanitizer's suppressions, built into the program when it is built with ThreadSanitizer
// (make check's build-tsan), so that every sanitized run, however started, reports only what
// it can tell.
//
// SDL is not instrumented: TSan sees only the memory and mutex calls it makes, not the atomics
// and thread starts by which it orders them. A mutex SDL makes on the thread that opens the
// audio device, later taken inside SDL by the synthesizer's loader thread, is therefore
// reported as a race on the mutex's own memory. The pattern matches a report only when one of
// its accesses is a call made from inside SDL itself (our code, also when SDL calls it back,
// is instrumented and shows as our frames): a race in our own code stays reported.
#if defined(__SANITIZE_THREAD__)
extern "C" const char *__tsan_default_suppressions() { return "race:libSDL2-2.0.so.0\n"; }
#endif
