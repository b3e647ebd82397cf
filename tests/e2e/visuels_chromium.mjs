// The scene visuals on the broadcast page as OBS's browser source shows it: headless Chromium loads
// "/diffusion.html?role=diffusion" from the real program's overlay server at 1920x1080 and follows
// what the end-to-end test does in the dashboard, step by step:
//   1. the widgets' frame becomes the given style and variant: prints "CADRE" and the colours of the
//      given canvas points (JSON), and saves a screenshot;
//   2. a transition starts: prints "TRANSITION <its length + 600 ms>", then, once it is gone, prints
//      "RECUS <snapshots that carried it>" and checks from what the page recorded as it played
//      (releve_visuels.js) that repeated snapshots (the test drags a widget meanwhile) restarted neither
//      the effect nor its video and that it lasted about its length;
//   3. the mascot flies in: prints "MASCOTTE <trigger id>", and once it has gone, checks that it set its
//      box down with its pictures loaded.
//
//   node tests/e2e/visuels_chromium.mjs <server base> <artefacts folder> <style> <variant> <points JSON>
//
// Prints "PRET" once the page is loaded, one line per check, and exits 0 when all passed.

import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { attendreQue, delaiCharge, lancerChromium, lecteurPixels } from './chromium.mjs';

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
  await page.addInitScript({ path: join(dirname(fileURLToPath(import.meta.url)), 'releve_visuels.js') });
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
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  console.log(`CADRE ${JSON.stringify(await pixels(page, points))}`);
  await page.screenshot({ path: join(artefacts, 'visuels-cadre-chromium.png') });

  // 2. The transition, as the page's recorder saw it (tests/e2e/releve_visuels.js): it lasts a few
  // seconds, which a loaded machine's round trips would straddle.
  const releve = () => page.evaluate(() => window.__vu);
  await attendreQue(page, () => window.__vu.transitions.length > 0, null, { delai: 120000 });
  const debut = (await releve()).transitions[0];
  const duree = Number(String(debut.delai).replace('ms', '')) + 600;
  console.log(`TRANSITION ${duree}`);
  // For the eyes only: mid-effect if the machine keeps up.
  await page.screenshot({ path: join(artefacts, 'visuels-transition-chromium.png') });
  // The test drags a widget now: snapshots carrying the same transition keep arriving while it plays.
  await attendreQue(page, () => window.__vu.transitions[0].fin !== null, null, { delai: 120000 });
  const vu = await releve();
  const t = vu.transitions[0];
  const recus = await page.evaluate((id) => window.__transitionsRecues[id] ?? 0, t.id);
  // How many snapshots carried it: a repeat comes only from a change pushed while it ran in the
  // dashboard, which the end-to-end test knows and judges from this count.
  console.log(`RECUS ${recus}`);
  verifier(vu.transitions.length === 1 && t.videos === 1 && t.joue && !t.recul,
    'un snapshot répété ne relance ni l’effet ni la vidéo', JSON.stringify(vu.transitions));
  verifier(t.styles === 1, 'une seule feuille de style de transition pendant l’effet', String(t.styles));
  // Only that it ends on its own after about its duration, not re-armed by the snapshots that kept
  // arriving: a loaded machine delays the page's timers by far more than the effect's own 100 ms margin.
  const ecoule = t.fin - t.debut;
  verifier(ecoule <= duree + delaiCharge(2000), `la transition disparaît après sa durée (${duree} ms), sans être relancée`, `${Math.round(ecoule)} ms`);
  verifier((await page.evaluate(() => document.querySelectorAll('style[data-transition]').length)) === 0, 'sa feuille de style est retirée');

  // 3. The mascot, from the recorder too: it sets its load down for 650 ms.
  await attendreQue(page, () => window.__vu.mascotte.declencheur !== null, null, { delai: 120000 });
  console.log(`MASCOTTE ${(await releve()).mascotte.declencheur}`);
  await page.screenshot({ path: join(artefacts, 'visuels-mascotte-chromium.png') });
  await attendreQue(page, () => window.__vu.mascotte.partie, null, { delai: 120000 });
  const m = (await releve()).mascotte;
  verifier(m.phases.includes('depositing') && m.boite && m.images > 0 && m.erreursImages === 0,
    'la mascotte pose sa boîte sur la page de diffusion', JSON.stringify(m));
  verifier(erreurs.length === 0, 'aucune erreur dans la page', erreurs.join('; '));
} catch (erreur) {
  verifier(false, 'déroulé complet', String(erreur));
} finally {
  await navigateur.close();
}
console.log(echecs.length === 0 ? 'SUCCÈS' : `ÉCHECS : ${echecs.length}`);
process.exit(echecs.length === 0 ? 0 : 1);
