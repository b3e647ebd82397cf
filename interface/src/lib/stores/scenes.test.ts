import { get } from 'svelte/store';
import { beforeEach, describe, expect, it } from 'vitest';
import { MODELES_SCENE, appliquerModele } from '../bienvenue/modeles';
import * as S from './scenes';

const noms = () => get(S.scenes).map((s) => s.nom);
const active = () => get(S.sceneActive)!;

beforeEach(() => S.scenesStore.set(S.etatInitial()));

describe('scene operations', () => {
  it('names new scenes by count, makes them active and bumps the version each time', () => {
    S.creerNouvelleScene();
    S.creerNouvelleScene('Intro');
    expect(noms()).toEqual(['Scène 1', 'Scène 2', 'Intro']);
    expect(active().nom).toBe('Intro');
    expect(get(S.scenesStore).version).toBe(2);
  });

  it('removes a scene, falls back to the first one, and replaces the last one with "Scène 1"', () => {
    S.creerNouvelleScene('B');
    const b = active().id;
    S.supprimerScene(b);
    expect([noms(), active().nom]).toEqual([['Scène 1'], 'Scène 1']);
    S.supprimerScene(active().id);
    expect(noms()).toEqual(['Scène 1']);
    expect(get(S.sceneActiveId)).toBe(get(S.scenes)[0].id);
  });

  it('duplicates right after the source with new ids, and ignores unknown ids', () => {
    S.ajouterWidget('chat');
    S.creerNouvelleScene('Fin');
    const source = get(S.scenes)[0];
    S.dupliquerScene(source.id);
    const [, copie] = get(S.scenes);
    expect(noms()).toEqual(['Scène 1', 'Scène 1 (copie)', 'Fin']);
    expect(copie.id).not.toBe(source.id);
    expect(copie.widgets[0].id).not.toBe(source.widgets[0].id);
    expect(active().id).toBe(copie.id);
    const avant = get(S.scenesStore);
    S.dupliquerScene('s_inconnu');
    S.selectionnerScene('s_inconnu');
    expect(get(S.scenesStore)).toBe(avant);
  });

  it('renames and flips the private and highlighted flags', () => {
    const id = active().id;
    S.renommerScene(id, 'Jeu');
    S.basculerPriveeScene(id);
    S.basculerMiseEnAvantScene(id);
    expect(active()).toMatchObject({ nom: 'Jeu', privee: true, miseEnAvant: true });
  });

  it('adds widgets at the default size, centred, above the others', () => {
    S.ajouterWidget('chat');
    S.ajouterWidget('camera', { titre: '', largeur: 0, x: 5 });
    S.ajouterWidget('toString');
    expect(get(S.widgetsActifs).map((w) => [w.type, w.titre, w.x, w.y, w.largeur, w.hauteur, w.zIndex, w.trouObs])).toEqual([
      ['chat', 'Chat Twitch', 720, 270, 480, 540, 1, false],
      ['camera', 'Caméra', 5, 405, 480, 270, 2, true],
      ['toString', 'Widget', 720, 405, 480, 270, 3, false],
    ]);
  });
});

describe('welcome templates', () => {
  it('"Jeu 16:9" with two scenes adds a third, active, with its three widgets in order', () => {
    S.creerNouvelleScene();
    appliquerModele(MODELES_SCENE[0], S);
    expect(noms()).toEqual(['Scène 1', 'Scène 2', 'Jeu 16:9']);
    expect(get(S.widgetsActifs).map((w) => [w.type, w.x, w.y, w.largeur, w.hauteur, w.zIndex, w.trouObs, w.titre])).toEqual([
      ['vide', 24, 120, 1280, 720, 1, true, 'Zone de jeu'],
      ['chat', 1344, 120, 480, 720, 2, false, 'Chat Twitch'],
      ['camera', 1104, 696, 240, 135, 3, true, 'Caméra'],
    ]);
  });

  it('"Page vierge" adds an empty scene named "Scène"', () => {
    appliquerModele(MODELES_SCENE.find((m) => m.id === 'vierge')!, S);
    expect([active().nom, active().widgets]).toEqual(['Scène', []]);
  });
});
