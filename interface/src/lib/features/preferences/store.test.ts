import { get } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ParametresMemoire } from '../../test/parametres-memoire';

vi.mock('../../base/parametres-ui', async (o) => (await import('../../test/parametres-simules')).simuler(await o()));
const { banc } = await import('../../test/parametres-simules');

const P = await import('./store');

const style = () => document.documentElement.style;
const applique = () => ({
  police: style().getPropertyValue('--dashboard-ui-font-size'),
  petite: style().getPropertyValue('--dashboard-ui-font-size-small'),
  scanlines: style().getPropertyValue('--scanlines-actives'),
});
const stores = () => ({
  taille: get(P.tailleUiStore),
  format: get(P.formatDateStore),
  scanlines: get(P.scanlinesStore),
  mode: get(P.modeAffichageStore),
});

beforeEach(() => {
  banc.fichier = new ParametresMemoire();
  document.documentElement.removeAttribute('style');
  P.tailleUiStore.set('normal');
  P.formatDateStore.set('compact');
  P.scanlinesStore.set(true);
  P.modeAffichageStore.set('transparent');
});
afterEach(() => vi.restoreAllMocks());

describe('appliers', () => {
  it.each([
    ['compact', '11px', '9px'],
    ['normal', '12px', '10px'],
    ['large', '14px', '12px'],
    ['enorme', '12px', '10px'],
    ['toString', '12px', '10px'],
  ])('preset %s sets %s and %s on the root element', (preset, police, petite) => {
    P.appliquerTailleUi(preset);
    expect(applique()).toMatchObject({ police, petite });
  });

  it('writes the scan-line flag as 1 or 0', () => {
    P.appliquerScanlines(false);
    expect(applique().scanlines).toBe('0');
    P.appliquerScanlines(true);
    expect(applique().scanlines).toBe('1');
  });
});

describe('chargerPreferencesUi', () => {
  it.each([
    [{}, { taille: 'normal', format: 'compact', scanlines: true, mode: 'transparent' }, ['12px', '10px', '1']],
    [
      { 'ui-taille-police': 'large', 'ui-format-date': 'millisecondes', 'ui-scanlines-actives': false, 'ui-mode-affichage': 'theme' },
      { taille: 'large', format: 'millisecondes', scanlines: false, mode: 'theme' },
      ['14px', '12px', '0'],
    ],
    [
      { 'ui-taille-police': 'XL', 'ui-format-date': 'iso', 'ui-mode-affichage': 'opaque' },
      { taille: 'normal', format: 'compact', scanlines: true, mode: 'transparent' },
      ['12px', '10px', '1'],
    ],
    [{ 'ui-taille-police': 'compact', 'ui-scanlines-actives': true }, { taille: 'compact', scanlines: true }, ['11px', '9px', '1']],
    // Only a real boolean switches the lines off.
    [{ 'ui-scanlines-actives': 'false' }, { scanlines: true }, ['12px', '10px', '1']],
    [{ 'ui-scanlines-actives': 0 }, { scanlines: true }, ['12px', '10px', '1']],
    [{ 'ui-scanlines-actives': null }, { scanlines: true }, ['12px', '10px', '1']],
  ])('settings %j give %j', async (initiales, attendu, [police, petite, scanlines]) => {
    banc.fichier = new ParametresMemoire(initiales);
    await P.chargerPreferencesUi();
    expect(stores()).toMatchObject(attendu);
    expect(applique()).toEqual({ police, petite, scanlines });
    expect(banc.fichier.journal.filter((l) => l.startsWith('set') || l === 'save')).toEqual([]);
  });

  it('falls back to the defaults, with a warning, when the file cannot be read', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    banc.fichier = new ParametresMemoire({ 'ui-taille-police': 'large' });
    P.formatDateStore.set('complet');
    P.modeAffichageStore.set('theme');
    banc.fichier.echecs.get = new Error('illisible');
    await P.chargerPreferencesUi();
    expect(warn).toHaveBeenCalledWith('[UI] Chargement préférences UI échoué :', expect.any(Error));
    expect(stores()).toEqual({ taille: 'normal', format: 'complet', scanlines: true, mode: 'transparent' });
    expect(applique()).toEqual({ police: '12px', petite: '10px', scanlines: '1' });
  });
});

describe('setters', () => {
  it('apply at once and save their key', async () => {
    await P.changerTailleUi('large');
    await P.changerFormatDate('complet');
    await P.changerScanlines(false);
    await P.changerModeAffichage('theme');
    expect(stores()).toEqual({ taille: 'large', format: 'complet', scanlines: false, mode: 'theme' });
    expect(applique()).toEqual({ police: '14px', petite: '12px', scanlines: '0' });
    expect(Object.fromEntries(banc.fichier.enregistre)).toEqual({
      'ui-taille-police': 'large',
      'ui-format-date': 'complet',
      'ui-scanlines-actives': false,
      'ui-mode-affichage': 'theme',
    });
  });

  it.each([
    ['changerTailleUi', 'XL'],
    ['changerFormatDate', 'iso'],
    ['changerModeAffichage', 'opaque'],
    ['changerTailleUi', 'constructor'],
  ] as const)('%s(%j) changes and saves nothing', async (setter, valeur) => {
    const avant = stores();
    await P[setter](valeur);
    expect(stores()).toEqual(avant);
    expect(applique().police).toBe('');
    expect(banc.fichier.journal).toEqual([]);
  });

  it.each([
    ['changerTailleUi', 'compact', '[UI] Sauvegarde taille police échouée :'],
    ['changerFormatDate', 'normal', '[UI] Sauvegarde format date échouée :'],
    ['changerScanlines', false, '[UI] Sauvegarde scanlines échouée :'],
    ['changerModeAffichage', 'theme', '[UI] Sauvegarde mode affichage échouée :'],
  ] as const)('%s keeps the new value when the save fails', async (setter, valeur, avertissement) => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    banc.fichier.echecs.save = new Error('disque plein');
    await (P[setter] as (v: unknown) => Promise<void>)(valeur);
    expect(Object.values(stores())).toContain(valeur);
    expect(warn).toHaveBeenCalledWith(avertissement, expect.any(Error));
  });
});
