import { flushSync, mount, unmount, type Component } from 'svelte';
import { get } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import PanelWidgets from '../../features/scenes/PanelWidgets.svelte';
import { fermerToutesCartes, cartesOuvertes } from '../../base/registre-cartes';
import { tailleCreation } from '../cartes/creation-widget';
import * as S from '../../features/scenes/store';
import { PontMemoire } from '../../test/pont-memoire';
import { basculeSon, importerMediaPanneau, volumeDepuisCurseur, type Dependances } from '../../features/medias/import-media';
import PanneauOptions from './PanneauOptions.svelte';

describe('media import from the panel', () => {
  function deps(chemin: string | null, importer: Dependances['importer'] = async () => 'a1b2.webm') {
    const journal: unknown[] = [];
    const d: Dependances = {
      ouvrir: async (options) => {
        journal.push(options);
        return chemin;
      },
      avertir: async (texte, titre) => void journal.push([titre, texte]),
      importer: async (c) => {
        journal.push(`importer ${c}`);
        return importer(c);
      },
    };
    return { d, journal };
  }

  it('offers images and videos, and turns clip.webm into a muted looping video reference', async () => {
    const { d, journal } = deps('/home/moi/Vidéos/clip.WEBM');
    expect(await importerMediaPanneau(d)).toEqual({
      kind: 'video',
      cheminAbsolu: 'a1b2.webm',
      nomFichier: 'clip.WEBM',
      boucle: true,
      muet: true,
      volume: 1,
    });
    expect(journal[0]).toEqual({
      multiple: false,
      filters: [{ name: 'Images & Vidéos', extensions: ['png', 'jpg', 'jpeg', 'gif', 'webp', 'mp4', 'webm', 'm4v', 'mov', 'ogv'] }],
    });
  });

  it.each(['mkv', 'avi', 'wmv', 'flv', 'ts', 'mpg', 'mpeg'])('refuses .%s before any copy, with the warning box', async (ext) => {
    const { d, journal } = deps(`/v/film.${ext}`);
    expect(await importerMediaPanneau(d)).toBeNull();
    expect(journal).toHaveLength(2);
    expect(journal[1]).toEqual([
      'Unsupported video format',
      expect.stringContaining(`.${ext}`),
    ]);
  });

  it('gives nothing on cancel, and logs a failed import', async () => {
    const erreur = vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(await importerMediaPanneau(deps(null).d)).toBeNull();
    expect(await importerMediaPanneau(deps('/a.png', async () => Promise.reject('Fichier introuvable')).d)).toBeNull();
    expect(erreur).toHaveBeenCalledWith('[WidgetOptions] Erreur import média :', 'Fichier introuvable');
    vi.restoreAllMocks();
  });

  it('mutes a playing video, unmutes it at its volume (1 when 0), and mutes at volume 0', () => {
    expect(basculeSon({ volume: 0.4, muet: false })).toEqual({ muet: true });
    expect(basculeSon({ volume: 0.4, muet: true })).toEqual({ muet: false, volume: 0.4 });
    expect(basculeSon({ volume: 0, muet: false })).toEqual({ muet: false, volume: 1 });
    expect(volumeDepuisCurseur(0)).toEqual({ volume: 0, muet: true });
    expect(volumeDepuisCurseur(0.35)).toEqual({ volume: 0.35, muet: false });
  });

  it.each([
    ['defaut', 480, 540, { largeur: 480, hauteur: 540 }],
    ['custom', 3000, 20, { largeur: 1920, hauteur: 50 }],
    ['custom', '', 0, { largeur: 480, hauteur: 270 }],
    ['720p', 1, 1, { largeur: 1280, hauteur: 720 }],
  ] as const)('the creation size of preset %s with %s×%s is %o', (preset, l, h, attendu) =>
    expect(tailleCreation(preset, l, h)).toEqual(attendu),
  );
});

describe('options panel and widget list', () => {
  const montes: ReturnType<typeof mount>[] = [];
  const monter = (c: Component<Record<string, never>>) => {
    montes.push(mount(c, { target: document.body }));
    flushSync();
  };
  const $ = (s: string) => document.querySelector<HTMLElement>(s);
  const textes = (s: string) => [...document.querySelectorAll<HTMLElement>(s)].map((e) => e.textContent!.trim());

  beforeEach(() => {
    new PontMemoire({}).installer();
    S.scenesStore.set(S.etatInitial());
  });
  afterEach(async () => {
    for (const m of montes.splice(0)) await unmount(m);
    fermerToutesCartes();
    PontMemoire.retirer();
    document.body.innerHTML = '';
  });

  it('shows the background without a selection, opens on a selection, closes when it is cleared', () => {
    S.ajouterWidget('media', { contenu: { kind: 'video', cheminAbsolu: 'v.webm', nomFichier: 'v.webm', volume: 0.4, muet: false } });
    monter(PanneauOptions);
    expect($('.entete')!.textContent).toContain('Application background');
    expect($('.contenu')).toBeNull();
    S.selectionnerWidget(get(S.widgetsActifs)[0].id);
    flushSync();
    expect($('.entete')!.textContent).toContain('Widget: Media');
    expect(textes('.contenu > button, .contenu > .rangee > button').slice(0, 4)).toEqual(['Import media', 'Import an app', 'Sound on', 'Clear content']);
    $('.son')!.click();
    flushSync();
    expect(get(S.widgetsActifs)[0].contenu).toMatchObject({ muet: true, volume: 0.4 });
    $('.son')!.click();
    flushSync();
    expect(get(S.widgetsActifs)[0].contenu).toMatchObject({ muet: false, volume: 0.4 });
    $('.bascule-carte[data-carte=widget-filtres]')!.click();
    flushSync();
    expect(get(cartesOuvertes).has('widget-filtres')).toBe(true);
    S.deselectionnerWidget();
    flushSync();
    expect($('.entete')!.textContent).toContain('Application background');
  });

  it('"Tout vider" needs a second click, and losing the focus disarms it', () => {
    S.ajouterWidget('chat');
    S.ajouterWidget('vide');
    monter(PanelWidgets);
    expect(textes('.ligne .titre')).toEqual(['Widget', 'Chat Twitch']);
    const bouton = $('.tout-vider')!;
    bouton.click();
    flushSync();
    expect(bouton.textContent).toBe('Confirm?');
    bouton.dispatchEvent(new FocusEvent('blur'));
    flushSync();
    bouton.click();
    flushSync();
    expect(get(S.widgetsActifs)).toHaveLength(2);
    bouton.click();
    flushSync();
    expect(get(S.widgetsActifs)).toHaveLength(0);
    expect($('.vide')!.textContent).toBe('No widget');
  });
});
