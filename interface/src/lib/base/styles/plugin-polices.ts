// Build step of the fonts: serves "/fonts/<name>.woff2" from the @fontsource packages while developing,
// writes them into the build output, and provides their font-face rules as the style module
// "virtual:polices.css" that the shared style sheet's entry imports.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import type { Plugin } from 'vite';
import { fichiersPolices, reglesPolices } from './polices.ts';

const MODULE = 'virtual:polices.css';
const RESOLU = '\0polices.css';

export function polices(): Plugin {
  const exiger = createRequire(import.meta.url);
  const fichiers = new Map(fichiersPolices().map((f) => [f.nom, f]));
  const lire = (nom: string) => readFileSync(exiger.resolve(fichiers.get(nom)!.source));
  return {
    name: 'qiv-polices',
    resolveId: (id) => (id === MODULE ? RESOLU : undefined),
    load: (id) => (id === RESOLU ? reglesPolices() : undefined),
    configureServer(serveur) {
      serveur.middlewares.use('/fonts', (requete, reponse, suivant) => {
        const nom = (requete.url ?? '').replace(/^\//, '').split('?')[0];
        if (!fichiers.has(nom)) return suivant();
        reponse.setHeader('Content-Type', 'font/woff2');
        reponse.end(lire(nom));
      });
    },
    generateBundle() {
      for (const nom of fichiers.keys()) this.emitFile({ type: 'asset', fileName: `fonts/${nom}`, source: lire(nom) });
    },
  };
}
