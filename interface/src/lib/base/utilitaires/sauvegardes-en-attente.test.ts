import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { creerDebounce } from './debounce';
import { ecrireCeQuiAttend, marquerEnAttente, retirerEnAttente } from './sauvegardes-en-attente';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

it('writes every waiting save at the close, waits for the writes under way, and a save that plans another runs it too', async () => {
  const fichier: string[] = [];
  const ecrireLentement = (quoi: string) =>
    new Promise<void>((fin) =>
      setTimeout(() => {
        fichier.push(quoi);
        fin();
      }, 50),
    );
  const positions = creerDebounce((p: string) => ecrireLentement(`positions ${p}`), 300);
  const titre = creerDebounce((t: string) => ecrireLentement(`titre ${t}`), 300);
  const scenes = creerDebounce((s: string) => ecrireLentement(`scenes ${s}`), 300);
  // The goals wait on their own timer and write into the scenes, which save in their turn.
  const objectifs = () => {
    retirerEnAttente(objectifs);
    scenes.planifier('avec objectifs');
  };

  titre.planifier('ancien');
  await vi.advanceTimersByTimeAsync(300);
  // That save is now under way (50 ms), and three changes wait.
  titre.planifier('nouveau');
  positions.planifier('haut');
  marquerEnAttente(objectifs, objectifs);

  let fini = false;
  const fermeture = ecrireCeQuiAttend().then(() => (fini = true));
  await vi.advanceTimersByTimeAsync(49);
  expect(fini).toBe(false);
  await vi.advanceTimersByTimeAsync(100);
  await fermeture;
  expect(fichier.sort()).toEqual(['positions haut', 'scenes avec objectifs', 'titre ancien', 'titre nouveau']);

  // Nothing is left to run: the timers that were planned never write again.
  await vi.advanceTimersByTimeAsync(1000);
  expect(fichier).toHaveLength(4);
  await ecrireCeQuiAttend();
  expect(fichier).toHaveLength(4);
});
