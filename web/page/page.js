// The page's two views, Design and Dialogue, chosen by the address: #dialogue opens
// the dialogue, anything else the design form. Each view loads what it needs the
// first time it is shown, so that opening one does not fetch the other.
(() => {
'use strict';

const views = ['design', 'dialogue'];
const starts = new Map();

function viewOfAddress() {
  return location.hash === '#dialogue' ? 'dialogue' : 'design';
}

function show() {
  const shown = viewOfAddress();
  for (const view of views) {
    document.getElementById(`${view}-view`).hidden = view !== shown;
    const link = document.getElementById(`show-${view}`);
    if (view === shown) link.setAttribute('aria-current', 'page');
    else link.removeAttribute('aria-current');
  }
  const start = starts.get(shown);
  starts.delete(shown);
  if (start) start();
}

// A script or style sheet of this folder, added once; resolves when it has loaded.
function load(tag, attributes) {
  return new Promise((resolve, reject) => {
    const element = document.createElement(tag);
    Object.assign(element, attributes);
    element.addEventListener('load', resolve, { once: true });
    element.addEventListener('error', () => reject(new Error(`cannot load ${attributes.src ?? attributes.href}`)), { once: true });
    (tag === 'link' ? document.head : document.body).appendChild(element);
  });
}

// The design view's computation in its thread (design_worker.js), started once:
// { worker, ready }, `ready` resolving with its first message, which says that the
// engine's module is ready; null where no worker starts (a page opened from the disk).
let designWorker;

function startDesignWorker() {
  if (designWorker !== undefined) return designWorker;
  try {
    const worker = new Worker('design_worker.js');
    const ready = new Promise((resolve, reject) => {
      worker.addEventListener('message', resolve, { once: true });
      worker.addEventListener('error', reject, { once: true });
    });
    ready.catch(() => {});  // the view, when shown, says what failed
    designWorker = { worker, ready };
  } catch {
    designWorker = null;
  }
  return designWorker;
}

window.rectifierPage = {
  // Runs `start` once, when `view` is first shown.
  onFirstShow(view, start) { starts.set(view, start); },
  // The view the address opens, before the page has shown it.
  viewOfAddress,
  startDesignWorker,
  loadScript: (src) => load('script', { src }),
  loadStyle: (href) => load('link', { rel: 'stylesheet', href }),
};

// A page that opens on the design view starts its computation's thread at once, so
// that the engine's module loads while the page's other scripts do.
if (viewOfAddress() === 'design') startDesignWorker();

addEventListener('hashchange', show);
addEventListener('DOMContentLoaded', show);
})();
