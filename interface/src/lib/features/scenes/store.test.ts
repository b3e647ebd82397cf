import { get } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { MODELES_SCENE, appliquerModele } from '../bienvenue/modeles';
import * as T from '../transitions';
import { construireUrlMedia, urlBaseMedias } from '../medias/store';
import * as S from './store';

const noms = () => get(S.scenes).map((s) => s.nom);
const active = () => get(S.sceneActive)!;
const version = () => get(S.scenesStore).version;
const widgets = () => get(S.widgetsActifs);

beforeEach(() => {
  S.scenesStore.set(S.etatInitial());
  T.transitionEnCours.set(null);
});
afterEach(() => vi.restoreAllMocks());

describe('scene operations', () => {
  it('names new scenes by count, gives them the default goals, makes them active and bumps the version', () => {
    S.creerNouvelleScene();
    S.creerNouvelleScene('Intro');
    expect(noms()).toEqual(['Scène 1', 'Scène 2', 'Intro']);
    expect(active().nom).toBe('Intro');
    expect(version()).toBe(2);
    const { goals, encartViewers } = active().objectifs!;
    expect(goals.map((g) => [g.type, g.titre, g.cible, g.unite, g.position.x, g.position.y])).toEqual([
      ['follower', 'Followers', 100, '', 9, 95],
      ['sub', 'Abonnés', 25, '', 25.4, 95],
      ['gift_sub', 'Subs Offerts', 10, '', 41.8, 95],
      ['bits', 'Bits', 10000, 'bits', 58.199999999999996, 95],
      ['viewer', 'Viewers', 500, '', 74.6, 95],
      ['custom', 'Personnalisé', 10, '', 91, 95],
    ]);
    expect(goals[0].id).toMatch(/^goal_\d+_[0-9a-z]{5}$/);
    expect(encartViewers).toEqual({ actif: true, position: { x: 90, y: 8, largeur: 6, hauteur: 5 } });
    expect(active().id).toMatch(/^s_[0-9a-z]+_[0-9a-z]{6}$/);
  });

  it('removes a scene, falls back to the first one, and replaces the last one with "Scène 1"', () => {
    S.creerNouvelleScene('B');
    S.supprimerScene(active().id);
    expect([noms(), active().nom]).toEqual([['Scène 1'], 'Scène 1']);
    const seule = active().id;
    S.supprimerScene(seule);
    expect(noms()).toEqual(['Scène 1']);
    expect(active().id).not.toBe(seule);
  });

  it('duplicates right after the source with new ids, deep copies, and ignores unknown ids', () => {
    S.ajouterWidget('chat');
    S.creerNouvelleScene('Fin');
    const source = get(S.scenes)[0];
    S.dupliquerScene(source.id);
    const [, copie] = get(S.scenes);
    expect(noms()).toEqual(['Scène 1', 'Scène 1 (copie)', 'Fin']);
    expect(copie.id).not.toBe(source.id);
    expect(copie.widgets[0].id).toMatch(/^w_/);
    expect(copie.widgets[0].id).not.toBe(source.widgets[0].id);
    expect(copie.widgets[0].contenu).not.toBe(source.widgets[0].contenu);
    expect(active().id).toBe(copie.id);
    const avant = get(S.scenesStore);
    S.dupliquerScene('s_inconnu');
    S.selectionnerScene('s_inconnu');
    expect(get(S.scenesStore)).toBe(avant);
  });

  it('starts a transition only when another scene becomes active; the same one still bumps and deselects', () => {
    const transition = vi.spyOn(T, 'declencherTransition');
    const premiere = active().id;
    S.ajouterWidget('vide');
    S.selectionnerWidget(widgets()[0].id);
    const v = version();
    S.selectionnerScene(premiere);
    expect(transition).not.toHaveBeenCalled();
    expect([version(), get(S.widgetSelectionneId)]).toEqual([v + 1, null]);
    S.creerNouvelleScene();
    S.selectionnerScene(premiere);
    expect(transition).toHaveBeenCalledTimes(1);
  });

  it('applies each operation with its version rule', () => {
    const id = active().id;
    S.ajouterWidget('media');
    const w = widgets()[0].id;
    type Cas = [nom: string, operation: () => void, bump: number, verifier: () => unknown, attendu: unknown];
    const cas: Cas[] = [
      ['renommer', () => S.renommerScene(id, 'Jeu'), 1, () => active().nom, 'Jeu'],
      ['renommer inconnu', () => S.renommerScene('s_x', 'Z'), 1, () => active().nom, 'Jeu'],
      ['privée', () => S.basculerPriveeScene(id), 1, () => active().privee, true],
      ['mise en avant', () => S.basculerMiseEnAvantScene(id), 1, () => active().miseEnAvant, true],
      ['cadre', () => S.mettreAJourCadreScene({ actif: true }), 1, () => [active().cadreWidget!.actif, active().cadreWidget!.style], [true, 'carre']],
      ['cadre app', () => S.mettreAJourCadreApp({ strokeWidth: 8 }), 1, () => active().cadreApp!.strokeWidth, 8],
      ['transfo fond', () => S.mettreAJourTransformationsFond({ rotation: 5 }), 1, () => active().transformationsFond!.rotation, 5],
      ['filtres fond', () => S.mettreAJourFiltresFond({ blur: 2 }), 1, () => active().filtresFond!.blur, 2],
      ['scanlines fond', () => S.basculerScanlinesFond(), 1, () => active().scanlinesFond, true],
      ['déplacer', () => S.deplacerWidget(w, 10, 20), 1, () => [widgets()[0].x, widgets()[0].y], [10, 20]],
      ['redimensionner', () => S.redimensionnerWidget(w, 100, 50), 1, () => [widgets()[0].largeur, widgets()[0].hauteur], [100, 50]],
      ['déplacer inconnu', () => S.deplacerWidget('w_x', 1, 1), 1, () => widgets()[0].x, 10],
      ['verrou', () => S.basculerVerrouillage(w), 1, () => widgets()[0].verrouille, true],
      ['trou', () => S.basculerTrouObs(w), 1, () => widgets()[0].trouObs, true],
      ['flottant', () => S.basculerModeFlottant(w), 1, () => widgets()[0].modeFlottant, true],
      ['scanlines', () => S.basculerScanlinesWidget(w), 1, () => widgets()[0].scanlines, true],
      ['titre', () => S.mettreAJourTitre(w, 'Logo'), 1, () => widgets()[0].titre, 'Logo'],
      ['contenu', () => S.mettreAJourContenuWidget(w, { volume: 0.4 }), 1, () => widgets()[0].contenu, { kind: 'image', cheminAbsolu: null, nomFichier: null, boucle: true, muet: true, volume: 0.4 }],
      ['transformations', () => S.mettreAJourTransformationsWidget(w, { zoom: 2 }), 1, () => widgets()[0].transformations!.zoom, 2],
      ['filtres', () => S.mettreAJourFiltresWidget(w, { hue: 9 }), 1, () => widgets()[0].filtres!.hue, 9],
      ['bordure', () => S.mettreAJourBordureWidget(w, { active: true }), 1, () => widgets()[0].bordure!.active, true],
      ['ombre', () => S.mettreAJourOmbreWidget(w, { blur: 3 }), 1, () => widgets()[0].ombre!.blur, 3],
      ['fusion', () => S.mettreAJourModeFusionWidget(w, 'screen'), 1, () => widgets()[0].modeFusion, 'screen'],
      ['sélection', () => S.selectionnerWidget(w), 0, () => get(S.widgetSelectionne)?.id, w],
      ['désélection', () => S.deselectionnerWidget(), 0, () => get(S.widgetSelectionne), null],
      ['widget', () => S.mettreAJourWidget(w, { type: 'chat', contenu: null }), 1, () => [widgets()[0].type, widgets()[0].contenu], ['chat', null]],
      ['contenu absent', () => S.mettreAJourContenuWidget(w, { a: 1 }), 1, () => widgets()[0].contenu, { a: 1 }],
      ['vider', () => S.viderWidget(w), 1, () => [widgets()[0].type, widgets()[0].contenu, widgets()[0].titre, widgets()[0].x], ['vide', null, 'Widget', 10]],
      ['supprimer inconnu', () => S.supprimerWidget('w_x'), 1, () => widgets().length, 1],
      ['tout vider', () => S.viderTousWidgets(), 1, () => widgets(), []],
    ];
    for (const [nom, operation, bump, verifier, attendu] of cas) {
      const avant = version();
      operation();
      expect([nom, version() - avant, verifier()]).toEqual([nom, bump, attendu]);
    }
  });

  it('renumbers the stacking order keeping unchanged widgets as the same objects', () => {
    for (const t of ['vide', 'chat', 'camera']) S.ajouterWidget(t);
    const [a, b] = widgets();
    const z = () => widgets().map((w) => w.zIndex);
    S.mettreAuPremierPlan(a.id);
    expect(z()).toEqual([3, 1, 2]);
    S.mettreEnArrierePlan(a.id);
    expect(z()).toEqual([1, 2, 3]);
    const c = widgets()[2];
    S.mettreEnArrierePlan(b.id);
    expect(z()).toEqual([2, 1, 3]);
    expect(widgets()[2]).toBe(c);
    const bas = widgets()[1];
    S.selectionnerWidget(a.id);
    S.supprimerWidget(a.id);
    expect([z(), get(S.widgetSelectionneId)]).toEqual([[1, 2], null]);
    expect(widgets()[0]).toBe(bas);
    const avant = widgets()[0];
    S.deplacerWidget(widgets()[1].id, 3, 4);
    expect(widgets()[0]).toBe(avant);
  });

  it('adds widgets at the default size, centred, above the others, and leaves the selection', () => {
    S.ajouterWidget('chat');
    S.ajouterWidget('camera', { titre: '', largeur: 0, x: 5 });
    S.ajouterWidget('toString');
    expect(widgets().map((w) => [w.type, w.titre, w.x, w.y, w.largeur, w.hauteur, w.zIndex, w.trouObs])).toEqual([
      ['chat', 'Chat Twitch', 720, 270, 480, 540, 1, false],
      ['camera', 'Caméra', 5, 405, 480, 270, 2, true],
      ['toString', 'Widget', 720, 405, 480, 270, 3, false],
    ]);
    expect(get(S.widgetSelectionneId)).toBeNull();
  });
});

describe('broadcast snapshot and hydration', () => {
  afterEach(() => {
    vi.useRealTimers();
    T.transitionEnCours.set(null);
  });

  it('sends the active scene whole, with a transition key only while one runs', () => {
    S.ajouterWidget('chat');
    const snapshot = S.snapshotDiffusion();
    expect(Object.keys(snapshot)).toEqual(['fond', 'widgets', 'cadreWidget', 'cadreApp', 'transformationsFond', 'filtresFond', 'version']);
    expect(snapshot.widgets[0]).toBe(widgets()[0]);
    T.transitionEnCours.set({ idAnim: '1', dureeMs: 600 } as never);
    expect(S.snapshotDiffusion().transition).toEqual({ idAnim: '1', dureeMs: 600 });
  });

  it('builds one scene "Diffusion" over the defaults and clears the transition unless a newer one came', () => {
    vi.useFakeTimers();
    S.hydrerScenesPourDiffusion({ version: 4, cadreApp: { actif: true } as never, urlMedias: 'http://127.0.0.1:4321/medias', transition: { idAnim: 'a' } as never });
    expect([noms(), version(), active().widgets, active().cadreApp!.actif, active().cadreApp!.style]).toEqual([['Diffusion'], 4, [], true, 'carre']);
    expect(get(urlBaseMedias)).toBe('http://127.0.0.1:4321/medias');
    vi.advanceTimersByTime(899);
    expect(get(S.transitionDiffusion)).toEqual({ idAnim: 'a' });
    vi.advanceTimersByTime(1);
    expect(get(S.transitionDiffusion)).toBeNull();

    S.hydrerScenesPourDiffusion({ widgets: 'non' as never, transition: { idAnim: 'b', dureeMs: 1000 } as never });
    vi.advanceTimersByTime(500);
    S.hydrerScenesPourDiffusion({ transition: { idAnim: 'c', dureeMs: 1000 } as never });
    vi.advanceTimersByTime(700);
    expect(get(S.transitionDiffusion)).toEqual({ idAnim: 'c', dureeMs: 1000 });
    expect(active().widgets).toEqual([]);

    // The same transition in every later snapshot neither restarts nor prolongs it, nor brings it back.
    const enCours = get(S.transitionDiffusion);
    S.hydrerScenesPourDiffusion({ transition: { idAnim: 'c', dureeMs: 1000 } as never });
    expect(get(S.transitionDiffusion)).toBe(enCours);
    vi.advanceTimersByTime(400);
    expect(get(S.transitionDiffusion)).toBeNull();
    S.hydrerScenesPourDiffusion({ transition: { idAnim: 'c', dureeMs: 1000 } as never });
    expect(get(S.transitionDiffusion)).toBeNull();
  });
});

describe('media addresses', () => {
  it.each([
    ['', 'http://b/medias', null],
    ['a.png', 'http://b/medias', 'http://b/medias/a.png'],
    ['a.png', null, null],
    ['https://x.org/a.png', null, 'https://x.org/a.png'],
    ['http://x.org/a.png', 'http://b/medias', 'http://x.org/a.png'],
  ])('%s over %s gives %s', (nom, base, attendu) => expect(construireUrlMedia(nom, base)).toBe(attendu));
});

describe('welcome templates', () => {
  it('"Jeu 16:9" with two scenes adds a third, active, with its three widgets in order', () => {
    S.creerNouvelleScene();
    appliquerModele(MODELES_SCENE[0], S);
    expect(noms()).toEqual(['Scène 1', 'Scène 2', 'Jeu 16:9']);
    expect(widgets().map((w) => [w.type, w.x, w.y, w.largeur, w.hauteur, w.zIndex, w.trouObs, w.titre])).toEqual([
      ['vide', 24, 120, 1280, 720, 1, true, 'Zone de jeu'],
      ['chat', 1344, 120, 480, 720, 2, false, 'Chat Twitch'],
      ['camera', 1104, 696, 240, 135, 3, true, 'Caméra'],
    ]);
  });

  it.each([
    ['jeu-4-3', 'Jeu 4:3', [['vide', 24, 156, 1024, 768, true], ['chat', 1088, 156, 480, 768, false], ['camera', 848, 888, 240, 135, true]]],
    ['just-chatting', 'Just Chatting', [['camera', 80, 270, 960, 540, true], ['chat', 1120, 120, 480, 840, false]]],
    ['vierge', 'Scène', []],
  ])('"%s" makes the scene "%s" with its widgets', (id, nom, attendus) => {
    appliquerModele(MODELES_SCENE.find((m) => m.id === id)!, S);
    expect(active().nom).toBe(nom);
    expect(widgets().map((w) => [w.type, w.x, w.y, w.largeur, w.hauteur, w.trouObs])).toEqual(attendus);
  });
});
