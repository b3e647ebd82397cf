// The broadcast page under a busy chat, as OBS's browser source shows it (run by bench_chat_charge):
//   node bench/chat_charge.mjs <server base> <seconds>
// Loads the page, waits for the chat widget, prints "PRET" and measures for <seconds>: the frames the page
// draws (requestAnimationFrame), the processor time of Chromium's renderers, and every chat message id
// that reaches the page in the chat pushes. Then waits until no new id arrives for 2 s (at most 30 s) and
// prints one JSON line.
import { lancerChromium } from '../tests/e2e/chromium.mjs';

const [base, duree] = process.argv.slice(2);
const secondes = Number(duree);
const ids = new Set();
const attendre = (ms) => new Promise((r) => setTimeout(r, ms));

function idsDansPush(texte) {
  if (!texte.includes('"__chat"')) return;
  let valeur;
  try {
    valeur = JSON.parse(texte);
  } catch {
    return;
  }
  const messages = valeur?.__chat?.messages ?? valeur?.data?.__chat?.messages;
  if (Array.isArray(messages)) for (const m of messages) if (m && typeof m.id === 'string') ids.add(m.id);
}

const navigateur = await lancerChromium();
try {
  const page = await navigateur.newPage({ viewport: { width: 1920, height: 1080 } });
  page.on('websocket', (ws) => ws.on('framereceived', ({ payload }) => typeof payload === 'string' && idsDansPush(payload)));
  await page.goto(`${base}/diffusion.html?role=diffusion&wsPort=${new URL(base).port}`);
  await page.waitForFunction(() => document.querySelector('.widget-chat') !== null, null, { timeout: 60000 });
  await page.evaluate(() => {
    const images = [];
    let precedente = performance.now();
    const suivante = (t) => {
      images.push(t - precedente);
      precedente = t;
      if (!window.__finImages) requestAnimationFrame(suivante);
    };
    requestAnimationFrame(suivante);
    window.__images = images;
  });
  const systeme = await navigateur.newBrowserCDPSession();
  const tempsRendu = async () =>
    (await systeme.send('SystemInfo.getProcessInfo')).processInfo.filter((p) => p.type === 'renderer').reduce((s, p) => s + p.cpuTime, 0);
  const avant = await tempsRendu();
  await page.evaluate(() => window.__images.splice(0));
  console.log('PRET');
  await attendre(secondes * 1000);
  const rendu = (100 * ((await tempsRendu()) - avant)) / secondes;
  const images = await page.evaluate(() => {
    window.__finImages = true;
    return window.__images.slice(1);
  });
  let dernierNombre = -1;
  for (let i = 0; i < 15 && dernierNombre !== ids.size; ++i) {
    dernierNombre = ids.size;
    await attendre(2000);
  }
  const tries = [...images].sort((a, b) => a - b);
  const centile = (p) => (tries.length ? tries[Math.min(tries.length - 1, Math.floor(p * tries.length))] : 0);
  const lignes = await page.evaluate(() => document.querySelectorAll('.widget-chat .ligne-chat').length);
  console.log(
    JSON.stringify({
      images_par_seconde: images.length / secondes,
      image_p95_ms: centile(0.95),
      image_max_ms: tries.at(-1) ?? 0,
      rendu_pct: rendu,
      ids: ids.size,
      lignes,
    }),
  );
} finally {
  await navigateur.close();
}
