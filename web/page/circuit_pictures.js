// A small schematic of each circuit beside its choice in the form: the transformer's
// secondary on the left, the diodes, the filter capacitor and the output on the right.
(() => {
'use strict';

const coil = (x, top, turns) => `M${x} ${top}` + ' a4 4 0 0 1 0 7'.repeat(turns);
const round = (value) => Math.round(value * 10) / 10;
// A diode from (x1, y1) to (x2, y2), conducting that way, with its leads.
function diode(x1, y1, x2, y2) {
  const length = Math.hypot(x2 - x1, y2 - y1);
  const [ux, uy] = [(x2 - x1) / length, (y2 - y1) / length];
  const [nx, ny] = [-uy * 4, ux * 4];
  const [cx, cy] = [(x1 + x2) / 2, (y1 + y2) / 2];
  const [bx, by] = [cx - 3.5 * ux, cy - 3.5 * uy];  // the triangle's base
  const [tx, ty] = [cx + 3.5 * ux, cy + 3.5 * uy];  // its tip, at the bar
  const at = (x, y) => `${round(x)} ${round(y)}`;
  return `M${at(x1, y1)} L${at(bx, by)} M${at(bx + nx, by + ny)} L${at(tx, ty)} L${at(bx - nx, by - ny)} Z ` +
         `M${at(tx + nx, ty + ny)} L${at(tx - nx, ty - ny)} M${at(tx, ty)} L${at(x2, y2)}`;
}
// A capacitor across (x, top) to (x, bottom), its plates at the middle.
const capacitor = (x, top, bottom) => {
  const middle = (top + bottom) / 2;
  return `M${x} ${top} V${middle - 2} M${x - 6} ${middle - 2} H${x + 6} M${x - 6} ${middle + 2} H${x + 6} ` +
         `M${x} ${middle + 2} V${bottom}`;
};
const output = (top, bottom) => `M66 ${top} H76 M66 ${bottom} H76`;

const drawings = {
  'half-wave': `${coil(10, 8, 4)} ${diode(10, 8, 40, 8)} M40 8 H66 ${capacitor(54, 8, 36)} M10 36 H66 ${output(8, 36)}`,
  'centre-tap': `${coil(10, 4, 5)} ${diode(10, 4, 36, 4)} ${diode(10, 39, 36, 39)} M36 4 V39 M36 8 H66 ` +
                `M10 21.5 H24 V36 H66 M24 36 H36 ${capacitor(54, 8, 36)} ${output(8, 36)}`,
  bridge: `${coil(6, 8, 4)} M6 8 H32 V10 M6 36 H32 V34 ${diode(20, 22, 32, 10)} ${diode(20, 22, 32, 34)} ` +
          `${diode(32, 10, 44, 22)} ${diode(32, 34, 44, 22)} M44 22 H48 V4 H66 M20 22 H15 V41 H66 ` +
          `${capacitor(58, 4, 41)} ${output(4, 41)}`,
  doubler: `${coil(8, 8, 4)} M8 8 H18 V22 H30 ${diode(30, 22, 30, 4)} ${diode(30, 40, 30, 22)} M30 4 H66 M30 40 H66 ` +
           `${capacitor(54, 4, 22)} ${capacitor(54, 22, 40)} M8 36 H12 V44 H44 V22 H54 ${output(4, 40)}`,
  dual: `${coil(6, 8, 4)} M6 8 H32 V10 M6 36 H32 V34 ${diode(20, 22, 32, 10)} ${diode(20, 22, 32, 34)} ` +
        `${diode(32, 10, 44, 22)} ${diode(32, 34, 44, 22)} M44 22 H48 V4 H66 M20 22 H15 V41 H66 M10 22 H12 V25 H66 ` +
        `${capacitor(58, 4, 25)} ${capacitor(58, 25, 41)} ${output(4, 41)} M66 25 H76`,
};

// The schematic of `circuit` as an SVG element, described for assistive technology.
function circuitPicture(circuit, description) {
  const svg = document.createElementNS('http://www.w3.org/2000/svg', 'svg');
  svg.setAttribute('viewBox', '0 0 80 46');
  svg.setAttribute('class', 'schematic');
  svg.setAttribute('role', 'img');
  svg.setAttribute('aria-label', description);
  const path = document.createElementNS('http://www.w3.org/2000/svg', 'path');
  path.setAttribute('d', drawings[circuit]);
  svg.appendChild(path);
  return svg;
}

window.rectifierPage.circuitPicture = circuitPicture;
})();
