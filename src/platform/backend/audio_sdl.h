// The desktop's audio output through SDL (PipeWire, PulseAudio or ALSA, whatever it has).
#pragma once

namespace tbw::backend {

// Audio thread: fill `frames` frames of `channels` interleaved floats.
using AudioRenderFn = void (*)(void *user, float *out, int frames, int channels);

// Opens the output, paused; returns its rate in frames per second, or 0 when there is no
// audio (no server, no device): the caller then stays silent.
int OpenAudioOutput(const char *streamName, AudioRenderFn render, void *user);
// Starts the callbacks of the output opened above.
void StartAudioOutput();

}  // namespace tbw::backend
