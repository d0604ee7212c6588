// The design view's results from the engine's records: one design's figures under
// their headings, or a sweep's table with a column for each input that varies (what
// the designs share said once above it), the units in the headings and bare numbers in
// the cells; each table with a copy of it as tab-separated text for a spreadsheet.
//
// A record (see design.js) is { heading, inputs: [{ key, label, unit, text }],
// groups: [{ heading, figures: [{ key, label, text, column, columnUnit, number, unit,
// part }] }], load: { columns, rows } }.
(() => {
'use strict';

// The order the groups are shown in: what is bought by (the design and the ratings)
// before the working of the method.
const groupOrder = ['Design', 'Trough and regulator', 'Ratings', 'Working'];
const groupRank = (heading) => (groupOrder.includes(heading) ? groupOrder.indexOf(heading) : groupOrder.length);

const nbsp = '\u00a0';

function element(tag, text, attributes = {}) {
  const made = document.createElement(tag);
  if (text !== undefined) made.textContent = text;
  for (const [name, value] of Object.entries(attributes)) made.setAttribute(name, value);
  return made;
}

// A number and its unit kept on one line.
const withUnit = (number, unit) => (unit ? `${number}${nbsp}${unit}` : number);

function orderedGroups(record) {
  return [...record.groups].sort((a, b) => groupRank(a.heading) - groupRank(b.heading));
}

// A table with its head row and body rows (the first cell of each a row heading when
// `rowHeadings`), in a frame that scrolls sideways; `tsv` is what its copy button gives.
function table({ caption, labelledBy, head, body, rowHeadings = true, kind = 'rows' }) {
  const made = element('table', undefined, { class: kind });
  if (labelledBy) made.setAttribute('aria-labelledby', labelledBy);
  else if (caption) made.appendChild(element('caption', caption));
  const headRow = element('tr');
  for (const cell of head) headRow.appendChild(element('th', cell, { scope: 'col' }));
  made.appendChild(element('thead')).appendChild(headRow);
  const tbody = made.appendChild(element('tbody'));
  for (const cells of body) {
    const row = tbody.appendChild(element('tr'));
    cells.forEach((cell, i) => row.appendChild(i === 0 && rowHeadings ? element('th', cell, { scope: 'row' }) : element('td', cell)));
  }
  const frame = element('div', undefined, { class: 'table-frame' });
  frame.appendChild(made);
  return frame;
}

// Tab-separated lines of `rows` (cells without tabs or line breaks).
const tsv = (rows) => rows.map((cells) => cells.map((cell) => String(cell).replace(/[\t\n]/g, ' ')).join('\t')).join('\n') + '\n';

// A button that copies `text()` to the clipboard, and says so.
function copyButton(what, text) {
  const button = element('button', `Copy ${what}`, { type: 'button', class: 'copy' });
  button.addEventListener('click', async () => {
    try {
      await navigator.clipboard.writeText(text());
      button.textContent = 'Copied';
    } catch {
      button.textContent = 'Cannot copy here';
    }
    setTimeout(() => { button.textContent = `Copy ${what}`; }, 2000);
  });
  return button;
}

const heading = (text, id, level = 'h3') => element(level, text, { id });

const isWarning = (figure) => figure.key === 'warnings';
// The warning lines of a record's groups.
const warningsOf = (record) => record.groups.flatMap((g) => g.figures.filter(isWarning).map((f) => f.text));
const idOf = (text) => text.toLowerCase().replace(/[^a-z0-9]+/g, '-');

// A list of warnings under its heading, or nothing where there are none.
function warningParts(warnings, id, title) {
  if (warnings.length === 0) return [];
  const list = element('ul', undefined, { class: 'warnings', 'aria-labelledby': id });
  for (const text of warnings) list.appendChild(element('li', text));
  return [heading(title, id), list];
}

// One design: its heading and warnings, then a table for each group, label and value
// (the copy gives label, number and unit in columns), the parts list and the supply as
// built, a place for the worst corners and the load table.
function designParts(record) {
  const parts = [heading(record.heading, 'design-heading', 'h2')];
  parts.push(...warningParts(warningsOf(record), 'warnings', 'Warnings'));
  const groups = orderedGroups(record).map((g) => ({ ...g, figures: g.figures.filter((f) => !isWarning(f)) }));
  for (const group of groups) {
    const id = `figures-${idOf(group.heading)}`;
    const rows = group.figures.map((f) => [f.label, f.number ? f.text.replace(' ', nbsp) : f.text]);
    parts.push(heading(group.heading, id), table({ labelledBy: id, head: ['figure', 'value'], body: rows, kind: 'figures' }));
  }
  const copied = () => tsv([['figure', 'value', 'unit'],
    ...groups.flatMap((g) => g.figures.map((f) => (f.number ? [f.label, f.number, f.unit] : [f.label, f.text, ''])))]);
  parts.push(copyButton('the figures', copied));
  if (record.parts) parts.push(...partsListParts(record), ...asBuiltParts(record));
  parts.push(element('div', undefined, { class: 'corners-place' }));
  if (record.load.rows.length > 0) parts.push(...loadParts(record, 'load', 'Load characteristic'));
  return parts;
}

// The parts list: a table of every part's ratings beside the figures they were chosen
// from and the margins, each part's notes under it, and the figures no part meets.
function partsListParts(record) {
  const head = ['part', 'rating', 'chosen', 'from the figure', 'margin, %'];
  const body = [];
  const notes = element('ul', undefined, { class: 'hint part-notes' });
  for (const part of record.parts) {
    part.ratings.forEach((r, k) => body.push([k === 0 ? part.heading : '', r.label, withUnit(r.value, r.unit),
                                             withUnit(r.figure, r.unit), r.margin]));
    const said = [...part.notes, ...part.ratings.flatMap((r) => r.notes.map((n) => `${r.label}: ${n}`))];
    if (said.length > 0) notes.appendChild(element('li', `${part.heading}: ${said.join('; ')}`));
    if (part.ratings.length === 0) body.push([part.heading, '', '', '', '']);
  }
  const frame = table({ labelledBy: 'parts-heading', head, body });
  frame.querySelector('table').classList.add('parts');
  const copied = () => tsv([['part', 'rating', 'chosen', 'from the figure', 'unit', 'margin, %'],
    ...record.parts.flatMap((part) => part.ratings.map((r) => [part.heading, r.label, r.value, r.figure, r.unit, r.margin]))]);
  return [heading('Parts list', 'parts-heading'), ...warningParts(record.partsWarnings, 'parts-warnings', 'Parts warnings'),
          frame, notes, copyButton('the parts list', copied)];
}

// The supply the parts build beside the design: each figure both have, the design's
// and as built, with the warnings of the supply as built.
function asBuiltParts(record) {
  if (!record.asBuilt) return [];
  const designed = new Map();
  for (const group of [...record.asBuilt.design.groups, ...record.groups]) {
    for (const f of group.figures) if (f.number) designed.set(f.key, f);
  }
  const rows = [];
  for (const group of orderedGroups(record.asBuilt)) {
    for (const f of group.figures) {
      const mine = designed.get(f.key);
      if (f.number && mine && mine.unit === f.unit) rows.push({ label: mine.label, unit: f.unit, design: mine.number, built: f.number });
    }
  }
  const warnings = warningsOf(record.asBuilt);
  const body = rows.map((r) => [r.unit ? `${r.label}, ${r.unit}` : r.label, r.design, r.built]);
  const head = ['figure', 'design', 'as built'];
  return [heading('As built', 'as-built-heading'),
          element('p', 'The parts chosen, checked: the capacitor at its low tolerance, the transformer’s resistance ' +
                       'from its full-load voltage and current.', { class: 'hint' }),
          ...warningParts(warnings, 'as-built-warnings', 'As built: warnings'),
          table({ labelledBy: 'as-built-heading', head, body, kind: 'figures compared' }),
          copyButton('the as-built figures', () => tsv([['figure', 'unit', 'design', 'as built'],
            ...rows.map((r) => [r.label, r.unit, r.design, r.built])]))];
}

// The worst corners of the design over the tolerances: each figure at nominal and at
// its worst, and the corner that gives it; or why they are not computed.
function cornersParts(corners) {
  const title = heading('Worst corners', 'corners-heading');
  if (!corners.record) return [title, element('p', `Not computed: ${corners.text}.`, { class: 'hint refused' })];
  const { record } = corners;
  if (record.error) return [title, element('p', record.error, { class: 'hint' })];
  const head = ['figure', 'nominal', 'worst', 'at the corner'];
  const body = record.corners.map((c) => [`${c.figure}, ${c.unit}`, c.nominal, c.worst || '–', c.corner]);
  const frame = table({ labelledBy: 'corners-heading', head, body });
  frame.querySelector('table').classList.add('corners');
  return [title, element('p', 'Each figure at its worst over the tolerances set in the form, the mains as the ' +
                         'ratings allow for; each corner names the parameters that move its figure.', { class: 'hint' }),
          frame, copyButton('the corners', () => tsv([['figure', 'unit', 'nominal', 'worst', 'at the corner'],
            ...record.corners.map((c) => [c.figure, c.unit, c.nominal, c.worst, c.corner])]))];
}

// A design's load table under a heading, with its copy.
function loadParts(record, id, title) {
  const copied = () => tsv([record.load.columns, ...record.load.rows]);
  return [heading(title, id), table({ labelledBy: id, head: record.load.columns, body: record.load.rows, rowHeadings: false }),
          copyButton('the load table', copied)];
}

// The inputs that differ between the records, in the order of the inputs.
function varyingInputs(records) {
  return records[0].inputs.filter((input, k) => records.some((r) => r.inputs[k].text !== input.text));
}

const inputHeading = (input) => (input.unit ? `${input.label}, ${input.unit}` : input.label);
// An input as the line of what the designs share says it: "U0 = 12 V", "50 Hz".
const inputWords = {
  voltage: (t) => `U0 = ${t} V`, current: (t) => `I0 = ${t} A`, ripple: (t) => `ripple ${t} %`, frequency: (t) => `${t} Hz`,
  diode_drop: (t) => `diode drop ${t} V`, flux_density: (t) => `${t} T`, mains_tolerance: (t) => `mains ±${t} %`,
};
const inputText = (input) => withUnit(...(inputWords[input.key]?.(input.text) ?? input.text).split(/ (?=\S+$)/));

// The columns of a sweep's figures: one for each figure key (the parts of the centre
// tap and the doubler in the same column as the others' whole), the groups in their
// order; a figure that every design has alike (the assumptions) is left to the line
// above the table.
function figureColumns(records) {
  const columns = new Map();
  for (const record of records) {
    for (const group of orderedGroups(record)) {
      for (const figure of group.figures) {
        if (!columns.has(figure.key)) columns.set(figure.key, { key: figure.key, group: group.heading, figures: [] });
        columns.get(figure.key).figures.push(figure);
      }
    }
  }
  const shared = (column) => column.figures.length === records.length && column.figures.every((f) => f.text === column.figures[0].text);
  return [...columns.values()]
    .filter((column) => !(column.key === 'assumptions' && shared(column)))
    .sort((a, b) => groupRank(a.group) - groupRank(b.group));
}

// A column's heading: its label and unit as the designs have them, or in words for all
// of them where they differ ("voltage at I0"), marked where a design's figure is for
// one of two like parts.
function columnHeading(column) {
  const [first] = column.figures;
  const labels = new Set(column.figures.map((f) => (f.part ? f.label.replace(` (${f.part})`, '').replace(`, ${f.part})`, ')') : f.label)));
  const label = labels.size === 1 ? [...labels][0] : first.column || first.label;
  const units = new Set(column.figures.map((f) => f.unit));
  const unit = units.size === 1 ? first.unit : first.columnUnit;
  const marked = column.figures.some((f) => f.part) ? ' *' : '';
  return unit ? `${label}, ${unit}${marked}` : `${label}${marked}`;
}

// A design's cell of a column: its figure, or its warnings one after another.
function cellOf(record, key) {
  const found = record.groups.flatMap((group) => group.figures.filter((f) => f.key === key));
  return found.length === 0 ? '–' : found.map((f) => f.number || f.text).join('; ');
}

// A sweep: what the designs share, then one row a design: the varying inputs, then
// the figures, the ratings before the working.
function sweepParts(records) {
  const varying = varyingInputs(records);
  const sharedInputs = records[0].inputs.filter((input) => !varying.includes(input) && input.text !== '');
  const columns = figureColumns(records);
  const head = [...(varying.length > 0 ? varying.map(inputHeading) : ['design']), ...columns.map(columnHeading)];
  const rows = records.map((record, n) => [
    ...(varying.length > 0 ? varying.map((input) => record.inputs.find((i) => i.key === input.key).text) : [String(n + 1)]),
    ...columns.map((column) => cellOf(record, column.key))]);
  const parts = [heading(`${records.length} designs`, 'sweep-heading', 'h2')];
  parts.push(element('p', `All designs: ${sharedInputs.map(inputText).join(', ')}.`, { class: 'shared' }));
  const frame = table({ labelledBy: 'sweep-heading', head, body: rows });
  frame.querySelector('table').classList.add('sweep');
  groupRow(frame.querySelector('thead'), varying.length || 1, columns);
  parts.push(frame);
  const partsNote = partNote(columns);
  if (partsNote) parts.push(element('p', partsNote, { class: 'hint' }));
  parts.push(copyButton('the table', () => tsv([head.map((cell) => cell.replace(/ \*$/, '')), ...rows])));
  const withLoad = records.filter((record) => record.load.rows.length > 0);
  if (withLoad.length > 0) parts.push(heading('Load characteristics', 'loads-heading'), ...withLoad.map(loadDetails(withLoad)));
  return parts;
}

// The row of group headings above a sweep's column headings.
function groupRow(thead, inputColumns, columns) {
  const row = element('tr', undefined, { class: 'groups' });
  row.appendChild(element('td', undefined, { colspan: String(inputColumns) }));
  for (let k = 0; k < columns.length;) {
    let end = k;
    while (end < columns.length && columns[end].group === columns[k].group) ++end;
    row.appendChild(element('th', columns[k].group, { scope: 'colgroup', colspan: String(end - k) }));
    k = end;
  }
  thead.prepend(row);
}

// What the star of a column means, for the circuits of the sweep that have two like parts.
function partNote(columns) {
  const parts = new Set(columns.flatMap((c) => c.figures.map((f) => f.part)).filter(Boolean));
  if (parts.size === 0) return '';
  const said = [];
  if (parts.has('each half')) said.push('the centre tap’s figure is for each half of its winding');
  if (parts.has('each of 2')) said.push('the doubler’s is for each of its 2 capacitors');
  return `* In the columns marked so, ${said.join(', and ')}.`;
}

// The rows of a sweep's load tables shown open; with more, each design's is closed
// until it is opened.
const openLoadRows = 40;

const loadDetails = (withLoad) => {
  const open = withLoad.reduce((rows, record) => rows + record.load.rows.length, 0) <= openLoadRows;
  return (record, i) => {
    const details = element('details', undefined, { class: 'load' });
    const id = `load-${i + 1}`;
    details.appendChild(element('summary', record.heading, { id }));
    // A closed table is made when it is first opened: a sweep of many stays quick to show.
    const fill = () => {
      if (details.childElementCount > 1) return;
      details.append(table({ labelledBy: id, head: record.load.columns, body: record.load.rows, rowHeadings: false }),
                     copyButton('the load table', () => tsv([record.load.columns, ...record.load.rows])));
    };
    details.addEventListener('toggle', () => { if (details.open) fill(); });
    if (open) {
      fill();
      details.open = true;
    }
    return details;
  };
};

// The results of `records`: the tables, and the picture beside them where there is room.
function resultParts(records, svg) {
  const tables = element('div', undefined, { class: 'tables' });
  tables.append(...(records.length === 1 ? designParts(records[0]) : sweepParts(records)));
  const parts = [tables];
  if (svg) {
    const figure = element('figure', undefined, { class: 'plot' });
    const image = element('img', undefined, { alt: 'Load characteristic: output voltage against load current, a curve a design' });
    image.src = `data:image/svg+xml;charset=utf-8,${encodeURIComponent(svg)}`;
    figure.appendChild(image);
    parts.push(figure);
  }
  return parts;
}

window.rectifierPage.resultParts = resultParts;
window.rectifierPage.cornersParts = cornersParts;
window.rectifierPage.varyingInputs = varyingInputs;
})();
