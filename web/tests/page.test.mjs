// The calculator's web page in a real browser: the same screen and keys as at the
// terminal, read back from the terminal widget.
import assert from 'node:assert/strict';
import path from 'node:path';
import { describe, test } from 'node:test';
import os from 'node:os';
import { pathToFileURL } from 'node:url';

import { expectedScreen, openPage, sharedBrowser, site } from './page_driver.mjs';

// Where the screenshot of the results screen goes, for a person to look at.
const screenshots = process.env.RECTIFIER_SCREENSHOT_DIR ?? os.tmpdir();
const keyPrompt = 'Hit any key to return to system';
const zone2 = ' '.repeat(14);

const shared = sharedBrowser();

async function answerBridgeDesign(screen) {
  await screen.answer("-'4'", '3');
  await screen.answer('НАПРЯЖЕНИЕ, V', '12');
  await screen.answer('ТОК НАГРУЗКИ, A', '1');
  await screen.answer('ШЛ, ОЛ ИЛИ ПЛ', 'ШЛ');
  await screen.answer('ПУЛЬСАЦИЙ', '5');
  await screen.waitForText('НАПРЯЖЕНИЕ ,V :');
}

describe('the page', () => {
  test('opens on the title screen with the cursor after the question mark', async () => {
    const screen = await openPage(shared.browser, shared.server.url);
    const rows = await screen.rows();
    assert.equal(rows[0], `${' '.repeat(17)}ПРОГРАММА РАСЧЕТА ВЫПРЯМИТЕЛЯ.`);
    assert.equal(rows[1], `${' '.repeat(19)}ВВЕДИТЕ ИСХОДНЫЕ ДАННЫЕ :`);
    assert.equal(rows[3], `${zone2}ТИП ВЫПРЯМИТЕЛЯ :`);
    assert.equal(rows[8], '?');
    assert.deepEqual(await screen.cursor(), { row: 8, column: 2 });
    assert.deepEqual(screen.errors, []);
    await screen.page.close();
  });

  test('runs the bridge example to its load rows, stops on 999 and starts again', async () => {
    const screen = await openPage(shared.browser, shared.server.url);
    await answerBridgeDesign(screen);
    await screen.answer('НАПРЯЖЕНИЕ ,V :', '0');
    await screen.answer('17.43', '0.5');
    const expected = expectedScreen('bridge_two_load_rows.txt');
    await screen.waitFor((rows) => rows.join('\n') === expected.join('\n'), 'the load rows').catch(() => {});
    assert.deepEqual(await screen.rows(), expected);
    await screen.page.screenshot({ path: path.join(screenshots, 'results-screen.png') });

    await screen.answer('13.66', '999');
    const end = await screen.waitForText(keyPrompt);
    const closing = end.findIndex((row) => row.includes('Р А Б О Т А   З А К О Н Ч Е Н А.'));
    assert.ok(closing >= 0, end.join('\n'));
    assert.equal(end[closing + 3].slice(0, 35), 'STOP in module KELTA    at address ');
    assert.equal(end[closing + 5], keyPrompt);
    assert.ok(await screen.page.isHidden('#start-again'));

    await screen.press('x');
    await screen.page.waitForSelector('#start-again', { state: 'visible' });
    const shown = await screen.text();
    assert.ok(shown.includes('STOP in module KELTA') && shown.includes(keyPrompt), shown);
    assert.ok(await screen.page.evaluate(() => document.activeElement.id === 'start-again'));
    assert.ok(await screen.page.isHidden('#keyboard-note'), 'no note that the keyboard is elsewhere');
    assert.equal(await screen.page.evaluate(() => scrollY), 0, 'the header stays in view');
    await screen.press('Enter');
    await screen.waitFor((rows) => rows[8] === '?' && !rows.some((row) => row.includes('STOP')), 'a fresh title');
    await screen.page.close();
  });

  test('refuses an answer out of range with НЕЛЬЗЯ and asks again', async () => {
    const screen = await openPage(shared.browser, shared.server.url);
    await screen.answer("-'4'", '5');
    const rows = await screen.waitForText('НЕЛЬЗЯ   !!!');
    assert.equal(rows[9], `${zone2}НЕЛЬЗЯ   !!!`);
    assert.equal(rows[11], `${zone2}ТИП ВЫПРЯМИТЕЛЯ :`);
    assert.equal(rows[16], '?');
    await screen.page.close();
  });

  // Twenty thousand refused answers pasted draw 5.7 MB: the program's output waits for
  // the widget, as for a terminal that reads slowly, so that the widget never holds much
  // unparsed (past 50 MB it discards it) and the reply typed after the paste shows.
  test('waits for the widget through a long paste, and a reply typed after it shows', async () => {
    const screen = await openPage(shared.browser, shared.server.url);
    await screen.page.evaluate(() => {
      const terminal = window.rectifierTerminal;
      const write = terminal.write.bind(terminal);
      window.unparsed = { now: 0, most: 0 };
      terminal.write = (data, parsed) => {
        unparsed.now += data.length;
        unparsed.most = Math.max(unparsed.most, unparsed.now);
        write(data, () => {
          unparsed.now -= data.length;
          if (parsed) parsed();
        });
      };
      terminal.paste('5\r'.repeat(20000));
    });
    await screen.type('3');
    await screen.press('Enter');
    const rows = await screen.waitForText('ВЫПРЯМЛЕННОЕ НАПРЯЖЕНИЕ, V', 120000);
    const question = rows.findIndex((row) => row.includes('ВЫПРЯМЛЕННОЕ НАПРЯЖЕНИЕ, V'));
    assert.equal(rows[question - 1], '? 3');
    assert.equal(rows[question - 2], `${zone2}С УДВОЕНИЕМ        -'4'`);
    assert.equal(rows[question - 8], `${zone2}НЕЛЬЗЯ   !!!`);
    assert.ok(await screen.page.evaluate(() => window.unparsed.most) < 1024 * 1024);
    assert.deepEqual(screen.errors, []);
    await screen.page.close();
  });

  test('edits the reply with Home, Delete, End, Left, Backspace, Insert and Esc', async () => {
    const screen = await openPage(shared.browser, shared.server.url);
    const reply = (expected) => screen.waitFor((rows) => rows[8] === expected, `the reply "${expected}"`);
    // "1234", Home, Del -> "234"; End, Left, Backspace -> "24"
    await screen.type('1234');
    for (const key of ['Home', 'Delete', 'End', 'ArrowLeft', 'Backspace']) await screen.press(key);
    await reply('? 24');
    // Typing replaces the character at the cursor; after Insert it goes in before it.
    await screen.type('5');
    await reply('? 25');
    await screen.press('ArrowLeft');
    await screen.waitForCursorShape('underline');
    await screen.press('Insert');
    await screen.type('3');
    await reply('? 235');
    await screen.waitForCursorShape('block');
    await screen.press('Escape');
    await reply('?');
    await screen.type('3');
    await screen.press('Enter');
    await screen.waitForText('НАПРЯЖЕНИЕ, V');
    await screen.page.close();
  });

  test('loads nothing but its own files, from a server and from file://', async () => {
    const requested = [];
    const screen = await openPage(shared.browser, shared.server.url, (page) => page.on('request', (request) => requested.push(request.url())));
    const foreign = requested.filter((url) => !url.startsWith(shared.server.url) && !url.startsWith('data:'));
    assert.deepEqual(foreign, []);
    assert.ok(requested.length >= 6, requested.join('\n'));
    await screen.page.close();

    const local = await openPage(shared.browser, pathToFileURL(path.join(site, 'index.html')).href);
    assert.deepEqual(local.errors, []);
    await local.page.close();
  });
});
