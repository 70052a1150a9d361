// The table of store behaviours (tests/engine/prefs/store_behaviours.json, also run on
// the desktop's SQLite) on the browser's IndexedDB: each case's frames go through the
// game's own store, the page is reloaded, and the keys must read as the table says.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';

import { callWithJson, firstFrame, openGame, phone, start } from './harness.mjs';

const table = JSON.parse(readFileSync(new URL('../engine/prefs/store_behaviours.json', import.meta.url)));

let game;
before(async () => { game = await start(); });
after(async () => { await game?.stop(); });

for (const behaviour of table.cases) {
  test(behaviour.name, async () => {
    const context = await game.browser.newContext(phone);
    try {
      const page = await openGame(context, game.url);
      assert.equal(await callWithJson(page, '_PizzeriaStoreApply', behaviour.frames), '');
      await page.waitForFunction(() => Module.pizzeriaPrefs.inFlight === 0);
      await page.reload();
      await firstFrame(page);
      const read = JSON.parse(await callWithJson(page, '_PizzeriaStoreRead', Object.keys(behaviour.expect)));
      assert.deepEqual(read, behaviour.expect);
    } finally {
      await context.close();
    }
  });
}

test('changes of a transaction that fails are written again with the next one', async () => {
  const context = await game.browser.newContext(phone);
  try {
    const page = await openGame(context, game.url);
    // The browser refuses the next transaction (a full quota, say), then recovers. The
    // refusal and the changes it meets go in one call, so that no frame of the game's
    // own can take the refusal first.
    const refused = await page.evaluate(() => {
      const open = IDBDatabase.prototype.transaction;
      let refusals = 0;
      IDBDatabase.prototype.transaction = function () {
        IDBDatabase.prototype.transaction = open;
        ++refusals;
        throw new DOMException('quota', 'QuotaExceededError');
      };
      const text = JSON.stringify([[['int', 'refused', 1], ['text', 'also refused', 'x']]]);
      const size = lengthBytesUTF8(text) + 1;
      const pointer = _malloc(size);
      stringToUTF8(text, pointer, size);
      Module._PizzeriaStoreApply(pointer);
      _free(pointer);
      return refusals;
    });
    assert.equal(refused, 1);
    assert.equal(await callWithJson(page, '_PizzeriaStoreApply', [[['int', 'next', 2]]]), '');
    await page.waitForFunction(() => Module.pizzeriaPrefs.inFlight === 0);
    await page.reload();
    await firstFrame(page);
    const read = JSON.parse(await callWithJson(page, '_PizzeriaStoreRead', ['refused', 'also refused', 'next']));
    assert.deepEqual(read, { refused: 1, 'also refused': 'x', next: 2 });
  } finally {
    await context.close();
  }
});
