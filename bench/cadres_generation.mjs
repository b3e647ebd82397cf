// Cost of the frames' markup, by hand (not run by CI):
//   node bench/cadres_generation.mjs [rounds]
// For each frame style, the time to generate the frames of 30 widgets of assorted sizes from nothing
// (the memo emptied, as at a page load or a scene switch), then the same 30 again (found in the memo, as
// when a snapshot redraws an unchanged scene), and one widget resized 60 times (a resize drag at 60 fps).
// Medians over the rounds, in milliseconds.

import { chargerModulesPage } from '../tests/e2e/modules-page.mjs';

const tours = Number(process.argv[2] ?? 15);
const [{ CATALOGUE_CADRES }, { markupCadre, viderMemo, decoupeCadre }] = await chargerModulesPage(
  '/src/lib/modeles/cadres/catalogue.ts',
  '/src/lib/modeles/cadres/dessin.ts',
);

const widgets = Array.from({ length: 30 }, (_, i) => ({ largeur: 240 + ((i * 97) % 900), hauteur: 135 + ((i * 53) % 500), id: `w-w_${i}` }));
const mediane = (valeurs) => [...valeurs].sort((a, b) => a - b)[Math.floor(valeurs.length / 2)];
const mesurer = (f) => {
  const debut = performance.now();
  f();
  return performance.now() - debut;
};
const scene = (style, animation) => () => {
  for (const w of widgets) {
    markupCadre({ style, variante: null, largeur: w.largeur, hauteur: w.hauteur, strokeWidth: 4, idCadre: w.id, animationBordure: animation });
    decoupeCadre(style, null, w.largeur, w.hauteur, 4);
  }
};

console.log('style                 30 neufs   30 en mémo   1 redimensionné x60   (ms, médianes sur %d tours)', tours);
let pire = { style: '', ms: 0 };
for (const { id } of CATALOGUE_CADRES) {
  const neufs = [];
  const memo = [];
  const redim = [];
  for (let t = 0; t < tours; t++) {
    viderMemo();
    neufs.push(mesurer(scene(id, true)));
    memo.push(mesurer(scene(id, true)));
    redim.push(
      mesurer(() => {
        for (let k = 0; k < 60; k++) markupCadre({ style: id, largeur: 400 + k, hauteur: 300 + k, strokeWidth: 4, idCadre: 'w-w_0', animationBordure: true });
      }),
    );
  }
  const m = mediane(neufs);
  if (m > pire.ms) pire = { style: id, ms: m };
  console.log(`${id.padEnd(20)} ${m.toFixed(2).padStart(9)} ${mediane(memo).toFixed(3).padStart(12)} ${mediane(redim).toFixed(2).padStart(21)}`);
}
console.log(`le plus lent : ${pire.style}, ${pire.ms.toFixed(2)} ms pour 30 widgets`);
