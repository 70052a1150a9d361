// Figures of the browser build in headless Chromium (scripts/web-measure runs this):
// the size of each file raw and gzipped, the time from navigation to the first drawn
// frame, and frames per second on level 1 at devicePixelRatio 1 and 3, fully bought
// when a profile is given.
//   node measure.mjs [PROFILE.json]   PROFILE: frames of store changes (PizzeriaStoreApply)
// PIZZERIA_WEB_SCREENSHOT=FILE also keeps a picture of the page at dpr 1 after the count
// (the README's).
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import { callWithJson, dist, firstFrame, openGame, phone, playLevelOne, start, status, until } from './harness.mjs';

const profile = process.argv[2] ? JSON.parse(readFileSync(process.argv[2], 'utf8')) : null;
const kb = (bytes) => (bytes / 1024).toFixed(0) + ' KB';

function sizes() {
  let raw = 0;
  let packed = 0;
  const rows = [];
  for (const name of readdirSync(dist).sort()) {
    const body = readFileSync(join(dist, name));
    if (!statSync(join(dist, name)).isFile()) continue;
    const gz = gzipSync(body, { level: 9 }).length;
    raw += body.length;
    packed += gz;
    rows.push(`| ${name} | ${kb(body.length)} | ${kb(gz)} |`);
  }
  rows.push(`| all | ${kb(raw)} | ${kb(packed)} |`);
  return rows.join('\n');
}

async function applyProfile(page) {
  const error = await callWithJson(page, '_PizzeriaStoreApply', profile);
  if (error) throw new Error(error);
  await page.waitForFunction(() => Module.pizzeriaPrefs.inFlight === 0);
  await page.reload();
  await firstFrame(page);
}

async function framesPerSecond(game, deviceScaleFactor) {
  const context = await game.browser.newContext({ ...phone, deviceScaleFactor });
  try {
    const page = await openGame(context, game.url);
    if (profile) await applyProfile(page);
    await playLevelOne(page);
    await until(page, (s) => s.playing, 'tap to play');
    await page.waitForTimeout(2000);  // waiters hired, customers coming
    const first = await status(page);
    const started = Date.now();
    await page.waitForTimeout(8000);
    const last = await status(page);
    const seconds = (Date.now() - started) / 1000;
    const costs = [];
    for (let i = 0; i < 20; ++i) {
      const now = await status(page);
      costs.push(now.stepMs + now.prepareMs + now.submitMs);
      await page.waitForTimeout(50);
    }
    costs.sort((a, b) => a - b);
    if (deviceScaleFactor === 1 && process.env.PIZZERIA_WEB_SCREENSHOT) {
      await page.screenshot({ path: process.env.PIZZERIA_WEB_SCREENSHOT });
    }
    return { fps: (last.frames - first.frames) / seconds, buffer: last.buffer, unlocks: last.unlocks,
      cpuMs: costs[costs.length >> 1] };
  } finally {
    await context.close();
  }
}

// How many IndexedDB transactions are still in flight as each frame starts, in play at
// the normal pace (autoplay, one step a frame) from a fresh profile: what a crash can lose
// beyond the frame in progress.
async function transactionsInFlight(game, seconds = 15) {
  const context = await game.browser.newContext(phone);
  try {
    const page = await openGame(context, game.url + '?autoplay=1');
    await playLevelOne(page);
    await until(page, (s) => s.playing, 'tap to play');
    return await page.evaluate((milliseconds) => new Promise((done) => {
      const frames = new Map();
      const started = performance.now();
      const tick = () => {
        const count = Module.pizzeriaPrefs.inFlight;
        frames.set(count, (frames.get(count) || 0) + 1);
        if (performance.now() - started < milliseconds) requestAnimationFrame(tick);
        else done([...frames].sort((a, b) => a[0] - b[0]));
      };
      requestAnimationFrame(tick);
    }), seconds * 1000);
  } finally {
    await context.close();
  }
}

async function timeToFirstFrame(game, loads = 5) {
  const times = [];
  for (let i = 0; i < loads; ++i) {
    const context = await game.browser.newContext(phone);
    const page = await openGame(context, game.url);
    times.push(await page.evaluate(() => window.pizzeriaFirstFrameMs));
    await context.close();
  }
  times.sort((a, b) => a - b);
  return times[Math.floor(times.length / 2)];
}

const game = await start();
try {
  console.log('| file | raw | gzip |\n|---|---|---|\n' + sizes());
  console.log(`first frame: ${(await timeToFirstFrame(game)).toFixed(0)} ms after navigation (median of 5 fresh loads)`);
  const inFlight = await transactionsInFlight(game);
  console.log('transactions in flight as a frame starts, normal play: ' +
    inFlight.map(([count, frames]) => `${count} in ${frames} frames`).join(', '));
  for (const dpr of [1, 3]) {
    const { fps, buffer, unlocks, cpuMs } = await framesPerSecond(game, dpr);
    console.log(`dpr ${dpr}: ${fps.toFixed(1)} frames/s, drawing buffer ${buffer[0]}x${buffer[1]}, ${unlocks} spots ` +
      `bought; the game's own CPU time ${cpuMs.toFixed(2)} ms a frame (step, gather, submit; median)`);
  }
} finally {
  await game.stop();
}
