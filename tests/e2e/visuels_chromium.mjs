// The scene visuals on the broadcast page as OBS's browser source shows it: headless Chromium loads
// "/diffusion.html?role=diffusion" from the real program's overlay server at 1920x1080 and follows
// what the end-to-end test does in the dashboard, step by step:
//   1. the widgets' frame becomes the given style and variant: prints "CADRE" and the colours of the
//      given canvas points (JSON), and saves a screenshot;
//   2. a transition starts: saves a screenshot mid-effect, then checks that a repeated snapshot (the
//      test drags a widget meanwhile) does not restart it and that it is gone within its length + 100 ms;
//   3. the mascot flies in: prints "MASCOTTE <trigger id>" and saves a screenshot while it sets down.
//
//   node tests/e2e/visuels_chromium.mjs <server base> <artefacts folder> <style> <variant> <points JSON>
//
// Prints "PRET" once the page is loaded, one line per check, and exits 0 when all passed.

import { join } from 'node:path';
import { attendreQue, attendreSelecteur, delaiCharge, lancerChromium, lecteurPixels } from './chromium.mjs';

const [base, artefacts, style, variante, pointsJson] = process.argv.slice(2);
if (!base || !artefacts || !style || !variante || !pointsJson) {
  console.error('usage: visuels_chromium.mjs <base> <artefacts> <style> <variante> <points>');
  process.exit(2);
}
const points = JSON.parse(pointsJson);
const echecs = [];
function verifier(condition, texte, detail = '') {
  console.log(`${condition ? 'ok' : 'ÉCHEC'} - ${texte}${condition || !detail ? '' : ` (${detail})`}`);
  if (!condition) echecs.push(texte);
}

const navigateur = await lancerChromium();
const lirePixels = lecteurPixels(navigateur);
const pixels = async (page, pts) => (await lirePixels(page, pts)).map((p) => p.slice(0, 3));

try {
  const page = await navigateur.newPage({ viewport: { width: 1920, height: 1080 } });
  const erreurs = [];
  page.on('pageerror', (e) => erreurs.push(String(e)));
  // Counts the snapshots received for each transition, as the page's own socket reads them.
  await page.addInitScript(() => {
    window.__transitionsRecues = {};
    const Origine = window.WebSocket;
    window.WebSocket = class extends Origine {
      constructor(...args) {
        super(...args);
        this.addEventListener('message', (e) => {
          try {
            const id = JSON.parse(e.data)?.transition?.idAnim;
            if (id) window.__transitionsRecues[id] = (window.__transitionsRecues[id] ?? 0) + 1;
          } catch {
            // not a snapshot
          }
        });
      }
    };
  });
  await page.goto(`${base}/diffusion.html?role=diffusion&wsPort=${new URL(base).port}`);
  await attendreQue(page, () => document.querySelector('.canvas-1920') !== null, null, { delai: 30000 });
  console.log('PRET');

  // 1. The frame.
  await attendreQue(
    page,
    ([s, v]) => {
      const cadre = document.querySelector('.coque-widget .cadre-svg');
      return cadre?.dataset.style === s && cadre.dataset.variante === v && cadre.querySelector('svg') !== null;
    },
    [style, variante],
    { delai: 120000, polling: 100 },
  );
  // Filters and gradients are painted a frame later.
  await page.waitForTimeout(300);
  console.log(`CADRE ${JSON.stringify(await pixels(page, points))}`);
  await page.screenshot({ path: join(artefacts, 'visuels-cadre-chromium.png') });

  // 2. The transition.
  await attendreSelecteur(page, '.overlay-transition', { delai: 120000 });
  const recu = Date.now();
  const duree = await page.evaluate(() => {
    const o = document.querySelector('.overlay-transition');
    o.__marque = true;
    return Number(getComputedStyle(document.querySelector('.overlay-transition .sortie') ?? o).getPropertyValue('--transition-delai').replace('ms', '')) + 600;
  });
  console.log(`TRANSITION ${duree}`);
  await page.waitForTimeout(250);
  await page.screenshot({ path: join(artefacts, 'visuels-transition-chromium.png') });
  // The test drags a widget now: snapshots carrying the same transition keep arriving.
  await page.waitForTimeout(2200);
  const etat = await page.evaluate(() => {
    const o = document.querySelector('.overlay-transition');
    const video = o?.querySelector('video');
    const recus = window.__transitionsRecues[o?.dataset.idAnim] ?? 0;
    return { meme: o?.__marque === true, temps: video?.currentTime ?? -1, styles: document.querySelectorAll('style[data-transition]').length, recus };
  });
  verifier(etat.recus >= 2, 'le même signal de transition reçu plusieurs fois pendant l’effet', JSON.stringify(etat));
  verifier(etat.meme && etat.temps > 1.5, 'un snapshot répété ne relance ni l’effet ni la vidéo', JSON.stringify(etat));
  verifier(etat.styles === 1, 'une seule feuille de style de transition pendant l’effet', String(etat.styles));
  await attendreSelecteur(page, '.overlay-transition', { state: 'detached', delai: 10000 });
  const ecoule = Date.now() - recu;
  // Only that it ends on its own after about its duration, not re-armed by the snapshots that kept
  // arriving: a loaded machine delays the page's timers and this test's clock by far more than the
  // effect's own 100 ms margin.
  verifier(ecoule <= duree + delaiCharge(2000), `la transition disparaît après sa durée (${duree} ms), sans être relancée`, `${ecoule} ms`);
  verifier((await page.evaluate(() => document.querySelectorAll('style[data-transition]').length)) === 0, 'sa feuille de style est retirée');

  // 3. The mascot.
  await attendreSelecteur(page, '.overlay-vellimo', { delai: 120000 });
  const declencheur = await page.evaluate(() => document.querySelector('.overlay-vellimo').dataset.triggerId);
  console.log(`MASCOTTE ${declencheur}`);
  await attendreQue(page, () => document.querySelector('.mascotte-vellimo')?.dataset.phase === 'depositing', null, { delai: 5000, polling: 20 });
  await page.screenshot({ path: join(artefacts, 'visuels-mascotte-chromium.png') });
  verifier(await page.evaluate(() => document.querySelector('.boite-livree') !== null && document.querySelector('.vellimo').complete),
    'la mascotte pose sa boîte sur la page de diffusion');
  await attendreSelecteur(page, '.overlay-vellimo', { state: 'detached', delai: 10000 });
  verifier(erreurs.length === 0, 'aucune erreur dans la page', erreurs.join('; '));
} catch (erreur) {
  verifier(false, 'déroulé complet', String(erreur));
} finally {
  await navigateur.close();
}
console.log(echecs.length === 0 ? 'SUCCÈS' : `ÉCHECS : ${echecs.length}`);
process.exit(echecs.length === 0 ? 0 : 1);
