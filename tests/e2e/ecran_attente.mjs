// The broadcast page as an OBS browser source shows it, watched while a test drives the real program:
// headless Chromium loads "/diffusion.html?role=diffusion" from the real overlay server and prints each
// change of what the waiting screen, the keypad media and the community overlays show.
//
//   node tests/e2e/ecran_attente.mjs observer <server base> <stop file> <max ms>
//       Prints "PRET" once the page is connected, then "ETAT <ms since PRET> <json>" at every change
//       (looked for at each frame of the page) and a screenshot per change in QIV_ARTEFACTS; ends when
//       the stop file exists or after <max ms>.
//   node tests/e2e/ecran_attente.mjs cpu <server base> <ms>
//       Prints "CPU video page <%> navigateur <%>" once the waiting screen's background video plays,
//       then "PHASE2", then the same for "video+presentation" once the presentation shows: the page's
//       main-thread busy time (Chromium's own task accounting) and the CPU time of all the browser's
//       processes (decoding and compositing included), over the frames the page draws in about <ms> (60
//       a second), in percent of one core of the wall time they took.

import { readdirSync, readFileSync } from 'node:fs';
import { attendreQue, lancerChromium, suivreChangements } from './chromium.mjs';

const [mode, base, ...reste] = process.argv.slice(2);
if (!['observer', 'cpu'].includes(mode) || !base) {
  console.error('usage: ecran_attente.mjs observer <base> <stop> <max ms> | cpu <base> <ms>');
  process.exit(2);
}
const CSS_OBS = 'body { background-color: rgba(0, 0, 0, 0); margin: 0px auto; overflow: hidden; }';
const ADRESSE = `${base}/diffusion.html?role=diffusion&wsPort=${new URL(base).port}`;

const navigateur = await lancerChromium();
const page = await navigateur.newPage({ viewport: { width: 1920, height: 1080 } });
const erreurs = [];
page.on('pageerror', (e) => erreurs.push(String(e)));
await page.goto(ADRESSE);
await page.addStyleTag({ content: CSS_OBS });
await attendreQue(page, () => document.querySelector('.hote-canvas') !== null, null, { delai: 20000 });

function lireEtat() {
  const q = (s) => document.querySelector(s);
  const textes = (s) => [...document.querySelectorAll(s)].map((e) => e.textContent.replace(/\s+/g, ' ').trim());
  const boite = (e) => (e ? [e.style.left, e.style.top, e.style.width, e.style.zIndex] : null);
  const titre = q('.ecran-attente .titre');
  const pad = q('.pad img, .pad video');
  return {
    temps: q('.ecran-attente .temps')?.textContent ?? null,
    titre: titre ? [titre.style.left, titre.style.top] : null,
    pad: pad ? pad.getAttribute('src') : null,
    planning: q('.overlay-planning') ? { mode: q('.overlay-planning .mode')?.textContent, jours: textes('.overlay-planning .jour'), titres: textes('.overlay-planning .titre') } : null,
    presentation: q('.overlay-presentation') ? { nom: q('.overlay-presentation .nom')?.textContent, badges: textes('.overlay-presentation .badge'), stats: textes('.overlay-presentation .stat') } : null,
    logo: boite(q('.logo-just-chatting')),
    objectifs: [...document.querySelectorAll('.objectif')].map((o) => [o.dataset.objectif, o.querySelector('[data-id-cadre]')?.dataset.idCadre ?? null, o.querySelector('.rempli')?.style.width]),
  };
}

if (mode === 'observer') {
  const [stop, max] = reste;
  const debut = Date.now();
  console.log('PRET');
  let n = 0;
  await suivreChangements(page, lireEtat, async (etat) => {
    console.log(`ETAT ${Date.now() - debut} ${JSON.stringify(etat)}`);
    if (process.env.QIV_ARTEFACTS) await page.screenshot({ path: `${process.env.QIV_ARTEFACTS}/attente-chromium-${String(++n).padStart(3, '0')}.png` });
  }, stop, max);
} else {
  // Two phases: the countdown over its playing background video, then with the presentation on stage.
  const [duree] = reste;
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable', { timeDomain: 'timeTicks' });
  const occupe = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  // Every process of the browser (renderer, GPU, media decoding: all started under this script), in
  // clock ticks of 10 ms.
  const racine = process.pid;
  const ticksArbre = () => {
    const parents = new Map();
    const ticks = new Map();
    for (const d of readdirSync('/proc')) {
      if (!/^\d+$/.test(d)) continue;
      try {
        const champs = readFileSync(`/proc/${d}/stat`, 'utf8').split(') ')[1].split(' ');
        parents.set(Number(d), Number(champs[1]));
        ticks.set(Number(d), Number(champs[11]) + Number(champs[12]));
      } catch {
        // ended meanwhile
      }
    }
    let total = 0;
    for (const [pid, t] of ticks) {
      for (let p = parents.get(pid) ?? 0; p > 1; p = parents.get(p) ?? 0) {
        if (p === racine) {
          total += t;
          break;
        }
      }
    }
    return total;
  };
  const mesurer = async (nom) => {
    const avant = await occupe();
    const ticksAvant = ticksArbre();
    const t0 = Date.now();
    // Over as many frames as the page draws in <ms> at 60 a second: a span of the page's own work.
    await page.evaluate((images) => new Promise((fin) => {
      const suivante = () => (--images <= 0 ? fin() : requestAnimationFrame(suivante));
      requestAnimationFrame(suivante);
    }), Math.max(1, Math.round((Number(duree) * 60) / 1000)));
    const apres = await occupe();
    const ecoule = Date.now() - t0;
    const navigateurPct = ((ticksArbre() - ticksAvant) * 10 * 100) / ecoule;
    console.log(`CPU ${nom} page ${((((apres - avant) * 1000) / ecoule) * 100).toFixed(1)} navigateur ${navigateurPct.toFixed(1)}`);
    if (process.env.QIV_ARTEFACTS) await page.screenshot({ path: `${process.env.QIV_ARTEFACTS}/attente-chromium-cpu-${nom}.png` });
  };
  await attendreQue(page, () => (document.querySelector('.ecran-attente video')?.currentTime ?? 0) > 0.5, null, { delai: 30000, polling: 100 });
  await mesurer('video');
  console.log('PHASE2');
  await attendreQue(page, () => document.querySelector('.overlay-presentation') !== null, null, { delai: 30000, polling: 100 });
  await mesurer('video+presentation');
}
for (const e of erreurs) console.log(`ERREUR PAGE ${e}`);
await navigateur.close();
process.exit(0);
