import { get } from 'svelte/store';
import { describe, expect, it, vi } from 'vitest';
import { CoffreMemoire } from '../../test/coffre-memoire';
import { streamInfo } from '../../test/enregistrements';
import { magasinMemoire } from '../../test/pont-memoire';
import { laisser } from '../../test/store-communaute';
import { TOKENS, chargerStore, preparerTestsTwitch } from '../../test/store-twitch';

preparerTestsTwitch();

const goal = (type: string, champs: Record<string, unknown> = {}) => ({
  id: `g-${type}`,
  type,
  titre: type,
  cible: 10,
  unite: '',
  actif: true,
  couleur: '#22d3ee',
  position: { x: 50, y: 50, largeur: 14, hauteur: 6 },
  valeurManuelle: 0,
  ...champs,
});

const scene = (id: string, objectifs?: unknown) => ({
  id,
  nom: id,
  fond: null,
  widgets: [],
  ...(objectifs === undefined ? {} : { objectifs }),
});

/** Fresh goals and scenes stores over a settings file holding `parametres`; signed in unless told. */
async function objectifs(parametres: Record<string, unknown> = {}, options: { signe?: boolean; reponses?: Record<string, unknown> } = {}) {
  const coffre = new CoffreMemoire();
  if (options.signe !== false) coffre.deposerTokens(TOKENS);
  const magasin = magasinMemoire(parametres);
  const s = await chargerStore({ ...magasin.reponses, ...(options.reponses ?? {}) }, coffre);
  const O = await import('./store');
  const S = await import('../scenes/store');
  const C = await import('../communaute/store');
  return { ...s, O, S, C, magasin };
}

describe('values, progression and display', () => {
  const totaux = { totalFollowers: 120, totalSubscriptions: 7, totalGiftSubs: 2, totalBits: 12345, nombreViewers: 40 };
  it.each([
    ['follower', 120],
    ['sub', 7],
    ['gift_sub', 2],
    ['bits', 12345],
    ['viewer', 40],
    ['custom', 3],
    ['donation', 0],
    ['inconnu', 0],
  ])('a %s goal is worth %d', async (type, valeur) => {
    const { calculerValeurCourante } = await import('./store');
    expect(calculerValeurCourante({ type, valeurManuelle: 3 }, totaux)).toBe(valeur);
  });
  it.each([
    [50, 0, 0],
    [50, -3, 0],
    [250, 200, 100],
    [50, 200, 25],
    [1, 3, (1 / 3) * 100],
  ])('progression of %d on %d is %d', async (valeur, cible, attendu) => {
    const { calculerProgression } = await import('./store');
    expect(calculerProgression(valeur, cible)).toBe(attendu);
  });
  it.each([
    [12345, 'bits', '', (12345).toLocaleString('fr-FR')],
    [12.3456, 'donation', '', '12.35 €'],
    [5, 'charity', '$', '5 $'],
    ['abc', 'follower', '', '0'],
    [2.5, 'custom', '', '2.5'],
  ])('%s as %s shows %s', async (valeur, type, unite, texte) => {
    const { formaterValeurObjectif } = await import('./store');
    expect(formaterValeurObjectif(valeur, type, unite)).toBe(texte);
  });
});

describe('goals of a scene', () => {
  it('a scene without goals shows the six defaults and the viewer box, and writes nothing into it', async () => {
    const { O, S } = await objectifs();
    S.scenesStore.set({ scenes: [scene('a') as never], sceneActiveId: 'a', widgetSelectionneId: null, version: 4 });
    O.chargerObjectifsDepuisScene(get(S.sceneActive));
    const { goals, encartViewers } = get(O.objectifsStore);
    expect(goals.map((g) => [g.type, +g.position.x.toFixed(6)])).toEqual([
      ['follower', 9],
      ['sub', 25.4],
      ['gift_sub', 41.8],
      ['bits', 58.2],
      ['viewer', 74.6],
      ['custom', 91],
    ]);
    expect(goals.every((g) => g.actif && g.position.y === 95 && g.position.largeur === 14 && g.position.hauteur === 6)).toBe(true);
    expect(goals.map((g) => g.id)).toEqual(goals.map(() => expect.stringMatching(/^goal_\d+_[0-9a-z]{5}$/)));
    expect(encartViewers).toEqual({ actif: true, position: { x: 90, y: 8, largeur: 6, hauteur: 5 } });
    await laisser(1000);
    expect(get(S.scenesStore).scenes[0].objectifs).toBeUndefined();
  });

  it('old English titles become the French names, and the scene is rewritten without a new version', async () => {
    const { O, S } = await objectifs();
    const stockes = { goals: [goal('bits', { titre: '  bits GOAL ' }), goal('sub', { titre: 'Sub Goalx' })], encartViewers: { actif: true } };
    S.scenesStore.set({ scenes: [scene('a', stockes) as never], sceneActiveId: 'a', widgetSelectionneId: null, version: 4 });
    O.chargerObjectifsDepuisScene(get(S.sceneActive));
    expect(get(O.objectifsStore).goals.map((g) => g.titre)).toEqual(['Bits', 'Sub Goalx']);
    expect(get(O.objectifsStore).encartViewers).toEqual({ actif: true, position: { x: 90, y: 8, largeur: 6, hauteur: 5 } });
    const etat = get(S.scenesStore);
    expect([etat.scenes[0].objectifs!.goals.map((g) => g.titre), etat.version]).toEqual([['Bits', 'Sub Goalx'], 4]);
  });

  it('"activate all" on a scene with only a follower goal adds the five missing types once', async () => {
    const { O } = await objectifs();
    O.objectifsStore.set({ goals: [O.creerObjectif('follower', 0)], encartViewers: { actif: false, position: O.positionEncartParDefaut() } });
    O.objectifsStore.update((c) => ({ ...c, goals: c.goals.map((g) => ({ ...g, actif: false })) }));
    O.activerTousObjectifs();
    O.activerTousObjectifs();
    const { goals, encartViewers } = get(O.objectifsStore);
    expect(goals.map((g) => [g.type, +g.position.x.toFixed(6), g.actif])).toEqual([
      ['follower', 9, true],
      ['sub', 25.4, true],
      ['gift_sub', 41.8, true],
      ['bits', 58.2, true],
      ['viewer', 74.6, true],
      ['custom', 91, true],
    ]);
    expect(encartViewers.actif).toBe(true);
    O.desactiverTousObjectifs();
    expect(get(O.objectifsStore).goals.some((g) => g.actif) || get(O.objectifsStore).encartViewers.actif).toBe(false);
  });

  it('the snapshot carries inactive goals with live values, never the manual value', async () => {
    const { O, C } = await objectifs();
    C.totalFollowers.set(30);
    C.streamInfo.set(streamInfo({ viewer_count: 9 }));
    O.objectifsStore.set({ goals: [goal('follower', { cible: 120, actif: false }), goal('custom', { valeurManuelle: 4 })] as never, encartViewers: { actif: true, position: O.positionEncartParDefaut() } });
    const snap = O.snapshotObjectifs();
    expect(snap.goals.map((g) => [g.type, g.actif, g.valeurCourante, g.progression])).toEqual([
      ['follower', false, 30, 25],
      ['custom', true, 4, 40],
    ]);
    expect(snap.goals.every((g) => !('valeurManuelle' in g))).toBe(true);
    expect(snap.encartViewers.valeur).toBe(9);
  });
});

describe('saving into the scene', () => {
  const deuxScenes = () => ({
    scenes: [scene('a', { goals: [goal('follower')], encartViewers: { actif: false } }), scene('b', { goals: [goal('sub')], encartViewers: { actif: false } })] as never,
    sceneActiveId: 'a',
    widgetSelectionneId: null,
    version: 1,
  });

  it('a burst of changes is one save 300 ms after the last, into the active scene', async () => {
    const { O, S } = await objectifs();
    S.scenesStore.set(deuxScenes());
    O.chargerObjectifsDepuisScene(get(S.sceneActive));
    for (let i = 0; i < 5; i++) {
      O.mettreAJourPositionObjectif('g-follower', { x: 10 + i });
      await laisser(100);
    }
    expect(get(S.scenesStore).version).toBe(1);
    await laisser(300);
    const etat = get(S.scenesStore);
    expect([etat.version, etat.scenes[0].objectifs!.goals[0].position.x]).toEqual([2, 14]);
  });

  it('a change made just before switching scene lands in its own scene, not in the next one', async () => {
    const { O, S } = await objectifs();
    S.scenesStore.set(deuxScenes());
    O.chargerObjectifsDepuisScene(get(S.sceneActive));
    O.mettreAJourObjectif('g-follower', { titre: 'Vers 100' });
    await laisser(100);
    S.selectionnerScene('b');
    O.chargerObjectifsDepuisScene(get(S.sceneActive));
    await laisser(1000);
    const [a, b] = get(S.scenesStore).scenes;
    expect(a.objectifs!.goals.map((g) => g.titre)).toEqual(['Vers 100']);
    expect(b.objectifs!.goals.map((g) => g.type)).toEqual(['sub']);
    expect(get(O.objectifsStore).goals.map((g) => g.type)).toEqual(['sub']);
  });
});

describe('moving the old global goals into the scenes', () => {
  const SCENES = { schemaVersion: 9, scenes: [scene('a', { goals: [], encartViewers: { actif: false } }), scene('b', { goals: [], encartViewers: { actif: false } })], sceneActiveId: 'b', version: 3 };
  const GLOBAL = { goals: [goal('bits', { titre: 'Bits' })], encartViewers: { actif: true, position: { x: 70 } } };

  it('once the saved scenes are loaded: copied into every scene, written, and only then the old key goes', async () => {
    const { O, S, magasin } = await objectifs({ scenes: SCENES, 'objectifs-config': GLOBAL });
    await S.chargerEtAppliquerScenes();
    await O.migrerConfigGlobaleVersScenes();
    const enregistre = magasin.enregistre.get('scenes') as typeof SCENES;
    expect(enregistre.scenes.map((s) => (s.objectifs as { goals: { type: string }[] }).goals.map((g) => g.type))).toEqual([['bits'], ['bits']]);
    expect((enregistre.scenes[0].objectifs as { encartViewers: unknown }).encartViewers).toEqual({ actif: true, position: { x: 70, y: 8, largeur: 6, hauteur: 5 } });
    expect(magasin.enregistre.has('objectifs-config')).toBe(false);
    O.chargerObjectifsDepuisScene(get(S.sceneActive));
    expect(get(O.objectifsStore).goals.map((g) => g.type)).toEqual(['bits']);
  });

  it('before the scenes are loaded nothing can be written: the old key stays for the next start', async () => {
    const { O, magasin } = await objectifs({ scenes: SCENES, 'objectifs-config': GLOBAL });
    await O.migrerConfigGlobaleVersScenes();
    expect(magasin.enregistre.get('objectifs-config')).toEqual(GLOBAL);
    expect(magasin.enregistre.get('scenes')).toEqual(SCENES);
  });

  it('an empty old list changes nothing', async () => {
    const { O, S, magasin } = await objectifs({ scenes: SCENES, 'objectifs-config': { goals: [] } });
    await S.chargerEtAppliquerScenes();
    await O.migrerConfigGlobaleVersScenes();
    expect(magasin.enregistre.get('objectifs-config')).toEqual({ goals: [] });
  });
});

describe('bits', () => {
  it('polls the all-time top 100 at once and every 5 minutes; signed out, nothing is asked', async () => {
    const { O, pont } = await objectifs({}, { reponses: { twitch_get_bits_leaderboard: { total_bits: 627, data: [] } } });
    O.demarrerPollingBits();
    await laisser();
    expect(get(O.totalBits)).toBe(627);
    await laisser(300000);
    const appels = pont.appels.filter((a) => a.cmd === 'twitch_get_bits_leaderboard');
    expect(appels.map((a) => a.args)).toEqual([0, 1].map(() => ({ accessToken: 'acces-ancien', period: 'all', count: 100 })));
    O.arreterPollingBits();
    const sans = await objectifs({}, { signe: false });
    sans.O.totalBits.set(5);
    await sans.O.chargerBitsGoal();
    expect([get(sans.O.totalBits), sans.pont.commandes().includes('twitch_get_bits_leaderboard')]).toEqual([5, false]);
    vi.clearAllTimers();
  });
});
