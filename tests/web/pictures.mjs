// Pictures of the page for looking at: the menu at 800x600, 1280x720, 2400x1080 and 2520x1080, a phone's
// landscape at pixel ratio 3, and the "turn your device" card in portrait.
// node tests/web/pictures.mjs DIR   (after scripts/web.sh)
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { serveSite, chromiumPath } from './serve.mjs';

const dir = process.argv[2] || process.env.QUIVER_ART_OUT || 'web-pictures';
mkdirSync(dir, { recursive: true });
const sizes = [
  ['800x600', { width: 800, height: 600 }, 1], ['1280x720', { width: 1280, height: 720 }, 1],
  ['2400x1080', { width: 2400, height: 1080 }, 1], ['2520x1080', { width: 2520, height: 1080 }, 1],
  ['phone-844x390@3', { width: 844, height: 390 }, 3], ['portrait-390x844@3', { width: 390, height: 844 }, 3],
];
const server = await serveSite();
const args = ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--no-first-run'];
if (process.getuid() === 0) args.push('--no-sandbox');
const browser = await chromium.launch({ executablePath: chromiumPath(), headless: true, args });
for (const [name, viewport, ratio] of sizes) {
  const context = await browser.newContext({ viewport, deviceScaleFactor: ratio, hasTouch: ratio > 1 });
  const page = await context.newPage();
  await page.goto(server.url);
  await page.waitForFunction(() => window.quiverReady === true, null, { timeout: 60000 });
  await page.waitForTimeout(5000);
  await page.screenshot({ path: join(dir, `menu-${name}.png`) });
  await context.close();
}
await browser.close();
await server.close();
console.log(`pictures in ${dir}`);
