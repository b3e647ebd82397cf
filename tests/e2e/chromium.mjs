// What the scripts that look at pages in headless Chromium share: the browser as they start it (no
// network of its own, autoplay allowed, as OBS's browser source plays media), and the pixels of a
// screenshot, decoded by the browser itself.
import { createRequire } from 'node:module';

const require = createRequire(new URL('../../interface/package.json', import.meta.url));
const { chromium } = require('playwright-core');

export function lancerChromium(autres = []) {
  return chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--autoplay-policy=no-user-gesture-required', ...autres],
  });
}

/** A function (page, [[x, y]…]) → [[r, g, b, a]…] reading the page's screenshot (transparent where nothing is drawn). */
export function lecteurPixels(navigateur) {
  let lecteur;
  return async (page, points) => {
    const png = (await page.screenshot({ omitBackground: true })).toString('base64');
    lecteur ??= await navigateur.newPage();
    return lecteur.evaluate(async ([b64, pts]) => {
      const image = new Image();
      image.src = `data:image/png;base64,${b64}`;
      await image.decode();
      const toile = new OffscreenCanvas(image.width, image.height);
      const ctx = toile.getContext('2d', { colorSpace: 'srgb' });
      ctx.drawImage(image, 0, 0);
      return pts.map(([x, y]) => [...ctx.getImageData(Math.round(x), Math.round(y), 1, 1).data]);
    }, [png, points]);
  };
}
