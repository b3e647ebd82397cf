// The input viewer on the broadcast page in headless Chromium, as OBS's browser source shows it, while
// the test presses real keys and moves a pad on the program's display. Each step is announced on
// standard output, so the test knows when to act for the next one:
//   "prêt"          the scene's input viewer widgets are drawn (keyboards "w_azerty" and "w_qwerty",
//                   keypad "w_pave", gamepad "w_manette")
//   "ok - touche"   the held key lights exactly "A" on the AZERTY drawing and "Q" on the QWERTY one
//   "ok - relâchée" and then nothing
//   "ok - flash"    the keypad's Enter flashed
//   "ok - manette"  the left stick's dot went down: the pad reports y = +1
//
//   node tests/e2e/input_viewer_diffusion.mjs <overlay server base>
// Exits 0 when every step passed; screenshots go to QIV_ARTEFACTS when set.
import { attendreQue, lancerChromium } from './chromium.mjs';

const [base] = process.argv.slice(2);
const ADRESSE = `${base}/diffusion.html?role=diffusion&wsPort=${new URL(base).port}`;
const DELAI = 30000;

const navigateur = await lancerChromium();
let code = 1;
try {
  const page = await navigateur.newPage({ viewport: { width: 1920, height: 1080 } });
  const erreurs = [];
  page.on('pageerror', (e) => erreurs.push(String(e)));
  await page.goto(ADRESSE);
  await page.addStyleTag({ content: 'body { background-color: rgba(0, 0, 0, 0); margin: 0px auto; overflow: hidden; }' });
  const capturer = (nom) =>
    process.env.QIV_ARTEFACTS ? page.screenshot({ path: `${process.env.QIV_ARTEFACTS}/input-viewer-diffusion-${nom}.png` }) : null;
  const etape = async (nom, condition, argument) => {
    await attendreQue(page, condition, argument, { delai: DELAI, polling: 'raf' });
    console.log(`ok - ${nom}`);
  };

  await attendreQue(
    page,
    () => ['w_azerty', 'w_qwerty', 'w_pave', 'w_manette'].every((id) => document.querySelector(`.coque-widget[data-widget-id="${id}"] .inputviewer-conteneur`)),
    null,
    { delai: DELAI },
  );
  // A flash lasts 80 ms: it is caught as it happens, not by looking now and then.
  await page.evaluate(() => {
    window.__flashs = 0;
    const cible = document.querySelector('.coque-widget[data-widget-id="w_pave"] [data-flash="NumpadEnter"]');
    new MutationObserver(() => {
      if (cible.classList.contains('presse')) window.__flashs += 1;
    }).observe(cible, { attributes: true, attributeFilter: ['class'] });
    window.__allumees = (id) => [...document.querySelectorAll(`.coque-widget[data-widget-id="${id}"] .presse`)].map((e) => e.textContent.trim());
  });
  console.log('prêt');

  await etape('touche', () => JSON.stringify([__allumees('w_azerty'), __allumees('w_qwerty')]) === '[["A"],["Q"]]');
  await capturer('touche');
  await etape('relâchée', () => __allumees('w_azerty').length === 0 && __allumees('w_qwerty').length === 0);
  await etape('flash', () => window.__flashs > 0);
  await etape('manette', () => {
    const zone = document.querySelector('.coque-widget[data-widget-id="w_manette"] [data-stick="gauche"]');
    const point = zone?.querySelector('.point');
    if (!point || point.style.transform !== 'translate(-50%, -10%)') return false;
    const z = zone.getBoundingClientRect();
    const p = point.getBoundingClientRect();
    return p.top + p.height / 2 > z.top + z.height / 2 + z.height * 0.1;
  });
  await capturer('manette');
  if (erreurs.length) console.log(`ÉCHEC - erreurs de la page : ${erreurs.join('; ')}`);
  else code = 0;
} catch (erreur) {
  console.log(`ÉCHEC - ${erreur.message?.split('\n')[0] ?? erreur}`);
} finally {
  await navigateur.close();
}
process.exit(code);
