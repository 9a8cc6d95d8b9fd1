// The browser build's figures (make bench): load to the first frame on the canvas, cold (an
// empty profile) and warm (the service worker's cache), on localhost and with 20 Mbit/s and
// 40 ms round trips (DevTools network throttling; the test server sends the files as they
// are, not gzip'd); the page thread's cost per presented frame while a page fills; the
// folder's size gzip'd.
//   node bench/web_bench.js BUILD_WEB_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { chromium } = require('../tests/web/node_modules/playwright-core');
const { serve } = require('../tests/web/serve.js');

const root = path.resolve(process.argv[2] || 'build-web');
const THROTTLED = { offline: false, latency: 40, downloadThroughput: 20e6 / 8,
                    uploadThroughput: 20e6 / 8 };

async function firstFrame(context, url, network) {
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  if (network) await cdp.send('Network.emulateNetworkConditions', network);
  await page.goto(url);
  await page.waitForFunction(() => window.tbwFirstFrameMs, null, { timeout: 60000 });
  const ms = await page.evaluate(() => window.tbwFirstFrameMs);
  await page.close();
  return ms;
}

function launch(profile, serviceWorkers) {
  return chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium', headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
    viewport: { width: 800, height: 600 }, hasTouch: true, serviceWorkers,
  });
}

// Cold: an empty profile, the service worker kept out (its own fetches are not throttled, and
// would serve the page meanwhile). Warm: a second load once the worker has the folder.
async function loads(url, network, label) {
  const times = [];
  for (const serviceWorkers of ['block', 'allow']) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tb-web-bench-'));
    const context = await launch(profile, serviceWorkers);
    try {
      if (serviceWorkers === 'allow') {
        await firstFrame(context, url, null);
        await new Promise((done) => setTimeout(done, 2000));  // the worker's cache filled
      }
      times.push(await firstFrame(context, url, network));
      if (!network && serviceWorkers === 'allow') await pageCost(context, url);
    } finally {
      await context.close();
      fs.rmSync(profile, { recursive: true, force: true });
    }
  }
  console.log(`first frame ${label}: cold ${times[0].toFixed(0)} ms, warm ${times[1].toFixed(0)} ms` +
              ' (from the navigation to the intro on the canvas)');
}

// A whole page filled (the intro's OK, then a tap into the sky) and what the frames cost.
async function pageCost(context, url) {
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.tbwFirstFrameMs);
  await page.waitForTimeout(1000);
  await page.touchscreen.tap(392, 443);
  await page.waitForTimeout(2000);
  await page.evaluate(() => { window.tbwPageCost.ms = 0; window.tbwPageCost.frames = 0; });
  await page.touchscreen.tap(300, 120);
  await page.waitForTimeout(6000);
  const c = await page.evaluate(() => window.tbwPageCost);
  console.log(`page thread per presented frame: ${(c.ms / Math.max(1, c.frames)).toFixed(3)} ms ` +
              `over ${c.frames} frames of a fill`);
  await page.close();
}

async function main() {
  let gz = 0;
  for (const f of fs.readdirSync(root)) {
    const p = path.join(root, f);
    if (f.endsWith('.zip') || !fs.statSync(p).isFile() || f === 'CMakeCache.txt' ||
        f === 'Makefile' || f.endsWith('.cmake') || f.endsWith('.json') && f !== 'manifest.json' ||
        f.endsWith('.a') || f.endsWith('.stamp')) continue;
    gz += zlib.gzipSync(fs.readFileSync(p), { level: 9 }).length;
  }
  console.log(`the folder gzip'd: ${(gz / 1e6).toFixed(2)} MB`);
  const server = await serve(root);
  const url = `http://127.0.0.1:${server.address().port}/index.html`;
  try {
    await loads(url, null, 'on localhost');
    await loads(url, THROTTLED, 'at 20 Mbit/s, 40 ms');
  } finally {
    server.close();
  }
}

main().catch((e) => { console.error(e.message); process.exit(1); });
