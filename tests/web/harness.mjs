// What the browser tests share: the built game served on 127.0.0.1, Debian's Chromium
// driven by playwright-core (which downloads no browser of its own), phone-shaped pages
// and the game's status as the page reports it.
import { accessSync, constants } from 'node:fs';
import { delimiter, join, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

import { serve } from '../../app/web/serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
export const dist = process.env.PIZZERIA_WEB_DIST || resolve(here, '../../build/web/dist');

/// A phone in portrait: 390 x 844 CSS pixels, touch.
export const phone = { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true };

export function findChromium() {
  for (const folder of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = join(folder, name);
      try {
        accessSync(candidate, constants.X_OK);
        return candidate;
      } catch {}
    }
  }
  throw new Error('no chromium on PATH (scripts/bootstrap installs Debian\'s)');
}

/// The served game and one browser, for the tests of a file.
export async function start() {
  const server = await serve(dist);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await chromium.launch({ executablePath: findChromium() });
  return {
    url,
    server,
    browser,
    async stop() {
      await browser.close();
      server.closeAllConnections();
      await new Promise((done) => server.close(done));
    },
  };
}

/// Opens `url` in `context` and waits for the game's first drawn frame.
export async function openGame(context, url) {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.errors = errors;
  await page.goto(url);
  await firstFrame(page);
  return page;
}

export async function firstFrame(page) {
  await page.waitForFunction(() => window.pizzeriaFirstFrameMs !== undefined, null, { timeout: 30000 });
}

/// What the game says about itself (WebMain.cpp, PizzeriaStatus).
export async function status(page) {
  return page.evaluate(() => JSON.parse(UTF8ToString(Module._PizzeriaStatus())));
}

/// Calls the game's exported `name` (PageProbes.cpp) with `value` as JSON text; returns the
/// text it answers.
export async function callWithJson(page, name, value) {
  return page.evaluate(([exported, argument]) => {
    const text = JSON.stringify(argument);
    const size = lengthBytesUTF8(text) + 1;
    const pointer = _malloc(size);
    stringToUTF8(text, pointer, size);
    const result = UTF8ToString(Module[exported](pointer));
    _free(pointer);
    return result;
  }, [name, value]);
}

/// Waits until `test(status)` holds; returns that status.
export async function until(page, test, what, timeout = 30000) {
  const deadline = Date.now() + timeout;
  let last;
  while (Date.now() < deadline) {
    last = await status(page);
    if (test(last)) return last;
    await page.waitForTimeout(100);
  }
  throw new Error(`timed out waiting for ${what}; last status ${JSON.stringify(last)}`);
}

/// From the level selection (`home`, the status that showed it, or waited for here): level
/// 1, then a tap to play once its start screen has faded in.
export async function playLevelOne(page, home) {
  const selection = home ?? await until(page, (s) => s.level1Button, 'the level selection');
  await page.touchscreen.tap(...selection.level1Button);
  await until(page, (s) => s.scene === 1, 'level 1');
  await page.waitForTimeout(800);
  await page.touchscreen.tap(195, 500);
}

/// The distinct colours of the page as a person sees it, counted from a screenshot.
export async function distinctColours(page) {
  const png = (await page.screenshot()).toString('base64');
  return page.evaluate(async (data) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + data;
    await image.decode();
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const pixels = context.getImageData(0, 0, image.width, image.height).data;
    const seen = new Map();
    for (let i = 0; i < pixels.length; i += 4) {
      const key = (pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2];
      seen.set(key, (seen.get(key) || 0) + 1);
    }
    // Colours that cover at least 0.5 % of the page: the screen's own, not edge blends.
    const floor = (image.width * image.height) / 200;
    return [...seen.values()].filter((count) => count >= floor).length;
  }, png);
}

/// A finger on the page, through Chromium's own touch input.
export async function drag(page, from, to, steps = 30, stepMs = 33) {
  const cdp = await page.context().newCDPSession(page);
  const point = (at) => [{ x: at[0], y: at[1], id: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(from) });
  for (let step = 1; step <= steps; ++step) {
    const t = step / steps;
    const at = [from[0] + (to[0] - from[0]) * t, from[1] + (to[1] - from[1]) * t];
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(at) });
    await page.waitForTimeout(stepMs);
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

/// Walks the chef to `target` (world x, z) the way a player does: one finger held on the
/// page and steered towards it (up on the screen is +z, right is +x) until the chef
/// stands within `near` metres; then the finger lifts.
export async function walkTo(page, target, near = 0.3, timeout = 15000) {
  const cdp = await page.context().newCDPSession(page);
  const at = (x, y) => [{ x, y, id: 1 }];
  const centre = [195, 600];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(...centre) });
  const deadline = Date.now() + timeout;
  let chef;
  try {
    for (;;) {
      chef = (await status(page)).chef;
      const dx = target[0] - chef[0];
      const dz = target[1] - chef[2];
      const distance = Math.hypot(dx, dz);
      if (distance < near) return chef;
      if (Date.now() > deadline) throw new Error(`the chef did not reach ${target}; at ${chef}`);
      // A shorter reach near the target: the chef slows down instead of overshooting.
      const reach = Math.min(60, 20 + 40 * distance);
      await cdp.send('Input.dispatchTouchEvent', {
        type: 'touchMove', touchPoints: at(centre[0] + (reach * dx) / distance, centre[1] - (reach * dz) / distance),
      });
      await page.waitForTimeout(30);
    }
  } finally {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await cdp.detach();
  }
}
