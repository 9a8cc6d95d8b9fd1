#include "backend/audio_sdl.h"

#include <SDL.h>

#include <cstring>

namespace tbw::backend {

namespace {

struct Output {
  AudioRenderFn render = nullptr;
  void *user = nullptr;
  int channels = 2;
  SDL_AudioDeviceID device = 0;
};
Output g_output;

void SDLCALL Callback(void *userdata, Uint8 *stream, int len) {
  auto *out = static_cast<Output *>(userdata);
  int frames = len / static_cast<int>(sizeof(float) * out->channels);
  out->render(out->user, reinterpret_cast<float *>(stream), frames, out->channels);
}

}  // namespace

int OpenAudioOutput(const char *streamName, AudioRenderFn render, void *user) {
  if (g_output.device) return 0;  // one output per process
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, streamName);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
  g_output.render = render;
  g_output.user = user;

  SDL_AudioSpec want, have;
  std::memset(&want, 0, sizeof want);
  want.freq = 48000;
  want.format = AUDIO_F32SYS;  // SDL converts to the device's own sample format
  want.channels = 2;
  want.samples = 512;  // about 10 ms: a fill's sound starts with the click
  want.callback = Callback;
  want.userdata = &g_output;
  SDL_AudioDeviceID device = SDL_OpenAudioDevice(
      nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (device == 0 || have.freq <= 0 || have.channels <= 0) {
    if (device) SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return 0;
  }
  g_output.channels = have.channels;
  g_output.device = device;
  return have.freq;
}

void StartAudioOutput() {
  if (g_output.device) SDL_PauseAudioDevice(g_output.device, 0);
}

}  // namespace tbw::backend
