// The checker of the page's layers (.dependency-cruiser.cjs), which `npm run check` runs on the page
// before svelte-check: a tree with one planted fault of each kind fails it, each fault reported under the
// rule it breaks, and the sound part of the tree reported for nothing.
import { spawnSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { afterAll, describe, expect, it } from 'vitest';

const INTERFACE = join(import.meta.dirname, '..');
const DEPCRUISE = join(INTERFACE, 'node_modules/dependency-cruiser/bin/dependency-cruise.mjs');

interface Violation {
  rule: { name: string };
  from: string;
  to: string;
  cycle?: { name: string }[];
}

/** Runs the checker on the tree under `racine` with the page's rules, in the given output. */
const depcruise = (racine: string, sortie: 'err' | 'json') =>
  spawnSync(process.execPath, [DEPCRUISE, 'src', '--config', join(INTERFACE, '.dependency-cruiser.cjs'), '--output-type', sortie], {
    cwd: racine,
    encoding: 'utf8',
    maxBuffer: 64 * 1024 * 1024,
  });

describe('a planted fault', () => {
  const racine = mkdtempSync(join(tmpdir(), 'qiv-couches-'));
  afterAll(() => rmSync(racine, { recursive: true, force: true }));
  const planter = (fichiers: Record<string, string>) => {
    for (const [chemin, texte] of Object.entries(fichiers)) {
      mkdirSync(dirname(join(racine, chemin)), { recursive: true });
      writeFileSync(join(racine, chemin), texte);
    }
  };
  copyFileSync(join(INTERFACE, 'tsconfig.json'), join(racine, 'tsconfig.json'));
  // A sound skeleton: each layer importing the one below, two features in their order, a card loader.
  planter({
    'src/lib/base/hote.ts': 'export const hote = 1;\n',
    'src/lib/modeles/scene.ts': "import { hote } from '../base/hote';\nexport const scene = hote;\n",
    'src/lib/features/diffusion/index.ts': "export { etat } from './etat';\n",
    'src/lib/features/diffusion/etat.ts': "import { scene } from '../../modeles/scene';\nexport const etat = scene;\n",
    'src/lib/features/medias/index.ts': "import { etat } from '../diffusion';\nexport const media = etat;\n",
    'src/lib/orchestration/sync.ts': "import { media } from '../features/medias';\nexport const sync = media;\n",
    'src/lib/vues/cartes/chargeurs.ts': "export const charger = () => import('../../features/medias');\n",
    'src/App.ts': "import { sync } from './lib/orchestration/sync';\nexport default sync;\n",
  });
  // One fault of each kind, each in files of its own.
  planter({
    // the base reaching up into a feature
    'src/lib/base/notifications.ts': "import { etat } from '../features/diffusion';\nexport const n = etat;\n",
    // a model reaching up into the views
    'src/lib/modeles/cadre.ts': "import { charger } from '../vues/cartes/chargeurs';\nexport const c = charger;\n",
    // two files importing each other
    'src/lib/modeles/a.ts': "import { b } from './b';\nexport const a = () => b;\n",
    'src/lib/modeles/b.ts': "import { a } from './a';\nexport const b = () => a;\n",
    // two folders importing each other, through four files in no file cycle
    'src/lib/modeles/p/un.ts': "import { deux } from '../q/deux';\nexport const un = deux;\n",
    'src/lib/modeles/q/deux.ts': 'export const deux = 2;\n',
    'src/lib/modeles/q/trois.ts': "import { quatre } from '../p/quatre';\nexport const trois = quatre;\n",
    'src/lib/modeles/p/quatre.ts': 'export const quatre = 4;\n',
    // a feature reaching past another feature's entry file
    'src/lib/features/medias/store.ts': "import { etat } from '../diffusion/etat';\nexport const s = etat;\n",
    // a feature using one declared after it
    'src/lib/features/diffusion/pad.ts': "import { media } from '../medias';\nexport const p = media;\n",
    // a feature folder the order does not know
    'src/lib/features/inconnue/index.ts': "import { hote } from '../../base/hote';\nexport const i = hote;\n",
    // import() outside the card loaders
    'src/lib/orchestration/paresseux.ts': "export const plus_tard = () => import('../features/medias');\n",
    // an import the checker cannot follow
    'src/lib/vues/perdu.ts': "import { x } from './nulle-part';\nexport const y = x;\n",
  });
  const { violations } = JSON.parse(depcruise(racine, 'json').stdout).summary as { violations: Violation[] };
  const regles = (de: string) => violations.filter((v) => v.from === de).map((v) => v.rule.name);

  it('fails the checker as `npm run check` runs it', () => {
    const sortie = depcruise(racine, 'err');
    expect(sortie.status).not.toBe(0);
    expect(sortie.stdout).toMatch(/\d+ dependency violations \(\d+ errors/);
  });

  it.each([
    ['an upward import from the base', 'src/lib/base/notifications.ts', 'couche-base'],
    ['an upward import from the models', 'src/lib/modeles/cadre.ts', 'couche-modeles'],
    ['a file cycle', 'src/lib/modeles/a.ts', 'cycle-fichiers'],
    ['a folder cycle', 'src/lib/modeles/p', 'cycle-dossiers'],
    ["an import past a feature's entry file", 'src/lib/features/medias/store.ts', 'feature-par-son-entree'],
    ['a feature used before its place in the order', 'src/lib/features/diffusion/pad.ts', 'ordre-features-diffusion'],
    ['a feature outside the declared order', 'src/lib/features/inconnue/index.ts', 'feature-inconnue'],
    ['import() outside the card loaders', 'src/lib/orchestration/paresseux.ts', 'import-dynamique'],
    ['an import that resolves to nothing', 'src/lib/vues/perdu.ts', 'introuvable'],
  ])('%s', (_, fichier, regle) => {
    expect(regles(fichier)).toContain(regle);
  });

  it('and nothing in the sound skeleton', () => {
    const sains = ['src/lib/modeles/scene.ts', 'src/lib/features/diffusion/etat.ts', 'src/lib/features/medias/index.ts'];
    sains.push('src/lib/orchestration/sync.ts', 'src/lib/vues/cartes/chargeurs.ts', 'src/App.ts', 'src/lib/modeles/q/deux.ts');
    expect(violations.filter((v) => sains.includes(v.from))).toEqual([]);
  });
});
