// Measures the broadcast page in headless Chromium, as OBS's browser source shows it (run by
// bench_diffusion_rendu):
//   node bench/diffusion_chromium.mjs images <page address> <seconds> <widget id>
//     frame timestamps (requestAnimationFrame) and, for every new place of the widget, the wall-clock
//     time of the first frame that shows it: {"images": [ms…], "dessins": [[x, y, epoch ms]…]}
//   node bench/diffusion_chromium.mjs memoire <page address> <minutes>
//     the page's JavaScript heap and the renderer's DOM node count after a garbage collection, once a
//     minute: {"memoire": [[minute, heap bytes, nodes]…]}
import { createRequire } from 'node:module';

const require = createRequire(new URL('../interface/package.json', import.meta.url));
const { chromium } = require('playwright-core');

const [mode, adresse, duree, widget] = process.argv.slice(2);
const navigateur = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
try {
  const page = await navigateur.newPage({ viewport: { width: 1920, height: 1080 } });
  await page.goto(adresse);
  await page.addStyleTag({ content: 'body { background-color: rgba(0, 0, 0, 0); margin: 0px auto; overflow: hidden; }' });
  await page.waitForFunction(() => document.querySelectorAll('.coque-widget').length > 0, null, { timeout: 30000 });
  if (mode === 'images') {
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
    console.log(JSON.stringify(resultat));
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
