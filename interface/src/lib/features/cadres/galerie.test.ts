import { flushSync, mount, unmount } from 'svelte';
import { get } from 'svelte/store';
import { afterEach, describe, expect, it } from 'vitest';
import GalerieCadres from './GalerieCadres.svelte';
import * as S from '../scenes/store';
import { cadresFiltres, epaisseurBornee, reglagesAffiches } from './galerie';

describe('frames gallery choices', () => {
  it('searches names and ids without case, never variant names, within the chosen category', () => {
    const ids = (categorie: string, recherche: string) => cadresFiltres(categorie, recherche).map((c) => c.id);
    expect(ids('tous', '  NEIGE ')).toEqual(['snow-flake']);
    expect(ids('tous', 'pcb')).toEqual([]);
    expect(ids('tous', 'story')).toEqual(['story']);
    expect(ids('tribal', '')).toEqual(['tribal-argent', 'scorpion-tribal', 'scorpion-rouge']);
    expect(ids('festif', 'cut')).toEqual([]);
    expect(ids('tous', '')).toHaveLength(32);
  });

  it('shows the defaults for what a setting lacks and keeps the thickness within 1..20', () => {
    expect(reglagesAffiches(null)).toEqual({
      style: 'carre', variante: null, couleur: '#ffffff', couleurFin: '#000000', strokeWidth: 4, degrade: false, actif: false, animationBordure: false,
    });
    expect([epaisseurBornee(0), epaisseurBornee(7.4), epaisseurBornee(99)]).toEqual([1, 7, 20]);
  });
});

describe('frames gallery card', () => {
  let monte: ReturnType<typeof mount> | null = null;
  afterEach(async () => {
    if (monte) await unmount(monte);
    monte = null;
    S.scenesStore.set(S.etatInitial());
  });
  const cliquer = (selecteur: string) => {
    (document.querySelector(selecteur) as HTMLElement).click();
    flushSync();
  };
  const scene = () => get(S.sceneActive)!;

  it('edits the canvas frame, then the widgets frame, of the active scene; colours only for the frames that take them', () => {
    // A scene stored without a canvas frame gets the whole setting the gallery shows.
    const etat = S.etatInitial();
    delete etat.scenes[0].cadreApp;
    S.scenesStore.set(etat);
    monte = mount(GalerieCadres, { target: document.body });
    flushSync();
    cliquer('.item[data-cadre="diamond-cut"] .miniature');
    expect(scene().cadreApp).toEqual({
      style: 'diamond-cut', variante: 'cristal', actif: true, couleur: '#ffffff', couleurFin: '#000000', strokeWidth: 4, degrade: false, animationBordure: false,
    });
    cliquer('.item[data-cadre="diamond-cut"] .pastille[data-variante="rubis"]');
    expect(scene().cadreApp).toMatchObject({ style: 'diamond-cut', variante: 'rubis' });
    expect(document.querySelector('.pastille.actif')!.getAttribute('data-variante')).toBe('rubis');
    expect((document.querySelector('.couleurs') as HTMLFieldSetElement).disabled).toBe(true);
    expect(document.querySelector('.apercu svg')).not.toBeNull();

    cliquer('[data-onglet="widgets"]');
    expect(document.querySelector('.courant')!.textContent).toBe('Carré');
    cliquer('.item[data-cadre="arrondis"] .miniature');
    expect(scene().cadreWidget).toMatchObject({ style: 'arrondis', variante: null, actif: true });
    expect((document.querySelector('.couleurs') as HTMLFieldSetElement).disabled).toBe(false);
    cliquer('.animation');
    expect(scene().cadreWidget!.animationBordure).toBe(true);
    expect(document.querySelector('.apercu [id^="anim-glow-apercu-widgets"]')).not.toBeNull();
    cliquer('.actif-cadre');
    expect(scene().cadreWidget!.actif).toBe(false);
    expect(scene().cadreApp).toMatchObject({ style: 'diamond-cut', variante: 'rubis' });

    const recherche = document.querySelector('.recherche') as HTMLInputElement;
    recherche.value = 'neige';
    recherche.dispatchEvent(new Event('input'));
    flushSync();
    expect([...document.querySelectorAll('.item')].map((e) => e.getAttribute('data-cadre'))).toEqual(['snow-flake']);
  });

  it('names a frame it does not know in the interface language', () => {
    const etat = S.etatInitial();
    etat.scenes[0].cadreApp = { ...etat.scenes[0].cadreApp!, style: 'disparu' };
    S.scenesStore.set(etat);
    monte = mount(GalerieCadres, { target: document.body });
    flushSync();
    expect(document.querySelector('.courant')!.textContent).toBe('No frame');
  });
});
