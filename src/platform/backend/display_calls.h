// The display calls that the backend (backend.h) offers the layer and that the SDL display
// (sdl_display.h) implements, alike in both. Included inside each one's namespace, after
// core/contracts.h and core/surface.h, so it has no include guard and includes nothing.

// Creates the display window (hidden) when it does not exist yet. No-op headless.
void EnsureWindow();
void ShowWindow(bool show);
void RaiseWindow();
void MinimizeWindow();
void RestoreWindow();
// Full screen on the desktop, the 800 x 600 frame scaled with its aspect kept.
bool SetFullscreen(bool on);
bool Fullscreen();
void SetWindowIcon(const CursorImage &image);
void SetWindowTitle(const char *title);
// Shows `image` as the mouse cursor (null: the system arrow; hidden when `visible` is false).
// `systemId` is the IDC_ number for a system cursor, else 0.
void ShowMouseCursor(const CursorImage *image, int systemId, bool visible);
// A cursor image is going away: drop what the display made of it.
void ForgetCursorImage(const CursorImage *image);
void WarpMouse(int x, int y);

// Hands the screen surface to the display; `area` is what changed since the last present.
void Present(const Surface &screen, const IRect &area);

// Moves pending window-system events into the layer's input queue.
void PumpEvents();
