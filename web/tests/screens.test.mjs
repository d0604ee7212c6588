// Both views of the page on a desktop, a short and a phone-sized window: screenshots
// for a person to look at (RECTIFIER_SCREENSHOTS, CI keeps them; the design view's
// whole page, the dialogue's window), nothing wider than
// the window, the dialogue's cursor in view, and the keyboard given back on a click.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { before, describe, test } from 'node:test';

import { openPage, sharedBrowser } from './page_driver.mjs';

const screenshots = process.env.RECTIFIER_SCREENSHOTS ?? path.join(os.tmpdir(), 'rectifier-screenshots');
const sizes = [{ width: 1920, height: 1080 }, { width: 1280, height: 800 }, { width: 900, height: 320 },
               { width: 360, height: 740 }];

const shared = sharedBrowser();
before(() => fs.mkdirSync(screenshots, { recursive: true }));

const overflow = (page) => page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);

// Where the dialogue's cursor cell is in the window, in pixels.
function cursorCell(page) {
  return page.evaluate(() => {
    const terminal = window.rectifierTerminal;
    const area = terminal.element.querySelector('.xterm-screen').getBoundingClientRect();
    const height = area.height / terminal.rows;
    const width = area.width / terminal.cols;
    const { cursorX, cursorY } = terminal.buffer.active;
    return { top: area.top + cursorY * height, bottom: area.top + (cursorY + 1) * height,
             left: area.left + cursorX * width, right: area.left + (cursorX + 1) * width,
             windowHeight: innerHeight, windowWidth: innerWidth };
  });
}

function assertInView(cell) {
  assert.ok(cell.top >= 0 && cell.bottom <= cell.windowHeight, JSON.stringify(cell));
  assert.ok(cell.left >= 0 && cell.right <= cell.windowWidth, JSON.stringify(cell));
}

describe('on any screen', () => {
  for (const size of sizes) {
    const name = `${size.width}x${size.height}`;
    test(`${name}: both views fit the width; screenshots`, async () => {
      const page = await shared.browser.newPage({ viewport: size });
      await page.goto(shared.server.url);
      await page.waitForSelector('#design-results table');
      assert.equal(await overflow(page), 0);
      await page.screenshot({ path: path.join(screenshots, `design-${name}.png`), fullPage: true });
      await page.goto(`${shared.server.url}?circuit=half-wave,centre-tap,bridge,doubler&load=`);
      await page.waitForSelector('#design-results table.sweep');
      assert.equal(await overflow(page), 0);
      await page.screenshot({ path: path.join(screenshots, `design-sweep-${name}.png`), fullPage: true });
      // A check with its regulator, parts list and supply as built; a design with its corners.
      for (const [shot, query] of [['check-parts', 'command=check&regulator=7812&parts=true'],
                                   ['corners', 'regulator=LDO&regulator-output=9&capacitor-tolerance=-10/%2B50']]) {
        await page.goto(`${shared.server.url}?${query}`);
        await page.waitForSelector(shot === 'corners' ? '#design-results table.corners' : '#design-results table.parts');
        assert.equal(await overflow(page), 0, shot);
        await page.screenshot({ path: path.join(screenshots, `design-${shot}-${name}.png`), fullPage: true });
      }
      await page.fill('#field-ripple', '0.5');
      await page.waitForSelector('#design-results.stale');
      await page.screenshot({ path: path.join(screenshots, `design-refused-${name}.png`) });
      await page.close();

      const screen = await openPage(shared.browser, shared.server.url, undefined, size);
      assert.equal(await overflow(screen.page), 0);
      assertInView(await cursorCell(screen.page));
      await screen.page.screenshot({ path: path.join(screenshots, `dialogue-${name}.png`) });
      await screen.page.close();
    });
  }

  test('the dialogue scales its font to the window, not below a readable size', async () => {
    const fontSizes = [];
    for (const size of sizes) {
      const screen = await openPage(shared.browser, shared.server.url, undefined, size);
      fontSizes.push(await screen.page.evaluate(() => window.rectifierTerminal.options.fontSize));
      await screen.page.close();
    }
    assert.ok(fontSizes[1] >= 20, fontSizes.join());
    assert.ok(fontSizes.every((fontSize) => fontSize >= 10), fontSizes.join());
  });

  test('in a short window the cursor row stays in view while the answers are typed', async () => {
    const screen = await openPage(shared.browser, shared.server.url, undefined, { width: 900, height: 320 });
    for (const [prompt, reply] of [["-'4'", '3'], ['НАПРЯЖЕНИЕ, V', '12'], ['ТОК НАГРУЗКИ, A', '1'], ['ШЛ, ОЛ ИЛИ ПЛ', 'ШЛ'],
                                   ['ПУЛЬСАЦИЙ', '5'], ['НАПРЯЖЕНИЕ ,V :', '0.5']]) {
      await screen.waitForText(prompt);
      await screen.type(reply);
      await screen.waitFor((rows) => rows.some((row) => row.endsWith(`? ${reply}`)), `the reply ${reply}`);
      assertInView(await cursorCell(screen.page));
      await screen.press('Enter');
    }
    await screen.waitForText('13.66');
    assertInView(await cursorCell(screen.page));
    await screen.page.close();
  });

  test('a click anywhere on the dialogue view gives the keyboard back; a blurred screen says so', async () => {
    const screen = await openPage(shared.browser, shared.server.url, undefined, { width: 900, height: 320 });
    const { page } = screen;
    assert.ok(await page.isHidden('#keyboard-note'));
    await page.focus('#show-design');
    await page.waitForSelector('#keyboard-note', { state: 'visible' });
    const note = await page.$eval('#keyboard-note', (element) => element.getBoundingClientRect().bottom);
    assert.ok(note <= 320, `the note ends at ${note} px, below the window`);
    const view = await page.$('#dialogue-view');
    const box = await view.boundingBox();
    await page.mouse.click(box.x + 5, box.y + 50);  // beside the screen
    assert.ok(await page.evaluate(() => document.activeElement === window.rectifierTerminal.textarea));
    assert.ok(await page.isHidden('#keyboard-note'));
    await screen.type('3');
    await screen.waitFor((rows) => rows[8] === '? 3', 'the typed reply');
    await page.close();
  });

  test('Ctrl+] gives the keyboard to the page and back; the header stays; the rows reach assistive technology', async () => {
    const screen = await openPage(shared.browser, shared.server.url, undefined, { width: 1280, height: 800 });
    const { page } = screen;
    const focused = () => page.evaluate(() => (document.activeElement === window.rectifierTerminal.textarea
      ? 'screen' : document.activeElement.id || document.activeElement.tagName));
    assert.equal(await focused(), 'screen');
    await page.keyboard.press('Control+BracketRight');
    assert.equal(await focused(), 'back-to-screen');
    assert.ok(await page.isVisible('#keyboard-note'));
    await page.keyboard.press('Tab');  // moves on, out of the view: nothing after it takes the focus
    assert.notEqual(await focused(), 'screen');
    await page.keyboard.press('Control+BracketRight');
    assert.equal(await focused(), 'screen');
    assert.ok(await page.isHidden('#keyboard-note'));
    await page.focus('#show-design');
    await page.keyboard.press('Control+BracketRight');
    assert.equal(await focused(), 'screen');
    await page.keyboard.press('Control+BracketRight');
    await page.keyboard.press('Enter');  // on "Back to the screen"
    assert.equal(await focused(), 'screen');
    await screen.type('3');
    await screen.waitFor((rows) => rows[8] === '? 3', 'the reply, and no key of the switch in it');
    assert.equal(await page.evaluate(() => scrollY), 0);
    await page.waitForFunction(() => document.querySelector('#screen-text').textContent.includes('? 3'));
    const text = await page.$eval('#screen-text', (element) => element.textContent);
    assert.ok(text.includes('ПРОГРАММА РАСЧЕТА ВЫПРЯМИТЕЛЯ'), text);
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.querySelector('#screen-said').textContent.includes('НАПРЯЖЕНИЕ, V'));
    assert.ok(await page.$eval('#screen-said', (element) => element.closest('[aria-live]') !== null));
    await page.close();
  });
});
