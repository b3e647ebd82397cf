// The overlay server seen by a real browser, as an OBS browser source sees it: headless Chromium loads
// the overlay page from the server, follows "/etat" across a reconnection, loads media files and is
// refused what a page of another site must not get.
//
//   node tests/e2e/diffusion.mjs <server base http://127.0.0.1:P> <control base http://127.0.0.1:C>
//
// The control server belongs to the test that runs this script: GET /pousser makes it push a snapshot,
// an overlays value and a chat value into the overlay server. Prints one line per check and exits 0
// when all passed.

import { createRequire } from 'node:module';
import http from 'node:http';
import { attendreQue, delaiCharge } from './chromium.mjs';

const require = createRequire(new URL('../../interface/package.json', import.meta.url));
const { chromium } = require('playwright-core');

const [base, controle] = process.argv.slice(2);
if (!base || !controle) {
  console.error('usage: diffusion.mjs <base> <controle>');
  process.exit(2);
}
const port = new URL(base).port;
const echecs = [];

function verifier(condition, texte, detail = '') {
  console.log(`${condition ? 'ok' : 'ÉCHEC'} - ${texte}${condition || !detail ? '' : ` (${detail})`}`);
  if (!condition) echecs.push(texte);
}

// A raw GET: the path goes out exactly as written ("../" included), which a browser would normalise.
function getBrut(chemin, entetes = {}) {
  return new Promise((resoudre, rejeter) => {
    const requete = http.get({ host: '127.0.0.1', port, path: chemin, headers: entetes }, (reponse) => {
      const morceaux = [];
      reponse.on('data', (m) => morceaux.push(m));
      reponse.on('end', () => resoudre({ statut: reponse.statusCode, corps: Buffer.concat(morceaux).toString() }));
    });
    requete.setTimeout(delaiCharge(10000), () => requete.destroy(new Error('délai')));
    requete.on('error', rejeter);
  });
}

const navigateur = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--autoplay-policy=no-user-gesture-required',
    // A name of another site that resolves to this machine, as DNS rebinding makes it, in a browser
    // without private-network guards (as an older embedded one, or another browser, may be).
    '--host-resolver-rules=MAP rebind.test 127.0.0.1',
    '--disable-features=BlockInsecurePrivateNetworkRequests,PrivateNetworkAccessSendPreflights,LocalNetworkAccessChecks'],
});
try {
  const page = await navigateur.newPage();
  const erreurs = [];
  page.on('pageerror', (e) => erreurs.push(String(e)));
  const reponses = [];
  page.on('response', (r) => reponses.push({ url: r.url(), statut: r.status() }));

  // The overlay page from the built dist/.
  const chargement = await page.goto(`${base}/diffusion.html?role=diffusion&wsPort=${port}`);
  verifier(chargement.status() === 200, 'la page de diffusion est servie');
  verifier(chargement.headers()['cache-control'] === 'no-cache, no-store, must-revalidate', 'HTML jamais mis en cache');
  verifier(await page.title() === 'QIV Diffusion', 'titre de la page de diffusion');
  await page.waitForLoadState('networkidle');
  const scripts = reponses.filter((r) => r.url.includes('/assets/'));
  verifier(scripts.length > 0 && scripts.every((r) => r.statut === 200), 'ses fichiers /assets/ sont servis',
    JSON.stringify(scripts));
  verifier(erreurs.length === 0, 'aucune erreur dans la page', erreurs.join('; '));

  // "/etat": the stored snapshot first, then what is pushed.
  const ouvrir = () => page.evaluate(() => new Promise((resoudre, rejeter) => {
    window.__messages = [];
    const ws = new WebSocket(`ws://${location.host}/etat`);
    window.__ws = ws;
    ws.onmessage = (e) => window.__messages.push(e.data);
    ws.onopen = () => resoudre(true);
    ws.onerror = () => rejeter(new Error('connexion /etat refusée'));
  }));
  const attendreMessages = (n) => attendreQue(page, (k) => window.__messages.length >= k, n, { delai: 10000 })
    .then(() => page.evaluate(() => window.__messages.slice()));

  await ouvrir();
  const initiaux = await attendreMessages(1);
  verifier(initiaux[0] === '{"cadreWidget":null,"fond":null,"version":0,"widgets":[]}', 'premier message : le snapshot initial',
    initiaux[0]);

  const poussee = await fetch(`${controle}/pousser`);
  verifier(poussee.ok, 'le test pousse snapshot, overlays et chat');
  const recus = (await attendreMessages(4)).slice(1);
  const snapshot = recus.find((m) => JSON.parse(m).widgets !== undefined);
  const overlays = recus.find((m) => '__overlays' in JSON.parse(m));
  const chat = recus.find((m) => '__chat' in JSON.parse(m));
  verifier(snapshot && JSON.parse(snapshot).version === 7, 'snapshot poussé reçu', snapshot);
  verifier(overlays && JSON.parse(overlays).__overlays.bandeau === 'marqueur', 'overlays poussés reçus', overlays);
  verifier(chat && JSON.parse(chat).__chat.messages[0].texte === 'salut', 'chat poussé reçu', chat);

  // Reconnection: the stored values come first, in order.
  await page.evaluate(() => new Promise((resoudre) => {
    window.__ws.onclose = () => resoudre();
    window.__ws.close();
  }));
  await ouvrir();
  const apres = await attendreMessages(3);
  verifier(JSON.stringify(apres.slice(0, 3)) === JSON.stringify([snapshot, overlays, chat]),
    'après reconnexion : snapshot, overlays puis chat stockés', JSON.stringify(apres));

  // Media files as the overlay page loads them.
  const medias = await page.evaluate(async (delai) => {
    const charger = (balise, src, evenement) => new Promise((resoudre) => {
      const el = document.createElement(balise);
      el.muted = true;
      el.preload = 'auto';
      el[evenement === 'load' ? 'onload' : 'on' + evenement] = () => resoudre(true);
      el.onerror = () => resoudre(false);
      el.src = src;
      document.body.appendChild(el);
      setTimeout(() => resoudre(false), delai);
    });
    const statut = async (url, entetes = {}) => (await fetch(url, { headers: entetes })).status;
    return {
      image: await charger('img', '/medias/image.png', 'load'),
      video: await charger('video', '/medias/video.webm', 'loadeddata'),
      audio: await charger('audio', '/medias/son.ogg', 'loadeddata'),
      imageComplete: await statut('/medias/image.png'),
      videoComplete: await statut('/medias/video.webm'),
      videoPlage: await statut('/medias/video.webm', { Range: 'bytes=0-99' }),
      audioComplet: await statut('/medias/son.ogg'),
      audioPlage: await statut('/medias/son.ogg', { Range: 'bytes=10-' }),
      html: await statut('/medias/page.html'),
      htmlPlage: await statut('/medias/page.html', { Range: 'bytes=0-' }),
      texte: await statut('/medias/notes.txt'),
    };
  }, delaiCharge(8000));
  verifier(medias.image && medias.imageComplete === 200, 'image affichée', JSON.stringify(medias));
  verifier(medias.video && medias.videoComplete === 200 && medias.videoPlage === 206, 'vidéo lue, complète et par plage',
    JSON.stringify(medias));
  verifier(medias.audio && medias.audioComplet === 200 && medias.audioPlage === 206, 'son lu, complet et par plage',
    JSON.stringify(medias));
  verifier(medias.html === 403 && medias.htmlPlage === 403 && medias.texte === 403, '.html et .txt refusés',
    JSON.stringify(medias));
  const montees = reponses.filter((r) => r.url.includes('/medias/video.webm') || r.url.includes('/medias/son.ogg'));
  verifier(montees.every((r) => r.statut === 200 || r.statut === 206), 'les lecteurs ne reçoivent aucun refus',
    JSON.stringify(montees));

  for (const chemin of ['/medias/../secret.txt', '/medias/%2e%2e/secret.txt', '/medias/..%2Fsecret.txt',
    '/medias/%2E%2E%2Fsecret.txt']) {
    const r = await getBrut(chemin);
    verifier(r.statut === 400 && !r.corps.includes('secret'), `échappement refusé : ${chemin}`, String(r.statut));
  }

  // A page of another site: no "/etat", no snapshot replacement.
  const etrangere = await navigateur.newPage();
  await etrangere.route('http://site-etranger.test/**', (route) => route.fulfill({
    status: 200, contentType: 'text/html', body: '<!doctype html><title>ailleurs</title>',
  }));
  await etrangere.goto('http://site-etranger.test/');
  const tentative = await etrangere.evaluate(async ([p, delai]) => {
    const ws = await new Promise((resoudre) => {
      const s = new WebSocket(`ws://127.0.0.1:${p}/etat`);
      s.onopen = () => resoudre('ouverte');
      s.onerror = () => resoudre('refusée');
      setTimeout(() => resoudre('délai'), delai);
    });
    let post;
    try {
      const r = await fetch(`http://127.0.0.1:${p}/etat`, {
        method: 'POST', headers: { 'content-type': 'application/json' }, body: '{"pirate":true}',
      });
      post = `lu ${r.status}`;
    } catch {
      post = 'bloqué';
    }
    return { ws, post };
  }, [port, delaiCharge(8000)]);
  verifier(tentative.ws === 'refusée', 'WebSocket /etat refusée à une autre origine', tentative.ws);
  verifier(tentative.post === 'bloqué', 'POST /etat bloqué pour une autre origine', tentative.post);

  // DNS rebinding: a page of rebind.test whose name now resolves to 127.0.0.1 reaches the server on its
  // own origin, so the browser sends its writes without a preflight; the server must refuse it by Host.
  const rebind = await navigateur.newPage();
  await rebind.route(`http://rebind.test:${port}/`, (route) => route.fulfill({
    status: 200, contentType: 'text/html', body: '<!doctype html><title>rebind</title>',
  }));
  await rebind.goto(`http://rebind.test:${port}/`);
  const rebinding = await rebind.evaluate(async (delai) => {
    const statut = async (promesse) => {
      try {
        return String((await promesse).status);
      } catch {
        return 'erreur';
      }
    };
    const post = await statut(fetch('/etat', {
      method: 'POST', headers: { 'content-type': 'application/json' }, body: '{"pirate":"rebinding"}',
    }));
    const media = await statut(fetch('/medias/image.png'));
    const page = await statut(fetch('/diffusion.html'));
    const ws = await new Promise((resoudre) => {
      const s = new WebSocket(`ws://${location.host}/etat`);
      s.onopen = () => resoudre('ouverte');
      s.onerror = () => resoudre('refusée');
      setTimeout(() => resoudre('délai'), delai);
    });
    return { post, media, page, ws };
  }, delaiCharge(8000));
  verifier(rebinding.post === '403', 'POST /etat refusé à un nom rebondi sur 127.0.0.1', rebinding.post);
  verifier(rebinding.media === '403', 'média refusé à un nom rebondi', rebinding.media);
  verifier(rebinding.page === '403', 'page refusée à un nom rebondi', rebinding.page);
  verifier(rebinding.ws === 'refusée', 'WebSocket /etat refusée à un nom rebondi', rebinding.ws);
} finally {
  await navigateur.close();
}

console.log(`${echecs.length === 0 ? 'SUCCÈS' : 'ÉCHECS'} : ${echecs.length} échec(s)`);
process.exit(echecs.length === 0 ? 0 : 1);
