// A browser killed in the middle of play keeps every transaction that had completed:
// progress goes back at most to the frame in progress and the transaction in flight.
// The page's IndexedDB writes of the money total are watched as they are sent and as
// they complete; the browser is then killed outright (SIGKILL, no unload, no flush),
// started again on the same profile, and the total it kept is looked up among them.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';

import { dist, findChromium, firstFrame, phone, playLevelOne, status, until } from './harness.mjs';
import { serve } from '../../app/web/serve.mjs';

// Records each transaction that writes the money total: its number, value and, once the
// browser reports it done, its completion.
function watchMoneyWrites() {
  let sequence = 0;
  const put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function (value, key) {
    if (key === 'TotalMoney') {
      const number = ++sequence;
      window.moneySent(number, value);
      this.transaction.addEventListener('complete', () => window.moneyDone(number));
    }
    return put.call(this, value, key);
  };
}

async function launch(profile) {
  return chromium.launchPersistentContext(profile, { executablePath: findChromium(), ...phone });
}

test('a killed browser keeps every completed transaction of the money total', async () => {
  const server = await serve(dist);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = mkdtempSync(join(tmpdir(), 'pizzeria-crash-'));
  const sent = new Map();
  let lastDone = 0;
  let context;
  try {
    context = await launch(profile);
    await context.exposeFunction('moneySent', (number, value) => sent.set(number, value));
    await context.exposeFunction('moneyDone', (number) => { lastDone = Math.max(lastDone, number); });
    await context.addInitScript(watchMoneyWrites);
    const page = await context.newPage();
    await page.goto(url + '?autoplay=1&speed=16');
    await firstFrame(page);
    await playLevelOne(page);
    await until(page, (s) => s.playing && s.money > 0, 'money', 60000);
    while (sent.size < 40) await page.waitForTimeout(200);
    // Only this test's browser runs with this profile folder.
    const pids = execFileSync('pgrep', ['-f', '--', `--user-data-dir=${profile}`]).toString().trim().split('\n');
    for (const pid of pids) process.kill(Number(pid), 'SIGKILL');
    await context.close().catch(() => {});
    context = undefined;

    const again = await launch(profile);
    const reopened = await again.newPage();
    await reopened.goto(url);
    await firstFrame(reopened);
    const kept = (await status(reopened)).money;
    await again.close();

    // The newest transaction whose value the store holds: nothing older than the last one
    // reported complete may be lost.
    const numbers = [...sent.keys()].filter((number) => sent.get(number) === kept);
    assert.ok(numbers.length > 0, `the kept total ${kept} was never written`);
    const keptNumber = Math.max(...numbers);
    assert.ok(keptNumber >= lastDone,
      `a completed transaction was lost: kept #${keptNumber}, completed up to #${lastDone}`);
    console.log(`crash: ${sent.size} writes of the total sent, completed up to #${lastDone}, ` +
      `the store kept #${keptNumber} (${Math.max(...sent.keys()) - keptNumber} sent after it lost)`);
  } finally {
    await context?.close().catch(() => {});
    server.closeAllConnections();
    await new Promise((done) => server.close(done));
    rmSync(profile, { recursive: true, force: true });
  }
});
