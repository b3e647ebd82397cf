import { get } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { PontMemoire, magasinMemoire } from '../../test/pont-memoire';

beforeEach(() => {
  vi.useFakeTimers();
  // A Saturday evening, local time.
  vi.setSystemTime(new Date(2025, 5, 14, 21, 30));
  for (const niveau of ['info', 'warn', 'log'] as const) vi.spyOn(console, niveau).mockImplementation(() => {});
});
afterEach(() => {
  PontMemoire.retirer();
  vi.restoreAllMocks();
  vi.useRealTimers();
});

async function planning(parametres: Record<string, unknown> = {}) {
  vi.resetModules();
  const magasin = magasinMemoire(parametres);
  const pont = new PontMemoire(magasin.reponses).installer();
  const P = await import('./store');
  const E = await import('../ecran-attente/store');
  return { P, E, magasin, pont };
}

const evt = (id: string, date: string, heureDebut: string, heureFin: string, categorie = 'stream') => ({
  id,
  titre: id,
  date,
  heureDebut,
  heureFin,
  description: '',
  image: '',
  categorie,
  type: 'stream',
});

describe('time arithmetic', () => {
  it.each([
    ['23:00', '23:00', '25:00'],
    [' 9:05 ', '9:05', '11:05'],
    ['soir', '20:00', '22:00'],
    ['', '20:00', '22:00'],
  ])('a game booked at %j runs from %s to %s', async (debut, attenduDebut, attenduFin) => {
    const { P, magasin } = await planning();
    await P.programmerJeu({ titre: 'Celeste', image: 'https://img/celeste.png' }, '2025-06-14', debut);
    const [e] = get(P.evenementsStore);
    expect(e).toMatchObject({ titre: 'Celeste', date: '2025-06-14', heureDebut: attenduDebut, heureFin: attenduFin, description: 'Stream de Celeste', categorie: 'stream', type: 'stream' });
    expect(magasin.enregistre.get('planning-evenements')).toEqual([e]);
  });

  it.each([
    ['20:00', '20:10', '14:00', '14:00', '14:30'],
    ['20:00', '21:30', '06:00', '06:00', '07:30'],
    ['??', '21:30', '10:00', '10:00', '10:30'],
    ['22:00', '23:00', '23:30', '23:30', '24:30'],
  ])('an event %s–%s moved to %s becomes %s–%s', async (debut, fin, vers, d, f) => {
    const { P } = await planning({ 'planning-evenements': [evt('e', '2025-06-14', debut, fin)] });
    await P.chargerPlanning();
    await P.deplacerEvenement('e', '2025-06-16', vers);
    expect(get(P.evenementsStore)[0]).toMatchObject({ date: '2025-06-16', heureDebut: d, heureFin: f });
  });

  it('two events created in the same millisecond keep different ids', async () => {
    const { P } = await planning();
    await P.programmerJeu({ titre: 'A' }, '2025-06-14', '10:00');
    await P.programmerJeu({ titre: 'B' }, '2025-06-14', '12:00');
    const ids = get(P.evenementsStore).map((e) => e.id);
    expect(new Set(ids).size).toBe(2);
    expect(ids[0]).toMatch(/^evt-\d+-[0-9a-z]{4}$/);
  });
});

describe('what the broadcast page and the waiting screen get', () => {
  const evenements = [
    evt('hier', '2025-06-13', '20:00', '22:00'),
    evt('matin', '2025-06-14', '09:00', '10:00', 'pause'),
    evt('soir', '2025-06-14', '21:00', '22:00', 'inconnue'),
    evt('dimanche', '2025-06-15', '18:00', '19:00', 'collab'),
    evt('j7', '2025-06-21', '10:00', '11:00'),
    evt('j8', '2025-06-22', '10:00', '11:00'),
  ];

  it.each([
    ['jour', ['matin', 'soir']],
    ['semaine', ['matin', 'soir', 'dimanche', 'j7']],
    ['prochain', ['soir']],
    ['autre', []],
  ])('mode %s selects %j', async (mode, ids) => {
    const { P } = await planning({ 'planning-evenements': evenements, 'planning-diffusion-config': { actif: true, modeAffichage: mode } });
    await P.chargerPlanning();
    await P.chargerConfigDiffusionPlanning();
    expect(P.snapshotPlanning().evenements.map((e) => e.id)).toEqual(ids);
  });

  it('follows the clock: the next event changes once the current one ends, the day changes at midnight', async () => {
    const { P } = await planning({ 'planning-evenements': evenements, 'planning-diffusion-config': { actif: true, modeAffichage: 'prochain' } });
    await P.chargerPlanning();
    await P.chargerConfigDiffusionPlanning();
    const vus: string[] = [];
    P.horlogePlanning.subscribe((v) => vus.push(v));
    P.demarrerHorlogePlanning();
    await vi.advanceTimersByTimeAsync(31 * 60000); // 22:01: "soir" has ended
    expect(P.snapshotPlanning().evenements.map((e) => e.id)).toEqual(['dimanche']);
    P.planningDiffusionConfig.update((c) => ({ ...c, modeAffichage: 'jour' }));
    await vi.advanceTimersByTimeAsync(2 * 3600000); // past midnight: Sunday
    expect(P.snapshotPlanning().evenements.map((e) => e.id)).toEqual(['dimanche']);
    P.arreterHorlogePlanning();
    // One notification per change of selection, not one per minute.
    expect(new Set(vus).size).toBe(vus.length);
    expect(vus.length).toBeLessThan(6);
  });

  it('not shared: no event whatever the mode; programme of at most 10, today first, with icons', async () => {
    const nombreux = Array.from({ length: 14 }, (_, i) => evt(`n${i}`, '2025-06-20', `1${i % 10}:00`, '23:00', 'event'));
    const { P, E } = await planning({ 'planning-evenements': [...evenements, ...nombreux] });
    await P.chargerPlanning();
    expect(P.snapshotPlanning()).toMatchObject({ actif: false, evenements: [] });
    const programme = get(E.ecranAttenteStore).configuration?.programme ?? [];
    expect(programme).toHaveLength(10);
    expect(programme.slice(0, 3)).toEqual([
      { heure: '09:00', label: '☕ matin' },
      { heure: '21:00', label: '🎮 soir' },
      { heure: '18:00', label: '👥 dimanche' },
    ]);
  });
});

describe('games and broadcast settings', () => {
  it.each([
    [{ id: 'x', titre: 'X', image: '', categorie: 'stream', twitchId: '27471' }, false],
    [{ id: 'custom-1', titre: 'Y', image: '', categorie: 'stream' }, false],
    [{ id: 'y', titre: 'Y', image: '', categorie: 'stream', rawgId: 'r9' }, false],
    [{ id: 'minecraft', titre: 'Minecraft', image: '', categorie: 'stream' }, true],
    [{ id: 'z', titre: 'Z', image: '', categorie: 'stream', twitchId: '1' }, true],
  ])('adding %j gives %s', async (jeu, ajoute) => {
    const existant = { id: 'custom-1', titre: 'Mc', image: '', categorie: 'stream', twitchId: '27471', rawgId: 'r9' };
    const { P, magasin } = await planning({ 'planning-jeux-personnalises': [existant] });
    await P.chargerPlanning();
    expect(P.ajouterJeuPersonnalise(jeu)).toBe(ajoute);
    await vi.advanceTimersByTimeAsync(0);
    expect(get(P.tousJeuxStore)).toHaveLength(6 + 1 + (ajoute ? 1 : 0));
    if (ajoute) expect(magasin.enregistre.get('planning-jeux-personnalises')).toHaveLength(2);
  });

  it('a stored place is laid over the default; changes wait for the load and are written 300 ms later', async () => {
    const { P, magasin } = await planning({ 'planning-diffusion-config': { actif: true, position: { x: 100 } } });
    P.basculerPartageDiffusion();
    await vi.advanceTimersByTimeAsync(400);
    expect(magasin.enregistre.get('planning-diffusion-config')).toEqual({ actif: true, position: { x: 100 } });
    await P.chargerConfigDiffusionPlanning();
    expect(get(P.positionDiffusion)).toEqual({ x: 100, y: 60, largeur: 600, hauteur: 720 });
    P.changerModeAffichageDiffusion('semaine');
    await vi.advanceTimersByTimeAsync(299);
    expect(get(P.planningDiffusionConfig).modeAffichage).toBe('jour');
    await vi.advanceTimersByTimeAsync(1);
    expect(magasin.enregistre.get('planning-diffusion-config')).toEqual({ actif: true, modeAffichage: 'semaine', position: { x: 100, y: 60, largeur: 600, hauteur: 720 } });
  });
});
