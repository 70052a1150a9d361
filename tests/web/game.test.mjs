// The browser game as a player meets it on a phone: the home screen, level 1 by touch,
// progress across a reload, and a start with the network gone.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { join } from 'node:path';

import { serve } from '../../app/web/serve.mjs';
import {
  callWithJson, dist, distinctColours, drag, firstFrame, openGame, phone, playLevelOne, start, status, until, walkTo,
} from './harness.mjs';

let game;
before(async () => { game = await start(); });
after(async () => { await game?.stop(); });

async function withPhone(run, options = {}) {
  const context = await game.browser.newContext({ ...phone, ...options });
  try {
    return await run(context);
  } finally {
    await context.close();
  }
}

describe('on a phone', () => {
  test('the home screen draws the level selection', () => withPhone(async (context) => {
    const page = await openGame(context, game.url);
    const home = await until(page, (s) => s.level1Button, 'the level selection');
    assert.equal(home.scene, 0);
    // A blank or one-colour canvas would be a failed WebGL start or a missing font.
    assert.ok(await distinctColours(page) >= 5, 'several distinct colours on screen');
    assert.deepEqual(page.errors, []);
  }));

  test('a dense phone screen draws at most the 1080 x 1920 the game is laid out for', () => withPhone(async (context) => {
    const page = await openGame(context, game.url);
    const { buffer } = await until(page, (s) => s.level1Button, 'the level selection');
    // 390 x 844 CSS pixels at 3 would be 1170 x 2532; the height reaches 1920 first.
    assert.deepEqual(buffer, [887, 1920]);
  }, { deviceScaleFactor: 3 }));

  test('a notch and a home bar keep the game clear of them, and taps land where the buttons show', () => withPhone(async (context) => {
    await context.addInitScript(() => {
      window.opened = 0;
      window.open = () => { ++window.opened; return null; };
    });
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 47, bottom: 34, left: 0, right: 0 } });
    await page.goto(game.url);
    await firstFrame(page);
    const home = await until(page, (s) => s.moreGamesButton, 'the level selection');
    const canvas = await page.evaluate(() => {
      const box = document.getElementById('canvas').getBoundingClientRect();
      return [box.left, box.top, box.width, box.height];
    });
    assert.deepEqual(canvas, [0, 47, 390, 844 - 47 - 34]);
    assert.deepEqual(home.buffer, [390, 844 - 47 - 34]);
    // The game reports its buttons on the canvas; More games is small enough that a touch
    // off by the notch's height would miss it.
    await page.touchscreen.tap(home.moreGamesButton[0], home.moreGamesButton[1] + canvas[1]);
    await page.waitForFunction(() => window.opened > 0);
  }));

  test('a tap on Level 1 loads it, a tap starts play and a drag walks the chef', () => withPhone(async (context) => {
    const page = await openGame(context, game.url);
    const home = await until(page, (s) => s.level1Button, 'the level selection');
    await page.touchscreen.tap(...home.level1Button);
    const level = await until(page, (s) => s.scene === 1 && s.chef, 'level 1');
    // The room is drawn from the data file's models and the screens from its icon atlas.
    assert.ok(level.modelsLoaded > 0 && level.modelsDrawn > 0, `models: ${level.modelsLoaded} loaded, ${level.modelsDrawn} drawn`);
    assert.ok(level.icons > 0, 'the icon atlas');
    await page.waitForTimeout(800);  // the start screen fades in
    await page.touchscreen.tap(195, 500);
    const playing = await until(page, (s) => s.playing, 'tap to play');
    await drag(page, [195, 600], [195, 420]);
    const moved = await status(page);
    const distance = Math.hypot(moved.chef[0] - playing.chef[0], moved.chef[2] - playing.chef[2]);
    assert.ok(distance > 1, `the chef walked ${distance.toFixed(2)} m`);
    assert.deepEqual(page.errors, []);
  }));
});

test('the loading bar follows the bytes of the game as they arrive', async () => {
  // A slow network: the WebAssembly, most of the download, comes in ten parts.
  const server = createServer((request, response) => {
    const name = new URL(request.url, 'http://localhost').pathname.slice(1) || 'index.html';
    let body;
    try {
      body = readFileSync(join(dist, name));
    } catch {
      response.writeHead(404).end();
      return;
    }
    const type = { html: 'text/html', js: 'text/javascript', wasm: 'application/wasm' }[name.split('.').pop()];
    response.writeHead(200, { 'Content-Type': type || 'application/octet-stream' });
    if (!name.endsWith('.wasm')) {
      response.end(body);
      return;
    }
    const part = Math.ceil(body.length / 10);
    let sent = 0;
    const next = () => {
      response.write(body.subarray(sent, sent + part));
      sent += part;
      if (sent < body.length) setTimeout(next, 100);
      else response.end();
    };
    next();
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  const context = await game.browser.newContext(phone);
  try {
    await context.addInitScript(() => {
      window.barWidths = [];
      new MutationObserver(() => {
        const fill = document.getElementById('fill');
        if (fill) window.barWidths.push(parseFloat(fill.style.width));
      }).observe(document, { subtree: true, attributes: true, attributeFilter: ['style'] });
    });
    await openGame(context, `http://127.0.0.1:${server.address().port}/`);
    const widths = await context.pages()[0].evaluate(() => window.barWidths);
    const between = widths.filter((width) => width > 0 && width < 100);
    assert.ok(new Set(between).size >= 5 && Math.min(...between) < 50, `the bar went ${widths.join(', ')}`);
    for (let i = 1; i < widths.length; ++i) assert.ok(widths[i] >= widths[i - 1], `the bar went back: ${widths.join(', ')}`);
    assert.equal(widths[widths.length - 1], 100);
  } finally {
    await context.close();
    server.closeAllConnections();
    server.close();
  }
});

test('the phone vibrates as pizzas are taken and More games opens a new tab', () => withPhone(async (context) => {
  await context.addInitScript(() => {
    window.vibrations = 0;
    navigator.vibrate = () => { ++window.vibrations; return true; };
    window.opened = [];
    window.open = (...args) => { window.opened.push(args); return null; };
  });
  const page = await openGame(context, game.url + '?autoplay=1&speed=8');
  const home = await until(page, (s) => s.moreGamesButton && s.level1Button, 'the level selection');
  await page.touchscreen.tap(...home.moreGamesButton);
  await page.waitForFunction(() => window.opened.length > 0);
  const [link, target, features] = (await page.evaluate(() => window.opened))[0];
  assert.match(link, /^https?:\/\//);
  assert.equal(target, '_blank');
  assert.match(features, /noopener/);
  await playLevelOne(page, home);
  await page.waitForFunction(() => window.vibrations > 0, null, { timeout: 60000 });
}));

test('the remote configuration comes over HTTP when the page names it', () => withPhone(async (context) => {
  const page = await context.newPage();
  const lines = [];
  page.on('console', (message) => lines.push(message.text()));
  await page.goto(game.url + '?config=remote_config.json');
  await firstFrame(page);
  const fetched = `remote config: fetched 9 values from ${game.url}remote_config.json`;
  const missing = `remote config: fetch from ${game.url}missing.json failed (HTTP status 404`;
  const deadline = Date.now() + 15000;
  while (!lines.some((line) => line.includes(fetched)) && Date.now() < deadline) await page.waitForTimeout(100);
  assert.ok(lines.some((line) => line.includes(fetched)), lines.join('\n'));
  await page.goto(game.url + '?config=missing.json');
  await firstFrame(page);
  while (!lines.some((line) => line.includes(missing)) && Date.now() < deadline + 15000) await page.waitForTimeout(100);
  assert.ok(lines.some((line) => line.includes(missing)), lines.join('\n'));
}));

// Plays level 1 by itself until it has money and an unlock, stops the game, reloads the
// page and reads the progress again.
async function progressAcrossReload(context, query) {
  const page = await openGame(context, game.url + '?autoplay=1&speed=16' + query);
  await playLevelOne(page);
  await until(page, (s) => s.playing && s.unlocks >= 1 && s.money > 0, 'money and an unlock', 90000);
  await page.evaluate(() => Module.pauseMainLoop());
  // A reload may abort the transactions still in flight; what was saved must come back.
  await page.waitForFunction(() => Module.pizzeriaPrefs.inFlight === 0);
  const before = await status(page);
  await page.goto(game.url + (query ? '?' + query.slice(1) : ''));
  await firstFrame(page);
  const after = await status(page);
  return { before: { money: before.money, unlocks: before.unlocks }, after: { money: after.money, unlocks: after.unlocks } };
}

describe('progress', () => {
  test('leaving the page saves and stops the game where its last frame left it', () => withPhone(async (context) => {
    // A step taken on the way out could change progress in a transaction the unload cuts off.
    const page = await openGame(context, game.url + '?autoplay=1&speed=4');
    const home = await until(page, (s) => s.level1Button, 'the level selection');
    await page.touchscreen.tap(...home.level1Button);
    await until(page, (s) => s.scene === 1 && s.gameSeconds > 1, 'level 1');
    await page.evaluate(() => Module.pauseMainLoop());
    const before = await status(page);
    await page.evaluate(() => window.dispatchEvent(new PageTransitionEvent('pagehide')));
    await page.waitForFunction(() => Module.pizzeriaPrefs.inFlight === 0);
    const after = await status(page);
    assert.equal(after.gameSeconds, before.gameSeconds);
    assert.equal(after.money, before.money);
  }));

  test('a hidden page stops, its store holds what it showed, and it goes on when shown', () => withPhone(async (context) => {
    const page = await openGame(context, game.url + '?autoplay=1&speed=4');
    const home = await until(page, (s) => s.level1Button, 'the level selection');
    await page.touchscreen.tap(...home.level1Button);
    await until(page, (s) => s.scene === 1 && s.gameSeconds > 1, 'level 1');
    // What a phone does when the player switches apps or locks the screen.
    const show = (hidden) => page.evaluate((hide) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => hide });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (hide ? 'hidden' : 'visible') });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    const animationFrames = (count) => page.evaluate((wanted) => new Promise((done) => {
      let seen = 0;
      const tick = () => (++seen === wanted ? done() : requestAnimationFrame(tick));
      requestAnimationFrame(tick);
    }), count);
    await show(true);
    const hidden = await status(page);
    await animationFrames(20);
    const later = await status(page);
    assert.equal(later.frames, hidden.frames, 'no frames while hidden');
    assert.equal(later.gameSeconds, hidden.gameSeconds);
    await page.waitForFunction(() => Module.pizzeriaPrefs.inFlight === 0);
    const stored = await page.evaluate(() => new Promise((done, fail) => {
      const open = indexedDB.open('pizzeria');
      open.onerror = () => fail(open.error);
      open.onsuccess = () => {
        const read = open.result.transaction('prefs').objectStore('prefs').get('TotalMoney');
        read.onsuccess = () => done(read.result);
        read.onerror = () => fail(read.error);
      };
    }));
    assert.equal(stored ?? 0, hidden.money);
    await show(false);
    await until(page, (s) => s.frames > hidden.frames && s.gameSeconds > hidden.gameSeconds, 'play again');
  }));

  test('money and unlocks survive a reload', () => withPhone(async (context) => {
    const { before, after } = await progressAcrossReload(context, '');
    assert.deepEqual(after, before);
  }));

  test('a spot bought by touch stays bought across a reload, and so does the money left', () => withPhone(async (context) => {
    // A returning player with 1000 in hand.
    const page = await openGame(context, game.url);
    assert.equal(await callWithJson(page, '_PizzeriaStoreApply', [[['int', 'TotalMoney', 1000]]]), '');
    await page.waitForFunction(() => Module.pizzeriaPrefs.inFlight === 0);
    await page.reload();
    await firstFrame(page);
    const home = await until(page, (s) => s.level1Button && s.money === 1000, 'the level selection');
    await page.touchscreen.tap(...home.level1Button);
    await until(page, (s) => s.scene === 1 && s.chef, 'level 1');
    await page.waitForTimeout(800);
    await page.touchscreen.tap(195, 500);
    await until(page, (s) => s.playing && s.unlocks === 0, 'tap to play');
    // The first table's spot (docs/levels.md): standing on it pays its 100.
    await walkTo(page, [-3.7, -2.5]);
    await until(page, (s) => s.unlocks === 1, 'the first table bought');
    await page.evaluate(() => Module.pauseMainLoop());
    await page.waitForFunction(() => Module.pizzeriaPrefs.inFlight === 0);
    const before = await status(page);
    assert.ok(before.money < 1000, `paid for the table: ${before.money} left`);
    await page.goto(game.url);
    await firstFrame(page);
    const after = await status(page);
    assert.deepEqual({ money: after.money, unlocks: after.unlocks }, { money: before.money, unlocks: 1 });
  }));

  test('the reload check catches a store that keeps nothing', () => withPhone(async (context) => {
    // The same run with preferences in memory only: if the check above passed here too,
    // it would prove nothing about IndexedDB.
    const { before, after } = await progressAcrossReload(context, '&store=memory');
    assert.ok(before.money > 0 && before.unlocks >= 1);
    assert.notDeepEqual(after, before);
  }));
});

test('after the first visit the game starts with the network gone', async () => {
  // A server of its own, so that stopping it leaves the other tests theirs.
  const server = await serve(dist);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const context = await game.browser.newContext(phone);
  try {
    const page = await openGame(context, url);
    // Installed and holding every file: the worker activates only once its cache is full.
    await page.evaluate(() => navigator.serviceWorker.ready);
    server.closeAllConnections();
    await new Promise((done) => server.close(done));
    await page.reload();
    await firstFrame(page);
    assert.ok((await status(page)).frames > 0);
  } finally {
    await context.close();
    server.closeAllConnections();
    server.close();
  }
});
