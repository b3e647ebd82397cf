// The chat on stream as an OBS browser source shows it: headless Chromium loads the broadcast page from
// the real overlay server and waits for a viewer's first-message banner and for the chat widget's rows;
// a row holding markup must show it as text and create no element. The banner shows for a few seconds
// only: every banner is recorded as it appears, so a loaded machine that renders late still sees it. Once
// the page has its canvas (it joined the server), "PRET" is printed: the test sends the messages then.
//
//   node tests/e2e/chat_diffusion.mjs <server base> <banner name> <banner text> <markup row text>
//
// Prints one line per check and exits 0 when all passed.
import { attendreQue, lancerChromium } from './chromium.mjs';

const [base, nom, texte, balisage] = process.argv.slice(2);
if (!base || !nom || !texte || !balisage) {
  console.error('usage: chat_diffusion.mjs <base> <nom> <texte> <balisage>');
  process.exit(2);
}
const echecs = [];
function verifier(condition, libelle, detail = '') {
  console.log(`${condition ? 'ok' : 'ÉCHEC'} - ${libelle}${condition || !detail ? '' : ` (${detail})`}`);
  if (!condition) echecs.push(libelle);
}

const navigateur = await lancerChromium();
try {
  const page = await navigateur.newPage({ viewport: { width: 1280, height: 720 } });
  const erreurs = [];
  page.on('pageerror', (e) => erreurs.push(String(e)));
  await page.addInitScript(() => {
    window.__bandeaux = [];
    new MutationObserver(() => {
      const nom = document.querySelector('.bandeau .nom')?.textContent;
      const texte = document.querySelector('.bandeau .texte')?.textContent;
      if (nom && !window.__bandeaux.some((b) => b.nom === nom && b.texte === texte)) window.__bandeaux.push({ nom, texte });
    }).observe(document, { subtree: true, childList: true, characterData: true });
  });
  await page.goto(`${base}/diffusion.html?role=diffusion&wsPort=${new URL(base).port}`);
  await attendreQue(page, () => document.querySelector('.canvas-1920') !== null, null, { delai: 30000 });
  console.log('PRET');

  const bandeau = await attendreQue(page, (n) => window.__bandeaux.find((b) => b.nom === n), nom, { delai: 30000 }).then((h) => h.jsonValue());
  verifier(bandeau.texte === texte, 'the banner shows the first message', bandeau.texte);
  if (process.env.QIV_ARTEFACTS) await page.screenshot({ path: `${process.env.QIV_ARTEFACTS}/chat-diffusion-bandeau.png` });

  await attendreQue(page, (t) => [...document.querySelectorAll('.ligne-chat .texte')].some((e) => e.textContent === t), balisage, {
    delai: 30000,
  });
  const elements = await page.evaluate(() => document.querySelectorAll('.ligne-chat .texte *:not(.emote), .bandeau .texte *').length);
  verifier(elements === 0, 'markup from the chat creates no element on stream', String(elements));
  verifier(erreurs.length === 0, 'no page error', erreurs.join(' | '));
} catch (erreur) {
  verifier(false, 'the banner and the rows appear', String(erreur));
} finally {
  await navigateur.close();
}
console.log(echecs.length === 0 ? 'SUCCÈS' : `ÉCHECS : ${echecs.length}`);
process.exit(echecs.length === 0 ? 0 : 1);
