// The broadcast page as an OBS browser source shows it, watched for the language it speaks: headless
// Chromium loads "/diffusion.html?role=diffusion" from the real overlay server and prints what the
// waiting screen and the goals say at every change.
//
//   node tests/e2e/langue_diffusion.mjs <server base> <stop file> <max ms>
//       Prints "PRET" once the page is drawn, then "ETAT <json>" at every change of {lang, attente,
//       objectifs} (looked for at each frame of the page); ends when the stop file exists or after <max ms>.

import { lancerChromium, suivreChangements } from './chromium.mjs';

const [base, stop, max] = process.argv.slice(2);
if (!base || !stop || !max) {
  console.error('usage: langue_diffusion.mjs <base> <stop> <max ms>');
  process.exit(2);
}
const navigateur = await lancerChromium();
const page = await navigateur.newPage({ viewport: { width: 1920, height: 1080 } });
await page.goto(`${base}/diffusion.html?role=diffusion&wsPort=${new URL(base).port}`);
await page.waitForFunction(() => document.querySelector('.hote-canvas') !== null, null, { timeout: 20000 });
console.log('PRET');

const lire = () => {
  const textes = (s) => [...document.querySelectorAll(s)].map((e) => e.textContent.replace(/\s+/g, ' ').trim());
  return {
    lang: document.documentElement.lang,
    attente: textes('.ecran-attente .libelle, .ecran-attente .programme h2, .ecran-attente .chat'),
    objectifs: textes('.objectif .titre'),
  };
};

const debut = Date.now();
await suivreChangements(page, lire, async (etat) => {
  console.log(`ETAT ${JSON.stringify(etat)}`);
  if (process.env.QIV_ARTEFACTS) await page.screenshot({ path: `${process.env.QIV_ARTEFACTS}/langue-diffusion-${Date.now() - debut}.png` });
}, stop, max);
await navigateur.close();
