// Two streamers' overlay pages in headless Chromium with a fake camera, as each one's OBS browser source
// shows it, while the test drives both programs' cards. Streamer B's camera refuses to open at first, so
// the call starts with A's camera only and B's camera, switched on later, renegotiates. Each step is
// announced on standard output:
//   "prêt"                         both pages are loaded (each announces itself on its relay)
//   "image B <ms>"                 B's page shows A's camera (time of its first frame, ms since 1970)
//   "ok - ice"                     both pages reached ICE "connected"
//   "ok - renégociation"           A's page shows B's camera
//   "mesure fps=<n> cpu=<%> chromium=<%>"  A's page during the call: frames of the remote video per second,
//                                  the share of one core its renderer's main thread used, and that of the
//                                  whole browser (both pages, their decoders and encoders)
//   "ok - raccroché"               both layers are gone and every camera track has ended
//
//   node tests/e2e/costream_chromium.mjs <A's overlay server base> <B's overlay server base>
// Exits 0 when every step passed; screenshots go to QIV_ARTEFACTS when set.
import { readdirSync, readFileSync } from 'node:fs';
import { attendreQue, delaiCharge, lancerChromium } from './chromium.mjs';

const [baseA, baseB] = process.argv.slice(2);
const adresse = (base) => `${base}/diffusion.html?role=diffusion&wsPort=${new URL(base).port}`;
const DELAI = 30000;

// Keeps every camera stream the page opens (to see its tracks end); with `refuser`, the first opening fails.
const espionCamera = (refuser) => {
  window.__flux = [];
  window.__ice = [];
  const ouvrir = navigator.mediaDevices.getUserMedia.bind(navigator.mediaDevices);
  let premier = true;
  navigator.mediaDevices.getUserMedia = async (c) => {
    if (refuser && premier) {
      premier = false;
      throw new DOMException('Caméra occupée', 'NotReadableError');
    }
    const flux = await ouvrir(c);
    window.__flux.push(flux);
    return flux;
  };
};

// CPU time (s) of the descendants of a process (not the process itself), from /proc.
function tempsCpu(racine) {
  const parents = new Map();
  const temps = new Map();
  for (const pid of readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
    try {
      const champs = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
      parents.set(Number(pid), Number(champs[1]));
      temps.set(Number(pid), (Number(champs[11]) + Number(champs[12])) / 100);
    } catch {
      // gone meanwhile
    }
  }
  const descend = (pid) => pid === racine || (parents.has(pid) && pid > 1 && descend(parents.get(pid)));
  let total = 0;
  for (const [pid, t] of temps) if (pid !== racine && descend(pid)) total += t;
  return total;
}

const navigateur = await lancerChromium([
  '--use-fake-device-for-media-stream',
  '--use-fake-ui-for-media-stream',
  '--disable-features=WebRtcHideLocalIpsWithMdns',
]);
let code = 1;
try {
  const erreurs = [];
  const ouvrirPage = async (base, refuser, nom) => {
    const page = await navigateur.newPage({ viewport: { width: 1280, height: 720 } });
    page.on('pageerror', (e) => erreurs.push(`${nom}: ${e}`));
    page.on('console', (m) => {
      const t = m.text();
      if (t.startsWith('[CostreamDiff] ICE state:')) page.__ice = t.slice(26);
    });
    await page.addInitScript(espionCamera, refuser);
    await page.goto(adresse(base));
    return page;
  };
  const capturer = (page, nom) => (process.env.QIV_ARTEFACTS ? page.screenshot({ path: `${process.env.QIV_ARTEFACTS}/costream-${nom}.png` }) : null);
  const imageDistante = () => (document.querySelector('.vue-costream video.distant')?.videoWidth ?? 0) > 0;

  const [pageA, pageB] = await Promise.all([ouvrirPage(baseA, false, 'A'), ouvrirPage(baseB, true, 'B')]);
  console.log('prêt');

  await attendreQue(pageB, imageDistante, null, { delai: 90000, polling: 'raf' });
  console.log(`image B ${Date.now()}`);
  // The state the page last logged, or the next one it logs.
  const connecte = (etat) => etat === 'connected' || etat === 'completed';
  const iceConnecte = async (page) => {
    if (connecte(page.__ice)) return;
    const annonce = (m) => m.text().startsWith('[CostreamDiff] ICE state:') && connecte(m.text().slice(26));
    await page.waitForEvent('console', { predicate: annonce, timeout: delaiCharge(DELAI) }).catch(() => {
      throw new Error(`ICE ${page.__ice ?? 'absent'}`);
    });
  };
  await Promise.all([iceConnecte(pageA), iceConnecte(pageB)]);
  console.log('ok - ice');
  await capturer(pageB, 'b-camera-de-a');
  await capturer(pageA, 'a-en-attente-de-b');

  await attendreQue(pageA, imageDistante, null, { delai: 60000, polling: 'raf' });
  console.log('ok - renégociation');

  const cdp = await pageA.context().newCDPSession(pageA);
  await cdp.send('Performance.enable');
  const tache = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const avant = await tache();
  const cpuAvant = tempsCpu(process.pid);
  const debut = Date.now();
  const images = await pageA.evaluate(
    () =>
      new Promise((fin) => {
        const video = document.querySelector('.vue-costream video.distant');
        let n = 0;
        const compter = () => {
          n += 1;
          video.requestVideoFrameCallback(compter);
        };
        video.requestVideoFrameCallback(compter);
        setTimeout(() => fin(n), 3000);
      }),
  );
  const duree = (Date.now() - debut) / 1000;
  const cpu = ((await tache()) - avant) / duree;
  const cpuChromium = (tempsCpu(process.pid) - cpuAvant) / duree;
  console.log(`mesure fps=${(images / 3).toFixed(1)} cpu=${(cpu * 100).toFixed(0)} chromium=${(cpuChromium * 100).toFixed(0)}`);
  await capturer(pageA, 'a-camera-de-b');
  await capturer(pageB, 'b-appel');

  const raccroche = () => document.querySelector('.vue-costream') === null && window.__flux.every((f) => f.getTracks().every((p) => p.readyState === 'ended'));
  await Promise.all([pageA, pageB].map((p) => attendreQue(p, raccroche, null, { delai: 60000 })));
  const ouverts = await Promise.all([pageA, pageB].map((p) => p.evaluate(() => window.__flux.length)));
  if (ouverts[0] < 1 || ouverts[1] < 1) throw new Error(`caméras ouvertes : ${ouverts}`);
  console.log('ok - raccroché');
  if (erreurs.length) throw new Error(`erreurs de page : ${erreurs.join('; ')}`);
  code = 0;
} catch (erreur) {
  console.log(`ÉCHEC - ${erreur.message?.split('\n')[0] ?? erreur}`);
} finally {
  await navigateur.close();
}
process.exit(code);
