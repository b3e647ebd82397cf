// Measures the broadcast page in headless Chromium, as OBS's browser source shows it (run by
// bench_diffusion_rendu):
//   node bench/diffusion_chromium.mjs images <page address> <seconds> <widget id>
//     frame timestamps (requestAnimationFrame) and, for every new place of the widget, the wall-clock
//     time of the first frame that shows it, and every value relayed on "/etat" with its kind:
//     {"images": [ms…], "dessins": [[x, y, epoch ms]…], "recus": [[epoch ms, kind]…]}
//   node bench/diffusion_chromium.mjs repos <page address> <seconds>
//     the renderer's main-thread work while nothing changes: {"tache_ms_par_s", "mises_en_page", "styles"}
//   node bench/diffusion_chromium.mjs touches <page address> <seconds> <widget id>
//     prints "prêt" once the input viewer widget's keys are drawn, then for the given seconds records
//     the frame timestamps and every key of the widget lit or cleared, with the wall-clock time of the
//     frame that did it: {"images": [ms…], "touches": [[code, lit, epoch ms]…]}
//   node bench/diffusion_chromium.mjs memoire <page address> <minutes>
//     the page's JavaScript heap and the renderer's DOM node count after a garbage collection, once a
//     minute: {"memoire": [[minute, heap bytes, nodes]…]}
import { lancerChromium } from '../tests/e2e/chromium.mjs';

const [mode, adresse, duree, widget] = process.argv.slice(2);
const navigateur = await lancerChromium();
try {
  const page = await navigateur.newPage({ viewport: { width: 1920, height: 1080 } });
  await page.goto(adresse);
  await page.addStyleTag({ content: 'body { background-color: rgba(0, 0, 0, 0); margin: 0px auto; overflow: hidden; }' });
  await page.waitForFunction(() => document.querySelectorAll('.coque-widget').length > 0, null, { timeout: 30000 });
  if (mode === 'touches') {
    await page.waitForFunction((id) => document.querySelector(`.coque-widget[data-widget-id="${id}"] [data-code]`), widget, { timeout: 30000 });
    await page.evaluate((id) => {
      window.__touches = [];
      const observateur = new MutationObserver((changements) => {
        const t = performance.timeOrigin + performance.now();
        for (const c of changements) window.__touches.push([c.target.dataset.code, c.target.classList.contains('presse'), t]);
      });
      for (const e of document.querySelectorAll(`.coque-widget[data-widget-id="${id}"] [data-code]`)) {
        observateur.observe(e, { attributes: true, attributeFilter: ['class'] });
      }
    }, widget);
    console.log('prêt');
    const images = await page.evaluate(
      (secondes) =>
        new Promise((fin) => {
          const t = [];
          const image = (ms) => {
            t.push(ms);
            if (ms - t[0] > secondes * 1000) fin(t);
            else requestAnimationFrame(image);
          };
          requestAnimationFrame(image);
        }),
      Number(duree),
    );
    console.log(JSON.stringify({ images, touches: await page.evaluate(() => window.__touches) }));
  } else if (mode === 'images') {
    // Every value the server relays on "/etat", by kind: one per push command of the dashboard.
    await page.evaluate(() => {
      window.__recus = [];
      const ws = new WebSocket(`ws://${location.host}/etat`);
      ws.onmessage = (e) => {
        const v = JSON.parse(e.data);
        const genre = Array.isArray(v?.widgets) ? 'snapshot' : Object.keys(v ?? {})[0] ?? 'autre';
        window.__recus.push([performance.timeOrigin + performance.now(), genre]);
      };
    });
    const resultat = await page.evaluate(
      ([secondes, id]) =>
        new Promise((fin) => {
          const images = [];
          const dessins = [];
          let dernier = '';
          const image = (t) => {
            images.push(t);
            const e = document.querySelector(`.coque-widget[data-widget-id="${id}"]`);
            const place = e ? `${e.style.left},${e.style.top}` : '';
            if (e && place !== dernier) {
              dernier = place;
              dessins.push([parseFloat(e.style.left), parseFloat(e.style.top), performance.timeOrigin + t]);
            }
            if (images.length > 0 && t - images[0] > secondes * 1000) fin({ images, dessins });
            else requestAnimationFrame(image);
          };
          requestAnimationFrame(image);
        }),
      [Number(duree), widget],
    );
    resultat.recus = await page.evaluate(() => window.__recus);
    console.log(JSON.stringify(resultat));
  } else if (mode === 'repos') {
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Performance.enable');
    await page.waitForTimeout(2000);
    const mesure = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
    const avant = await mesure();
    await page.waitForTimeout(Number(duree) * 1000);
    const apres = await mesure();
    console.log(JSON.stringify({
      tache_ms_par_s: (1000 * (apres.TaskDuration - avant.TaskDuration)) / Number(duree),
      mises_en_page: apres.LayoutCount - avant.LayoutCount,
      styles: apres.RecalcStyleCount - avant.RecalcStyleCount,
    }));
  } else {
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Performance.enable');
    const memoire = [];
    for (let minute = 0; minute <= Number(duree); minute++) {
      if (minute > 0) await page.waitForTimeout(60000);
      await cdp.send('HeapProfiler.collectGarbage');
      const { metrics } = await cdp.send('Performance.getMetrics');
      const valeur = (nom) => metrics.find((m) => m.name === nom)?.value ?? -1;
      memoire.push([minute, valeur('JSHeapUsedSize'), valeur('Nodes')]);
      console.error(`minute ${minute} : ${JSON.stringify(memoire.at(-1))}`);
    }
    console.log(JSON.stringify({ memoire }));
  }
} finally {
  await navigateur.close();
}
