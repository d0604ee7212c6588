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
const groupOrder = ['Design', 'Ratings', 'Working'];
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

// One design: its heading, then a table for each group, label and value; the copy
// gives label, number and unit in columns.
function designParts(record) {
  const parts = [heading(record.heading, 'design-heading', 'h2')];
  for (const group of orderedGroups(record)) {
    const id = `figures-${group.heading.toLowerCase()}`;
    const rows = group.figures.map((f) => [f.label, f.number ? f.text.replace(' ', nbsp) : f.text]);
    parts.push(heading(group.heading, id), table({ labelledBy: id, head: ['figure', 'value'], body: rows, kind: 'figures' }));
  }
  const copied = () => tsv([['figure', 'value', 'unit'],
    ...orderedGroups(record).flatMap((g) => g.figures.map((f) => (f.number ? [f.label, f.number, f.unit] : [f.label, f.text, ''])))]);
  parts.push(copyButton('the figures', copied));
  if (record.load.rows.length > 0) parts.push(...loadParts(record, 'load', 'Load characteristic'));
  return parts;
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

function cellOf(record, key) {
  for (const group of record.groups) {
    const figure = group.figures.find((f) => f.key === key);
    if (figure) return figure.number || figure.text;
  }
  return '–';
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
window.rectifierPage.varyingInputs = varyingInputs;
})();
