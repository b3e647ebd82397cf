import { get } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { creerScene, creerWidget, type Scene, type Widget } from '../../modeles/scenes/modele';
import { PontMemoire, magasinMemoire } from '../../test/pont-memoire';

let S: typeof import('../scenes/store');
let J: typeof import('./store');
let magasin: ReturnType<typeof magasinMemoire>;

const w = (id: string, type: string, x: number, z: number): Widget =>
  creerWidget(type, { id, titre: id, x, y: x / 2, largeur: 300, hauteur: 200, zIndex: z });
function scene(id: string, widgets: Widget[], echelle?: number): Scene {
  const s = creerScene(id);
  s.id = id;
  s.widgets = widgets;
  if (echelle !== undefined) s.transformationsFond = { ...s.transformationsFond, scale: echelle };
  else delete s.transformationsFond;
  return s;
}
const A = () => scene('A', [w('a-cam', 'camera', 10, 1), w('a-chat', 'chat', 20, 2), w('a-media', 'media', 30, 3)]);
const B = () => scene('B', [w('b-cam', 'camera', 40, 1), w('b-chat', 'chat', 50, 2)], 1.3);
const disposition = (s: Scene | undefined) => ({
  echelle: s?.transformationsFond?.scale,
  widgets: s?.widgets.map((x) => [x.id, x.x, x.y, x.largeur, x.hauteur, x.zIndex, x.visible, x.reduit]),
});
const sceneDe = (id: string) => get(S.scenes).find((s) => s.id === id);

beforeEach(async () => {
  vi.resetModules();
  vi.useFakeTimers();
  magasin = magasinMemoire({ scenes: { schemaVersion: 9, scenes: [A(), B()], sceneActiveId: 'A', version: 1 } });
  new PontMemoire(magasin.reponses).installer();
  S = await import('../scenes/store');
  J = await import('./store');
  vi.spyOn(console, 'log').mockImplementation(() => {});
  await S.chargerEtAppliquerScenes();
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
  PontMemoire.retirer();
});

describe('Just Chatting layout', () => {
  it('lays out the camera and the chat, hides the rest, zooms the background; off puts it all back', () => {
    const avant = disposition(sceneDe('A'));
    J.activerJustChatting();
    expect(get(J.justChattingStore).justChattingActif).toBe(true);
    expect(disposition(sceneDe('A'))).toEqual({
      echelle: 1.15,
      widgets: [
        ['a-cam', 180, 350, 640, 360, 100, true, false],
        ['a-chat', 1400, 40, 480, 1000, 101, true, false],
        ['a-media', 30, 15, 300, 200, 3, false, false],
      ],
    });
    J.desactiverJustChatting();
    expect(disposition(sceneDe('A'))).toEqual({ ...avant, echelle: 1 });
    expect(get(J.justChattingStore).justChattingActif).toBe(false);
  });

  it('follows A to B and back: the scene left is restored, the scene entered laid out from its first record', () => {
    const [a, b] = [disposition(sceneDe('A')), disposition(sceneDe('B'))];
    J.toggleJustChatting();
    S.selectionnerScene('B');
    expect(disposition(sceneDe('A'))).toEqual({ ...a, echelle: 1 });
    expect(disposition(sceneDe('B'))!.widgets![0]).toEqual(['b-cam', 180, 350, 640, 360, 100, true, false]);
    S.selectionnerScene('A');
    expect(disposition(sceneDe('B'))).toEqual(b);
    expect(disposition(sceneDe('A'))!.echelle).toBe(1.15);
    J.toggleJustChatting();
    expect([disposition(sceneDe('A')), disposition(sceneDe('B'))]).toEqual([{ ...a, echelle: 1 }, b]);
  });

  it.each([
    ['no widget at all: refused', [] as Widget[], false, []],
    ['only a media widget: on, the widget hidden', [w('m', 'media', 0, 1)], true, [false]],
  ])('a scene with %s', (_, widgets, actif, visibles) => {
    S.creerNouvelleScene('C');
    for (const x of widgets) S.ajouterWidget(x.type, x);
    J.activerJustChatting();
    expect(get(J.justChattingStore).justChattingActif).toBe(actif);
    expect(get(S.widgetsActifs).map((x) => x.visible)).toEqual(visibles);
  });

  it('keeps saving while on, writing the recorded layouts back: edits survive, the temporary layout never lands', async () => {
    const a = disposition(sceneDe('A'));
    J.activerJustChatting();
    S.mettreAJourTitre('a-media', 'renommé');
    S.ajouterWidget('vide', { id: 'nouveau', titre: 'nouveau' });
    S.deplacerWidget('a-chat', 900, 10);
    await vi.advanceTimersByTimeAsync(300);
    const ecrit = magasin.enregistre.get('scenes') as { scenes: Scene[] };
    const enregistree = ecrit.scenes.find((s) => s.id === 'A');
    expect(disposition({ ...enregistree!, widgets: enregistree!.widgets.filter((x) => x.id !== 'nouveau') })).toEqual({ ...a, echelle: 1 });
    expect(enregistree!.widgets.map((x) => x.titre)).toEqual(['a-cam', 'a-chat', 'renommé', 'nouveau']);
    expect(sceneDe('A')!.widgets[2].visible).toBe(false);
    expect(get(J.justChattingStore).justChattingActif).toBe(true);

    J.desactiverJustChatting();
    await vi.advanceTimersByTimeAsync(300);
    expect((magasin.enregistre.get('scenes') as { scenes: Scene[] }).scenes[0]).toEqual(sceneDe('A'));
  });
});

describe('Just Chatting title', () => {
  it('stores "Tessaron" for an empty title, at most 60 characters, saved 300 ms after the last keystroke', async () => {
    J.setTitrePersonnalise('x'.repeat(70));
    expect(get(J.justChattingStore).titrePersonnalise).toHaveLength(60);
    J.setTitrePersonnalise('');
    expect(J.snapshotJustChatting()).toEqual({ justChattingActif: false, titrePersonnalise: 'Tessaron' });
    J.setTitrePersonnalise('Causerie');
    await vi.advanceTimersByTimeAsync(299);
    expect(magasin.enregistre.has('just-chatting-config')).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(magasin.enregistre.get('just-chatting-config')).toEqual({ titrePersonnalise: 'Causerie' });
  });

  it('loads a non-empty stored title, and logs what it cannot read or write', async () => {
    magasin.memoire.set('just-chatting-config', { titrePersonnalise: '' });
    await J.chargerConfigJustChatting();
    expect(get(J.justChattingStore).titrePersonnalise).toBe('Tessaron');
    magasin.memoire.set('just-chatting-config', { titrePersonnalise: 'Salon' });
    await J.chargerConfigJustChatting();
    expect(get(J.justChattingStore).titrePersonnalise).toBe('Salon');
    const avertir = vi.spyOn(console, 'warn').mockImplementation(() => {});
    new PontMemoire({ ...magasin.reponses, 'plugin:store|get': new Error('illisible'), 'plugin:store|save': new Error('plein') }).installer();
    await J.chargerConfigJustChatting();
    await J.sauvegarderConfigJustChatting();
    expect(avertir.mock.calls).toEqual([
      ['[Just Chatting] Chargement config échoué :', 'illisible'],
      ['[Just Chatting] Sauvegarde config échouée :', 'plein'],
    ]);
  });
});
