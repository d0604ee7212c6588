// Drives the built page in headless Chromium: serves the site folder on the
// loopback address, opens the page, types keys into the terminal widget as a user
// does and reads its screen back from the widget's buffer.
import { chromium } from 'playwright-core';
import { after, before } from 'node:test';
import { once } from 'node:events';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

export const site = process.env.RECTIFIER_WEB_SITE ?? path.resolve('build/web');
export const sourceDir = process.env.RECTIFIER_SOURCE_DIR ?? path.resolve('.');

const contentTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.css': 'text/css',
};

// A static file server for `root` on 127.0.0.1, as `python3 -m http.server` serves it.
export async function serveFolder(root) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = path.join(root, name.endsWith('/') ? `${name}index.html` : name);
    if (!file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': contentTypes[path.extname(file)] ?? 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  server.listen(0, '127.0.0.1');
  await once(server, 'listening');
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() };
}

// The Chromium that RECTIFIER_CHROMIUM names, else the first on PATH.
function chromiumPath() {
  if (process.env.RECTIFIER_CHROMIUM) return process.env.RECTIFIER_CHROMIUM;
  for (const folder of (process.env.PATH ?? '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(folder, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error('no chromium on PATH; name one in RECTIFIER_CHROMIUM');
}

// Headless Chromium that makes no connection of its own (updates, sync, QUIC).
export function launchBrowser() {
  return chromium.launch({
    executablePath: chromiumPath(),
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
}

// The screen of the page's terminal widget and the keyboard that types into it.
export class PageScreen {
  constructor(page) {
    this.page = page;
  }

  // The 25 rows the widget shows, trailing blanks removed.
  rows() {
    return this.page.evaluate(() => {
      const buffer = window.rectifierTerminal.buffer.active;
      const rows = [];
      for (let y = 0; y < window.rectifierTerminal.rows; ++y) {
        rows.push(buffer.getLine(buffer.viewportY + y).translateToString(true).replace(/ +$/, ''));
      }
      return rows;
    });
  }

  async text() {
    return (await this.rows()).join('\n');
  }

  // Waits until `ready(rows)` holds; fails with the screen after the deadline.
  async waitFor(ready, what, timeout = 10000) {
    const deadline = Date.now() + timeout;
    for (;;) {
      const rows = await this.rows();
      if (ready(rows)) return rows;
      if (Date.now() > deadline) throw new Error(`${what} not shown; the screen:\n${rows.join('\n')}`);
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
  }

  waitForText(text, timeout) {
    return this.waitFor((rows) => rows.some((row) => row.includes(text)), `"${text}"`, timeout);
  }

  // Types `text` one key at a time, as a user at the keyboard does.
  async type(text) {
    for (const key of text) await this.page.keyboard.type(key);
  }

  press(key) {
    return this.page.keyboard.press(key);
  }

  // Waits for `prompt`, then types `reply` and Enter.
  async answer(prompt, reply) {
    await this.waitForText(prompt);
    await this.type(reply);
    await this.press('Enter');
  }

  // Waits until the widget draws its cursor in `shape`: "underline" or "block".
  async waitForCursorShape(shape) {
    await this.page.waitForSelector(`.xterm-rows .xterm-cursor-${shape}`, { timeout: 10000 });
  }

  // The cursor of the widget: 0-based row and column.
  cursor() {
    return this.page.evaluate(() => {
      const buffer = window.rectifierTerminal.buffer.active;
      return { row: buffer.cursorY, column: buffer.cursorX };
    });
  }
}

// Opens the dialogue view of `url` in a new page (`watch` sees the page first) and
// waits for the title screen's first question.
export async function openPage(browser, url, watch = () => {}, viewport = undefined) {
  const page = await browser.newPage(viewport ? { viewport } : {});
  watch(page);
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
  await page.goto(`${url}#dialogue`);
  const screen = new PageScreen(page);
  screen.errors = errors;
  await screen.waitForText("-'4'");
  return screen;
}

// The rows of a whole screen that app/tests/screens holds (the terminal test uses
// the same files).
export function expectedScreen(name) {
  const text = fs.readFileSync(path.join(sourceDir, 'app/tests/screens', name), 'utf8');
  return text.replace(/\n$/, '').split('\n');
}

// One headless Chromium and one server of the site for the tests of a file, started
// before them and closed after them: `browser` and `server` are there once they run.
export function sharedBrowser() {
  const shared = {};
  before(async () => {
    shared.browser = await launchBrowser();
    shared.server = await serveFolder(site);
  });
  after(async () => {
    await shared.browser?.close();
    shared.server?.close();
  });
  return shared;
}
