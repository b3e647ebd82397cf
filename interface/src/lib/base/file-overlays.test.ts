import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { creerOrchestrateur, type OptionsSoumission } from './file-overlays';

let journal: string[];
beforeEach(() => {
  vi.useFakeTimers();
  journal = [];
  const noter = (...v: unknown[]) => void journal.push(v.map(String).join(' '));
  vi.spyOn(console, 'log').mockImplementation(noter);
  vi.spyOn(console, 'error').mockImplementation(noter);
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const entree = (cle: string, o: Partial<OptionsSoumission> = {}, joues?: string[]): OptionsSoumission => ({
  type: 'bandeau',
  cle,
  userId: 'u1',
  dureeMs: 1000,
  executer: () => joues?.push(`${cle}@${Date.now()}`),
  ...o,
});

describe('overlay queue', () => {
  it('seven at once: one plays, five wait and play 300 ms after each end, the seventh is refused', () => {
    const file = creerOrchestrateur();
    const debut = Date.now();
    const joues: string[] = [];
    const resultats = Array.from({ length: 7 }, (_, i) => file.soumettreOverlay(entree(`k${i}`, {}, joues)));
    expect(resultats.map((r) => (r.ok ? 'ok' : r.raison))).toEqual(['ok', 'ok', 'ok', 'ok', 'ok', 'ok', 'file_pleine']);
    expect(journal).toContain('[OverlayOrchestrateur] bandeau (k6) refusé : file pleine (5)');
    expect(journal).toContain('[OverlayOrchestrateur] bandeau (k5) mis en file (5/5)');
    vi.advanceTimersByTime(10000);
    expect(joues.map((j) => j.replace(/@(\d+)/, (_, t) => `@${Number(t) - debut}`))).toEqual([
      'k0@0',
      'k1@1300',
      'k2@2600',
      'k3@3900',
      'k4@5200',
      'k5@6500',
    ]);
  });

  it('cooldowns: per viewer with the time left, per key for every viewer, bypass neither checked nor recorded', () => {
    const file = creerOrchestrateur();
    expect(file.soumettreOverlay(entree('bandeau:premier-message', { cooldownMs: 60000, dureeMs: 0 }))).toEqual({ ok: true });
    vi.advanceTimersByTime(20000);
    expect(file.soumettreOverlay(entree('bandeau:premier-message', { cooldownMs: 60000 }))).toEqual({
      ok: false,
      raison: 'cooldown',
      resteMs: 40000,
      resteGlobalMs: 0,
    });
    expect(file.soumettreOverlay(entree('bandeau:premier-message', { cooldownMs: 60000, userId: 'u2', dureeMs: 0 })).ok).toBe(true);

    expect(file.soumettreOverlay(entree('clip:follow', { globalMs: 5000, dureeMs: 0 })).ok).toBe(true);
    vi.advanceTimersByTime(1000);
    expect(file.soumettreOverlay(entree('clip:follow', { globalMs: 5000, userId: 'u9' }))).toEqual({
      ok: false,
      raison: 'cooldown',
      resteMs: 0,
      resteGlobalMs: 4000,
    });
    expect(file.soumettreOverlay(entree('clip:follow', { globalMs: 5000, userId: 'u9', bypassCooldown: true, dureeMs: 0 })).ok).toBe(true);
    expect(file.verifierCooldown('clip:follow', 'u9', { cooldownMs: 5000 }).ok).toBe(true);
  });

  it('an action that throws lets the next one play at once, without the gap', () => {
    const file = creerOrchestrateur();
    const joues: string[] = [];
    file.soumettreOverlay(entree('a', {}, joues));
    file.soumettreOverlay(
      entree('b', {
        executer: () => {
          throw new Error('cassé');
        },
      }),
    );
    file.soumettreOverlay(entree('c', {}, joues));
    vi.advanceTimersByTime(1300);
    expect(joues).toEqual([`a@${Date.now() - 1300}`, `c@${Date.now()}`]);
    expect(journal.some((l) => l.startsWith('[OverlayOrchestrateur] executer() a levé une erreur :'))).toBe(true);
  });

  it('a refusal for a full queue records no cooldown: the viewer gets in once there is room', () => {
    const file = creerOrchestrateur();
    for (let i = 0; i < 6; i++) file.soumettreOverlay(entree(`k${i}`, { dureeMs: 100 }));
    const refus = file.soumettreOverlay(entree('bandeau', { userId: 'zoe', cooldownMs: 60000, dureeMs: 100 }));
    expect(refus).toEqual({ ok: false, raison: 'file_pleine' });
    expect(file.verifierCooldown('bandeau', 'zoe', { cooldownMs: 60000 }).ok).toBe(true);
    vi.advanceTimersByTime(400);
    expect(file.soumettreOverlay(entree('bandeau', { userId: 'zoe', cooldownMs: 60000 })).ok).toBe(true);
  });

  it('an entry submitted during the gap waits its turn instead of playing over the next one', () => {
    const file = creerOrchestrateur();
    const joues: string[] = [];
    file.soumettreOverlay(entree('a', { dureeMs: 100 }, joues));
    file.soumettreOverlay(entree('b', { dureeMs: 100 }, joues));
    vi.advanceTimersByTime(150);
    file.soumettreOverlay(entree('c', { dureeMs: 100 }, joues));
    expect(file.etat()).toEqual({ enCours: null, enAttente: ['b', 'c'] });
    vi.advanceTimersByTime(1000);
    expect(joues.map((j) => j.split('@')[0])).toEqual(['a', 'b', 'c']);
  });

  it('a record is purged once older than its own cooldown, so a 15-minute cooldown holds past 10 minutes', () => {
    const file = creerOrchestrateur();
    file.soumettreOverlay(entree('long', { cooldownMs: 15 * 60000, dureeMs: 0 }));
    file.soumettreOverlay(entree('court', { cooldownMs: 60000, dureeMs: 0 }));
    vi.advanceTimersByTime(12 * 60000);
    file.purgerCooldowns();
    expect(file.verifierCooldown('long', 'u1', { cooldownMs: 15 * 60000 })).toEqual({ ok: false, resteMs: 3 * 60000, resteGlobalMs: 0 });
    expect(file.verifierCooldown('court', 'u1', { cooldownMs: 60000 }).ok).toBe(true);
  });

  it('an action that is not a function is refused with its error', () => {
    const file = creerOrchestrateur();
    expect(() => file.soumettreOverlay({ ...entree('x'), executer: 'non' as unknown as () => void })).toThrow(
      'overlay-orchestrateur : executer doit être une fonction',
    );
    expect(file.etat()).toEqual({ enCours: null, enAttente: [] });
  });
});
