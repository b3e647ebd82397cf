// @vitest-environment node
// The avatar's crop, run as it is in headless Chromium (the page's canvas and JPEG encoder are the
// browser's): a 1000×500 picture whose middle square alone is green must come out green all over.
import { createRequire } from 'node:module';
import { expect, it } from 'vitest';
import { recadrerAvatar } from './affichage';

const { chromium } = createRequire(import.meta.url)('playwright-core');

it('a 1000×500 picture keeps its middle square in a 200×200 JPEG', async () => {
  const navigateur = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--headless', '--no-sandbox', '--disable-gpu'] });
  try {
    const page = await navigateur.newPage();
    const resultat = await page.evaluate(async (source: string) => {
      const recadrer = (0, eval)(`(${source})`) as (f: Blob) => Promise<string>;
      const toile = new OffscreenCanvas(1000, 500);
      const ctx = toile.getContext('2d')!;
      for (const [x, couleur] of [[0, '#ff0000'], [250, '#00ff00'], [750, '#0000ff']] as const) {
        ctx.fillStyle = couleur;
        ctx.fillRect(x, 0, x === 250 ? 500 : 250, 500);
      }
      const base64 = await recadrer(await toile.convertToBlob({ type: 'image/png' }));
      const image = new Image();
      image.src = `data:image/jpeg;base64,${base64}`;
      await image.decode();
      const lecture = new OffscreenCanvas(image.width, image.height).getContext('2d')!;
      lecture.drawImage(image, 0, 0);
      const pixel = (x: number, y: number) => [...lecture.getImageData(x, y, 1, 1).data.slice(0, 3)];
      return { taille: [image.width, image.height], jpeg: base64.startsWith('/9j/'), pixels: [pixel(2, 100), pixel(100, 100), pixel(197, 100), pixel(100, 2)] };
    }, recadrerAvatar.toString());
    expect(resultat.taille).toEqual([200, 200]);
    expect(resultat.jpeg).toBe(true);
    for (const [r, g, b] of resultat.pixels) {
      expect(r).toBeLessThan(40);
      expect(g).toBeGreaterThan(215);
      expect(b).toBeLessThan(40);
    }
  } finally {
    await navigateur.close();
  }
}, 30_000);
