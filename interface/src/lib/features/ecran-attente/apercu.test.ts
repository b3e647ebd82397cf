import { flushSync, mount, unmount } from 'svelte';
import { get } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { langueStore } from '../../base/textes';
import { ecranAttenteStore, lancerEcranAttente, reinitialiserEcranAttente } from './store';
import { PontMemoire, magasinMemoire } from '../../test/pont-memoire';
import ApercuEcranAttente from './ApercuEcranAttente.svelte';
import { boiteDeplacee, boiteRedimensionnee, echelleCanvas } from './apercu';

describe('drag maths', () => {
  it('takes the scale of the nearest matrix-transformed ancestor, 1 without one', () => {
    const racine = document.createElement('div');
    racine.innerHTML = '<div class="a"><div class="b"><span class="c"></span></div></div>';
    const styles: Record<string, string> = { a: 'matrix(0.25, 0, 0, 0.25, 0, 0)', b: 'none' };
    const style = (e: Element) => styles[e.className] ?? 'none';
    expect(echelleCanvas(racine.querySelector('.c'), style)).toBe(0.25);
    styles.b = 'matrix(0.5, 0, 0, 0.5, 10, 20)';
    expect(echelleCanvas(racine.querySelector('.c'), style)).toBe(0.5);
    expect(echelleCanvas(racine.querySelector('.a'), () => 'none')).toBe(1);
  });

  it.each([
    // [start box, screen dx, dy, scale, moved x/y, resized width/height]
    [{ x: 50, y: 10, largeur: 60, hauteur: 10 }, 96, 54, 0.5, { x: 60, y: 20 }, { largeur: 70, hauteur: 20 }],
    [{ x: 50, y: 10, largeur: 60, hauteur: 10 }, 5000, -5000, 1, { x: 100, y: 0 }, { largeur: 100, hauteur: 5 }],
    [{ x: 3, y: 97, largeur: 6, hauteur: 6 }, -1920, 1080, 1, { x: 0, y: 100 }, { largeur: 5, hauteur: 100 }],
  ])('%j moved by (%i, %i) at scale %f', (depart, dx, dy, echelle, deplace, taille) => {
    expect(boiteDeplacee(depart, dx, dy, echelle)).toEqual(deplace);
    expect(boiteRedimensionnee(depart, dx, dy, echelle)).toEqual(taille);
  });
});

describe('preview', () => {
  let composant: ReturnType<typeof mount> | null = null;
  beforeEach(() => {
    vi.useFakeTimers();
    langueStore.set('fr');
    new PontMemoire(magasinMemoire().reponses).installer();
    reinitialiserEcranAttente();
  });
  afterEach(() => {
    if (composant) unmount(composant);
    composant = null;
    reinitialiserEcranAttente();
    PontMemoire.retirer();
    vi.useRealTimers();
  });
  const $ = (s: string) => document.querySelector<HTMLElement>(s);

  it('shows only while running; a double click edits the title (empty gives "Tessaron", Escape cancels)', () => {
    composant = mount(ApercuEcranAttente, { target: document.body });
    flushSync();
    expect($('.apercu-ecran-attente')).toBeNull();
    lancerEcranAttente({ duree: 65 });
    flushSync();
    expect($('.apercu-ecran-attente .temps')!.textContent).toBe('1:05');
    expect($('.apercu-ecran-attente .libelle')!.textContent).toBe('Début dans');

    const editer = (texte: string, touche: string) => {
      $('.apercu-ecran-attente .titre')!.dispatchEvent(new MouseEvent('dblclick', { bubbles: true }));
      flushSync();
      const champ = $('.edition-titre') as HTMLInputElement;
      champ.value = texte;
      champ.dispatchEvent(new Event('input', { bubbles: true }));
      champ.dispatchEvent(new KeyboardEvent('keydown', { key: touche, bubbles: true }));
      flushSync();
    };
    editer('Pause', 'Enter');
    expect(get(ecranAttenteStore).configuration.titre).toBe('Pause');
    editer('Autre', 'Escape');
    expect(get(ecranAttenteStore).configuration.titre).toBe('Pause');
    expect($('.edition-titre')).toBeNull();
    editer('   ', 'Enter');
    expect(get(ecranAttenteStore).configuration.titre).toBe('Tessaron');

    $('.apercu-ecran-attente .reduire')!.click();
    flushSync();
    expect([$('.apercu-ecran-attente'), $('.onglet-apercu')!.textContent]).toEqual([null, '⏱ 1:05']);
    $('.onglet-apercu')!.click();
    flushSync();
    $('.apercu-ecran-attente .arreter')!.click();
    flushSync();
    expect([get(ecranAttenteStore).actif, $('.apercu-ecran-attente')]).toEqual([false, null]);
  });
});
