import { existsSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { POLICES, SOUS_ENSEMBLES, fichiersPolices, reglesPolices } from './polices';

const css = readFileSync(join(import.meta.dirname, 'theme.css'), 'utf8');

/** The variables declared for `selecteur` by every rule whose selector list names it (a list
 * wrapped in `:where()` included). */
function bloc(selecteur: string): Map<string, string> {
  const sansCommentaires = css.replace(/\/\*[\s\S]*?\*\//g, '');
  const regles = [...sansCommentaires.matchAll(/([^{}]+)\{([^}]*)\}/g)].filter((r) =>
    r[1]
      .trim()
      .replace(/^:where\(([\s\S]*)\)$/, '$1')
      .split(',')
      .some((s) => s.trim() === selecteur),
  );
  expect(regles.length, selecteur).toBeGreaterThan(0);
  return new Map(regles.flatMap((r) => [...r[2].matchAll(/(--[\w-]+):\s*([^;]+);/g)].map((m) => [m[1], m[2].trim()] as const)));
}

describe('theme variables', () => {
  const sombre = bloc(':root');
  const clair = bloc(':root[data-theme="clair"]');

  it('define the dark defaults, with 28 light overrides of existing variables', () => {
    expect(clair.size).toBe(28);
    for (const nom of clair.keys()) expect(sombre.has(nom), nom).toBe(true);
    expect(css).not.toContain('data-theme="sombre"');
  });

  it.each([
    ['--surface', '#0a0a0f', '#ffffff'],
    ['--text-primary', '#ffffff', '#0a0a0f'],
    ['--ui-border', 'rgba(255, 255, 255, .12)', 'rgba(0, 0, 0, .1)'],
    ['--accent', '#0066cc', undefined],
    ['--z-index-notifications', '300', undefined],
    ['--z-index-vellimo', '950', undefined],
    ['--scanlines-actives', '1', undefined],
    ['--dashboard-ui-font-size', '12px', undefined],
    ['--dashboard-ui-font-size-small', '10px', undefined],
    ['--police-monospace', '"Consolas", "Monaco", monospace', undefined],
    ['--section-obs-bg', '#f59e0b59', undefined],
    ['--section-reseau-social-glow', '#8b5cf655', undefined],
    ['--plateforme-twitch-bg', '#9146FF26', undefined],
    ['--plateforme-odysee-glow', '#fa616555', undefined],
  ])('%s is %s, light %s', (nom, defaut, lumiere) => {
    expect(sombre.get(nom)).toBe(defaut);
    expect(clair.get(nom)).toBe(lumiere);
  });

  it('holds the 19 sections and 6 platforms with both variants', () => {
    const sections = [...sombre.keys()].filter((n) => /^--section-[\w-]+$/.test(n) && !/-(bg|glow)$/.test(n));
    const plateformes = [...sombre.keys()].filter((n) => /^--plateforme-\w+$/.test(n));
    expect(sections).toHaveLength(19);
    expect(plateformes).toHaveLength(6);
    for (const n of [...sections, ...plateformes]) {
      expect(sombre.has(`${n}-bg`), n).toBe(true);
      expect(sombre.has(`${n}-glow`), n).toBe(true);
    }
  });
});

describe('theme applied to the page', () => {
  let style: HTMLStyleElement;
  beforeAll(() => {
    style = document.createElement('style');
    style.textContent = css;
    document.head.append(style);
  });
  afterAll(() => style.remove());

  it('keeps the dark values on an element of dark ground in the light theme', () => {
    const sol = document.createElement('div');
    sol.className = 'fond-sombre';
    const dedans = document.createElement('span');
    sol.append(dedans);
    document.body.append(sol);
    const valeur = (e: Element, nom: string) => getComputedStyle(e).getPropertyValue(nom).trim();
    document.documentElement.setAttribute('data-theme', 'clair');
    expect(valeur(document.documentElement, '--text-primary')).toBe('#0a0a0f');
    expect([valeur(sol, '--text-primary'), valeur(dedans, '--text-primary'), valeur(dedans, '--surface')]).toEqual(['#ffffff', '#ffffff', '#0a0a0f']);
    expect(valeur(dedans, '--accent')).toBe('#0066cc');
    document.documentElement.removeAttribute('data-theme');
    sol.remove();
  });

  it('switches the root element variables with data-theme', () => {
    const valeur = (nom: string) => getComputedStyle(document.documentElement).getPropertyValue(nom).trim();
    document.documentElement.removeAttribute('data-theme');
    expect(valeur('--surface')).toBe('#0a0a0f');
    document.documentElement.setAttribute('data-theme', 'clair');
    expect(valeur('--surface')).toBe('#ffffff');
    expect(valeur('--accent')).toBe('#0066cc');
    document.documentElement.removeAttribute('data-theme');
  });
});

describe('fonts', () => {
  const fichiers = fichiersPolices();

  it('are 22 families in 72 files with unique served names', () => {
    expect(POLICES).toHaveLength(22);
    expect(fichiers).toHaveLength(72);
    expect(new Set(fichiers.map((f) => f.nom)).size).toBe(72);
    expect(fichiers.slice(0, 3).map((f) => `${f.nom} ${f.sousEnsemble}`)).toEqual([
      'anton-0.woff2 vietnamese',
      'anton-1.woff2 latin-ext',
      'anton-2.woff2 latin',
    ]);
    expect(fichiers.find((f) => f.nom === 'press-start-2p-2.woff2')?.sousEnsemble).toBe('greek');
  });

  it('come from installed packages whose own rules give the same subset ranges', () => {
    const exiger = createRequire(import.meta.url);
    for (const f of fichiers) {
      const chemin = exiger.resolve(f.source);
      expect(existsSync(chemin), f.source).toBe(true);
      const base = f.source.split('/')[1];
      const regles = readFileSync(exiger.resolve(`@fontsource/${base}/index.css`), 'utf8');
      const regle = regles.split('@font-face').find((r) => r.includes(`${base}-${f.sousEnsemble}-400-normal.woff2`));
      expect(regle, f.nom).toBeDefined();
      expect(regle).toContain(`unicode-range: ${SOUS_ENSEMBLES[f.sousEnsemble]};`);
    }
  });

  it('are declared at weight 400, normal style, swap, one woff2 each', () => {
    const regles = reglesPolices().split('@font-face').slice(1);
    expect(regles).toHaveLength(72);
    for (const r of regles) {
      expect(r).toMatch(/font-weight: 400;/);
      expect(r).toMatch(/font-style: normal;/);
      expect(r).toMatch(/font-display: swap;/);
      expect(r.match(/url\(/g)).toHaveLength(1);
    }
    expect(reglesPolices()).toContain("font-family: 'Exo 2';");
    expect(reglesPolices()).toContain("src: url('/fonts/exo-2-4.woff2') format('woff2');");
  });
});
