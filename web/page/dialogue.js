// The page around the program: an 80 x 25 terminal widget in the screen's font and
// colours, the keys typed into it, and the "start again" button after the end.
(() => {
'use strict';

const fontFamily = '"DejaVu Sans Mono", monospace';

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

const terminal = new Terminal({
  cols: 80,
  rows: 25,
  scrollback: 0,
  fontFamily,
  fontSize: 16,
  lineHeight: 1,
  letterSpacing: 0,
  theme: { foreground: '#aaaaaa', background: '#000000', cursor: '#aaaaaa', cursorAccent: '#000000' },
});
window.rectifierTerminal = terminal;

const keyBytes = new KeyBytes();
const encoder = new TextEncoder();
terminal.onData((data) => keyBytes.push(encoder.encode(data)));

const end = document.getElementById('end');
const startAgainButton = document.getElementById('start-again');

// Shows the button after the end of a run; resolves once it is pressed, with the
// widget blank and focused for the next run.
function startAgain() {
  end.hidden = false;
  startAgainButton.focus();
  return new Promise((resolve) => {
    startAgainButton.addEventListener('click', () => {
      end.hidden = true;
      terminal.reset();
      terminal.focus();
      resolve();
    }, { once: true });
  });
}

// Read by the program (rectifier.js) as it starts.
window.Module = { terminal, keyBytes, startAgain };

// The widget measures its cells in the screen font, so it opens once the font is
// there; the program starts after it.
document.fonts.load(`16px ${fontFamily}`, 'ВЫПРЯМИТЕЛЬ').finally(() => {
  terminal.open(document.getElementById('screen'));
  terminal.focus();
  const program = document.createElement('script');
  program.src = 'rectifier.js';
  document.body.appendChild(program);
});
})();
