import { get } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { langueStore } from '../../base/textes';
import { ecranAttenteStore, mettreAJourConfigEcranAttente, reinitialiserEcranAttente } from './store';
import { notifications } from '../../base/notifications';
import { PontMemoire } from '../../test/pont-memoire';
import { dureeDepuisMinutes, dureeDepuisSecondes, importerVideoEcranAttente } from './carte';

beforeEach(() => {
  langueStore.set('fr');
  reinitialiserEcranAttente();
});
afterEach(() => {
  PontMemoire.retirer();
  vi.restoreAllMocks();
});

describe('duration fields', () => {
  it.each([
    // [field, typed, duration before, duration after]
    ['minutes', '200', 605, 12_005],
    ['minutes', '', 605, 5],
    ['minutes', 'abc', 90, 30],
    ['minutes', '-4', 90, 30],
    ['minutes', '3', 0, 180],
    ['secondes', '75', 600, 659],
    ['secondes', '-1', 605, 600],
    ['secondes', '', 605, 600],
    ['secondes', '42', 125, 162],
  ])('%s typed as %j turns %i s into %i s', (champ, saisie, avant, apres) => {
    expect(champ === 'minutes' ? dureeDepuisMinutes(saisie, avant) : dureeDepuisSecondes(saisie, avant)).toBe(apres);
  });
});

describe('background video', () => {
  function pontAvec(chemin: string | null, importer: string | Error = 'abc123.MP4') {
    return new PontMemoire({ 'plugin:dialog|open': chemin, 'plugin:dialog|message': true, importer_media: importer }).installer();
  }

  it.each(['mkv', 'AVI', 'mpeg', 'ts'])('a .%s file opens the two-paragraph explanation and imports nothing', (ext) => {
    const pont = pontAvec(`/home/s/film.${ext}`);
    return importerVideoEcranAttente().then(() => {
      expect(pont.commandes()).toEqual(['plugin:dialog|open', 'plugin:dialog|message']);
      const args = pont.appels[1].args;
      expect(args.title).toBe('Format vidéo non supporté');
      expect(args.kind).toBe('warning');
      expect(String(args.message).split('\n\n')).toEqual([
        `Le format .${ext.toLowerCase()} n'est pas décodable par le moteur web utilisé par la fenêtre de diffusion et par OBS (browser source).`,
        'La vidéo resterait noire dans OBS. Ré-encode-la en .mp4 (H.264) ou .webm (VP9).',
      ]);
      expect(get(ecranAttenteStore).configuration.mediaData).toBeNull();
    });
  });

  it('imports an .MP4 in capitals, offers the five web formats and turns the animated background off', async () => {
    mettreAJourConfigEcranAttente({ fondAnime: true });
    const pont = pontAvec('/home/s/Intro.MP4');
    await importerVideoEcranAttente();
    expect(pont.appels[0].args.filters).toEqual([{ name: 'Vidéos', extensions: ['mp4', 'webm', 'm4v', 'mov', 'ogv'] }]);
    expect(pont.appels[1]).toEqual({ cmd: 'importer_media', args: { cheminSource: '/home/s/Intro.MP4' } });
    expect(get(ecranAttenteStore).configuration).toMatchObject({ mediaData: { type: 'video', url: 'abc123.MP4', nom: 'Intro.MP4' }, fondAnime: false });
    expect(get(notifications).at(-1)).toMatchObject({ message: 'Vidéo importée', type: 'succes', duree: 2000 });
  });

  it('a failed import is logged and notified, and changes nothing', async () => {
    const erreur = vi.spyOn(console, 'error').mockImplementation(() => {});
    pontAvec('/home/s/a.webm', new Error('Fichier trop volumineux (600 Mio, max 500 Mio)'));
    await importerVideoEcranAttente();
    expect(erreur).toHaveBeenCalledWith("[Écran d'attente] Erreur import vidéo :", 'Fichier trop volumineux (600 Mio, max 500 Mio)');
    expect(get(notifications).at(-1)).toMatchObject({ message: 'Import échoué', type: 'erreur', duree: 3000 });
    expect(get(ecranAttenteStore).configuration.mediaData).toBeNull();
  });

  it('a cancelled dialog does nothing', async () => {
    const pont = pontAvec(null);
    await importerVideoEcranAttente();
    expect(pont.commandes()).toEqual(['plugin:dialog|open']);
  });
});
