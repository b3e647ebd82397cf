import { get } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { langueStore } from '../../base/textes';
import { formaterTemps } from '../../base/utilitaires/format-diffusion';
import { PontMemoire, magasinMemoire } from '../../test/pont-memoire';
import {
  arreterEcranAttente,
  chargerConfigEcranAttente,
  creerCompteARebours,
  ecranAttenteStore,
  lancerEcranAttente,
  mettreAJourConfigEcranAttente,
  mettreAJourPositionEcranAttente,
  reinitialiserEcranAttente,
  sauvegarderConfigEcranAttente,
  togglePauseEcranAttente,
} from './store';
import { notifications } from '../../base/notifications';
import { etatConnexion } from '../obs/etat';

const affiche = () => (get(ecranAttenteStore).actif ? formaterTemps(get(ecranAttenteStore).tempsRestant) : 'inactif');

let pont: PontMemoire;
let magasin: ReturnType<typeof magasinMemoire>;
beforeEach(() => {
  vi.useFakeTimers();
  magasin = magasinMemoire();
  pont = new PontMemoire(magasin.reponses).installer();
  reinitialiserEcranAttente();
  etatConnexion.set('deconnecte');
  langueStore.set('fr');
});
afterEach(() => {
  reinitialiserEcranAttente();
  vi.useRealTimers();
  PontMemoire.retirer();
  vi.restoreAllMocks();
});

describe('countdown', () => {
  it('ticks at once with the whole seconds, pauses without moving, ends with 0', () => {
    const ticks: number[] = [];
    const fin = vi.fn();
    const compte = creerCompteARebours((r) => ticks.push(r), fin, 3.7);
    expect(ticks).toEqual([3]);
    vi.advanceTimersByTime(1000);
    compte.pause();
    vi.advanceTimersByTime(5000);
    expect([ticks, compte.estEnPause()]).toEqual([[3, 2], true]);
    compte.resume();
    vi.advanceTimersByTime(2000);
    expect([ticks, fin.mock.calls.length]).toEqual([[3, 2, 1, 0], 1]);
    vi.advanceTimersByTime(5000);
    expect(ticks).toHaveLength(4);
  });

  it.each([
    // [duration, [ms from the start, what the screen shows]...]
    [600, [[0, '10:00'], [1000, '9:59'], [600_000, '0:00'], [601_499, '0:00'], [601_500, 'inactif']]],
    [0, [[0, '0:00'], [1000, '0:00'], [2499, '0:00'], [2500, 'inactif']]],
    [65, [[0, '1:05'], [5000, '1:00'], [65_000, '0:00'], [66_500, 'inactif']]],
  ] as const)('a screen of %i s shows the time until 1.5 s after 0:00', (duree, attendus) => {
    lancerEcranAttente({ duree });
    let ecoule = 0;
    for (const [instant, texte] of attendus) {
      vi.advanceTimersByTime(instant - ecoule);
      ecoule = instant;
      expect([instant, affiche()]).toEqual([instant, texte]);
    }
  });

  it('a 10 s pause at 5:00 resumes from 5:00; starting again while active changes nothing', () => {
    lancerEcranAttente({ duree: 600 });
    vi.advanceTimersByTime(300_000);
    expect(affiche()).toBe('5:00');
    togglePauseEcranAttente();
    vi.advanceTimersByTime(10_000);
    expect([affiche(), get(ecranAttenteStore).enPause]).toEqual(['5:00', true]);
    lancerEcranAttente({ duree: 30 });
    expect([affiche(), get(ecranAttenteStore).dureeInitiale]).toEqual(['5:00', 600]);
    togglePauseEcranAttente();
    vi.advanceTimersByTime(1000);
    expect([affiche(), get(ecranAttenteStore).enPause]).toEqual(['4:59', false]);
    arreterEcranAttente();
    expect(get(ecranAttenteStore)).toMatchObject({ actif: false, tempsRestant: 0, dureeInitiale: 0 });
  });

  it('starts with the configured duration when none is given', () => {
    mettreAJourConfigEcranAttente({ duree: 90 });
    lancerEcranAttente();
    expect(affiche()).toBe('1:30');
  });
});

describe('settings', () => {
  it('lays stored members over the defaults, a stored box replacing the default box whole', async () => {
    magasin.memoire.set('ecran-attente-config', { titre: 'Pause café', duree: 120 });
    magasin.memoire.set('ecran-attente-positions', { titre: { x: 20, y: 30 } });
    await chargerConfigEcranAttente();
    const { configuration, positions } = get(ecranAttenteStore);
    expect(configuration).toMatchObject({ titre: 'Pause café', duree: 120, volume: 0.5, styleVisuel: 'defaut', programme: [] });
    expect(positions).toEqual({ titre: { x: 20, y: 30 }, minuteur: { x: 50, y: 50, largeur: 20, hauteur: 15 } });
  });

  it('keeps the defaults when the file cannot be read', async () => {
    const avertir = vi.spyOn(console, 'warn').mockImplementation(() => {});
    new PontMemoire({ ...magasin.reponses, 'plugin:store|get': new Error('illisible') }).installer();
    await chargerConfigEcranAttente();
    expect(get(ecranAttenteStore).configuration.titre).toBe('Tessaron');
    expect(avertir).toHaveBeenCalledWith("[Écran d'attente] Chargement config échoué :", 'illisible');
  });

  it('writes a configuration change only on save, a box move 300 ms after the last one', async () => {
    mettreAJourConfigEcranAttente({ titre: 'BRB' });
    expect(magasin.enregistre.has('ecran-attente-config')).toBe(false);
    mettreAJourPositionEcranAttente('minuteur', { x: 10 });
    vi.advanceTimersByTime(200);
    mettreAJourPositionEcranAttente('minuteur', { y: 90 });
    vi.advanceTimersByTime(299);
    expect(magasin.enregistre.has('ecran-attente-positions')).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(magasin.enregistre.get('ecran-attente-positions')).toMatchObject({ minuteur: { x: 10, y: 90, largeur: 20, hauteur: 15 } });
    expect(magasin.enregistre.get('ecran-attente-config')).toMatchObject({ titre: 'BRB' });
  });

  it('logs a failed save and keeps the values in memory', async () => {
    const avertir = vi.spyOn(console, 'warn').mockImplementation(() => {});
    new PontMemoire({ ...magasin.reponses, 'plugin:store|save': new Error('disque plein') }).installer();
    mettreAJourConfigEcranAttente({ titre: 'X' });
    await sauvegarderConfigEcranAttente();
    expect(get(ecranAttenteStore).configuration.titre).toBe('X');
    expect(avertir).toHaveBeenCalledWith("[Écran d'attente] Sauvegarde config échouée :", 'disque plein');
  });
});

describe('OBS audio', () => {
  const commandes = () => pont.appels.filter((a) => a.cmd.includes('audio_ecran_attente'));

  it('routes the sound at start with the volume, keeps the input name, and restores at stop and at the end', async () => {
    etatConnexion.set('connecte');
    pont.reponses.configurer_audio_ecran_attente = "QIV Audio Écran d'attente";
    mettreAJourConfigEcranAttente({ volume: 0.3 });
    lancerEcranAttente({ duree: 1 });
    await vi.advanceTimersByTimeAsync(0);
    expect(get(ecranAttenteStore).configuration.sourceAudioId).toBe("QIV Audio Écran d'attente");
    await vi.advanceTimersByTimeAsync(2500);
    expect(get(ecranAttenteStore).actif).toBe(false);
    lancerEcranAttente({ duree: 60 });
    await vi.advanceTimersByTimeAsync(0);
    arreterEcranAttente();
    await vi.advanceTimersByTimeAsync(0);
    expect(commandes()).toEqual([
      { cmd: 'configurer_audio_ecran_attente', args: { volume: 0.3 } },
      { cmd: 'restaurer_audio_ecran_attente', args: {} },
      { cmd: 'configurer_audio_ecran_attente', args: { volume: 0.3, sourceId: "QIV Audio Écran d'attente" } },
      { cmd: 'restaurer_audio_ecran_attente', args: {} },
    ]);
  });

  it('falls back once to the other way of naming the input, then warns and the screen runs on', async () => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    etatConnexion.set('connecte');
    // An input left by an earlier session: creating it again is refused, reusing it works.
    pont.reponses.configurer_audio_ecran_attente = (a) => (a.sourceId ? a.sourceId : new Error('Échec requête CreateInput (601)'));
    lancerEcranAttente({ duree: 10 });
    await vi.advanceTimersByTimeAsync(0);
    expect(get(ecranAttenteStore).configuration.sourceAudioId).toBe("QIV Audio Écran d'attente");
    arreterEcranAttente();
    pont.reponses.configurer_audio_ecran_attente = new Error('Non connecté à OBS');
    lancerEcranAttente({ duree: 10 });
    await vi.advanceTimersByTimeAsync(1000);
    expect([affiche(), get(notifications).at(-1)?.message]).toEqual(['0:09', 'Erreur routage OBS : Non connecté à OBS']);
    arreterEcranAttente();
    await vi.advanceTimersByTimeAsync(0);
    // Nothing was switched off this time, so nothing is switched back on.
    expect(commandes().filter((a) => a.cmd === 'restaurer_audio_ecran_attente')).toHaveLength(1);
  });

  it('leaves OBS alone while it is not connected', async () => {
    lancerEcranAttente({ duree: 10 });
    arreterEcranAttente();
    await vi.advanceTimersByTimeAsync(0);
    expect(commandes()).toEqual([]);
  });
});
