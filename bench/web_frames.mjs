// The browser build's figures in headless Chromium at phone size: what the first load transfers, how
// soon the game draws, and a minute of autoplay's frames (each frame's work and the gaps between frames).
// Run after scripts/web.sh:  node bench/web_frames.mjs [seconds]
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { createRequire } from 'node:module';
const require = createRequire(new URL('../tests/web/package.json', import.meta.url));
const { chromium } = require('playwright-core');
const { serveSite, chromiumPath, SITE } = await import('../tests/web/serve.mjs');

const seconds = Number(process.argv[2] || 60);
let raw = 0, packed = 0;
for (const f of readdirSync(SITE)) {
  const bytes = readFileSync(join(SITE, f));
  raw += bytes.length;
  packed += gzipSync(bytes, { level: 9 }).length;
}
const mb = (n) => (n / 1e6).toFixed(2) + ' MB';
console.log(`first load: ${mb(raw)} as served, ${mb(packed)} gzip-compressed`);

const server = await serveSite();
const args = ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--no-first-run'];
if (process.getuid() === 0) args.push('--no-sandbox');
const browser = await chromium.launch({ executablePath: chromiumPath(), headless: true, args });
// QUIVER_WEB_DPR sets the pixel ratio (3, a phone's, by default).
const phone = { viewport: { width: 844, height: 390 }, deviceScaleFactor: Number(process.env.QUIVER_WEB_DPR || 3),
  hasTouch: true, isMobile: true };

// The first load, from opening the page (a fresh profile, nothing cached) to the menu standing still: the
// menu counts as shown from the first picture that matches the one taken when all has settled.
{
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  await page.goto(server.url);
  const shots = [];
  while (shots.length === 0 || shots[shots.length - 1].at < 7000) {
    const at = await page.evaluate(() => performance.now());
    shots.push({ at, png: await page.screenshot({ scale: 'css' }) });
    await page.waitForTimeout(50);
  }
  const settled = shots[shots.length - 1].png;
  const shown = shots.find((s) => s.png.equals(settled)) || shots[shots.length - 1];
  const t = await page.evaluate(() => {
    const mark = (name) => performance.getEntriesByName(name)[0]?.startTime ?? NaN;
    const last = (name) => Math.max(...performance.getEntriesByType('resource')
      .filter((e) => e.name.endsWith(name)).map((e) => e.responseEnd));
    const frames = Module.quiverFrames;
    return { files: Math.max(last('quiver.js'), last('quiver.wasm'), last('quiver.data')),
      saves: mark('quiver-saves-read'), started: mark('quiver-started'), first: frames[0][1],
      long: frames.filter((f) => f[0] > 50).map((f) => `${f[0].toFixed(0)} ms ending at ${f[1].toFixed(0)} ms`),
      gaps: frames.slice(1).map((f, i) => [f[1] - frames[i][1], f[1]]).filter(([g]) => g > 100)
        .map(([g, end]) => `${g.toFixed(0)} ms ending at ${end.toFixed(0)} ms`) };
  });
  const ms = (x) => `${Math.round(x)} ms`;
  console.log(`load: files in ${ms(t.files)}, saves read at ${ms(t.saves)}, the game started at ${ms(t.started)}, ` +
    `first frame (the splash) at ${ms(t.first)}, the menu shown by ${ms(shown.at)} (pictures every ` +
    `${ms((shots[shots.length - 1].at - shots[0].at) / (shots.length - 1))})`);
  console.log(`frames whose work took above 50 ms while loading: ${t.long.join(', ') || 'none'}; ` +
    `gaps above 100 ms between frames (work outside them, or the pictures taken): ${t.gaps.join(', ') || 'none'}`);
  await context.close();
}

const context = await browser.newContext(phone);
const page = await context.newPage();
await page.goto(server.url + '?autoplay&seed=5');
await page.waitForFunction(() => Module.quiverFrames.length > 0, null, { polling: 10, timeout: 60000 });
await page.waitForTimeout(20000);  // the autoplay archer leaves the menu and the first stage fills up
await page.evaluate(() => { Module.quiverFrames.length = 0; });
await page.waitForTimeout(seconds * 1000);
const frames = await page.evaluate(() => Module.quiverFrames.slice());
const saveWindows = await page.evaluate(() => window.quiverSaveWindows());
await browser.close();
await server.close();

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const work = frames.map((f) => f[0]);
const gaps = frames.slice(1).map((f, i) => f[1] - frames[i][1]);
console.log(`${frames.length} frames in ${seconds} s of autoplay: ${(frames.length / seconds).toFixed(1)} per second`);
console.log(`work per frame: median ${median(work).toFixed(2)} ms, max ${Math.max(...work).toFixed(2)} ms, ` +
  `${work.filter((w) => w > 33).length} above 33 ms`);
console.log(`gap between frames: median ${median(gaps).toFixed(2)} ms, max ${Math.max(...gaps).toFixed(2)} ms, ` +
  `${gaps.filter((g) => g > 33).length} above 33 ms`);
if (saveWindows.length)
  console.log(`saves: ${saveWindows.length} commits; each reached IndexedDB after median ` +
    `${median(saveWindows).toFixed(1)} ms, max ${Math.max(...saveWindows).toFixed(1)} ms`);
