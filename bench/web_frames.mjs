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
const context = await browser.newContext({ viewport: { width: 844, height: 390 },
  deviceScaleFactor: Number(process.env.QUIVER_WEB_DPR || 3),
  hasTouch: true, isMobile: true });
const page = await context.newPage();
const opened = Date.now();
await page.goto(server.url + '?autoplay&seed=5');
await page.waitForFunction(() => Module.quiverFrames.length > 0, null, { polling: 10, timeout: 60000 });
const firstFrame = Date.now() - opened;
console.log(`first frame drawn ${firstFrame} ms after opening; the menu follows the splash's 3.0 s`);
await page.waitForTimeout(20000);  // the autoplay archer leaves the menu and the first stage fills up
await page.evaluate(() => { Module.quiverFrames.length = 0; });
await page.waitForTimeout(seconds * 1000);
const frames = await page.evaluate(() => Module.quiverFrames.slice());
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
