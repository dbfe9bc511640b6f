// The browser build played in Debian's Chromium at phone size with touch: the menu, a shot by a touch
// drag, a stage won by the autoplay archer with the progress kept over a reload, and an offline start
// from the service worker. Needs build-web/site (scripts/web.sh).
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { serveSite, chromiumPath, SITE } from './serve.mjs';

const PHONE = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
const DATA = '/home/web_user/.local/share/quiver';
const browsers = [];
// QUIVER_WEB_SHOTS=DIR keeps the screenshots the tests take, for looking at them.
function keep(name, png) {
  const dir = process.env.QUIVER_WEB_SHOTS;
  if (!dir) return;
  mkdirSync(dir, { recursive: true });
  writeFileSync(join(dir, name), png);
}

async function launch() {
  const args = ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--no-first-run'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await chromium.launch({ executablePath: chromiumPath(), headless: true, args });
  browsers.push(browser);
  return browser;
}
after(async () => { for (const b of browsers) await b.close(); });

async function openGame(context, url) {
  const page = await context.newPage();
  page.errors = [];
  page.logs = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  page.on('console', (m) => page.logs.push(m.text()));
  await page.goto(url);
  await page.waitForFunction(() => window.quiverReady === true, null, { timeout: 60000 });
  return page;
}

// The highest value of a whole-number field of the stored career (-1 when none is stored yet), read from
// the files of the store (its pages and log).
function storedNumber(page, key) {
  return page.evaluate(({ dir, key }) => {
    let best = -1;
    if (!FS.analyzePath(dir).exists) return best;
    for (const name of FS.readdir(dir)) {
      if (name === '.' || name === '..') continue;
      const bytes = FS.readFile(dir + '/' + name);
      const text = new TextDecoder('latin1').decode(bytes);
      for (const m of text.matchAll(new RegExp(`"${key}":\\s*(\\d+)`, 'g'))) best = Math.max(best, Number(m[1]));
    }
    return best;
  }, { dir: DATA, key });
}
const storedStageBeaten = (page) => storedNumber(page, 'stageBeaten');

// The files of the store whose copy in IndexedDB is missing, left over or not the same bytes. The page's
// files are read between two copies, in the same task that starts the read of IndexedDB, which therefore
// sees no later copy.
function storedCopyDiffers(page) {
  return page.evaluate((dir) => new Promise((resolve, reject) => {
    const open = indexedDB.open('/home/web_user');
    open.onerror = () => reject(open.error);
    open.onsuccess = function attempt() {
      if (window.quiverSaving()) { setTimeout(attempt, 10); return; }
      const files = new Map(FS.readdir(dir).filter((n) => n.startsWith('prefs'))
        .map((n) => [dir + '/' + n, FS.readFile(dir + '/' + n)]));
      const stored = new Map();
      const tx = open.result.transaction(['FILE_DATA'], 'readonly');
      tx.onerror = () => reject(tx.error);
      tx.objectStore('FILE_DATA').openCursor().onsuccess = (e) => {
        const cursor = e.target.result;
        if (cursor) {
          if (cursor.key.startsWith(dir + '/prefs')) stored.set(cursor.key, cursor.value.contents);
          cursor.continue();
          return;
        }
        const differs = [];
        for (const [path, bytes] of files) {
          const copy = stored.get(path);
          if (!copy || copy.length !== bytes.length || copy.some((b, i) => b !== bytes[i])) differs.push(path);
        }
        for (const path of stored.keys()) if (!files.has(path)) differs.push(path + ' (left over)');
        resolve(differs);
      };
    };
  }), DATA);
}

// The share of pixels in `box` (fractions of the picture) that differ clearly between two screenshots.
async function changedShare(page, a, b, box) {
  return page.evaluate(async ({ a, b, box }) => {
    const load = async (base64) => createImageBitmap(await (await fetch('data:image/png;base64,' + base64)).blob());
    const [ia, ib] = [await load(a), await load(b)];
    const pixels = (img) => {
      const c = new OffscreenCanvas(img.width, img.height);
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      const x = Math.floor(box.x * img.width), y = Math.floor(box.y * img.height);
      return g.getImageData(x, y, Math.floor(box.w * img.width), Math.floor(box.h * img.height)).data;
    };
    const [pa, pb] = [pixels(ia), pixels(ib)];
    let changed = 0;
    for (let i = 0; i < pa.length; i += 4) {
      const d = Math.abs(pa[i] - pb[i]) + Math.abs(pa[i + 1] - pb[i + 1]) + Math.abs(pa[i + 2] - pb[i + 2]);
      if (d > 60) changed++;
    }
    return changed / (pa.length / 4);
  }, { a: a.toString('base64'), b: b.toString('base64'), box });
}

async function touchDrag(page, from, to) {
  const cdp = await page.context().newCDPSession(page);
  const point = (p) => [{ x: p.x, y: p.y, id: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(from) });
  for (let i = 1; i <= 8; i++) {
    const p = { x: from.x + (to.x - from.x) * i / 8, y: from.y + (to.y - from.y) * i / 8 };
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(p) });
    await page.waitForTimeout(30);
  }
  return async () => cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

test('the site has been built', () => {
  assert.ok(existsSync(SITE + '/quiver.wasm'), 'run scripts/web.sh first');
});

test('a phone plays by touch: the menu, Play, the tutorial question, and a shot that flies', async () => {
  const server = await serveSite();
  try {
    const browser = await launch();
    const context = await browser.newContext(PHONE);
    const page = await openGame(context, server.url);
    await page.waitForTimeout(5000);  // the splash gives way to the menu
    const menu = await page.screenshot();
    keep('menu.png', menu);
    await page.touchscreen.tap(422, 303);  // Play
    await page.waitForTimeout(1500);
    const question = await page.screenshot();
    assert.ok(await changedShare(page, menu, question, { x: 0.3, y: 0.3, w: 0.4, h: 0.4 }) > 0.3,
      'tapping Play asks about the tutorial');
    await page.touchscreen.tap(494, 239);  // No
    await page.waitForTimeout(4000);  // the stage's title fades
    await page.waitForTimeout(3000);
    // A weak, steep shot: the arrow arcs over the grass in front of the archer and sticks in the ground,
    // where nothing else moves this early in the stage.
    const ground = { x: 0.16, y: 0.35, w: 0.4, h: 0.55 };
    const before = await page.screenshot();
    await page.waitForTimeout(300);
    const stillBefore = await page.screenshot();
    const release = await touchDrag(page, { x: 420, y: 200 }, { x: 400, y: 220 });
    await release();
    await page.waitForTimeout(150);
    keep('stage-touch-shot.png', await page.screenshot());
    await page.waitForTimeout(1500);
    const landed = await page.screenshot();
    const still = await changedShare(page, before, stillBefore, ground);
    const shot = await changedShare(page, before, landed, ground);
    assert.ok(shot > 3 * still + 0.0003, `an arrow flew and landed (changed ${shot}, unshot ${still})`);
    // The tab goes out of sight: the stage waits behind its pause popup, as on a desktop's focus loss.
    await page.evaluate(() => {
      Object.defineProperty(document, 'hidden', { value: true, configurable: true });
      Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await page.waitForTimeout(1000);
    const hidden = await page.screenshot();
    keep('stage-paused-when-hidden.png', hidden);
    assert.ok(await changedShare(page, landed, hidden, { x: 0.3, y: 0.25, w: 0.4, h: 0.5 }) > 0.3,
      'the pause popup covers the stage');
    assert.deepEqual(page.errors, []);
  } finally {
    await server.close();
  }
});

// A remote configuration, served by the test's own server, under which an archer who does not shoot falls
// within seconds of the first enemy's arrival. Fetched values take effect at the next start, so the page
// is opened once to fetch them and once more to play under them.
const SHORT_RUN = { enemy_damage_multiplier: 10, enemy_move_speed: 4, player_hp_multiplier: 0.1 };

test('an archer who does not shoot falls, and the results show at phone size', async () => {
  const server = await serveSite({ '/short-run.json': SHORT_RUN });
  try {
    const browser = await launch();
    const context = await browser.newContext(PHONE);
    const page = await openGame(context, server.url + '?config=short-run.json');
    const deadline = Date.now() + 120000;
    while (Date.now() < deadline && !page.logs.some((t) => t.includes('Remote data loaded and ready')))
      await page.waitForTimeout(100);
    await page.waitForFunction(() => !window.quiverSaving(), null, { timeout: 10000 });
    await page.reload();
    await page.waitForFunction(() => window.quiverReady === true, null, { timeout: 60000 });
    await page.waitForTimeout(5000);  // the splash gives way to the menu
    await page.touchscreen.tap(422, 303);  // Play
    await page.waitForTimeout(1500);
    await page.touchscreen.tap(494, 239);  // No tutorial
    await page.waitForTimeout(6000);  // the stage's title has faded; the first enemies walk in
    const stage = await page.screenshot();
    keep('stage-before-the-fall.png', stage);
    while (Date.now() < deadline && await storedNumber(page, 'lastChapterRepeatCount') < 1)
      await page.waitForTimeout(500);
    assert.ok(await storedNumber(page, 'lastChapterRepeatCount') >= 1, 'the run ends in a fall');
    await page.waitForTimeout(7000);  // the death effect, then the results fade in and their gold lands
    const results = await page.screenshot();
    keep('results.png', results);
    // The results' title over the top of the screen and their row of buttons at the bottom.
    assert.ok(await changedShare(page, stage, results, { x: 0.3, y: 0.03, w: 0.4, h: 0.1 }) > 0.05,
      'the results name the chapter and stage');
    assert.ok(await changedShare(page, stage, results, { x: 0.3, y: 0.8, w: 0.4, h: 0.1 }) > 0.3,
      'the results show their buttons');
    assert.deepEqual(page.errors, []);
  } finally {
    await server.close();
  }
});

test('a stage won by the autoplay archer is still won after a reload', async () => {
  const server = await serveSite();
  try {
    const browser = await launch();
    const context = await browser.newContext(PHONE);
    const page = await openGame(context, server.url + '?autoplay&seed=5');
    await page.waitForFunction(() => window.quiverReady && true);
    const deadline = Date.now() + 300000;
    let beaten = -1;
    while (Date.now() < deadline && beaten < 1) {
      await page.waitForTimeout(2000);
      beaten = await storedStageBeaten(page);
    }
    assert.ok(beaten >= 1, 'the autoplay archer wins the first stage');
    // Rendered between frames, a few at a time: every effect clip, and both music loops decoded.
    assert.ok(page.logs.some((t) => /Sounds ready: [1-9]\d* effect clips, music loops of [1-9][\d.]* s and [1-9]/.test(t)),
      'the sounds are in');
    keep('stage-autoplay.png', await page.screenshot());
    await page.waitForFunction(() => !window.quiverSaving(), null, { timeout: 10000 });
    assert.deepEqual(await storedCopyDiffers(page), [], 'IndexedDB holds the files of the page, no more, no less');
    await page.goto(server.url);  // the same page, without autoplay
    await page.waitForFunction(() => window.quiverReady === true, null, { timeout: 60000 });
    assert.ok(await storedStageBeaten(page) >= beaten, 'the progress survived the reload');
    await page.waitForTimeout(5000);
    keep('menu-after-reload.png', await page.screenshot());
    assert.deepEqual(page.errors, []);
  } finally {
    await server.close();
  }
});

test('after the first visit the game starts with the server gone', async () => {
  const server = await serveSite();
  const browser = await launch();
  const context = await browser.newContext(PHONE);
  try {
    const page = await openGame(context, server.url);
    await page.waitForFunction(async () => {
      const r = await navigator.serviceWorker.ready;
      return r.active && r.active.state === 'activated';
    }, null, { timeout: 30000 });
  } finally {
    await server.close();
  }
  const offline = await openGame(context, server.url);
  await offline.waitForTimeout(3000);
  assert.equal(await offline.evaluate(() => document.getElementById('loading').style.display), 'none');
  assert.deepEqual(offline.errors, []);
});
