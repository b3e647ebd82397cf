import { get } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { chargerCartesOuvertes, CHARGEURS_CARTES, PROPRIETES_CARTES, type EtatChargement } from './chargeurs';
import { motType, pointLivraison, tailleCreation } from './creation-widget';
import { positionGlissee, tailleRedimensionnee } from './geometrie';
import * as R from '../../base/registre-cartes';

beforeEach(() => R.fermerToutesCartes());
afterEach(() => vi.restoreAllMocks());

describe('card registry', () => {
  it('holds the 36 cards with their section, size and cascade', () => {
    expect(Object.keys(R.DEFINITIONS_CARTES)).toHaveLength(36);
    const cas: [string, string, string, number, number, number][] = [
      ['connexions', 'chat', 'Connexions', 500, 560, 0],
      ['connexions-obs', 'obs', 'OBS Studio', 500, 560, 1],
      ['enregistrement', 'obs', 'Enregistrement', 600, 520, 4],
      ['lancement-applications', 'obs', 'Lancer une application', 500, 480, 6],
      ['galerie-cadres', 'cadres', 'Mes cadres', 820, 580, 0],
      ['widget-fusion', 'widgets', 'Mode de fusion', 440, 220, 6],
      ['ecran-attente', 'attente', "Écran d'attente", 500, 580, 0],
      ['guide', 'transitions', 'Guide de démarrage', 640, 640, 0],
      ['reseau-social', 'reseau-social', 'Réseau Social', 580, 620, 0],
    ];
    for (const [id, section, titre, largeur, hauteur, cascade] of cas) {
      expect(R.getDefCarte(id), id).toEqual({ section, titre, largeur, hauteur, cascade });
    }
    expect(R.getDefCarte('inconnue')).toBeNull();
    expect(R.getDefCarte('toString')).toBeNull();
  });

  it('gives every card but the two drawn by the layer a loader, and properties only to the formatting cards', () => {
    const sansChargeur = Object.keys(R.DEFINITIONS_CARTES).filter((id) => !CHARGEURS_CARTES[id]);
    expect(sansChargeur.sort()).toEqual(['creation-widget', 'scenes-obs']);
    expect(Object.keys(CHARGEURS_CARTES).every(R.estIdCarte)).toBe(true);
    expect(Object.keys(PROPRIETES_CARTES)).toHaveLength(7);
    expect(PROPRIETES_CARTES['fond-filtres']).toEqual({ categorie: 'filtres', cible: 'fond' });
    // The seven formatting cards share one script.
    expect(new Set(Object.keys(PROPRIETES_CARTES).map((id) => CHARGEURS_CARTES[id])).size).toBe(1);
  });

  it.each([
    ['galerie-cadres', { largeur: 1280, hauteur: 720 }, { x: 230, y: 32, largeur: 820, hauteur: 569 }],
    ['widget-fusion', { largeur: 1280, hauteur: 720 }, { x: 420 + 192, y: 206, largeur: 440, hauteur: 220 }],
    ['guide', { largeur: 500, hauteur: 400 }, { x: 25, y: 16, largeur: 450, hauteur: 281 }],
    ['connexions-obs', null, { x: 710 + 32, y: 216, largeur: 500, hauteur: 560 }],
  ] as const)('places %s in a %o window at %o', (id, fenetre, attendu) => {
    expect(R.positionParDefaut(R.getDefCarte(id)!, fenetre)).toEqual(attendu);
  });
});

describe('open cards', () => {
  const ouvertes = () => get(R.cartesOuvertes);

  it('calls a subscriber at once, then after every change', () => {
    const vus: string[][] = [];
    const arreter = R.listeCartesOuvertes.subscribe((ids) => vus.push(ids));
    R.ouvrirCarte('planning');
    R.ouvrirCarte('guide');
    R.fermerCarte('planning');
    arreter();
    expect(vus).toEqual([[], ['planning'], ['planning', 'guide'], ['guide']]);
  });

  it('opens at the default place and leaves an open card where and as it is', () => {
    vi.stubGlobal('innerWidth', 1280);
    vi.stubGlobal('innerHeight', 720);
    R.ouvrirCarte('galerie-cadres');
    R.ouvrirCarte('planning');
    R.mettreAJourPositionCarte('galerie-cadres', -50, 900);
    R.ouvrirCarte('galerie-cadres');
    expect([...ouvertes()]).toEqual([
      ['galerie-cadres', { x: -50, y: 900, largeur: 820, hauteur: 569 }],
      ['planning', R.positionParDefaut(R.getDefCarte('planning')!, { largeur: 1280, hauteur: 720 })],
    ]);
    R.fermerCarte('galerie-cadres');
    R.ouvrirCarte('galerie-cadres');
    expect(ouvertes().get('galerie-cadres')).toEqual({ x: 230, y: 32, largeur: 820, hauteur: 569 });
    expect(get(R.listeCartesOuvertes)).toEqual(['planning', 'galerie-cadres']);
    vi.unstubAllGlobals();
  });

  it('warns about an unknown id and opens nothing', () => {
    const avertir = vi.spyOn(console, 'warn').mockImplementation(() => {});
    R.ouvrirCarte('carte-fantome');
    expect(avertir).toHaveBeenCalledWith('Carte inconnue : carte-fantome');
    expect(ouvertes().size).toBe(0);
  });

  it('toggles, closes all, and ignores geometry updates of closed cards', () => {
    R.basculerCarte('streaming');
    expect(R.isCarteOuverte('streaming')).toBe(true);
    expect(get(R.auMoinsUneCarte)).toBe(true);
    R.basculerCarte('streaming');
    expect(R.isCarteOuverte('streaming')).toBe(false);
    const avant = ouvertes();
    R.mettreAJourTailleCarte('streaming', 300, 300);
    R.mettreAJourPositionCarte('streaming', 1, 1);
    R.fermerCarte('streaming');
    expect(ouvertes()).toBe(avant);
    R.ouvrirCarte('planning');
    R.ouvrirCarte('objectifs');
    R.mettreAJourTailleCarte('planning', 300, 200);
    expect(ouvertes().get('planning')).toMatchObject({ largeur: 300, hauteur: 200 });
    R.fermerToutesCartes();
    expect(get(R.auMoinsUneCarte)).toBe(false);
  });
});

describe('dragging and resizing', () => {
  it('moves without bounds and resizes down to 240 by 160 at least', () => {
    expect(positionGlissee({ x: 10, y: 20 }, { x: 100, y: 100 }, { x: -900, y: 2100 })).toEqual({ x: -990, y: 2020 });
    expect(tailleRedimensionnee({ largeur: 500, hauteur: 400 }, { x: 0, y: 0 }, { x: -400, y: -300 })).toEqual({
      largeur: 240,
      hauteur: 160,
    });
    expect(tailleRedimensionnee({ largeur: 500, hauteur: 400 }, { x: 0, y: 0 }, { x: 3000, y: 40 })).toEqual({
      largeur: 3500,
      hauteur: 440,
    });
  });
});

describe('card scripts', () => {
  it('requests each script once, keeps what it gave, and keeps a failure until the page reloads', async () => {
    const erreur = vi.spyOn(console, 'error').mockImplementation(() => {});
    const etats = new Map<string, EtatChargement>();
    const noter = (id: string, etat: EtatChargement) => etats.set(id, etat);
    const corps = (() => {}) as never;
    let appels = 0;
    const chargeurs = {
      a: () => (appels++, Promise.resolve({ default: corps })),
      b: () => Promise.reject(new Error('404')),
    };
    chargerCartesOuvertes(['a', 'b', 'sans-chargeur'], etats, noter, chargeurs);
    expect([...etats]).toEqual([
      ['a', 'loading'],
      ['b', 'loading'],
    ]);
    await Promise.resolve();
    await Promise.resolve();
    expect(etats.get('a')).toBe(corps);
    expect(etats.get('b')).toBe('erreur');
    expect(erreur).toHaveBeenCalledWith('[CalqueCartes] Échec chargement panel b :', expect.any(Error));
    chargerCartesOuvertes(['a', 'b'], etats, noter, chargeurs);
    expect(appels).toBe(1);
    expect(etats.get('b')).toBe('erreur');
  });
});

describe('widget creation sizes', () => {
  it.each([
    ['custom', 5000, 300, { largeur: 1920, hauteur: 300 }],
    ['custom', '', '', { largeur: 480, hauteur: 270 }],
    ['defaut', 0, 10, { largeur: 480, hauteur: 50 }],
    ['custom', 640.6, 2000, { largeur: 641, hauteur: 1080 }],
    ['720p', 1, 1, { largeur: 1280, hauteur: 720 }],
    ['480p', null, null, { largeur: 854, hauteur: 480 }],
  ] as const)('%s with %s × %s gives %o', (preset, largeur, hauteur, attendu) => {
    expect(tailleCreation(preset, largeur, hauteur)).toEqual(attendu);
  });

  it('names the type for the mascot and delivers at the centred corner', () => {
    expect(['media', 'chat', 'camera', 'vide'].map(motType)).toEqual(['Média', 'Chat', 'Widget', 'Widget']);
    expect(pointLivraison({ largeur: 480, hauteur: 270 })).toEqual({ x: 720, y: 405 });
  });
});
