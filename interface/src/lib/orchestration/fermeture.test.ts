// The main window closed just after three changes whose saves wait a moment (the waiting screen's
// positions, the Just Chatting title, the transition): all three reach the file before the program quits,
// and a save already under way is waited for.
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { magasinMemoire, PontMemoire } from '../test/pont-memoire';

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, 'log').mockImplementation(() => {});
});
afterEach(() => {
  PontMemoire.retirer();
  vi.restoreAllMocks();
  vi.useRealTimers();
});

it('writes every waiting save, then quits', async () => {
  const magasin = magasinMemoire();
  const pont = new PontMemoire(magasin.reponses).installer();
  const { ecouterFermeture } = await import('./controles-app');
  const { chargerConfigTransitions, definirEffet } = await import('../features/transitions/store');
  const { setTitrePersonnalise } = await import('../features/just-chatting/store');
  const { mettreAJourPositionEcranAttente } = await import('../features/ecran-attente/store');
  await chargerConfigTransitions();
  ecouterFermeture();

  mettreAJourPositionEcranAttente('titre', { x: 62, y: 18 });
  setTitrePersonnalise('Soirée quiz');
  definirEffet('vortex');
  pont.recevoir('hote:fermeture', null);
  // No timer moves: only the close writes them.
  await vi.waitFor(() => expect(pont.commandes()).toContain('app_quitter'));
  const avantDeQuitter = pont.appels.slice(0, pont.commandes().indexOf('app_quitter'));
  const cles = avantDeQuitter.flatMap((a) => (a.cmd === 'plugin:store|set' && 'key' in a.args ? [a.args.key] : []));
  expect(new Set(cles)).toEqual(new Set(['ecran-attente-config', 'ecran-attente-positions', 'just-chatting-config', 'transitions']));
  expect(avantDeQuitter.at(-1)?.cmd).toBe('plugin:store|save');
  expect(magasin.enregistre.get('ecran-attente-positions')).toMatchObject({ titre: { x: 62, y: 18 } });
  expect(magasin.enregistre.get('just-chatting-config')).toEqual({ titrePersonnalise: 'Soirée quiz' });
  expect(magasin.enregistre.get('transitions')).toMatchObject({ effetId: 'vortex' });
});

it('waits for a save under way before it quits', async () => {
  const magasin = magasinMemoire();
  let finir: () => void = () => {};
  const pont = new PontMemoire({
    ...magasin.reponses,
    'plugin:store|save': () => new Promise<null>((ok) => (finir = () => ok(null))),
  }).installer();
  const { ecouterFermeture } = await import('./controles-app');
  const { setTitrePersonnalise } = await import('../features/just-chatting/store');
  ecouterFermeture();

  setTitrePersonnalise('Déjà en route');
  await vi.advanceTimersByTimeAsync(300);
  expect(pont.commandes()).toContain('plugin:store|save');
  pont.recevoir('hote:fermeture', null);
  await vi.advanceTimersByTimeAsync(1000);
  expect(pont.commandes()).not.toContain('app_quitter');
  finir();
  await vi.waitFor(() => expect(pont.commandes()).toContain('app_quitter'));
});
