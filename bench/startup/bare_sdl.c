// The floor for start-up and presenting: a bare SDL program that shows one 800 x 600 frame,
// through the window surface ("surface") or a streaming texture ("renderer"), scaled with
// its aspect kept when the desktop is not 800 x 600. With --presents=N it then times N
// presents of the whole frame and prints the mean; otherwise it waits to be killed.
#include <SDL.h>
#include <stdio.h>
#include <string.h>

enum { kW = 800, kH = 600 };

static SDL_Window *window;
static SDL_Renderer *renderer;
static SDL_Texture *texture;
static SDL_Surface *frame;
static SDL_Rect dest;  // where the frame goes in the window

static void Present(void) {
  if (renderer) {
    SDL_UpdateTexture(texture, NULL, frame->pixels, frame->pitch);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, NULL, NULL);
    SDL_RenderPresent(renderer);
    return;
  }
  SDL_Surface *ws = SDL_GetWindowSurface(window);
  static int borders = 1;
  if (borders) {  // the letterbox, once
    SDL_FillRect(ws, NULL, 0);
    SDL_UpdateWindowSurface(window);
    borders = 0;
  }
  if (dest.w == kW && dest.h == kH) {
    SDL_BlitSurface(frame, NULL, ws, &dest);
  } else {
    SDL_Rect d = dest;
    SDL_BlitScaled(frame, NULL, ws, &d);
  }
  SDL_UpdateWindowSurfaceRects(window, &dest, 1);
}

int main(int argc, char **argv) {
  int useRenderer = argc > 1 && strcmp(argv[1], "renderer") == 0;
  int presents = 0;
  for (int i = 2; i < argc; i++) sscanf(argv[i], "--presents=%d", &presents);
  // The window surface itself, not SDL's accelerated stand-in for it.
  if (!useRenderer) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Rect b = {0, 0, kW, kH};
  SDL_GetDisplayBounds(0, &b);
  int scaled = b.w != kW || b.h != kH;
  // A borderless window over the whole desktop (a full-screen request would wait for a
  // window manager that Xvfb does not have).
  window = SDL_CreateWindow("bare", b.x, b.y, scaled ? b.w : kW, scaled ? b.h : kH,
                            SDL_WINDOW_BORDERLESS);
  if (!window) return 1;
  frame = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
  for (int y = 0; y < kH; y++) {
    Uint32 *row = (Uint32 *)((Uint8 *)frame->pixels + y * frame->pitch);
    for (int x = 0; x < kW; x++) row[x] = 0x402000u | (x * 255 / kW) << 16 | (y * 255 / kH);
  }
  int ww = b.w, wh = b.h;
  if (!scaled) ww = kW, wh = kH;
  if (useRenderer) {
    renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) return 1;
    SDL_RenderSetLogicalSize(renderer, kW, kH);
    texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kW, kH);
  } else {
    int s = ww * kH <= wh * kW ? 0 : 1;  // 0: width limits
    dest.w = s ? wh * kW / kH : ww;
    dest.h = s ? wh : ww * kH / kW;
    dest.x = (ww - dest.w) / 2;
    dest.y = (wh - dest.h) / 2;
  }
  Present();
  if (presents > 0) {
    Uint64 t0 = SDL_GetPerformanceCounter();
    for (int i = 0; i < presents; i++) {
      ((Uint32 *)frame->pixels)[i % kW] ^= 0x010101;
      Present();
    }
    double ms = (SDL_GetPerformanceCounter() - t0) * 1e3 / SDL_GetPerformanceFrequency();
    printf("present_ms=%.3f\n", ms / presents);
    SDL_Quit();
    return 0;
  }
  SDL_Event e;
  for (;;) {
    if (!SDL_WaitEvent(&e)) break;
    if (e.type == SDL_QUIT) break;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) Present();
  }
  SDL_Quit();
  return 0;
}
