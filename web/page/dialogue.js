// The dialogue view: the program in an 80 x 25 terminal widget in the screen's font
// and colours, scaled to the window, the keys typed into it, and the "start again"
// button after the end. The widget, its font and the program load when the view is
// first shown.
(() => {
'use strict';

const fontFamily = '"DejaVu Sans Mono", monospace';
const columns = 80;
const rows = 25;
const smallestFontSize = 10;  // px: below it the screen is scrolled instead
const roomBelowScreen = 76;  // px: the note or the button under the screen, in view with it

// Key bytes from the widget, waiting for the program to read them.
class KeyBytes {
  constructor() {
    this.chunks = [];
    this.wake = null;
  }

  push(bytes) {
    this.chunks.push(bytes);
    if (this.wake) this.wake();
  }

  // Up to `capacity` bytes, once there are any or `timeoutMs` has passed (-1: no
  // limit); an empty array when the time ran out.
  async take(capacity, timeoutMs) {
    if (this.chunks.length === 0) {
      await new Promise((resolve) => {
        this.wake = resolve;
        if (timeoutMs >= 0) setTimeout(resolve, timeoutMs);
      });
      this.wake = null;
    }
    const chunk = this.chunks.shift();
    if (!chunk) return new Uint8Array(0);
    if (chunk.length > capacity) this.chunks.unshift(chunk.subarray(capacity));
    return chunk.subarray(0, capacity);
  }

  clear() {
    this.chunks.length = 0;
  }
}

// The program's output to the widget, with the widget's flow control: the bytes it
// has not yet parsed are counted, and past `highWater` the program waits until they
// fall to `lowWater`, as a program waits for a terminal that reads slowly. Without
// it a long paste piles up output until the widget discards it.
class WidgetOutput {
  static highWater = 256 * 1024;
  static lowWater = 32 * 1024;

  constructor(terminal) {
    this.terminal = terminal;
    this.pending = 0;
    this.wake = null;
  }

  // Writes `bytes`; true when the program should wait for drained() before writing more.
  write(bytes) {
    this.pending += bytes.length;
    this.terminal.write(bytes, () => {
      this.pending -= bytes.length;
      if (this.wake && this.pending <= WidgetOutput.lowWater) {
        this.wake();
        this.wake = null;
      }
    });
    return this.pending > WidgetOutput.highWater;
  }

  drained() {
    if (this.pending <= WidgetOutput.lowWater) return Promise.resolve();
    return new Promise((resolve) => { this.wake = resolve; });
  }
}

// The largest font size in whole pixels at which the 80 x 25 cells fit the room the
// view has below the screen's top, leaving room for the line under it (the cell of
// DejaVu Sans Mono: 0.602 of the size wide, 1.17 high), but not below the smallest
// readable one.
function fittingFontSize(view, frame) {
  const width = view.clientWidth - 10;
  const height = window.innerHeight - frame.getBoundingClientRect().top - window.scrollY - roomBelowScreen;
  const size = Math.floor(Math.min(width / (columns * 0.602), height / (rows * 1.17)));
  return Math.max(smallestFontSize, size);
}

// Scrolls the page, and the frame around a screen wider than the window, so that the
// cursor's cell is in view.
function keepCursorInView(terminal, frame) {
  const screen = terminal.element?.querySelector('.xterm-screen');
  if (!screen) return;
  const area = screen.getBoundingClientRect();
  const cellHeight = area.height / rows;
  const cellWidth = area.width / columns;
  const buffer = terminal.buffer.active;
  const top = area.top + buffer.cursorY * cellHeight;
  if (top + cellHeight > window.innerHeight) window.scrollBy(0, top + cellHeight - window.innerHeight + 4);
  else if (top < 0) window.scrollBy(0, top - 4);
  const left = area.left + buffer.cursorX * cellWidth - frame.getBoundingClientRect().left;
  if (left + cellWidth > frame.clientWidth) frame.scrollLeft += left + cellWidth - frame.clientWidth + cellWidth;
  else if (left < 0) frame.scrollLeft += left - cellWidth;
}

// The widget in the screen's font and colours, sized to fit `view`.
function screenWidget(view, frame) {
  return new Terminal({
    cols: columns,
    rows,
    scrollback: 0,
    fontFamily,
    fontSize: fittingFontSize(view, frame),
    lineHeight: 1,
    letterSpacing: 0,
    theme: { foreground: '#aaaaaa', background: '#000000', cursor: '#aaaaaa', cursorAccent: '#000000' },
  });
}

// The screen's rows for assistive technology, which cannot read the widget's canvas:
// all 25 as text to read through (#screen-text), and the rows the program changed
// told as they change (#screen-said, a live region). The keys echoed in the row being
// typed into are not told: the reader echoes them itself.
class ScreenText {
  static quietMs = 300;

  constructor(terminal) {
    this.terminal = terminal;
    this.all = document.getElementById('screen-text');
    this.said = document.getElementById('screen-said');
    this.shown = [];
    this.lastKeyAt = 0;
    this.timer = null;
    terminal.onData(() => { this.lastKeyAt = performance.now(); });
    terminal.onWriteParsed(() => {
      if (!this.timer) this.timer = setTimeout(() => this.update(), ScreenText.quietMs);
    });
  }

  rows() {
    const buffer = this.terminal.buffer.active;
    const lines = [];
    for (let y = 0; y < rows; ++y) lines.push(buffer.getLine(buffer.viewportY + y)?.translateToString(true) ?? '');
    return lines;
  }

  update() {
    this.timer = null;
    const now = this.rows();
    const typing = performance.now() - this.lastKeyAt < 2 * ScreenText.quietMs;
    const cursorRow = this.terminal.buffer.active.cursorY;
    const echoed = (row, before) => before.trim() !== '' && (row.startsWith(before) || before.startsWith(row));
    const changed = now.filter((row, y) => {
      const before = this.shown[y] ?? '';
      return row !== before && row.trim() !== '' && !(typing && y === cursorRow && echoed(row, before));
    });
    this.shown = now;
    this.all.textContent = now.join('\n');
    if (changed.length > 0) this.said.textContent = changed.join('\n');
  }
}

// The keyboard to the screen, the page kept where it is (the widget's own focus
// scrolls its input to the cursor, taking the header out of view).
function focusScreen(terminal) {
  if (terminal.textarea) terminal.textarea.focus({ preventScroll: true });
  else terminal.focus();
}

// Ctrl+] is the key between the screen and the page: in the screen it gives the
// keyboard to the page (Tab then moves on as anywhere), on the page back to the
// screen; the program never sees it. A click anywhere on the view gives the keyboard
// back to the screen too. While the keyboard is on the page (not at the end of a run,
// where "Start again" has it), the view says so.
function keepKeyboard(terminal, view, keyboardNote) {
  const end = document.getElementById('end');
  const back = document.getElementById('back-to-screen');
  const isSwitchKey = (event) => event.ctrlKey && !event.altKey && !event.metaKey && event.code === 'BracketRight';
  terminal.attachCustomKeyEventHandler((event) => {
    if (!isSwitchKey(event)) return true;
    event.preventDefault();
    event.stopPropagation();  // the page's own Ctrl+] would give the keyboard straight back
    if (event.type === 'keydown' && end.hidden) {
      keyboardNote.hidden = false;
      back.focus({ preventScroll: true });
    }
    return false;
  });
  document.addEventListener('keydown', (event) => {
    if (!isSwitchKey(event) || view.hidden || document.activeElement === terminal.textarea) return;
    event.preventDefault();
    focusScreen(terminal);
  });
  back.addEventListener('click', () => focusScreen(terminal));
  view.addEventListener('click', (event) => {
    if (!event.target.closest('button')) focusScreen(terminal);
  });
  const onScreen = () => document.activeElement === terminal.textarea || !end.hidden;
  view.addEventListener('focusin', () => { keyboardNote.hidden = onScreen(); });
  view.addEventListener('focusout', (event) => {
    if (event.target === terminal.textarea && end.hidden) keyboardNote.hidden = false;
  });
}

// Shows the button after the end of a run; resolves once it is pressed, with the
// widget blank and focused for the next run.
function startAgain(terminal, keyboardNote) {
  const end = document.getElementById('end');
  const button = document.getElementById('start-again');
  end.hidden = false;
  keyboardNote.hidden = true;
  button.focus({ preventScroll: true });
  button.scrollIntoView({ block: 'nearest' });
  return new Promise((resolve) => {
    button.addEventListener('click', () => {
      end.hidden = true;
      terminal.reset();
      focusScreen(terminal);
      resolve();
    }, { once: true });
  });
}

function startDialogue() {
  const view = document.getElementById('dialogue-view');
  const frame = document.getElementById('screen-frame');
  const keyboardNote = document.getElementById('keyboard-note');
  const terminal = screenWidget(view, frame);
  window.rectifierTerminal = terminal;

  const keyBytes = new KeyBytes();
  const encoder = new TextEncoder();
  terminal.onData((data) => keyBytes.push(encoder.encode(data)));
  terminal.onCursorMove(() => keepCursorInView(terminal, frame));
  addEventListener('resize', () => {
    terminal.options.fontSize = fittingFontSize(view, frame);
    keepCursorInView(terminal, frame);
  });
  keepKeyboard(terminal, view, keyboardNote);
  window.rectifierScreenText = new ScreenText(terminal);

  // Read by the program (rectifier.js) as it starts.
  window.Module = { terminal, output: new WidgetOutput(terminal), keyBytes, startAgain: () => startAgain(terminal, keyboardNote) };

  // The widget measures its cells in the screen font, so it opens once the font is
  // there; the program starts after it.
  document.fonts.load(`16px ${fontFamily}`, 'ВЫПРЯМИТЕЛЬ').finally(() => {
    terminal.open(document.getElementById('screen'));
    focusScreen(terminal);
    keyboardNote.hidden = true;
    window.rectifierPage.loadScript('rectifier.js');
  });
}

window.rectifierPage.onFirstShow('dialogue', () => {
  Promise.all([rectifierPage.loadStyle('xterm.css'), rectifierPage.loadStyle('font.css'), rectifierPage.loadScript('xterm.js')])
    .then(startDialogue);
});
})();
