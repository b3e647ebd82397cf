// The review sheet of every frame and variant, each drawn at 480x270 around a plain widget body: written
// as one HTML page (the page's own frame generators, loaded through Vite), then photographed by headless
// Chromium. The WebKitGTK photograph is taken by the end-to-end test from the same page.
//
//   node tests/e2e/planche-cadres.mjs <output folder>
//
// Writes <output>/planche-cadres.html and <output>/planche-cadres-chromium.png.

import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { lancerChromium } from './chromium.mjs';
import { chargerModulesPage } from './modules-page.mjs';

const sortie = process.argv[2];
if (!sortie) {
  console.error('usage: planche-cadres.mjs <dossier>');
  process.exit(2);
}
mkdirSync(sortie, { recursive: true });

const [{ CATALOGUE_CADRES }, { markupCadre }] = await chargerModulesPage('/src/lib/modeles/cadres/catalogue.ts', '/src/lib/modeles/cadres/dessin.ts');

const echapper = (texte) => texte.replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[c]);
const cellules = [];
for (const entree of CATALOGUE_CADRES) {
  for (const variante of entree.variantes ?? [{ id: null, nom: '—' }]) {
    const idCadre = `planche-${entree.id}-${variante.id ?? 'aucune'}`;
    const couleurs = entree.personnalisable ? { couleur: '#22d3ee', couleurFin: '#a855f7' } : {};
    const cadre = markupCadre({ style: entree.id, variante: variante.id, largeur: 480, hauteur: 270, strokeWidth: 4, idCadre, ...couleurs });
    cellules.push(
      `<figure data-cadre="${entree.id}" data-variante="${variante.id ?? ''}"><div class="widget"><div class="corps"></div>${cadre}</div>` +
        `<figcaption>${echapper(entree.nom)} · ${echapper(variante.nom)}</figcaption></figure>`,
    );
  }
}
const page = `<!doctype html><html><head><meta charset="utf-8"><title>Planche des cadres</title><style>
html, body { margin: 0; background: #0a0a0f; color: #e2e8f0; font: 14px sans-serif; }
main { display: grid; grid-template-columns: repeat(2, 560px); gap: 0; padding: 20px; width: 1120px; }
figure { margin: 0; padding: 40px 40px 8px; }
.widget { position: relative; width: 480px; height: 270px; }
.corps { position: absolute; inset: 0; background: linear-gradient(135deg, #1e293b, #0f172a); }
figcaption { margin-top: 34px; text-align: center; }
</style></head><body><main>${cellules.join('')}</main></body></html>`;
const fichier = join(sortie, 'planche-cadres.html');
writeFileSync(fichier, page);
console.log(`${cellules.length} cadres et variantes -> ${fichier}`);

const navigateur = await lancerChromium();
try {
  const onglet = await navigateur.newPage({ viewport: { width: 1160, height: 800 } });
  await onglet.setContent(page);
  await onglet.screenshot({ path: join(sortie, 'planche-cadres-chromium.png'), fullPage: true });
  console.log('SUCCÈS');
} finally {
  await navigateur.close();
}
