// The splitter on the broadcast page in headless Chromium, as OBS's browser source shows it: it must show
// what the dashboard shows (the time, the splits done, the split file's game and segment rows), draw no
// button, and never try to reach the engine.
//
//   node tests/e2e/speedrun_diffusion.mjs <overlay server base> '<{"temps": "…", "splits": ["#1 …", …],
//        "jeu": "…", "segments": ["1 name 01:02.003", …]}>'
// Every key is optional: only those given are waited for. Prints "ok - <step>" per step and exits 0 when
// all passed; a screenshot goes to QIV_ARTEFACTS when set (named after QIV_CAPTURE, else speedrun-diffusion).
import { attendreQue, lancerChromium } from './chromium.mjs';

const [base, attenduTexte] = process.argv.slice(2);
const attendu = JSON.parse(attenduTexte);
const ADRESSE = `${base}/diffusion.html?role=diffusion&wsPort=${new URL(base).port}`;
const DELAI = 30000;

const navigateur = await lancerChromium();
let code = 1;
try {
  const page = await navigateur.newPage({ viewport: { width: 1920, height: 1080 } });
  const erreurs = [];
  const console_ = [];
  page.on('pageerror', (e) => erreurs.push(String(e)));
  page.on('console', (m) => console_.push(m.text()));
  await page.goto(ADRESSE);
  const montre = (a) => {
    const w = document.querySelector('.widget-speedrun');
    const lignes = (liste) => [...(w?.querySelectorAll(`.${liste} li`) ?? [])].map((li) => [...li.children].map((c) => c.textContent).join(' '));
    const memes = (x, y) => JSON.stringify(x) === JSON.stringify(y);
    return (
      !!w &&
      (a.temps === undefined || w.querySelector('.temps')?.textContent === a.temps) &&
      (a.splits === undefined || memes(lignes('splits'), a.splits)) &&
      (a.jeu === undefined || w.querySelector('.jeu')?.textContent === a.jeu) &&
      (a.segments === undefined || memes(lignes('segments'), a.segments))
    );
  };
  try {
    await attendreQue(page, montre, attendu, { delai: DELAI });
  } catch (erreur) {
    const vu = await page.evaluate(() => {
      const w = document.querySelector('.widget-speedrun');
      if (!w) return '(pas de widget)';
      const lignes = (liste) => [...w.querySelectorAll(`.${liste} li`)].map((li) => [...li.children].map((c) => c.textContent).join(' '));
      return JSON.stringify({ temps: w.querySelector('.temps')?.textContent, jeu: w.querySelector('.jeu')?.textContent, splits: lignes('splits'), segments: lignes('segments') });
    });
    throw new Error(`${erreur.message?.split('\n')[0]} ; affiché : ${vu}`);
  }
  console.log('ok - mêmes textes');
  const boutons = await page.evaluate(() => document.querySelectorAll('.widget-speedrun button').length);
  if (boutons !== 0) throw new Error(`${boutons} bouton(s) sur la page de diffusion`);
  console.log('ok - aucun bouton');
  if (process.env.QIV_ARTEFACTS) {
    await page.screenshot({ path: `${process.env.QIV_ARTEFACTS}/${process.env.QIV_CAPTURE ?? 'speedrun-diffusion'}.png` });
  }
  const appels = console_.filter((l) => /speedrun_|Rechargement|Hôte indisponible/.test(l));
  if (appels.length) throw new Error(`la page a tenté d'appeler le moteur : ${appels.join('; ')}`);
  if (erreurs.length) throw new Error(`erreurs de la page : ${erreurs.join('; ')}`);
  console.log('ok - aucun appel');
  code = 0;
} catch (erreur) {
  console.log(`ÉCHEC - ${erreur.message?.split('\n')[0] ?? erreur}`);
} finally {
  await navigateur.close();
}
process.exit(code);
