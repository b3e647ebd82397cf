import { get } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ParametresMemoire } from '../../test/parametres-memoire';

const banc = vi.hoisted(() => ({ fichier: null as unknown as import('../../test/parametres-memoire').ParametresMemoire }));
vi.mock('../../base/parametres-ui', () => ({ ouvrirParametres: () => banc.fichier.ouvrir() }));

const O = await import('./store');

beforeEach(() => {
  O.onboardingCharge.set(false);
  O.onboardingVu.set(false);
});
afterEach(() => vi.restoreAllMocks());

describe('chargerOnboarding', () => {
  it.each([
    ['an empty file', {}, false, { 'bienvenue-version': 2, 'onboarding-vu': false }],
    ['an older welcome version seen', { 'bienvenue-version': 1, 'onboarding-vu': true }, false, { 'bienvenue-version': 2, 'onboarding-vu': false }],
    ['the version as text', { 'bienvenue-version': '2', 'onboarding-vu': true }, false, { 'bienvenue-version': 2, 'onboarding-vu': false }],
    ['the current version seen', { 'bienvenue-version': 2, 'onboarding-vu': true }, true, { 'bienvenue-version': 2, 'onboarding-vu': true }],
    ['the current version, flag as text', { 'bienvenue-version': 2, 'onboarding-vu': 'true' }, false, { 'bienvenue-version': 2, 'onboarding-vu': 'true' }],
  ])('with %s: seen=%s and the file holds %o', async (_, initiales, vu, enregistre) => {
    banc.fichier = new ParametresMemoire(initiales);
    await O.chargerOnboarding();
    expect(get(O.onboardingVu)).toBe(vu);
    expect(get(O.onboardingCharge)).toBe(true);
    expect(Object.fromEntries(banc.fichier.enregistre)).toEqual(enregistre);
  });

  it('counts an unreadable file as not seen and still marks the state loaded', async () => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    banc.fichier = new ParametresMemoire({ 'bienvenue-version': 2, 'onboarding-vu': true });
    banc.fichier.echecs.get = 'illisible';
    O.onboardingVu.set(true);
    await O.chargerOnboarding();
    expect([get(O.onboardingVu), get(O.onboardingCharge)]).toEqual([false, true]);
  });

  it('sets the loaded flag last, after the seen flag', async () => {
    banc.fichier = new ParametresMemoire({ 'bienvenue-version': 2, 'onboarding-vu': true });
    const vus: [boolean, boolean][] = [];
    const arreter = O.onboardingCharge.subscribe((charge) => vus.push([charge, get(O.onboardingVu)]));
    await O.chargerOnboarding();
    arreter();
    expect(vus.at(-1)).toEqual([true, true]);
  });
});

describe('marquerOnboardingVu', () => {
  it('records the flag at once and saves it', async () => {
    banc.fichier = new ParametresMemoire({ 'bienvenue-version': 2 });
    const fin = O.marquerOnboardingVu();
    expect(get(O.onboardingVu)).toBe(true);
    await fin;
    expect(banc.fichier.enregistre.get('onboarding-vu')).toBe(true);
  });

  it('keeps the flag in memory when the save fails, with a warning', async () => {
    const avertir = vi.spyOn(console, 'warn').mockImplementation(() => {});
    banc.fichier = new ParametresMemoire();
    banc.fichier.echecs.save = 'disque plein';
    await O.marquerOnboardingVu();
    expect(get(O.onboardingVu)).toBe(true);
    expect(avertir).toHaveBeenCalledWith('[Onboarding] Sauvegarde flag échouée :', 'disque plein');
  });

  it('opens the welcome modal only once loaded and not seen', () => {
    expect([
      O.doitOuvrirBienvenue(false, false),
      O.doitOuvrirBienvenue(true, false),
      O.doitOuvrirBienvenue(true, true),
    ]).toEqual([false, true, false]);
  });
});
