// The page's start, measured in headless Chromium from a server on the loopback
// address: the bytes each view transfers and the time from the start of the
// navigation to the dialogue's first question and to the design view's first
// result, beside an empty page served the same way.
//   node web/start_benchmark.mjs [LOADS]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { launchBrowser, serveFolder, site } from './tests/page_driver.mjs';

const loads = Number(process.argv[2] ?? 7);

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// One load in a fresh context (nothing cached): bytes of every response and the
// milliseconds until `ready` holds in the page.
async function load(browser, url, ready) {
  const context = await browser.newContext();
  const page = await context.newPage();
  const bodies = [];
  page.on('response', (response) => bodies.push(response.body().then((b) => b.length, () => 0)));
  await page.goto(url);
  const handle = await page.waitForFunction(ready, null, { polling: 'raf', timeout: 30000 });
  const milliseconds = await handle.jsonValue();
  const bytes = (await Promise.all(bodies)).reduce((sum, size) => sum + size, 0);
  await context.close();
  return { bytes, milliseconds };
}

// The time of the first frame in which the title screen's question is on the widget.
function titleShown() {
  const buffer = window.rectifierTerminal?.buffer.active;
  return buffer?.getLine(7)?.translateToString(true).includes("-'4'") && performance.now();
}

function resultShown() {
  return document.querySelector('#design-results table') !== null && performance.now();
}

function pageShown() {
  return document.readyState === 'complete' && performance.now();
}

const empty = fs.mkdtempSync(path.join(os.tmpdir(), 'empty-page-'));
fs.writeFileSync(path.join(empty, 'index.html'), '<!DOCTYPE html><title>empty</title><p>empty</p>\n');

const browser = await launchBrowser();
const pageServer = await serveFolder(site);
const emptyServer = await serveFolder(empty);
const page = [];
const design = [];
const baseline = [];
for (let i = 0; i < loads; ++i) {
  page.push(await load(browser, `${pageServer.url}#dialogue`, titleShown));
  design.push(await load(browser, pageServer.url, resultShown));
  baseline.push(await load(browser, emptyServer.url, pageShown));
}
await browser.close();
pageServer.close();
emptyServer.close();
fs.rmSync(empty, { recursive: true });

const row = (figure, value, base, unit) =>
  console.log(`${figure.padEnd(34)} ${value.toFixed(3).padStart(10)} ${base.toFixed(3).padStart(10)} ` +
              `${(value / base).toFixed(2).padStart(8)}  ${unit}`);
const pageKilobytes = median(page.map((p) => p.bytes)) / 1000;
row('web page transfer', pageKilobytes, 1000, 'kB against the goal of 1 MB');
const title = median(page.map((p) => p.milliseconds));
row('web page time to title', title, median(baseline.map((p) => p.milliseconds)),
    `ms, median of ${loads}, against an empty page (goal: 1000 ms)`);
row('design view transfer', median(design.map((p) => p.bytes)) / 1000, 1200, 'kB against the goal of 1.2 MB');
row('design view time to first result', median(design.map((p) => p.milliseconds)),
    median(baseline.map((p) => p.milliseconds)), `ms, median of ${loads}, against an empty page`);
