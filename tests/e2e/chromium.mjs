// What the scripts that look at pages in headless Chromium share: the browser as they start it (no
// network of its own, autoplay allowed, as OBS's browser source plays media), and the pixels of a
// screenshot, decoded by the browser itself.
import { existsSync, readFileSync, watch } from 'node:fs';
import { createRequire } from 'node:module';
import { availableParallelism } from 'node:os';
import { basename, dirname } from 'node:path';

const require = createRequire(new URL('../../interface/package.json', import.meta.url));
const { chromium } = require('playwright-core');

// Deadlines as the C++ tests count them (tests/aides/echeance.hpp): the wall time divided by how many
// ready tasks share each core, so that a wait a quiet machine meets is met by a loaded one too, and a
// wait that never succeeds still ends.
export function facteurCharge() {
  const pretes = Number(readFileSync('/proc/loadavg', 'utf8').split(' ')[3]?.split('/')[0] ?? 0);
  return Math.min(12, Math.max(1, (pretes - 1) / availableParallelism()));
}

export class Echeance {
  #delai;
  #compte = 0;
  #dernier = Date.now();
  constructor(delai) {
    this.#delai = delai;
  }
  depassee() {
    const maintenant = Date.now();
    this.#compte += (maintenant - this.#dernier) / facteurCharge();
    this.#dernier = maintenant;
    return this.#compte >= this.#delai;
  }
}

/** A delay for a single timer the page or the script arms now, stretched by the load of this moment. */
export const delaiCharge = (ms) => Math.round(ms * facteurCharge());

/**
 * Runs `attente(timeout)` (a Playwright wait given its timeout) in slices until it succeeds or an Echeance
 * of `delai` ms runs out, each slice's wall time counted under the load it ran under.
 */
export async function avantEcheance(delai, attente, quoi = '') {
  const echeance = new Echeance(delai);
  for (;;) {
    try {
      return await attente(2000);
    } catch (erreur) {
      if (erreur?.name !== 'TimeoutError') throw erreur;
      if (echeance.depassee()) throw new Error(`attente de ${delai} ms (comptés sous la charge) dépassée : ${quoi}`);
    }
  }
}

/** page.waitForFunction within an Echeance of `delai` ms. */
export const attendreQue = (page, fonction, argument, { delai, polling = 50 } = {}) =>
  avantEcheance(delai, (timeout) => page.waitForFunction(fonction, argument, { timeout, polling }), String(fonction));

/** page.waitForSelector (visible, or another `state`) within an Echeance of `delai` ms. */
export const attendreSelecteur = (page, selecteur, { delai, state = 'visible' } = {}) =>
  avantEcheance(delai, (timeout) => page.waitForSelector(selecteur, { state, timeout }), selecteur);

export function lancerChromium(autres = []) {
  return chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--autoplay-policy=no-user-gesture-required', ...autres],
  });
}

/** A function (page, [[x, y]…]) → [[r, g, b, a]…] reading the page's screenshot (transparent where nothing is drawn). */
export function lecteurPixels(navigateur) {
  let lecteur;
  return async (page, points) => {
    const png = (await page.screenshot({ omitBackground: true })).toString('base64');
    lecteur ??= await navigateur.newPage();
    return lecteur.evaluate(async ([b64, pts]) => {
      const image = new Image();
      image.src = `data:image/png;base64,${b64}`;
      await image.decode();
      const toile = new OffscreenCanvas(image.width, image.height);
      const ctx = toile.getContext('2d', { colorSpace: 'srgb' });
      ctx.drawImage(image, 0, 0);
      return pts.map(([x, y]) => [...ctx.getImageData(Math.round(x), Math.round(y), 1, 1).data]);
    }, [png, points]);
  };
}

/** Settles once the file `chemin` exists (whoever drives the script creates it to end it), or after `max` ms. */
function finDemandee(chemin, max) {
  return new Promise((fin) => {
    const surveillance = watch(dirname(chemin), (_, nom) => {
      if (nom === basename(chemin) && existsSync(chemin)) terminer();
    });
    const delai = setTimeout(() => terminer(), max);
    function terminer() {
      surveillance.close();
      clearTimeout(delai);
      fin();
    }
    if (existsSync(chemin)) terminer();
  });
}

/**
 * Calls `montrer(état)` with what `lire` (run in the page, its result compared as JSON) gives at first and
 * at each of its changes, until the file `arret` exists or `max` ms have passed. Each change is waited for
 * in the page, at its frames, never by a pause of the script.
 */
export async function suivreChangements(page, lire, montrer, arret, max) {
  const fin = finDemandee(arret, Number(max)).then(() => null);
  let dernier = '';
  for (;;) {
    const change = page
      .waitForFunction(`(() => { const etat = JSON.stringify((${lire})()); return etat !== ${JSON.stringify(dernier)} && etat; })()`,
        null, { polling: 'raf', timeout: 0 })
      .then((poignee) => poignee.jsonValue());
    // Left waiting when the end comes first: the browser's close ends it.
    change.catch(() => {});
    const etat = await Promise.race([change, fin]);
    if (etat === null) return;
    dernier = etat;
    await montrer(JSON.parse(etat));
  }
}
