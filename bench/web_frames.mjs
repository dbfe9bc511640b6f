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
const common = ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'];
if (process.getuid() === 0) common.push('--no-sandbox');
// Two ways this machine's Chromium can put the canvas on the screen, since it has no GPU. "gpu" lets
// SwiftShader stand in for one, so the canvas is composited where it was drawn, as on a phone. "software"
// is Chromium's own fallback: the compositor reads the whole canvas back every frame.
const COMPOSITING = {
  gpu: ['--ignore-gpu-blocklist', '--enable-unsafe-swiftshader', '--use-angle=swiftshader'],
  software: ['--disable-gpu'],
};
// QUIVER_WEB_COMPOSITING picks one of them (both by default); QUIVER_WEB_DPR the pixel ratio (3, a phone's).
const modes = process.env.QUIVER_WEB_COMPOSITING ? [process.env.QUIVER_WEB_COMPOSITING] : ['gpu', 'software'];
const phone = { viewport: { width: 844, height: 390 }, deviceScaleFactor: Number(process.env.QUIVER_WEB_DPR || 3),
  hasTouch: true, isMobile: true };
const launch = (mode) => chromium.launch({ executablePath: chromiumPath(), headless: true,
  args: [...COMPOSITING[mode], ...common] });

// The first load, from opening the page (a fresh profile, nothing cached) to the menu standing still: the
// menu counts as shown from the first picture that matches the one taken when all has settled, and as
// taking taps from the first whose middle does (the opening mask uncovers the screen from its middle
// outwards, and taps reach the menu from the moment it starts opening).
{
  const browser = await launch(modes[0]);
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  await page.goto(server.url);
  const middle = { x: phone.viewport.width / 2 - 10, y: phone.viewport.height / 2 - 10, width: 20, height: 20 };
  const shots = [];
  while (shots.length === 0 || shots[shots.length - 1].at < 7000) {
    const at = await page.evaluate(() => performance.now());
    shots.push({ at, png: await page.screenshot({ scale: 'css' }), middle: await page.screenshot({ clip: middle }) });
    await page.waitForTimeout(30);
  }
  const settled = shots[shots.length - 1];
  const shown = shots.find((s) => s.png.equals(settled.png)) || settled;
  // After the splash, which fades out through the same dark as the closed mask.
  const opening = shots.find((s) => s.at > 3000 && s.middle.equals(settled.middle)) || settled;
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
  console.log(`load (${modes[0]}): files in ${ms(t.files)}, saves read at ${ms(t.saves)}, the game started at ` +
    `${ms(t.started)}, first frame (the splash) at ${ms(t.first)}, the menu opening (taking taps) by ` +
    `${ms(opening.at)}, standing still by ${ms(shown.at)} (pictures every ` +
    `${ms((shots[shots.length - 1].at - shots[0].at) / (shots.length - 1))})`);
  console.log(`frames whose work took above 50 ms while loading: ${t.long.join(', ') || 'none'}; ` +
    `gaps above 100 ms between frames (work outside them, or the pictures taken): ${t.gaps.join(', ') || 'none'}`);
  await browser.close();
}

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
for (const mode of modes) {
  const browser = await launch(mode);
  const page = await (await browser.newContext(phone)).newPage();
  await page.goto(server.url + '?autoplay&seed=5');
  await page.waitForFunction(() => Module.quiverFrames.length > 0, null, { polling: 10, timeout: 60000 });
  await page.waitForTimeout(20000);  // the autoplay archer leaves the menu and the first stage fills up
  await page.evaluate(() => { Module.quiverFrames.length = 0; });
  await page.waitForTimeout(seconds * 1000);
  const frames = await page.evaluate(() => Module.quiverFrames.slice());
  const saveWindows = await page.evaluate(() => window.quiverSaveWindows());
  await browser.close();

  const work = frames.map((f) => f[0]);
  const gaps = frames.slice(1).map((f, i) => f[1] - frames[i][1]);
  // The page keeps the last 3600 frames: the rate comes from their times, not from their count.
  const span = (frames[frames.length - 1][1] - frames[0][1]) / 1000;
  console.log(`${mode} compositing: ${frames.length} frames in the last ${span.toFixed(1)} s of ${seconds} s of ` +
    `autoplay: ${((frames.length - 1) / span).toFixed(1)} per second`);
  console.log(`  work per frame: median ${median(work).toFixed(2)} ms, max ${Math.max(...work).toFixed(2)} ms, ` +
    `${work.filter((w) => w > 33).length} above 33 ms`);
  console.log(`  gap between frames: median ${median(gaps).toFixed(2)} ms, max ${Math.max(...gaps).toFixed(2)} ms, ` +
    `${gaps.filter((g) => g > 33).length} above 33 ms`);
  if (saveWindows.length)
    console.log(`  saves: ${saveWindows.length} commits; each reached IndexedDB after median ` +
      `${median(saveWindows).toFixed(1)} ms, max ${Math.max(...saveWindows).toFixed(1)} ms`);
}
await server.close();
