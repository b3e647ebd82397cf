import { flushSync, mount, unmount } from 'svelte';
import { get } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import CarteWallpaper from './CarteWallpaper.svelte';
import { langueStore } from '../../base/textes';
import { PontMemoire } from '../../test/pont-memoire';
import { notifications } from '../../base/notifications';
import * as S from '../scenes/store';
import * as W from './store';

const image = (id: string, champs: Partial<W.ImageOpenverse> = {}): W.ImageOpenverse => ({
  id,
  thumbnail: '',
  url: `https://images.test/${id}.jpg`,
  titre: `Photo ${id}`,
  createur: 'Ana',
  createur_url: 'https://ana.test',
  licence: 'by',
  licence_version: '4.0',
  licence_url: 'https://creativecommons.org/licenses/by/4.0/',
  attribution: '"Photo" by Ana',
  page_source: 'https://openverse.test/a',
  largeur: 1920,
  hauteur: 1080,
  ...champs,
});

let pont: PontMemoire;
const appels = (cmd: string) => pont.appels.filter((a) => a.cmd === cmd);
const pageDe = (liste: W.ImageOpenverse[], pageCount = 1) => ({ resultats: liste, total: liste.length, pageCount });

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, 'debug').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
  pont = new PontMemoire({
    rechercher_images_openverse: pageDe([image('a'), image('b')]),
    proxy_thumbnail_openverse: (a: Record<string, unknown>) => `data:image/jpeg;base64,${String(a.url).length}`,
    telecharger_image_openverse: 'f00d.jpg',
  }).installer();
  langueStore.set('fr');
  S.scenesStore.set(S.etatInitial());
  notifications.set([]);
  W.reinitialiser();
});
afterEach(() => {
  W.reinitialiser();
  vi.useRealTimers();
  vi.restoreAllMocks();
  PontMemoire.retirer();
});

describe('search', () => {
  it('searches once, 500 ms after the last letter of "ocean", for page 1, then fetches each full picture as thumbnail', async () => {
    for (const n of [1, 2, 3, 4, 5]) {
      W.planifierRecherche('ocean'.slice(0, n));
      await vi.advanceTimersByTimeAsync(100);
    }
    expect(appels('rechercher_images_openverse')).toEqual([]);
    await vi.advanceTimersByTimeAsync(400);
    expect(appels('rechercher_images_openverse').map((a) => a.args)).toEqual([{ requete: 'ocean', page: 1 }]);
    expect(appels('proxy_thumbnail_openverse').map((a) => a.args.url)).toEqual(['https://images.test/a.jpg', 'https://images.test/b.jpg']);
    expect(Object.keys(get(W.thumbnails))).toEqual(['a', 'b']);
  });

  it('clears the results without any call for a query of spaces', async () => {
    await W.rechercher('ocean');
    await W.rechercher('   ');
    expect(appels('rechercher_images_openverse')).toHaveLength(1);
    expect(get(W.resultats)).toEqual([]);
    expect(get(W.pageCount)).toBe(0);
  });

  it('ignores a reply older than the latest search, and its thumbnails', async () => {
    let repondreLente!: (v: ReturnType<typeof pageDe>) => void;
    pont.reponses.rechercher_images_openverse = (a) =>
      a.requete === 'lent' ? new Promise((r) => (repondreLente = r)) : pageDe([image('neuf')]);
    const lente = W.rechercher('lent');
    await W.rechercher('rapide');
    repondreLente(pageDe([image('vieux')]));
    await lente;
    await vi.runAllTimersAsync();
    expect(get(W.resultats).map((r) => r.id)).toEqual(['neuf']);
    expect(Object.keys(get(W.thumbnails))).toEqual(['neuf']);
  });

  it('shows the error of a failed search and empties the grid', async () => {
    await W.rechercher('ocean');
    pont.reponses.rechercher_images_openverse = new Error('Openverse a retourné une erreur (429 Too Many Requests : )');
    await W.rechercher('ocean');
    expect(get(W.erreur)).toBe('Openverse a retourné une erreur (429 Too Many Requests : )');
    expect([get(W.resultats), get(W.chargement)]).toEqual([[], false]);
  });
});

describe('applying a picture', () => {
  it('puts it behind the active scene with its attribution, "fit-screen" and a single version bump', async () => {
    S.mettreAJourTransformationsFond({ zoom: 2 });
    const avant = get(S.scenesStore).version;
    await W.appliquerAuFond(image('a', { titre: '' }));
    expect(appels('telecharger_image_openverse')[0].args).toEqual({ url: 'https://images.test/a.jpg', nomFichier: 'wallpaper' });
    const scene = get(S.sceneActive)!;
    expect(scene.fond).toEqual({
      kind: 'image',
      cheminAbsolu: 'f00d.jpg',
      nomFichier: 'wallpaper',
      licence: 'by',
      licenceVersion: '4.0',
      licenceUrl: 'https://creativecommons.org/licenses/by/4.0/',
      auteur: 'Ana',
      auteurUrl: 'https://ana.test',
      attribution: '"Photo" by Ana',
      pageSource: 'https://openverse.test/a',
    });
    expect(scene.transformationsFond).toMatchObject({ zoom: 2, alignement: 'fit-screen' });
    expect(get(S.scenesStore).version).toBe(avant + 1);
    expect(get(notifications).map((n) => [n.message, n.duree])).toEqual([['Wallpaper appliqué au fond', 3000]]);
  });

  it('turns a selected chat widget into a looping muted image widget in place', async () => {
    S.ajouterWidget('chat', { x: 100, y: 200, largeur: 400, hauteur: 600, bordure: { active: true } });
    const chat = get(S.widgetsActifs)[0];
    S.selectionnerWidget(chat.id);
    await W.appliquerAuWidget(image('a'), get(S.widgetSelectionne));
    const w = get(S.widgetSelectionne)!;
    expect(w).toMatchObject({ id: chat.id, type: 'media', titre: 'Photo a', x: 100, y: 200, largeur: 400, hauteur: 600, bordure: { active: true } });
    expect(w.contenu).toEqual({ kind: 'image', cheminAbsolu: 'f00d.jpg', nomFichier: 'Photo a', boucle: true, muet: true, volume: 1 });
  });

  it('leaves the scene unchanged on a refused download and shows the core text for 6 s', async () => {
    pont.reponses.telecharger_image_openverse = new Error("L'URL doit être en HTTPS");
    const avant = get(S.scenesStore);
    await W.appliquerAuFond(image('a'));
    expect(get(S.scenesStore)).toBe(avant);
    expect(get(notifications).map((n) => [n.message, n.type, n.duree])).toEqual([["L'URL doit être en HTTPS", 'erreur', 6000]]);
    expect(get(W.telechargementEnCours)).toBeNull();
  });
});

describe('the card', () => {
  let carte: ReturnType<typeof mount> | null = null;
  const boutons = () => [...document.querySelectorAll<HTMLButtonElement>('.pagination button')];
  const ouvrir = () => {
    carte = mount(CarteWallpaper, { target: document.body });
    flushSync();
  };
  const taper = async (texte: string, entree = false) => {
    const champ = document.querySelector<HTMLInputElement>('.champ-recherche input')!;
    champ.value = texte;
    champ.dispatchEvent(new Event('input', { bubbles: true }));
    if (entree) champ.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
    await vi.advanceTimersByTimeAsync(entree ? 0 : 500);
    flushSync();
  };
  afterEach(() => {
    if (carte) unmount(carte);
    carte = null;
  });

  it.each([
    ['one page: no pagination', 1, 0, null],
    ['page 1 of 3: previous disabled', 3, 0, [true, false]],
    ['page 3 of 3: next disabled', 3, 2, [false, true]],
  ])('%s', async (_, pageCount, suivants, attendu) => {
    pont.reponses.rechercher_images_openverse = (a: Record<string, unknown>) => ({ ...pageDe([image(`p${a.page}`)], pageCount) });
    ouvrir();
    await taper('ocean', true);
    for (let i = 0; i < suivants; i++) {
      boutons()[1].click();
      await vi.advanceTimersByTimeAsync(0);
      flushSync();
    }
    expect(attendu === null ? boutons().length : boutons().map((b) => b.disabled)).toEqual(attendu ?? 0);
    if (attendu) expect(document.querySelector('.position')!.textContent).toBe(`${suivants + 1} / ${pageCount}`);
  });

  it('starts empty again after closing and reopening', async () => {
    ouvrir();
    await taper('ocean');
    expect(document.querySelectorAll('.tuile')).toHaveLength(2);
    unmount(carte!);
    ouvrir();
    expect(document.querySelectorAll('.tuile')).toHaveLength(0);
    expect(document.querySelector('.vide')!.textContent!.trim()).toBe('Tapez une recherche pour trouver des images libres de droits.');
  });
});
