// The page's side of the web entry (src/platform/backend/web): the canvas the program's
// frames go to, the pointer and the keys it gets, and the saved folder in IndexedDB.
'use strict';
(function () {
  const W = 800, H = 600;
  const canvas = document.getElementById('screen');
  const ctx = canvas.getContext('2d', { alpha: false });
  const image = ctx.createImageData(W, H);
  let dirty = null;  // the part of `image` not yet on the canvas

  // Called by the program's present on this thread: the changed rectangle of its RGBA frame.
  // The page thread's own cost per frame (for the benchmarks): milliseconds spent copying
  // and drawing, and when the first frame was on the canvas.
  const cost = { ms: 0, frames: 0 };
  window.tbwPageCost = cost;
  function frame(heap, ptr, l, t, r, b) {
    const start = performance.now();
    const row = W * 4;
    for (let y = t; y < b; ++y) {
      const at = ptr + y * row + l * 4;
      image.data.set(heap.subarray(at, at + (r - l) * 4), y * row + l * 4);
    }
    dirty = dirty ? { l: Math.min(dirty.l, l), t: Math.min(dirty.t, t),
                      r: Math.max(dirty.r, r), b: Math.max(dirty.b, b) } : { l, t, r, b };
    cost.ms += performance.now() - start;
  }
  function draw() {
    if (dirty) {
      const start = performance.now();
      ctx.putImageData(image, 0, 0, dirty.l, dirty.t, dirty.r - dirty.l, dirty.b - dirty.t);
      dirty = null;
      window.tbwFramesShown = (window.tbwFramesShown || 0) + 1;
      if (!window.tbwFirstFrameMs) window.tbwFirstFrameMs = performance.now();
      cost.ms += performance.now() - start;
      cost.frames += 1;
    }
    requestAnimationFrame(draw);
  }
  requestAnimationFrame(draw);

  // The kinds of the layer's raw input (backend/driver.h).
  const MOVE = 0, DOWN = 1, UP = 2, KEYDOWN = 3, KEYUP = 4, ACTIVATE = 5;
  function input(kind, x, y, button, vk, repeat) {
    if (Module.calledRun) Module._tbw_web_input(kind, x, y, button, vk, repeat ? 1 : 0);
  }

  // A point of the window to the frame pixel shown there (the frame is letterboxed).
  function toFrame(e) {
    const box = canvas.getBoundingClientRect();
    const scale = Math.min(box.width / W, box.height / H);
    const x = (e.clientX - box.left - (box.width - W * scale) / 2) / scale;
    const y = (e.clientY - box.top - (box.height - H * scale) / 2) / scale;
    return [Math.max(0, Math.min(W - 1, Math.floor(x))), Math.max(0, Math.min(H - 1, Math.floor(y)))];
  }
  // Mouse, touch and pen alike; only the primary pointer, so a tap is one click.
  const BUTTONS = { 0: 0, 2: 1, 1: 2 };
  // The first tap asks for full screen where the browser allows it; the whole window
  // otherwise.
  let askedFullscreen = false;
  canvas.addEventListener('pointerdown', (e) => {
    if (!e.isPrimary || !(e.button in BUTTONS)) return;
    e.preventDefault();
    if (!askedFullscreen && document.documentElement.requestFullscreen) {
      askedFullscreen = true;
      document.documentElement.requestFullscreen({ navigationUI: 'hide' }).catch(() => {});
    }
    canvas.focus();
    canvas.setPointerCapture(e.pointerId);
    const [x, y] = toFrame(e);
    input(MOVE, x, y, 0, 0);
    input(DOWN, x, y, BUTTONS[e.button], 0);
  });
  canvas.addEventListener('pointerup', (e) => {
    if (!e.isPrimary || !(e.button in BUTTONS)) return;
    e.preventDefault();
    const [x, y] = toFrame(e);
    input(UP, x, y, BUTTONS[e.button], 0);
  });
  canvas.addEventListener('pointermove', (e) => {
    if (!e.isPrimary) return;
    const [x, y] = toFrame(e);
    input(MOVE, x, y, 0, 0);
  });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());

  // Keys as Windows' virtual keys.
  const KEYS = { Enter: 13, NumpadEnter: 13, Space: 32, Escape: 27, Backspace: 8, Tab: 9,
    PageUp: 33, PageDown: 34, End: 35, Home: 36, ArrowLeft: 37, ArrowUp: 38, ArrowRight: 39,
    ArrowDown: 40, Delete: 46, ShiftLeft: 16, ShiftRight: 16, ControlLeft: 17,
    ControlRight: 17, AltLeft: 18, AltRight: 18 };
  function vkOf(code) {
    if (/^Key[A-Z]$/.test(code)) return code.charCodeAt(3);
    if (/^Digit[0-9]$/.test(code)) return code.charCodeAt(5);
    const f = /^F([0-9]{1,2})$/.exec(code);
    if (f && +f[1] >= 1 && +f[1] <= 12) return 0x6F + +f[1];
    return KEYS[code] || 0;
  }
  for (const [type, kind] of [['keydown', KEYDOWN], ['keyup', KEYUP]]) {
    window.addEventListener(type, (e) => {
      const vk = vkOf(e.code);
      if (!vk) return;
      e.preventDefault();
      input(kind, 0, 0, 0, vk, e.repeat);
    });
  }
  window.addEventListener('focus', () => input(ACTIVATE, 0, 0, 0, 1));
  window.addEventListener('blur', () => input(ACTIVATE, 0, 0, 0, 0));

  // The saved folder: the pages and the tune live in IndexedDB, read in before the program
  // starts and written back after every save the program makes and when the page is hidden.
  // A write that fails because the program changed a file meanwhile (its temporary file
  // renamed) is tried again; a lasting failure is given up after a few tries.
  const SAVE = '/save';
  let syncing = false, again = false, failures = 0;
  function flush() {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, (err) => {
      syncing = false;
      window.tbwFlushes = (window.tbwFlushes || 0) + 1;
      if (err && ++failures <= 3) again = true;
      else if (err) console.error('tintabel3: saving to the browser failed', err);
      else failures = 0;
      if (again) { again = false; setTimeout(flush, err ? 100 : 0); }
    });
  }
  // Whether everything the program wrote is in IndexedDB (for the tests).
  window.tbwSaved = () => !syncing && !again;
  window.addEventListener('pagehide', flush);
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') flush();
  });

  // Sound: the program's ring (backend/web/audio.cpp) played by an AudioWorklet. Browsers
  // let it start only at a gesture: the first tap or key.
  let ring = null, audio = null;
  function startAudio() {
    if (audio || !ring) return;
    audio = new AudioContext({ sampleRate: ring.rate, latencyHint: 'interactive' });
    audio.audioWorklet.addModule('audio-worklet.js').then(() => {
      const node = new AudioWorkletNode(audio, 'tintabel3-output', {
        numberOfInputs: 0, outputChannelCount: [2],
        processorOptions: { memory: ring.memory, indices: ring.indices, samples: ring.samples,
                            frames: ring.frames },
      });
      node.port.onmessage = (e) => { window.tbwAudioPeak = Math.max(window.tbwAudioPeak || 0, e.data); };
      node.connect(audio.destination);
      return audio.resume();
    }).then(() => Module._tbw_web_audio_running())
      .catch((e) => console.error('tintabel3: no sound', e));
  }
  let gestured = false;
  for (const type of ['pointerdown', 'keydown']) {
    window.addEventListener(type, () => { gestured = true; startAudio(); }, true);
  }

  // The program's cursors: its own images as CSS cursors, made once each; the system's by
  // their names (IDC_ numbers); -1 hides the pointer.
  const SYSTEM_CURSORS = { 32513: 'text', 32514: 'wait', 32515: 'crosshair', 32649: 'pointer' };
  const cursors = new Map();
  function cursor(id, ptr, w, h, hotX, hotY, system) {
    if (system === -1) { canvas.style.cursor = 'none'; return; }
    if (!id) { canvas.style.cursor = SYSTEM_CURSORS[system] || 'default'; return; }
    if (!cursors.has(id)) {
      const c = document.createElement('canvas');
      c.width = w;
      c.height = h;
      const img = c.getContext('2d').createImageData(w, h);
      img.data.set(HEAPU8.subarray(ptr, ptr + w * h * 4));
      c.getContext('2d').putImageData(img, 0, 0);
      cursors.set(id, `url(${c.toDataURL('image/png')}) ${hotX} ${hotY}, default`);
    }
    canvas.style.cursor = cursors.get(id);
  }

  // When the program has ended (the child quit): its art and a way to start it again.
  function ended() {
    flush();
    canvas.hidden = true;
    document.getElementById('again').hidden = false;
    document.getElementById('play-again').onclick = () => location.reload();
  }

  window.Module = {
    canvas,
    tbwFrame: frame,
    tbwFlush: flush,
    tbwCursor: cursor,
    tbwForgetCursor: (id) => cursors.delete(id),
    onExit: ended,
    tbwAudioRing: (memory, indices, samples, frames, rate) => {
      ring = { memory, indices, samples, frames, rate };
      if (gestured) startAudio();
    },
    preRun: [() => {
      FS.mkdir(SAVE);
      FS.mount(IDBFS, {}, SAVE);
      addRunDependency('tbw-save');
      FS.syncfs(true, (err) => {
        if (err) console.error('tintabel3: reading the saved pages failed', err);
        removeRunDependency('tbw-save');
      });
      if (navigator.storage && navigator.storage.persist) navigator.storage.persist();
    }],
    print: (t) => console.log(t),
    printErr: (t) => console.error(t),
  };

  // One program per site: a second tab shows a box and starts nothing. The lock is held as
  // long as this page lives.
  function start() {
    const script = document.createElement('script');
    script.src = 'tintabel3.js';
    document.body.appendChild(script);
  }
  function startAlone() {
    if (!navigator.locks) { start(); return; }
    navigator.locks.request('tintabel3', { ifAvailable: true }, (lock) => {
      if (!lock) {
        canvas.hidden = true;
        document.getElementById('busy').hidden = false;
        return undefined;
      }
      start();
      return new Promise(() => {});
    });
  }

  // The service worker keeps the folder for offline use and adds the isolation headers a
  // plain static host does not send: a first visit without them reloads once it controls the
  // page.
  if (!('serviceWorker' in navigator)) {
    startAlone();
  } else {
    navigator.serviceWorker.register('sw.js').catch((e) => console.error('tintabel3:', e));
    if (window.crossOriginIsolated || sessionStorage.getItem('tbwReloaded')) {
      startAlone();
    } else {
      navigator.serviceWorker.ready.then(() => {
        sessionStorage.setItem('tbwReloaded', '1');
        location.reload();
      });
    }
  }
})();
