// The page's design view in a real browser against the native program: the form's
// figures, its files and its refusals are what `rectifier design ...` gives for the
// same options. The native program is the debug build of the source tree, which the
// suite's own workflow (`cmake --workflow --preset test`, CI's step before the web
// one) has built; RECTIFIER_NATIVE names another.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { describe, test } from 'node:test';

import { sharedBrowser, site, sourceDir } from './page_driver.mjs';

const native = process.env.RECTIFIER_NATIVE ?? `${sourceDir}/build/debug/rectifier`;
if (!fs.existsSync(native)) {
  throw new Error(`no native program at ${native}: build it with 'cmake --workflow --preset test' first`);
}

// The native program's run of the fields' command with each field as --name=value, as
// the page passes them.
function runNative({ command = 'design', ...fields }, ...more) {
  const args = [command, ...Object.entries(fields).filter(([, v]) => v !== '').map(([n, v]) => `--${n}=${v}`), ...more];
  const run = spawnSync(native, args, { env: { ...process.env, LC_ALL: 'C.UTF-8' }, encoding: 'buffer' });
  return { status: run.status, output: run.stdout, errors: run.stderr.toString('utf8') };
}

const bridge = { circuit: 'bridge', voltage: '12', current: '1', core: 'SHL', ripple: '5', load: '0,0.5:1.5:0.5' };
const otherCircuits = [
  { circuit: 'half-wave', voltage: '9', current: '0.5', core: 'PL', ripple: '2', load: '0.05,0.5' },
  { circuit: 'centre-tap', voltage: '24', current: '2', core: 'ОЛ', ripple: '10', load: '', 'mains-tolerance': '15', digits: '6' },
  { circuit: 'doubler', voltage: '300', current: '0.1', core: 'shl', ripple: '3', load: '0:0.1:0.05', frequency: '60' },
  { command: 'check', circuit: 'centre-tap', 'winding-voltage': '15', capacitance: '2200', current: '0.5', core: 'PL',
    load: '0,0.5' },
];

const shared = sharedBrowser();

// The design view at `size`, once its first results are shown.
async function openDesign(size = { width: 1280, height: 800 }) {
  const context = await shared.browser.newContext({ viewport: size, acceptDownloads: true });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
  await page.goto(shared.server.url);
  await page.waitForSelector('#design-results table');
  return { page, errors, close: () => context.close() };
}

// The choices' boxes by what the command line also takes for them.
const choiceValues = { shl: 'SHL', ol: 'OL', pl: 'PL', шл: 'SHL', ол: 'OL', пл: 'PL' };
const choiceOf = (value) => choiceValues[value.toLowerCase()] ?? value;

// The names of the form's fields, in their order: those shown, or `all`.
const fieldNames = (page, all = false) => page.$$eval('#design-fields .field', (rows, every) =>
  rows.filter((row) => every || !row.hidden).map((row) => row.querySelector('input').name), all);

// Sets a field: types its text, ticks its choices' boxes as listed, or chooses a file
// of that text.
async function setField(page, name, value) {
  const boxes = await page.$$(`#field-${name} input[type="checkbox"], #field-${name} input[type="radio"]`);
  if (await page.getAttribute(`#field-${name}`, 'type') === 'file') {
    await page.setInputFiles(`#field-${name}`, value ? { name: 'stock.csv', mimeType: 'text/csv', buffer: Buffer.from(value) } : []);
    return;
  }
  if (boxes.length === 0) {
    await page.fill(`#field-${name}`, value);
    return;
  }
  const chosen = value.split(',').map(choiceOf);
  for (const box of boxes) {
    const checked = chosen.includes(await box.getAttribute('value'));
    if (checked || (await box.getAttribute('type')) === 'checkbox') await box.setChecked(checked);
  }
}

// Types `fields` into the form (every field shown: the others emptied, the choices'
// boxes ticked as listed; the command and the parts list's flag first, as they show
// the fields that depend on them) and presses Enter.
async function enter(page, fields) {
  const first = { command: 'design', parts: '' };
  for (const [name, value] of Object.entries(first)) await setField(page, name, fields[name] ?? value);
  for (const name of await fieldNames(page)) if (!(name in first)) await setField(page, name, fields[name] ?? '');
  await page.focus('#field-current');
  await page.keyboard.press('Enter');
  await settled(page);
}

// Waits until the results, or the refusal, are those of the last computation asked for.
const settled = (page) => page.waitForFunction(() =>
  document.getElementById('design-results').dataset.shown === document.getElementById('design-form').dataset.asked);

// The rows of the results' tables, each row's cells joined by one blank (a number and
// its unit, kept on one line, read as two words).
function shownRows(page, selector) {
  return page.$$eval(`${selector} tr`, (rows) => rows.map((row) => [...row.cells].map((cell) => cell.textContent).join(' ')
    .replace(/\u00a0/g, ' ')));
}

// The labels of the figures under each heading, with what a circuit or the mains
// tolerance adds to a label taken off: " (each half)", ", +15 % mains".
const figureHeadings = {
  Design: ['winding voltage (open circuit)', 'winding voltage at rated load', 'regulation', 'winding current',
           'filter capacitance', 'permitted ripple', 'no-load voltage', 'no-load voltage, mains', 'voltage at I0, mains',
           'secondary power', 'assumptions'],
  'Trough and regulator': ['ripple\'s trough at I0', 'low-line trough, mains, C'],
  Ratings: ['diode peak current', 'diode RMS current', 'diode average current', 'diode reverse voltage',
            'diode reverse voltage, mains', 'switch-on surge, mains', 'capacitor voltage', 'capacitor ripple current'],
  Working: ['winding resistance', 'diode resistance', 'total resistance', 'parameter A', 'cut-off angle'],
};

// The columns of a sweep of these circuits, their units in the headings.
const sweepColumns = {
  Design: ['winding voltage (open circuit), V', 'winding voltage at rated load, V', 'regulation, % of the rated-load voltage',
           'winding current, A', 'filter capacitance, µF', 'permitted ripple, V peak to peak (5 %)', 'no-load voltage, V',
           'no-load voltage, +10 % mains, V', 'voltage at 1 A, -10 % mains, V', 'secondary power, VA'],
  'Trough and regulator': ["ripple's trough at 1 A, V", 'low-line trough, -10 % mains, C -20 %, V'],
  Ratings: ['diode peak current, A', 'diode RMS current, A', 'diode average current, A', 'diode reverse voltage, V',
            'diode reverse voltage, +10 % mains, V', 'switch-on surge, +10 % mains, A', 'capacitor voltage, V',
            'capacitor ripple current, A RMS'],
  Working: ['winding resistance, Ω', 'diode resistance, Ω', 'total resistance, Ω', 'parameter A', 'cut-off angle, degrees'],
};

function baseLabel(label) {
  return label.replace(/ \((each half|each of 2)\)$/, '').replace(/, (each half|each of 2)\)$/, ')')
    .replace(/, [+-][0-9.]+ % mains, C -[0-9.]+ %$/, ', mains, C').replace(/, [+-][0-9.]+ % mains$/, ', mains')
    .replace(/^voltage at [0-9.]+ A,/, 'voltage at I0,').replace(/^ripple's trough at [0-9.]+ A$/, 'ripple\'s trough at I0');
}

// The figures shown for one design: the cells of each table's rows under its heading.
function shownFigures(page) {
  return page.$$eval('#design-results table.figures', (tables) => Object.fromEntries(tables.map((table) => [
    document.getElementById(table.getAttribute('aria-labelledby')).textContent,
    [...table.tBodies[0].rows].map((row) => [...row.cells].map((cell) => cell.textContent.replace(/\u00a0/g, ' '))),
  ])));
}

// The lines of the native text format, blanks between columns made one.
function textLines(buffer) {
  return buffer.toString('utf8').split('\n').filter((line) => line !== '').map((line) => line.trim().replace(/ {2,}/g, ' '));
}

async function downloaded(page, button) {
  const [file] = await Promise.all([page.waitForEvent('download'), page.click(`#design-files button[data-file="${button}"]`)]);
  return { name: file.suggestedFilename(), bytes: fs.readFileSync(await file.path()) };
}

// The native program's picture and netlists for `fields`, by the names it writes.
function nativeFiles(fields, option, name) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'rectifier-page-'));
  runNative(fields, `${option}=${path.join(folder, name)}`);
  const files = Object.fromEntries(fs.readdirSync(folder).sort().map((file) => [file, fs.readFileSync(path.join(folder, file))]));
  fs.rmSync(folder, { recursive: true });
  return files;
}

const shownSvg = async (page) => {
  const source = await page.getAttribute('.plot img', 'src');
  return decodeURIComponent(source.slice(source.indexOf(',') + 1));
};

describe('the design view', () => {
  test('shows the native figures and load rows for the bridge and each other circuit', async () => {
    const { page, errors, close } = await openDesign();
    for (const fields of [bridge, ...otherCircuits]) {
      await enter(page, fields);
      const text = runNative(fields);
      assert.equal(text.status, 0, text.errors);
      const expected = textLines(text.output);
      await page.waitForFunction((heading) => document.querySelector('#design-results h2')?.textContent === heading, expected[0]);
      const groups = await shownFigures(page);
      assert.deepEqual(Object.keys(groups), Object.keys(figureHeadings), fields.circuit);
      const loadStart = expected.findIndex((line) => line.startsWith('load current, A '));
      const figureLines = expected.slice(1, loadStart < 0 ? undefined : loadStart);
      for (const [heading, rows] of Object.entries(groups)) {
        // Each figure under its heading, as the text words and rounds it and in its order.
        assert.deepEqual(rows.map(([label]) => baseLabel(label)), figureHeadings[heading], `${fields.circuit}: ${heading}`);
        const lines = rows.map((cells) => cells.join(' '));
        assert.deepEqual(lines, figureLines.filter((line) => lines.includes(line)), `${fields.circuit}: ${heading}`);
      }
      assert.equal(Object.values(groups).flat().length, figureLines.length, fields.circuit);
      // The load table with its column heading, as the text has it.
      const load = loadStart < 0 ? [] : await shownRows(page, '#design-results table[aria-labelledby="load"]');
      assert.deepEqual(load, expected.slice(1 + figureLines.length), fields.circuit);
      // The numbers behind them: the form's JSON is the native program's.
      const json = await downloaded(page, 'json');
      assert.deepEqual(JSON.parse(json.bytes), JSON.parse(runNative(fields, '-o', 'json').output), fields.circuit);
      assert.equal(await shownSvg(page), nativeFiles(fields, '--plot', 'plot.svg')['plot.svg'].toString('utf8'));
    }
    assert.deepEqual(errors, []);
    await close();
  });

  test('downloads the bytes of -o json, -o csv --csv-units, --plot and --spice, named after the design', async () => {
    const { page, close } = await openDesign();
    await enter(page, bridge);
    await page.waitForFunction(() => document.querySelector('#design-results h2'));
    const files = {
      json: runNative(bridge, '-o', 'json').output,
      csv: runNative(bridge, '-o', 'csv', '--csv-units').output,  // its headings with their units
      svg: nativeFiles(bridge, '--plot', 'rectifier.svg')['rectifier.svg'],
      spice: nativeFiles(bridge, '--spice', 'rectifier.cir')['rectifier.cir'],
    };
    for (const [button, bytes] of Object.entries(files)) {
      const file = await downloaded(page, button);
      assert.ok(bytes.length > 100, button);
      assert.equal(file.bytes.toString('latin1'), bytes.toString('latin1'), button);
      assert.equal(file.name, `rectifier-bridge-SHL-12V-1A-5pct.${button === 'spice' ? 'cir' : button}`);
    }
    await close();
  });

  test('the trough, the regulator, the parts list and the supply as built are the native text\'s, with their warnings', async () => {
    const { page, errors, close } = await openDesign();
    const cases = [
      { ...bridge, load: '', regulator: '7812', parts: 'true', ambient: '55', 'capacitor-series': 'E12' },
      { command: 'check', circuit: 'doubler', 'winding-voltage': '120', capacitance: '220', current: '0.2', core: 'SHL',
        regulator: 'LM317', 'regulator-output': '300', parts: 'true', 'secondary-fuse': 'true', load: '' },
    ];
    for (const fields of cases) {
      await enter(page, fields);
      const lines = textLines(runNative(fields).output);
      await page.waitForFunction((heading) => document.querySelector('#design-results h2')?.textContent === heading, lines[0]);
      const groups = await shownFigures(page);
      const said = (label) => lines.filter((line) => line.startsWith(`${label} `)).map((line) => line.slice(label.length + 1));
      // The trough and what the regulator is left with, under their own heading.
      assert.deepEqual(groups['Trough and regulator'].map((cells) => cells.join(' ')),
                       lines.filter((line) => /^(ripple's trough|low-line trough|regulator headroom|regulator dissipation)/.test(line)));
      // The warnings above the figures, each the text's; the parts' too.
      const warnings = await page.$$eval('#design-results ul.warnings:is([aria-labelledby="warnings"], [aria-labelledby="parts-warnings"]) li',
                                         (items) => items.map((item) => item.textContent));
      assert.deepEqual(warnings, [...said('warning'), ...said('warning:')]);
      assert.ok(warnings.length > 0, fields.circuit);
      // Each rating: the part's, chosen from its figure, and the margin, as the text says them.
      const ratings = await page.$$eval('#design-results table.parts tbody tr', (rows) => rows.map((row) =>
        [...row.cells].slice(1).map((cell) => cell.textContent.replace(/\u00a0/g, ' ')).join(' ')));
      const partLines = lines.slice(lines.findIndex((line) => line.startsWith('parts rating')) + 1);
      const ratingLines = partLines.filter((line) => / [0-9.]+ %$/.test(line) && !line.startsWith('as built'));
      assert.deepEqual(ratings.filter((row) => row.trim() !== ''), ratingLines.slice(0, ratings.filter((row) => row.trim() !== '').length)
        .map((line) => line.replace(/ %$/, '')));
      assert.ok(ratings.length >= 10, ratings.join(' | '));
      // The design beside the supply as built, for every figure the text compares.
      const asBuilt = await page.$$eval('#design-results table.compared tbody tr', (rows) => rows.map((row) =>
        [...row.cells].map((cell) => cell.textContent).join(' ')));
      const compared = lines.slice(lines.findIndex((line) => line.startsWith('as built: the parts checked')) + 1)
        .filter((line) => / [+-][0-9.]+ %$/.test(line)).map((line) => line.replace(/ [+-][0-9.]+ %$/, ''));
      assert.ok(compared.length >= 12, compared.join(' | '));
      // (The text runs a long label into its number: the blanks are left out of both.)
      const bare = (line) => line.replace(/\s/g, '');
      for (const line of compared) assert.ok(asBuilt.map(bare).includes(bare(line)), `${line} in ${asBuilt.join(' | ')}`);
      // The copy: bare numbers, the units in their own column.
      const copy = await page.evaluate(async () => {
        let copied = '';
        navigator.clipboard.writeText = async (text) => { copied = text; };
        document.querySelector('#design-results table.parts').closest('.table-frame').nextElementSibling.nextElementSibling.click();
        await new Promise((done) => setTimeout(done, 50));
        return copied;
      });
      const [head, ...rows] = copy.trimEnd().split('\n').map((line) => line.split('\t'));
      assert.deepEqual(head, ['part', 'rating', 'chosen', 'from the figure', 'unit', 'margin, %']);
      assert.ok(rows.every((cells) => [2, 3, 5].every((k) => /^[0-9.e+-]+$/.test(cells[k]))), copy);
    }
    assert.deepEqual(errors, []);
    await close();
  });

  test('a catalogue chosen in the page gives the native parts list; a malformed row is said at the field', async () => {
    const { page, close } = await openDesign();
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'rectifier-stock-'));
    const file = path.join(folder, 'stock.csv');
    const cases = [
      'part,name,capacitance,voltage,current,regulation,ripple_current,life\n' +
        'capacitor,Radial 10000,10000e-6,35,,,3,5000\ntransformer,T1,,13,2,10,,\n',
      'part,voltage,current\ntransformer,12,1,5\n',
    ];
    for (const stock of cases) {
      fs.writeFileSync(file, stock);
      const fields = { ...bridge, load: '', parts: 'true' };
      await enter(page, { ...fields, catalogue: stock });
      const run = runNative({ ...fields, catalogue: file });
      if (run.status !== 0) {
        // The native refusal's line and column, and its words, at the field.
        const rule = run.errors.trim().replace(/^rectifier: --catalogue [^:]*: /, '');
        assert.equal(await page.textContent('#field-catalogue-message'), rule.charAt(0).toUpperCase() + rule.slice(1));
        assert.match(rule, /^line 2, column 4: /);
        continue;
      }
      await page.waitForSelector('#design-results table.parts');
      const headings = await page.$$eval('#design-results table.parts tbody th', (cells) => cells.map((c) => c.textContent).filter(Boolean));
      const lines = textLines(run.output);
      const list = lines.slice(lines.findIndex((line) => line.startsWith('parts rating')), lines.findIndex((line) => line.startsWith('as built')));
      assert.deepEqual(headings, list.filter((line) => /^(capacitor|rectifier|transformer|primary fuse|inrush)/.test(line)));
      assert.ok(headings.some((heading) => heading === 'transformer: T1 (catalogue line 3)'), headings.join(' | '));
    }
    // The catalogue's text stays out of the address.
    assert.ok(!page.url().includes('catalogue'), page.url());
    fs.rmSync(folder, { recursive: true });
    await close();
  });

  test('the worst corners of one design are the native study\'s; a refused tolerance is said at its field', async () => {
    const { page, close } = await openDesign();
    const tolerances = { 'capacitor-tolerance': '-10/+50', 'diode-drop-range': '0.6:1.1', 'resistance-tolerance': '15' };
    const fields = { ...bridge, load: '', ...tolerances };
    const check = { command: 'check', circuit: 'centre-tap', 'winding-voltage': '15', capacitance: '2200', current: '0.5',
                    core: 'PL', regulator: '7812', load: '', 'frequency-tolerance': '2' };
    let shown;
    for (const given of [check, fields]) {
      await enter(page, given);
      await page.waitForSelector('#design-results table.corners');
      shown = await shownRows(page, '#design-results table.corners tbody');
      const { command, load, ...options } = given;
      const study = spawnSync(native, ['tolerance', ...Object.entries(options).map(([n, v]) => `--${n}=${v}`)], { encoding: 'utf8' });
      assert.equal(study.status, 0, study.stderr);
      const lines = study.stdout.split('\n');
      const expected = lines.slice(lines.indexOf('Worst corners') + 2).filter((line) => line !== '')
        .map((line) => line.trim().replace(/ {2,}/g, ' '));
      assert.deepEqual(shown, expected, command);
    }
    // The trough is lowest at low mains, low C, high resistance and high drop.
    assert.match(shown.find((row) => row.startsWith('trough voltage')),
                 /mains -10 %, capacitance -10 %, winding resistance \+15 %, diode drop 1\.1 V$/);
    // A refused tolerance: at its field, the design's results still shown and current.
    await enter(page, { ...fields, 'resistance-tolerance': '120' });
    await page.waitForSelector('#design-results .refused');
    assert.equal(await page.getAttribute('#field-resistance-tolerance', 'aria-invalid'), 'true');
    assert.equal(await page.textContent('#field-resistance-tolerance-message'),
                 'P (0 to 90 %, either side) or -L/+H (L 0 to 90 %, H 0 to 1000 %)');
    assert.ok(!(await page.$eval('#design-results', (results) => results.classList.contains('stale'))));
    // A sweep has no corners: they are for one design.
    await enter(page, { ...fields, voltage: '12,15' });
    assert.equal(await page.$('#design-results table.corners'), null);
    await close();
  });

  test('a list sweep gives a row and a curve a design, and a netlist each', async () => {
    const { page, close } = await openDesign();
    const sweep = { circuit: 'half-wave,bridge', voltage: '12,24', current: '1', core: 'SHL', ripple: '5', load: '' };
    await enter(page, sweep);
    await page.waitForFunction(() => document.querySelector('#design-results h2')?.textContent === '4 designs');
    // A column for each input that varies, what they share said once above the table.
    const rows = await page.$$eval('#design-results table.sweep tbody tr', (trs) => trs.map((tr) => [...tr.cells].slice(0, 2).map((c) => c.textContent)));
    assert.deepEqual(rows, [['half-wave', '12'], ['half-wave', '24'], ['bridge', '12'], ['bridge', '24']]);
    assert.equal(await page.textContent('#design-results .shared'),
                 'All designs: ШЛ, I0 = 1\u00a0A, ripple 5\u00a0%, 50\u00a0Hz, diode drop 0.7\u00a0V, 1.4\u00a0T, mains ±10\u00a0%.');
    // Each column's label and unit under its figures' heading, the ratings before the working.
    const columns = await page.$$eval('#design-results thead', ([head]) => {
      const [groups, labels] = head.rows;
      const under = [...groups.cells].flatMap((cell) => Array(cell.colSpan).fill(cell.textContent));
      return [...labels.cells].map((cell, i) => [under[i], cell.textContent]).slice(2);
    });
    const grouped = {};
    for (const [heading, label] of columns) (grouped[heading] ??= []).push(label);
    assert.deepEqual(grouped, sweepColumns);
    // The cells are bare numbers.
    const cells = await page.$$eval('#design-results table.sweep tbody td', (tds) => tds.map((td) => td.textContent));
    assert.ok(cells.every((cell) => /^-?[0-9.]+(e[+-]?[0-9]+)?$/.test(cell)), cells.join(' '));
    const svg = await shownSvg(page);
    assert.equal(svg, nativeFiles(sweep, '--plot', 'p.svg')['p.svg'].toString('utf8'));
    assert.equal(svg.match(/<path /g).length, 4);

    await page.click('#design-files button[data-file="spice"]');
    await page.waitForSelector('#netlist-files:not([hidden]) a');
    const links = await page.$$eval('#netlist-files a', (as) => as.map((a) => a.textContent));
    const expected = nativeFiles(sweep, '--spice', 'rectifier.cir');
    assert.deepEqual(links, Object.keys(expected).map((name) => name.replace('rectifier', 'rectifier-half-wave-bridge-SHL-12-24V-1A-5pct')));
    const [file] = await Promise.all([page.waitForEvent('download'), page.click('#netlist-files a >> nth=2')]);
    assert.equal(fs.readFileSync(await file.path(), 'latin1'), expected['rectifier-3.cir'].toString('latin1'));
    await close();
  });

  test('a sweep of the four circuits fills every column; a sweep of 20 voltages has one varying column and a fixed first', async () => {
    const { page, close } = await openDesign();
    await enter(page, { ...bridge, circuit: 'half-wave,centre-tap,bridge,doubler', load: '' });
    await page.waitForFunction(() => document.querySelector('#design-results h2')?.textContent === '4 designs');
    const cells = await page.$$eval('#design-results table.sweep tbody tr', (trs) => trs.map((tr) => [...tr.cells].map((c) => c.textContent)));
    assert.equal(cells.length, 4);
    for (const row of cells) assert.ok(row.slice(1).every((cell) => /^[0-9.]+$/.test(cell)), row.join(' | '));
    assert.match(await page.textContent('#design-results .table-frame + p.hint'), /each half of its winding.*each of its 2 capacitors/);

    await enter(page, { ...bridge, voltage: '5:100:5', load: '' });
    await page.waitForFunction(() => document.querySelector('#design-results h2')?.textContent === '20 designs');
    const head = await page.$$eval('#design-results table.sweep thead tr:last-child th', (ths) => ths.map((th) => th.textContent));
    assert.equal(head[0], 'rectified voltage U0, V');
    assert.ok(!head.includes('circuit') && !head.some((cell) => cell.startsWith('core')), head.join(' | '));
    // The frame scrolls sideways, the voltages staying in view.
    const placed = await page.$eval('#design-results .table-frame', (frame) => {
      const first = () => frame.querySelector('tbody th').getBoundingClientRect().left;
      const before = first();
      frame.scrollLeft = frame.scrollWidth;
      return { before, after: first(), fits: frame.scrollWidth <= frame.clientWidth };
    });
    assert.ok(placed.fits || Math.abs(placed.after - placed.before) < 1, JSON.stringify(placed));
    await close();
  });

  test('the address holds the inputs: a reload or a shared link restores every field', async () => {
    const { page, close } = await openDesign();
    const fields = { circuit: 'half-wave,doubler', voltage: '9,15', current: '0.5', core: 'PL', ripple: '2', load: '0,0.1',
                     frequency: '60', 'diode-drop': '1', 'flux-density': '1.2', 'mains-tolerance': '15', digits: '6',
                     command: 'design', parts: 'true', ambient: '50', 'resistance-tolerance': '5' };
    await enter(page, fields);
    await page.waitForFunction(() => document.querySelector('#design-results h2')?.textContent === '4 designs');
    const link = page.url();
    const other = await page.context().newPage();
    await other.goto(link);
    await other.waitForSelector('#design-results table.sweep');
    const restored = await other.evaluate(() => Object.fromEntries([...document.querySelectorAll('#design-fields .field:not([hidden])')].map((row) => {
      const boxes = [...row.querySelectorAll('input[type="checkbox"], input[type="radio"]')];
      const input = row.querySelector('input');
      return [input.name, boxes.length > 0 ? boxes.filter((b) => b.checked).map((b) => b.value).join(',') : input.value];
    })));
    const names = await fieldNames(other);
    assert.deepEqual(restored, Object.fromEntries(names.map((name) => [name, fields[name] ?? ''])));
    await other.goto(`${link.replace(/#.*$/, '')}#dialogue`);
    assert.ok(await other.isVisible('#dialogue-view'));
    await close();
  });

  test('on a phone: a jump to the results, and a plot at full width whose text is at least 9 px', async () => {
    const { page, close } = await openDesign({ width: 360, height: 740 });
    assert.ok(await page.isVisible('a.jump'));
    const sizes = await page.$eval('.plot img', async (image) => {
      await image.decode();
      const svg = decodeURIComponent(image.src.slice(image.src.indexOf(',') + 1));
      const fonts = [...svg.matchAll(/font-size="([0-9.]+)"/g)].map(([, size]) => Number(size));
      const frame = image.closest('#design-results').getBoundingClientRect().width;
      return { smallest: Math.min(...fonts) * image.getBoundingClientRect().width / image.naturalWidth,
               width: image.getBoundingClientRect().width, frame };
    });
    assert.ok(sizes.smallest >= 9, JSON.stringify(sizes));
    assert.ok(sizes.width >= sizes.frame - 2, JSON.stringify(sizes));
    await close();
  });

  test('a sweep gives each design\'s load table under its heading, closed when they are long', async () => {
    const { page, close } = await openDesign();
    const cases = [
      { load: '0,0.5:1.5:0.5', open: true },
      { load: '0.1:1.5:0.05', open: false },
    ];
    for (const { load, open } of cases) {
      const sweep = { ...bridge, voltage: '12,24', load };
      // The native text's designs, each a heading line and its load table's lines.
      const designs = runNative(sweep).output.toString('utf8').split('\n\n').map((block) => textLines(Buffer.from(block)));
      const rows = designs[0].length - designs[0].findIndex((line) => line.startsWith('load current, A '));
      await enter(page, sweep);
      await page.waitForFunction((o) => {
        const all = [...document.querySelectorAll('#design-results details')];
        return all.length === 2 && all.every((details) => details.open === o);
      }, open);
      const shown = await page.$$eval('#design-results details', (all) => all.map((details) => ({
        heading: details.querySelector('summary').textContent,
        open: details.open,
      })));
      // Each opened, its table made then.
      await page.$$eval('#design-results details', (all) => all.forEach((details) => { details.open = true; }));
      await page.waitForFunction((n) => document.querySelectorAll('#design-results details tr').length === n, 2 * rows);
      const tables = await page.$$eval('#design-results details', (all) => all.map((details) =>
        [...details.querySelectorAll('tr')].map((row) => [...row.cells].map((cell) => cell.textContent).join(' '))));
      shown.forEach((design, k) => { design.rows = tables[k]; });
      assert.deepEqual(shown, designs.map((lines) => ({
        heading: lines[0],
        open,
        rows: lines.slice(-rows),
      })), load);
    }
    await close();
  });

  test('says each refused value at its field in plain words; the last results stay, marked out of date', async () => {
    const { page, errors, close } = await openDesign();
    await enter(page, bridge);
    await page.waitForSelector('#design-results h2');
    const cases = [
      [{ ripple: '0.5' }, { ripple: 'At least 1 %' }],
      [{ current: '1.5%' }, { current: 'Enter a number, for example 1' }],
      [{ load: '0.05' }, { load: '0 or from 0.1 to 1.5 A (0.1 to 1.5 times I0 = 1)' }],
      [{ frequency: '-50' }, { frequency: 'From 1 to 1000000 Hz' }],
      [{ voltage: '0', ripple: '' }, { voltage: 'Greater than 0 V', ripple: 'Enter a value, for example 5' }],
      [{ voltage: '1:2' }, { voltage: 'A range is from:to:step, for example 5:30:5' }],
      [{ circuit: '' }, { circuit: 'Choose at least one' }],
    ];
    for (const [change, said] of cases) {
      const fields = { ...bridge, ...change };
      await enter(page, fields);
      await page.waitForSelector('#design-note:not([hidden])');
      for (const [name, words] of Object.entries(said)) {
        assert.equal(await page.textContent(`#field-${name}-message`), words, name);
        assert.equal(await page.getAttribute(`#field-${name}`, 'aria-invalid'), 'true', name);
      }
      assert.match(await page.textContent('#design-note'), /^Out of date\. The results are for the last accepted inputs\. Refused: /);
      assert.ok(await page.$eval('#design-results', (results) => results.classList.contains('stale') && results.querySelector('h2') !== null));
      // The note stands above the results, in the window.
      const note = await page.$eval('#design-note', (n) => n.getBoundingClientRect().bottom);
      assert.ok(note < 800, `the note ends at ${note} px`);
      const thrown = await page.evaluate(async (f) => { try { await window.rectifierDesign(f); return null; } catch (e) { return e.message; } }, fields);
      assert.equal(`${thrown}\n`, runNative(fields).errors);
    }
    await enter(page, bridge);
    await page.waitForFunction(() => !document.querySelector('#design-results').classList.contains('stale'));
    assert.equal(await page.getAttribute('#field-ripple', 'aria-invalid'), 'false');
    assert.ok(await page.isHidden('#design-note'));
    assert.deepEqual(errors, []);
    await close();
  });

  test('window.rectifierDesign takes the form\'s own fields alone, and no NUL or lone surrogate', async () => {
    const { page, close } = await openDesign();
    const thrown = (fields) => page.evaluate(async (f) => {
      try { await window.rectifierDesign(f); return null; } catch (e) { return e.message; }
    }, fields);
    for (const name of ['plot', 'spice', 'jobs', 'help', 'format', 'simulate', 'Voltage']) {
      assert.equal(await thrown({ ...bridge, [name]: 'x.svg' }), `rectifier: the form has no field '${name}'`, name);
    }
    assert.equal(await thrown({ ...bridge, voltage: '12\u0000--plot=x.svg' }),
                 'rectifier: --voltage 12\\x00--plot=x.svg: holds a NUL character');
    assert.equal(await thrown({ ...bridge, core: 'S\uD800HL' }),
                 'rectifier: --core S\\uD800HL: holds a lone surrogate, which is no character');
    assert.equal(await thrown({ ...bridge, voltage: '\uDC0012' }),
                 'rectifier: --voltage \\uDC0012: holds a lone surrogate, which is no character');
    // A pair is one character, which the rules then read as they read any other.
    assert.match(await thrown({ ...bridge, core: '\uD83D\uDE00' }), /^rectifier: --core 😀: must be/);
    await close();
  });

  test('declines a sweep too large for the page with a note, and stays responsive', async () => {
    const { page, close } = await openDesign();
    await enter(page, { ...bridge, voltage: '1:1000:1', load: '' });
    const note = await page.waitForSelector('#design-note:not([hidden])');
    assert.match(await note.textContent(), /ask for 1000 designs .* up to 200 designs/);
    await enter(page, { ...bridge, voltage: '1:200:1', load: '' });
    await page.waitForFunction(() => document.querySelector('#design-results h2')?.textContent === '200 designs');
    // Pasted ranges of a million values: counted from their text, declined at once.
    for (const huge of [{ voltage: '1:1000000:1' }, { voltage: '1:999999:1,x' }, { load: '0.1:1.5:0.000001' },
                        { ripple: '1:100000000000000000:1', frequency: '1:1000000:1' }]) {
      const declined = await page.evaluate(async (f) => {
        const start = performance.now();
        try { await window.rectifierDesign(f); } catch (e) { return { ms: performance.now() - start, message: e.message }; }
        return null;
      }, { ...bridge, ...huge });
      assert.ok(declined && /the page computes up to 200 designs/.test(declined.message), JSON.stringify(declined));
      assert.ok(declined.ms < 100, `${JSON.stringify(huge)}: ${declined.ms} ms`);
    }
    await close();
  });

  test('computes in a thread of its own: a sweep of 200 designs holds the page for no task of 100 ms', async () => {
    const { page, close } = await openDesign();
    const computed = await page.evaluate(async () => {
      const tasks = [];
      const observer = new PerformanceObserver((list) => tasks.push(...list.getEntries().map((entry) => entry.duration)));
      observer.observe({ type: 'longtask' });
      const start = performance.now();
      const json = await window.rectifierDesign({ circuit: 'bridge', voltage: '1:200:1', current: '1', core: 'SHL',
                                                  ripple: '5', load: '0.1:1.5:0.0142' });  // 19,800 load points
      const ms = performance.now() - start;
      await new Promise((resolve) => setTimeout(resolve, 100));
      observer.disconnect();
      return { tasks, ms, designs: JSON.parse(json).length };
    });
    assert.equal(computed.designs, 200);
    assert.ok(computed.tasks.every((ms) => ms < 100), `the page's long tasks: ${computed.tasks.join(', ')} ms ` +
              `in a computation of ${computed.ms} ms`);
    await close();
  });

  test('has a field for every option of the command line but those of its files and simulation', async () => {
    const { page, close } = await openDesign();
    // The options of the commands the page runs: design, check and the corners of tolerance.
    const help = ['design', 'check', 'tolerance'].map((command) => spawnSync(native, [command, '--help'], { encoding: 'utf8' }).stdout).join('');
    const pageOwn = ['help', 'version', 'format', 'csv-units', 'plot', 'plot-axis', 'spice', 'simulate', 'refine', 'jobs'];
    // Nor the Monte Carlo study's, with the ratings its yields are against.
    pageOwn.push('distribution', 'limit', 'samples', 'seed', 'capacitor-rated-voltage', 'capacitor-rated-ripple');
    const options = [...new Set([...help.matchAll(/--([a-z][a-z-]*)/g)].map(([, name]) => name))];
    const fields = await fieldNames(page, true);
    assert.deepEqual(fields.sort(), [...options.filter((name) => !pageOwn.includes(name)), 'command'].sort());
    await close();
  });

  test('is used from the keyboard: labels, tab order, Enter computes', async () => {
    const { page, close } = await openDesign();
    const labels = await page.$$eval('#design-fields input', (inputs) => inputs.map((input) => input.labels[0]?.textContent));
    assert.ok(labels.every((label) => label && /^[A-Za-zШЛОП0-9 ,%±:µ°-]+$/.test(label)), labels.join(' | '));
    // Every field shown, a choice of one a stop of its own.
    const stops = await page.$$eval('#design-fields input', (inputs) => inputs
      .filter((input) => !input.closest('[hidden]') && (input.type !== 'radio' || input.checked)).map((input) => input.id));
    await page.focus(`#${stops[0]}`);
    const order = [];
    for (let i = 0; i < stops.length; ++i) {
      order.push(await page.evaluate(() => document.activeElement.id));
      await page.keyboard.press('Tab');
    }
    assert.deepEqual(order, stops);
    await page.focus('#field-voltage');
    await page.keyboard.press('Control+A');
    await page.keyboard.type('24');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.querySelector('#design-results h2')?.textContent.includes(': 24 V'), null, { timeout: 1000 });
    await close();
  });

  test('each view, and the whole folder, under 1.2 MB; nothing from elsewhere; the time to the first result', async (t) => {
    for (const [view, ready] of [['', '#design-results table'], ['#dialogue', '.xterm-cursor']]) {
      const context = await shared.browser.newContext();
      const page = await context.newPage();
      const sizes = [];
      const foreign = [];
      page.on('response', (response) => sizes.push(response.body().then((body) => body.length, () => 0)));
      page.on('request', (request) => {
        if (!request.url().startsWith(shared.server.url) && !request.url().startsWith('data:')) foreign.push(request.url());
      });
      const started = Date.now();
      await page.goto(`${shared.server.url}${view}`);
      await page.waitForSelector(ready);
      const shown = Date.now() - started;
      const bytes = (await Promise.all(sizes)).reduce((sum, size) => sum + size, 0);
      t.diagnostic(`${view || '#design'}: ${bytes} bytes transferred, shown after ${shown} ms`);
      assert.ok(bytes < 1.2e6, `${view}: ${bytes} bytes`);
      assert.deepEqual(foreign, []);
      await context.close();
    }
    // The folder as it is copied to a server: both views and the licence, without the
    // tests' screenshots.
    const files = fs.readdirSync(site, { recursive: true }).map((name) => path.join(site, name))
      .filter((file) => fs.statSync(file).isFile() && !path.relative(site, file).startsWith('screenshots'));
    const folderBytes = files.reduce((sum, file) => sum + fs.statSync(file).size, 0);
    t.diagnostic(`the whole folder: ${folderBytes} bytes in ${files.length} files`);
    assert.ok(folderBytes < 1.2e6, `the folder: ${folderBytes} bytes`);
  });

  test('works from file:// too', async () => {
    const page = await shared.browser.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(pathToFileURL(path.join(site, 'index.html')).href);
    await page.waitForSelector('#design-results table');
    assert.equal(JSON.parse(await page.evaluate((f) => window.rectifierDesign(f), bridge))[0].winding_voltage,
                 JSON.parse(runNative(bridge, '-o', 'json').output)[0].winding_voltage);
    assert.deepEqual(errors, []);
    await page.close();
  });
});
