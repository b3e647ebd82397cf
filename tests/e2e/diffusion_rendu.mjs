// The broadcast page as an OBS browser source shows it, checked on its pixels: headless Chromium loads
// "/diffusion.html?role=diffusion" from the real overlay server (built dist/), with OBS's transparent
// body, and screenshots without background are read pixel by pixel.
//
//   node tests/e2e/diffusion_rendu.mjs verifier <server base> <control base>
//       The control server belongs to the test: POST /snapshot and /overlays push their body into the
//       overlay server; POST /couper stops it and closes its connections; POST /relancer starts a new
//       one on the same port with the snapshot of its body stored.
//   node tests/e2e/diffusion_rendu.mjs widget <server base> <widget id> <x> <y> <r,g,b>
//       Waits until the widget is drawn at canvas (x, y) and its colour shows there.
//
// Prints one line per check and exits 0 when all passed.

import { attendreQue, delaiCharge, lancerChromium, lecteurPixels } from './chromium.mjs';

const [mode, base, ...reste] = process.argv.slice(2);
if (!['verifier', 'widget'].includes(mode) || !base) {
  console.error('usage: diffusion_rendu.mjs verifier <base> <controle> | widget <base> <id> <x> <y> <r,g,b>');
  process.exit(2);
}
const echecs = [];
function verifier(condition, texte, detail = '') {
  console.log(`${condition ? 'ok' : 'ÉCHEC'} - ${texte}${condition || !detail ? '' : ` (${detail})`}`);
  if (!condition) echecs.push(texte);
}

// What OBS's browser source puts on every page by default.
const CSS_OBS = 'body { background-color: rgba(0, 0, 0, 0); margin: 0px auto; overflow: hidden; }';
const ADRESSE = `${base}/diffusion.html?role=diffusion&wsPort=${new URL(base).port}`;

const navigateur = await lancerChromium();
const pixels = lecteurPixels(navigateur);
// Screenshots for a person to look at, when the test names a folder.
const capturer = (page, nom) =>
  process.env.QIV_ARTEFACTS ? page.screenshot({ path: `${process.env.QIV_ARTEFACTS}/diffusion-${nom}.png` }) : null;
const proche = (p, [r, g, b], tolerance = 10) =>
  p[3] > 245 && Math.abs(p[0] - r) <= tolerance && Math.abs(p[1] - g) <= tolerance && Math.abs(p[2] - b) <= tolerance;

async function ouvrirPage(largeur, hauteur, consoleLignes = []) {
  const page = await navigateur.newPage({ viewport: { width: largeur, height: hauteur } });
  page.on('console', (m) => consoleLignes.push(m.text()));
  page.on('pageerror', (e) => consoleLignes.push(`ERREUR PAGE ${e}`));
  await page.goto(ADRESSE);
  await page.addStyleTag({ content: CSS_OBS });
  return page;
}

// The widget's shell drawn at canvas (x, y).
const attendreWidget = (page, id, x, y, delai = 15000) =>
  attendreQue(page, ([i, wx, wy]) => {
    const e = document.querySelector(`.coque-widget[data-widget-id="${i}"]`);
    const img = e?.querySelector('img');
    return e && parseFloat(e.style.left) === wx && parseFloat(e.style.top) === wy && (!img || (img.complete && img.naturalWidth > 0));
  }, [id, x, y], { delai });

async function verifierTout(controle) {
  const envoyer = async (chemin, corps) => {
    const r = await fetch(`${controle}${chemin}`, { method: 'POST', body: JSON.stringify(corps ?? null) });
    if (!r.ok) throw new Error(`${chemin} : ${r.status}`);
  };
  const urlMedias = `${base}/medias`;
  const media = (id, fichier, x, y, largeur, hauteur, zIndex) => ({
    id, type: 'media', titre: fichier, x, y, largeur, hauteur, zIndex, visible: true, trouObs: false, modeFlottant: true,
    contenu: { kind: 'image', cheminAbsolu: fichier, nomFichier: fichier },
  });
  const widget = (id, type, x, y, largeur, hauteur, zIndex, autres = {}) => ({
    id, type, titre: id, x, y, largeur, hauteur, zIndex, visible: true, trouObs: false, modeFlottant: false, contenu: {}, ...autres,
  });
  const scene = (rougeX, rougeY, version) => ({
    version,
    urlMedias,
    fond: { kind: 'image', cheminAbsolu: 'fond.png', nomFichier: 'fond.png' },
    cadreWidget: { actif: true, style: 'cyberpunk', variante: 'orange-cyan', strokeWidth: 0 },
    widgets: [
      media('w_rouge', 'rouge.png', rougeX, rougeY, 400, 200, 1),
      widget('w_chat2', 'chat', 800, 300, 600, 400, 2),
      widget('w_camera', 'camera', 900, 350, 300, 200, 3, { trouObs: true }),
      widget('w_chat4', 'chat', 1100, 450, 400, 300, 4),
      // Nothing the streamer put there for viewers: an empty widget, a media widget without its file.
      widget('w_vide', 'vide', 100, 700, 300, 200, 5, { contenu: null }),
      widget('w_sans_fichier', 'media', 500, 700, 300, 200, 6, { contenu: { kind: 'image', cheminAbsolu: null, nomFichier: null } }),
    ],
  });
  await envoyer('/snapshot', scene(100, 100, 1));

  // The scene at the OBS canvas size and in the 1280x720 window: only the canvas is scaled.
  const lignes = [];
  let page;
  for (const [largeur, hauteur] of [[1920, 1080], [1280, 720]]) {
    const consoleLignes = [];
    const p = await ouvrirPage(largeur, hauteur, consoleLignes);
    await attendreWidget(p, 'w_rouge', 100, 100);
    await attendreQue(p, () => [...document.querySelectorAll('.fond img')].every((i) => i.complete && i.naturalWidth > 0), null, { delai: 30000 });
    const s = largeur / 1920;
    const [rouge, fond, trou, trouCouvert, chat2, vide, sansFichier] = await pixels(p, [
      [300 * s, 200 * s], [50 * s, 1000 * s], [950 * s, 400 * s], [1150 * s, 500 * s], [850 * s, 320 * s],
      [250 * s, 800 * s], [650 * s, 800 * s],
    ]);
    const nom = `${largeur}x${hauteur}`;
    verifier(proche(rouge, [255, 0, 0]), `${nom} : le widget rouge à sa place du canvas`, JSON.stringify(rouge));
    verifier(proche(fond, [255, 0, 255]), `${nom} : le fond de la scène`, JSON.stringify(fond));
    verifier(trou[3] === 0, `${nom} : le trou OBS (z 3) transparent à travers le chat (z 2) et le fond`, JSON.stringify(trou));
    verifier(trouCouvert[3] > 40 && trouCouvert[3] < 255, `${nom} : le chat en z 4 couvre le trou`, JSON.stringify(trouCouvert));
    verifier(chat2[3] === 255 && chat2[0] < 240, `${nom} : le chat en z 2 sur le fond hors du trou`, JSON.stringify(chat2));
    const textesVides = await p.evaluate(() =>
      ['w_vide', 'w_sans_fichier'].map((id) => document.querySelector(`.coque-widget[data-widget-id="${id}"]`)?.textContent.trim() ?? null));
    verifier(proche(vide, [255, 0, 255], 2) && proche(sansFichier, [255, 0, 255], 2) && textesVides.every((t) => t === ''),
      `${nom} : un widget vide et un média sans fichier ne montrent rien, le fond tel quel`,
      `${JSON.stringify(vide)} ${JSON.stringify(sansFichier)} ${JSON.stringify(textesVides)}`);
    const echelle = await p.evaluate(() => document.querySelector('.canvas-1920').style.transform);
    verifier(echelle.includes(`scale(${s === 1 ? 1 : 0.666667})`) || echelle.includes(`scale(${s})`), `${nom} : canvas à l'échelle ${s}`, echelle);
    await capturer(p, `scene-${nom}`);
    lignes.push(...consoleLignes);
    if (largeur === 1920) page = p;
    else await p.close();
  }
  verifier(lignes.includes('[Diffusion] WebSocket /etat connecté ✓'), 'la page annonce la connexion /etat');
  verifier(lignes.some((l) => l.includes("Interface d'événements de l'hôte indisponible")),
    "sans interface d'événements de l'hôte : WebSocket seul");
  verifier(!lignes.some((l) => l.startsWith('ERREUR PAGE')), 'aucune erreur dans la page', lignes.filter((l) => l.startsWith('ERREUR')).join('; '));

  // Overlays at their levels: the waiting screen (920) over the scene, the banner (930) over it in the
  // frame's colours, the pad (940) over both.
  const attente = { actif: true, enPause: false, tempsRestant: 600, dureeInitiale: 600, afficherMinuteur: true,
    configuration: { afficherTitre: true, titre: 'Pause', fondAnime: false }, positions: null };
  const bandeau = { message: { displayName: 'Zoé', message: 'premier message !' }, config: { actif: true, afficherVellimo: false } };
  await envoyer('/overlays', { ecranAttente: attente, bandeau, clip: null, commande: null, pad: null });
  await attendreQue(page, () => document.querySelector('.bandeau') && document.querySelector('.minuteur .temps')?.textContent === '10:00', null, { delai: 30000 });
  // Once the banner's entrance slide has ended.
  await attendreQue(page, () => document.querySelector('.bandeau').getAnimations().every((a) => a.playState === 'finished'), null,
    { delai: 30000, polling: 'raf' });
  const haut = await page.evaluate(() => document.querySelector('.bandeau').getBoundingClientRect().top);
  await capturer(page, 'attente-et-bandeau');
  const [sousAttente, bordure, fondBandeau] = await pixels(page, [[300, 200], [960, haut + 1], [20, haut + 60]]);
  verifier(sousAttente[3] === 255 && sousAttente[0] < 40 && sousAttente[2] < 60, "l'écran d'attente (920) couvre la scène", JSON.stringify(sousAttente));
  verifier(proche(bordure, [0xff, 0x88, 0x00]), 'bandeau (930) : couleur primaire du cadre cyberpunk orange-cyan', JSON.stringify(bordure));
  verifier(fondBandeau[3] === 255 && fondBandeau[0] > fondBandeau[2] && fondBandeau[0] < 80, 'bandeau : fond de la primaire assombrie',
    JSON.stringify(fondBandeau));

  await envoyer('/overlays', { ecranAttente: attente, bandeau, pad: { type: 'image', url: 'vert.png', bounce: false, zoom: false } });
  await attendreQue(page, () => document.querySelector('.pad img')?.complete, null, { delai: 30000 });
  const [pad, bordureSousPad] = await pixels(page, [[960, 540], [960, haut + 1]]);
  await capturer(page, 'pad');
  verifier(proche(pad, [0, 255, 0]), 'pad (940) : son image au centre, au-dessus de tout', JSON.stringify(pad));
  verifier(bordureSousPad[3] === 255 && bordureSousPad[0] < 60 && bordureSousPad[0] > 20, 'le bandeau assombri sous le voile du pad',
    JSON.stringify(bordureSousPad));

  await envoyer('/overlays', { ecranAttente: { ...attente, actif: false }, bandeau: null, pad: null });
  await attendreQue(page, () => !document.querySelector('.bandeau, .pad, .ecran-attente'), null, { delai: 30000 });
  verifier(proche((await pixels(page, [[300, 200]]))[0], [255, 0, 0]), 'les overlays vidés : la scène revient');

  // Hidden (OBS stops rendering the source): the class is set, outer SVGs and CSS animations pause.
  await page.evaluate(() => {
    const ns = 'http://www.w3.org/2000/svg';
    const svg = document.createElementNS(ns, 'svg');
    svg.id = 'svg-essai';
    svg.innerHTML = '<rect width="10" height="10"><animate attributeName="x" from="0" to="100" dur="2s" repeatCount="indefinite"/></rect>';
    const anime = document.createElement('div');
    anime.id = 'css-essai';
    anime.style.animation = 'tourner 2s linear infinite';
    document.body.append(svg, anime);
    window.__cache = true;
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => window.__cache });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  const cache = await page.evaluate(() => ({
    classe: document.documentElement.classList.contains('animations-en-pause'),
    svg: document.getElementById('svg-essai').animationsPaused(),
    css: getComputedStyle(document.getElementById('css-essai')).animationPlayState,
  }));
  verifier(cache.classe && cache.svg && cache.css === 'paused', 'page cachée : classe posée, SVG et CSS en pause', JSON.stringify(cache));
  const visible = await page.evaluate(() => {
    window.__cache = false;
    document.dispatchEvent(new Event('visibilitychange'));
    return {
      classe: document.documentElement.classList.contains('animations-en-pause'),
      svg: document.getElementById('svg-essai').animationsPaused(),
      css: getComputedStyle(document.getElementById('css-essai')).animationPlayState,
    };
  });
  verifier(!visible.classe && !visible.svg && visible.css === 'running', 'page visible de nouveau : tout reprend', JSON.stringify(visible));

  // The server goes away and comes back on the same port: the page joins it at the next attempt and
  // shows the snapshot it stores.
  const journal = [];
  page.on('console', (m) => journal.push(m.text()));
  await envoyer('/couper');
  const annonce = (l) => l.startsWith('[Diffusion] Reconnexion WebSocket /etat dans 2000ms (tentative 1/10)');
  if (!journal.some(annonce)) {
    await page.waitForEvent('console', { predicate: (m) => annonce(m.text()), timeout: delaiCharge(10000) }).catch(() => {});
  }
  verifier(journal.some((l) => l.includes('(tentative 1/10)')), 'serveur coupé : reconnexion annoncée dans 2 s', journal.join(' | '));
  await envoyer('/relancer', scene(1500, 800, 2));
  await attendreWidget(page, 'w_rouge', 1500, 800, 20000).catch(() => {});
  const [deplace, ancien] = await pixels(page, [[1700, 900], [300, 200]]);
  verifier(proche(deplace, [255, 0, 0]) && proche(ancien, [255, 0, 255]), 'serveur relancé : la page montre son snapshot stocké',
    `${JSON.stringify(deplace)} ${JSON.stringify(ancien)} ${journal.join(' | ')}`);
  verifier(journal.filter((l) => l.startsWith('[Diffusion] Reconnexion')).length <= 2, 'rejoint à la tentative suivante', journal.join(' | '));
}

async function verifierWidget(id, x, y, couleur) {
  const page = await ouvrirPage(1920, 1080);
  let place = true;
  await attendreWidget(page, id, x, y, 20000).catch(() => (place = false));
  verifier(place, `Chromium : le widget ${id} dessiné en (${x}, ${y})`);
  const [p] = await pixels(page, [[x + 20, y + 20]]);
  verifier(proche(p, couleur), `Chromium : sa couleur à sa nouvelle place`, JSON.stringify(p));
  await capturer(page, 'chromium-apres-glisser');
}

try {
  if (mode === 'verifier') await verifierTout(reste[0]);
  else await verifierWidget(reste[0], Number(reste[1]), Number(reste[2]), reste[3].split(',').map(Number));
} catch (erreur) {
  verifier(false, 'déroulé sans exception', String(erreur?.stack ?? erreur));
} finally {
  await navigateur.close();
}
console.log(`${echecs.length === 0 ? 'SUCCÈS' : 'ÉCHECS'} : ${echecs.length} échec(s)`);
process.exit(echecs.length === 0 ? 0 : 1);
