import { get } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { trouverAction } from '../raccourcis/actions';
import { brancherRaccourcis } from '../../orchestration/raccourcis/actions';
import { actionPave } from './pave-numerique';
import { PontMemoire, magasinMemoire } from '../../test/pont-memoire';
import { urlBaseMedias } from '../medias/store';
import {
  CODES_TOUCHES_ASSIGNABLES,
  changerPlage,
  chargerConfigPad,
  declencherTouchePad,
  dureeBornee,
  importerMediaPad,
  mediaEnLecturePad,
  mettreAJourDureePad,
  mettreAJourVolumePad,
  obtenirInfoTouche,
  obtenirNomAffichage,
  padNumeriqueStore,
  reinitialiserPad,
  sauvegarderConfigPad,
  supprimerMediaPad,
  typeMediaPad,
} from './store';

let magasin: ReturnType<typeof magasinMemoire>;
beforeEach(() => {
  vi.useFakeTimers();
  magasin = magasinMemoire();
  new PontMemoire(magasin.reponses).installer();
  reinitialiserPad();
  urlBaseMedias.set('http://127.0.0.1:4321/medias');
});
afterEach(() => {
  reinitialiserPad();
  vi.useRealTimers();
  vi.unstubAllGlobals();
  PontMemoire.retirer();
  vi.restoreAllMocks();
});

/** What a keypad press does, through the dashboard's key handler. */
function presser(touche: string, etat = 'down'): void {
  const action = actionPave(get(padNumeriqueStore), { touche, etat });
  if (action?.type === 'plage') changerPlage(action.plage);
  else if (action?.type === 'touche') declencherTouchePad(action.touche, action.plage);
}
brancherRaccourcis();
const raccourci = (id: string) => trouverAction(id)!.executer();

describe('banks', () => {
  it.each([
    // [from bank, keypad key or shortcut, bank after]
    [2, 'NumpadAdd', 2],
    [0, 'NumpadSubtract', 0],
    [1, 'NumpadAdd', 2],
    [1, 'NumpadSubtract', 0],
    [2, 'pad:plage-suivante', 0],
    [0, 'pad:plage-precedente', 2],
    [1, 'pad:plage-suivante', 2],
  ])('bank %i, %s → %i (the keypad clamps, the shortcuts wrap)', (depart, geste, attendu) => {
    changerPlage(depart);
    if (geste.startsWith('pad:')) raccourci(geste);
    else presser(geste);
    expect(get(padNumeriqueStore).plageActuelle).toBe(attendu);
  });

  it('ignores banks out of range, releases and every key while the pad is off', () => {
    changerPlage(3);
    changerPlage(-1);
    presser('NumpadAdd', 'up');
    expect(get(padNumeriqueStore).plageActuelle).toBe(0);
    importerMediaPad('Numpad1', 0, 'image', 'a.png', 'a.png');
    padNumeriqueStore.update((e) => ({ ...e, actif: false }));
    presser('NumpadAdd');
    presser('Numpad1');
    expect([get(padNumeriqueStore).plageActuelle, get(mediaEnLecturePad)]).toEqual([0, null]);
  });
});

describe('keys', () => {
  it('has 14 assignable keys per bank, with their display names', () => {
    expect(CODES_TOUCHES_ASSIGNABLES).toHaveLength(14);
    expect(Object.keys(get(padNumeriqueStore).touches)).toHaveLength(42);
    expect(['Numpad7', 'NumpadEnter', 'NumpadDivide', 'NumpadMultiply', 'NumpadFoo'].map(obtenirNomAffichage)).toEqual(['7', '↵', '÷', '×', 'Foo']);
  });

  it.each([
    [0, 5],
    ['abc', 5],
    ['', 5],
    [90, 60],
    [-3, 1],
    [12, 12],
    ['7', 7],
  ])('a duration typed as %j is stored as %i', (saisie, attendu) => {
    expect(dureeBornee(saisie)).toBe(attendu);
    mettreAJourDureePad('Numpad2', 1, saisie);
    expect(obtenirInfoTouche('Numpad2', 1)?.duree).toBe(attendu);
  });

  it.each([
    [35, 0.35],
    [0, 0],
    [100, 1],
    [150, 1],
  ])('a volume slider at %i stores %f', (curseur, attendu) => {
    mettreAJourVolumePad('Numpad3', 0, curseur / 100);
    expect(obtenirInfoTouche('Numpad3', 0)?.volume).toBe(attendu);
  });

  it.each([
    ['C:/sons/cri.MP3', 'audio'],
    ['/home/s/clip.webm', 'video'],
    ['photo.JPeG', 'image'],
    ['logo.svg', null],
    ['fond.bmp', null],
    ['film.mkv', null],
    ['sans-extension', null],
  ])('%s is a file of kind %s', (chemin, type) => {
    expect(typeMediaPad(chemin)).toBe(type);
  });

  it('clears a key back to empty', () => {
    importerMediaPad('Numpad5', 2, 'audio', 'x.mp3', 'cri.mp3');
    expect(obtenirInfoTouche('Numpad5', 2)).toMatchObject({ actif: true, mediaType: 'audio', mediaUrl: 'x.mp3', mediaNom: 'cri.mp3' });
    supprimerMediaPad('Numpad5', 2);
    expect(obtenirInfoTouche('Numpad5', 2)).toMatchObject({ actif: false, mediaType: null, mediaUrl: null, mediaNom: null });
  });
});

describe('pressing a key', () => {
  it('a video pressed 5 s into a 10 s picture replaces it and clears 3 s after its own press', () => {
    importerMediaPad('Numpad7', 0, 'image', 'photo.png', 'photo.png');
    mettreAJourDureePad('Numpad7', 0, 10);
    importerMediaPad('Numpad8', 0, 'video', 'clip.webm', 'clip.webm');
    mettreAJourDureePad('Numpad8', 0, 3);
    presser('Numpad7');
    expect(get(mediaEnLecturePad)).toEqual({ type: 'image', url: 'photo.png', duree: 10, bounce: false, zoom: false, volume: 1 });
    vi.advanceTimersByTime(5000);
    presser('Numpad8');
    expect(get(mediaEnLecturePad)?.url).toBe('clip.webm');
    vi.advanceTimersByTime(2999);
    expect(get(mediaEnLecturePad)?.url).toBe('clip.webm');
    vi.advanceTimersByTime(1);
    expect(get(mediaEnLecturePad)).toBeNull();
  });

  it('plays a sound in a new element per press at the key volume, from the media address', () => {
    const joues: { src: string; volume: number }[] = [];
    vi.stubGlobal(
      'Audio',
      class {
        volume = 1;
        constructor(public src: string) {}
        play() {
          joues.push({ src: this.src, volume: this.volume });
          return Promise.resolve();
        }
      },
    );
    importerMediaPad('Numpad9', 1, 'audio', 'cri.mp3', 'cri.mp3');
    mettreAJourVolumePad('Numpad9', 1, 0.4);
    changerPlage(1);
    presser('Numpad9');
    presser('Numpad9');
    expect(joues).toEqual([
      { src: 'http://127.0.0.1:4321/medias/cri.mp3', volume: 0.4 },
      { src: 'http://127.0.0.1:4321/medias/cri.mp3', volume: 0.4 },
    ]);
    expect(get(mediaEnLecturePad)).toBeNull();
  });

  it('logs an unassigned key and a sound that cannot play', async () => {
    const journal = vi.spyOn(console, 'log').mockImplementation(() => {});
    const erreur = vi.spyOn(console, 'error').mockImplementation(() => {});
    presser('Numpad0');
    expect(journal).toHaveBeenCalledWith('[PadNumérique] Touche non assignée:', 'Numpad0_0');
    vi.stubGlobal(
      'Audio',
      class {
        volume = 1;
        play() {
          return Promise.reject(new Error('NotSupportedError'));
        }
      },
    );
    importerMediaPad('Numpad0', 0, 'audio', 'x.flac', 'x.flac');
    presser('Numpad0');
    await vi.advanceTimersByTimeAsync(0);
    expect(erreur).toHaveBeenCalledWith('[PadNumérique] Erreur audio:', expect.any(Error));
  });
});

describe('settings', () => {
  it('a stored configuration without `actif` or some keys gives an off pad with empty records for them', async () => {
    magasin.memoire.set('pad-numerique-config', { plageActuelle: 2, touches: { Numpad1_2: { nom: '1', mediaType: 'image', mediaUrl: 'a.png', mediaNom: 'a.png', actif: true, duree: 8, volume: 1, bounce: true, zoom: false } } });
    await chargerConfigPad();
    const etat = get(padNumeriqueStore);
    expect([etat.actif, etat.plageActuelle, Object.keys(etat.touches).length]).toEqual([false, 2, 42]);
    expect(etat.touches.Numpad1_2).toMatchObject({ duree: 8, bounce: true });
    expect(etat.touches.Numpad4_0).toMatchObject({ nom: '4', actif: false, duree: 5, volume: 1 });
  });

  it('keeps the defaults when nothing is stored, and writes the whole store on save', async () => {
    await chargerConfigPad();
    expect(get(padNumeriqueStore).actif).toBe(true);
    importerMediaPad('NumpadEnter', 0, 'video', 'v.mp4', 'v.mp4');
    await sauvegarderConfigPad();
    expect((magasin.enregistre.get('pad-numerique-config') as { touches: Record<string, { mediaUrl: string }> }).touches.NumpadEnter_0.mediaUrl).toBe('v.mp4');
  });
});
