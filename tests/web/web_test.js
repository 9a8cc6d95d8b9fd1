// The browser build in Debian's Chromium, headless (make web-test): the intro, the main screen
// after a tap on OK, the Info and About dialogs, the last frame of a fill started by a tap and the ending screen are the
// Linux program's frames pixel for pixel; a second tab is refused; once the program has ended,
// "Play again" starts it again, and the coloured page is still coloured, also after a browser
// restart; taps land right in a letterboxed frame; from a static host
// without isolation headers the service worker supplies them and the program starts offline.
//   node tests/web/web_test.js BUILD_WEB_DIR REFERENCE_DIR
'use strict';
const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { chromium } = require('playwright-core');
const { serve } = require('./serve.js');

const [root, refs] = process.argv.slice(2).map((p) => path.resolve(p));
const W = 800, H = 600;

// The reference frame: 0x00RRGGBB little-endian words, so bytes B, G, R, 0.
function reference(name) {
  const b = fs.readFileSync(path.join(refs, `${name}.rgb`));
  assert.strictEqual(b.length, W * H * 4, `${name}.rgb holds an 800 x 600 frame`);
  return b;
}

async function canvasPixels(page) {
  return Buffer.from(await page.evaluate(() => {
    const c = document.getElementById('screen');
    return Array.from(c.getContext('2d').getImageData(0, 0, 800, 600).data);
  }));
}

function compare(name, rgba, ref) {
  let bad = 0, first = -1;
  for (let i = 0; i < W * H; ++i) {
    const same = rgba[i * 4] === ref[i * 4 + 2] && rgba[i * 4 + 1] === ref[i * 4 + 1] &&
                 rgba[i * 4 + 2] === ref[i * 4];
    if (!same && bad++ === 0) first = i;
  }
  assert.strictEqual(bad, 0, `${name}: ${bad} pixels differ from the Linux frame, the first at ` +
                     `(${first % W}, ${Math.floor(first / W)})`);
}

// The program has drawn what it will for now: no new frame for `quietMs`.
async function settle(page, quietMs = 1500, limitMs = 30000) {
  const start = Date.now();
  let last = -1, since = Date.now();
  while (Date.now() - start < limitMs) {
    // The page may reload itself meanwhile (the service worker's first visit).
    const n = await page.evaluate(() => window.tbwFramesShown || 0).catch(() => -1);
    if (n !== last) { last = n; since = Date.now(); }
    if (n > 0 && Date.now() - since >= quietMs) return;
    if (n < 0) await page.waitForLoadState('load');
    await page.waitForTimeout(100);
  }
  throw new Error('the page kept drawing (or drew nothing)');
}

async function tap(page, x, y) {
  await page.touchscreen.tap(x, y);
}

function launch(profile) {
  return chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
    viewport: { width: W, height: H },
    hasTouch: true,
  });
}

// A plain static host (no isolation headers): the service worker supplies them, and once it
// has the folder the program starts without a network.
async function plainHostAndOffline() {
  const server = await serve(root, { isolated: false });
  const url = `http://127.0.0.1:${server.address().port}/index.html`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tb-web-profile-'));
  const context = await launch(profile);
  try {
    const page = context.pages()[0] || await context.newPage();
    await page.goto(url);
    await settle(page);
    compare('the intro from a plain static host', await canvasPixels(page), reference('intro'));
    await context.setOffline(true);
    await page.reload();
    await settle(page);
    compare('the intro offline', await canvasPixels(page), reference('intro'));
  } finally {
    await context.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

async function main() {
  const server = await serve(root);
  const url = `http://127.0.0.1:${server.address().port}/index.html`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tb-web-profile-'));
  const context = await launch(profile);
  try {
    const page = context.pages()[0] || await context.newPage();
    page.on('pageerror', (e) => console.error('page error:', e.message));
    await page.goto(url);
    await settle(page);
    compare('the intro', await canvasPixels(page), reference('intro'));

    // A second tab says the program is open in another one, and starts none.
    const second = await context.newPage();
    await second.goto(url);
    await second.waitForSelector('#busy', { state: 'visible' });
    await second.waitForTimeout(1000);
    assert.strictEqual(await second.evaluate(() => typeof Module.calledRun), 'undefined',
                       'a second tab started no program');
    await second.close();

    // In a wider window the frame is letterboxed 112 pixels in: the tap lands on OK there.
    await page.setViewportSize({ width: W + 224, height: H });
    await tap(page, 392 + 112, 443);  // the intro's OK
    await settle(page);
    await page.setViewportSize({ width: W, height: H });
    compare('the main screen', await canvasPixels(page), reference('main'));
    // Over the page the pointer is the program's crayon, its tip the hot spot.
    await page.mouse.move(300, 200);
    await page.waitForFunction(() => document.getElementById('screen').style.cursor.includes('url('));
    const crayon = await page.evaluate(() => document.getElementById('screen').style.cursor);
    assert.match(crayon, /^url\("data:image\/png;base64,[^"]+"\) 2 29, default$/,
                 'the crayon cursor with its hot spot at (2, 29)');

    await tap(page, 750, 33);  // Info
    await settle(page);
    compare('the Info dialog', await canvasPixels(page), reference('info'));
    await tap(page, 400, 212);  // About: words in four sizes, as the Linux fonts draw them
    await settle(page);
    compare('the About dialog', await canvasPixels(page), reference('about'));
    await page.keyboard.press('Enter');  // its OK
    await settle(page);
    await page.keyboard.press('Enter');  // Done
    await settle(page);

    await page.evaluate(() => { window.tbwAudioPeak = 0; });
    await tap(page, 300, 120);  // open sky in the first page
    await settle(page);
    const filled = await canvasPixels(page);
    compare('the last frame of a fill started by a tap', filled, reference('fill'));
    // The fill's sound came out of the page's AudioWorklet (the loudest sample it played).
    const peak = await page.evaluate(() => window.tbwAudioPeak || 0);
    assert.ok(peak > 0.01, `the fill was heard (loudest sample ${peak})`);
    if (process.env.TB_WEB_VERBOSE) console.log(`the fill's loudest sample: ${peak}`);

    // Quit saves the page and shows the ending screen; the save reaches the browser's storage,
    // and after a reload the program shows the coloured page again.
    await page.keyboard.press('q');
    await settle(page);
    compare('the ending screen', await canvasPixels(page), reference('ending'));
    await page.keyboard.press('Enter');  // its Quit: the program ends, "Play again" is offered
    await page.waitForSelector('#play-again', { state: 'visible' });
    await page.waitForFunction(() => window.tbwSaved && window.tbwSaved());
    await Promise.all([page.waitForNavigation(), page.click('#play-again')]);
    await settle(page);
    await tap(page, 392, 443);
    await settle(page);
    compare('the coloured page after a reload', await canvasPixels(page), reference('fill'));
  } finally {
    await context.close();
  }
  // The browser closed and opened again on the same profile: the page is still coloured.
  const again = await launch(profile);
  try {
    const page = again.pages()[0] || await again.newPage();
    await page.goto(url);
    await settle(page);
    await tap(page, 392, 443);
    await settle(page);
    compare('the coloured page after a browser restart', await canvasPixels(page),
            reference('fill'));
  } finally {
    await again.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  await plainHostAndOffline();
  console.log('web-test: all passed');
}

main().catch((e) => { console.error(e.message); process.exit(1); });
