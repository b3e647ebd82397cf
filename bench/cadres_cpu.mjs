// Processor time of headless Chromium showing the broadcast page (run by bench_cadres_diffusion):
//   node bench/cadres_cpu.mjs <page address> <seconds>
// {"visible": % of one core}, summed over every Chromium process, once 30 frames are drawn.
import { lancerChromium } from '../tests/e2e/chromium.mjs';

const [adresse, duree] = process.argv.slice(2);
const secondes = Number(duree);
const navigateur = await lancerChromium();
try {
  const page = await navigateur.newPage({ viewport: { width: 1920, height: 1080 } });
  await page.goto(adresse);
  await page.waitForFunction(() => document.querySelectorAll('.cadre-svg svg').length >= 30, null, { timeout: 30000 });
  await page.waitForTimeout(2000);
  const systeme = await navigateur.newBrowserCDPSession();
  const temps = async () => (await systeme.send('SystemInfo.getProcessInfo')).processInfo.reduce((s, p) => s + p.cpuTime, 0);
  const avant = await temps();
  await new Promise((r) => setTimeout(r, secondes * 1000));
  console.log(JSON.stringify({ visible: (100 * ((await temps()) - avant)) / secondes }));
} finally {
  await navigateur.close();
}
