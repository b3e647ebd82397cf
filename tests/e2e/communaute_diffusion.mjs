// The community's on-stream layers as an OBS browser source shows them: headless Chromium loads the
// broadcast page from the program's overlay server, at 1920x1080 (the canvas unscaled), and reads the
// boxes the dashboard's last overlays push placed there.
//
//   node tests/e2e/communaute_diffusion.mjs <server base> <expected JSON>
//       expected: {goals: [{id, x, y, largeur, hauteur}], encart: {x, y, largeur, hauteur} | null,
//                  planning: {x, y, largeur, hauteur} | null, presente: "display name" | null,
//                  clip: {titre, adresse: "start of the video's address"} | null}
// Every key may be left out. A clip's video comes from the Twitch fake's clip host, whose certificate is
// the test run's own authority: the browser is told to accept it.
//
// Prints one line per check and exits 0 when all passed.

import { attendreQue, attendreSelecteur, lancerChromium } from './chromium.mjs';

const [base, texteAttendu] = process.argv.slice(2);
if (!base || !texteAttendu) {
  console.error('usage: communaute_diffusion.mjs <base> <attendu JSON>');
  process.exit(2);
}
const attendu = JSON.parse(texteAttendu);
const echecs = [];
function verifier(condition, texte, detail = '') {
  console.log(`${condition ? 'ok' : 'ÉCHEC'} - ${texte}${condition || !detail ? '' : ` (${detail})`}`);
  if (!condition) echecs.push(texte);
}
const proche = (a, b, tolerance = 2) => Math.abs(a - b) <= tolerance;

const navigateur = await lancerChromium();
try {
  const page = await navigateur.newPage({ viewport: { width: 1920, height: 1080 }, ignoreHTTPSErrors: true });
  const journal = [];
  page.on('pageerror', (e) => journal.push(`ERREUR PAGE ${e}`));
  await page.goto(`${base}/diffusion.html?role=diffusion&wsPort=${new URL(base).port}`);
  await page.addStyleTag({ content: 'body { background-color: rgba(0, 0, 0, 0); margin: 0px auto; overflow: hidden; }' });

  // Goal boxes: centred on (x, y) percent of the canvas, sized in percent of it.
  for (const g of attendu.goals ?? []) {
    const selecteur = `[data-objectif="${g.id}"]`;
    const vu = await attendreSelecteur(page, selecteur, { delai: 20000 }).then(() => true, () => false);
    verifier(vu, `objectif ${g.id} dessiné`);
    if (!vu) continue;
    const r = await page.$eval(selecteur, (e) => e.getBoundingClientRect().toJSON());
    const [cx, cy] = [(g.x / 100) * 1920, (g.y / 100) * 1080];
    const [l, h] = [(g.largeur / 100) * 1920, (g.hauteur / 100) * 1080];
    verifier(proche(r.x + r.width / 2, cx) && proche(r.y + r.height / 2, cy), `objectif ${g.id} centré à (${cx.toFixed(1)}, ${cy.toFixed(1)})`, JSON.stringify(r));
    verifier(proche(r.width, l) && proche(r.height, h), `objectif ${g.id} de ${l.toFixed(1)} × ${h.toFixed(1)}`, JSON.stringify(r));
  }
  if (attendu.planning) {
    const vu = await attendreSelecteur(page, '.overlay-planning', { delai: 20000 }).then(() => true, () => false);
    verifier(vu, 'planning partagé dessiné');
    if (vu) {
      const r = await page.$eval('.overlay-planning', (e) => e.getBoundingClientRect().toJSON());
      const p = attendu.planning;
      verifier(proche(r.x, p.x) && proche(r.y, p.y) && proche(r.width, p.largeur) && proche(r.height, p.hauteur), 'planning à sa place', JSON.stringify(r));
    }
  }
  if (attendu.presente) {
    const vu = await attendreQue(page, (nom) => document.querySelector('.overlay-presentation')?.textContent.includes(nom), attendu.presente, {
      delai: 20000,
    }).then(() => true, () => false);
    verifier(vu, `carte du streamer présenté (${attendu.presente})`);
  }
  if (attendu.clip) {
    // The presented clip, resolved by the page itself, plays in the full-page player.
    const joue = await attendreQue(
        page,
        ({ titre, adresse }) => {
          const video = document.querySelector('.lecteur-clip video');
          return (
            document.querySelector('.lecteur-clip .entete-clip span')?.textContent === titre &&
            !!video?.currentSrc.startsWith(adresse) && video.readyState >= 2 && video.currentTime > 0
          );
        },
        attendu.clip,
        { delai: 30000 },
      )
      .then(() => true, () => false);
    const etat = await page.evaluate(() => {
      const v = document.querySelector('.lecteur-clip video');
      return v ? { src: v.currentSrc.split('?')[0], pret: v.readyState, temps: v.currentTime, erreur: v.error?.message ?? null } : null;
    });
    verifier(joue, `clip « ${attendu.clip.titre} » lu sur la page`, JSON.stringify(etat));
    if (process.env.QIV_ARTEFACTS) await page.screenshot({ path: `${process.env.QIV_ARTEFACTS}/diffusion-clip-presente.png` });
  }
  if (process.env.QIV_ARTEFACTS && !attendu.clip) {
    await page.screenshot({ path: `${process.env.QIV_ARTEFACTS}/diffusion-communaute.png`, omitBackground: true });
    // The presentation fills the page: a second picture without it shows the goals and the schedule.
    await page.addStyleTag({ content: '.overlay-presentation { display: none !important; }' });
    await page.screenshot({ path: `${process.env.QIV_ARTEFACTS}/diffusion-communaute-sans-presentation.png`, omitBackground: true });
  }
  verifier(journal.length === 0, 'aucune erreur de page', journal.join(' | '));
} finally {
  await navigateur.close();
}
console.log(echecs.length === 0 ? 'SUCCÈS' : `ÉCHECS : ${echecs.join(', ')}`);
process.exit(echecs.length === 0 ? 0 : 1);
