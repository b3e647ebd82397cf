import { get } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { signalerVideoIntrouvable } from '../ecran-attente/carte';
import { langueStore } from '../../base/textes';
import { pistesIntrouvables, signalerPistesIntrouvables } from '../musique/carte';
import { signalerMediasPadIntrouvables } from '../pad-numerique/import';
import { mettreAJourConfigEcranAttente, reinitialiserEcranAttente } from '../ecran-attente/store';
import * as L from '../musique/store';
import { chargerUrlMedias } from './store';
import { notifications } from '../../base/notifications';
import { importerMediaPad, reinitialiserPad } from '../pad-numerique/store';
import { PontMemoire } from '../../test/pont-memoire';
import { mediasIntrouvables, type Chercher } from './presence';

const BASE = 'http://127.0.0.1:4321/medias';
const presents = new Set(['la.mp3', 'fond.mp4', 'klaxon.mp3']);
const demandes: string[] = [];
const serveur: Chercher = async (adresse, options) => {
  demandes.push(`${options.method} ${adresse}`);
  if (adresse.endsWith('/muet.mp3')) throw new Error('refusé');
  if (adresse.endsWith('/occupe.mp3')) return { status: 503 };
  return { status: presents.has(adresse.slice(BASE.length + 1)) ? 200 : 404 };
};
const messages = () => get(notifications).map((n) => [n.type, n.message]);

beforeEach(async () => {
  new PontMemoire({ url_medias: BASE }).installer();
  await chargerUrlMedias();
  demandes.length = 0;
  notifications.set([]);
  langueStore.set('fr');
  vi.spyOn(console, 'log').mockImplementation(() => {});
});
afterEach(() => {
  PontMemoire.retirer();
  vi.restoreAllMocks();
  L.reinitialiserLecteurMusique();
  reinitialiserEcranAttente();
  reinitialiserPad();
});

describe('media still in the media folder', () => {
  it('asks the overlay server once per name; only a “not found” counts, web addresses are not asked', async () => {
    const absents = await mediasIntrouvables(['la.mp3', 'parti.mp3', 'parti.mp3', null, '', 'https://exemple.org/x.mp3', 'muet.mp3', 'occupe.mp3'], serveur);
    expect(absents).toEqual(['parti.mp3']);
    expect(demandes).toEqual([`HEAD ${BASE}/la.mp3`, `HEAD ${BASE}/parti.mp3`, `HEAD ${BASE}/muet.mp3`, `HEAD ${BASE}/occupe.mp3`]);
  });

  it('without the media address nothing is asked nor said', async () => {
    new PontMemoire({ url_medias: new Error('serveur arrêté') }).installer();
    vi.spyOn(console, 'error').mockImplementation(() => {});
    await chargerUrlMedias();
    expect(await mediasIntrouvables(['parti.mp3'], serveur)).toEqual([]);
    expect(demandes).toEqual([]);
  });
});

describe('each card says once which of its files is gone, and keeps it', () => {
  it.each([
    ['fr', 'Pistes introuvables dans le dossier des médias (gardées dans la playlist) : Deux, Trois'],
    ['en', 'Tracks missing from the media folder (kept in the playlist): Deux, Trois'],
  ] as const)('the music player (%s)', async (langue, texte) => {
    langueStore.set(langue);
    for (const [fichier, nom] of [['la.mp3', 'Un'], ['deux.mp3', 'Deux'], ['trois.mp3', 'Trois']]) L.ajouterPiste(fichier, 0, nom);
    await signalerPistesIntrouvables(serveur);
    expect(messages()).toEqual([['attention', texte]]);
    const ids = get(L.playlist).map((p) => p.id);
    expect([...get(pistesIntrouvables)]).toEqual(ids.slice(1));
    expect(get(L.playlist)).toHaveLength(3);
  });

  it('the waiting screen and the keypad', async () => {
    mettreAJourConfigEcranAttente({ mediaData: { type: 'video', url: 'fond-perdu.mp4', nom: 'intro.mp4' } });
    importerMediaPad('Numpad7', 0, 'audio', 'klaxon.mp3', 'klaxon.mp3');
    importerMediaPad('Numpad8', 2, 'image', 'chat-perdu.png', 'chat.png');
    await signalerVideoIntrouvable(serveur);
    await signalerMediasPadIntrouvables(serveur);
    expect(messages()).toEqual([
      ['attention', "Écran d'attente : la vidéo « intro.mp4 » est introuvable dans le dossier des médias."],
      ['attention', 'Pad numérique : médias introuvables dans le dossier des médias — 8 (plage 3) : chat.png'],
    ]);

    notifications.set([]);
    mettreAJourConfigEcranAttente({ mediaData: { type: 'video', url: 'fond.mp4', nom: 'fond.mp4' } });
    reinitialiserPad();
    await signalerVideoIntrouvable(serveur);
    await signalerMediasPadIntrouvables(serveur);
    expect(messages()).toEqual([]);
  });
});
