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

window.rectifierPage = {
  // Runs `start` once, when `view` is first shown.
  onFirstShow(view, start) { starts.set(view, start); },
  loadScript: (src) => load('script', { src }),
  loadStyle: (href) => load('link', { rel: 'stylesheet', href }),
};

addEventListener('hashchange', show);
addEventListener('DOMContentLoaded', show);
})();
