import { get } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const banc = vi.hoisted(() => ({
  lire: vi.fn<(cle: string) => Promise<unknown>>(),
  enregistrer: vi.fn<(cle: string, valeur: unknown) => Promise<void>>(),
}));
vi.mock('../../base/parametres-ui', () => ({ lireParametre: banc.lire, enregistrerParametre: banc.enregistrer }));

const { appliquerThemeInitial, changerTheme, chargerTheme, themeStore } = await import('./theme');

const attribut = () => document.documentElement.getAttribute('data-theme');

beforeEach(() => {
  localStorage.clear();
  document.documentElement.removeAttribute('data-theme');
  themeStore.set('sombre');
  banc.lire.mockReset();
  banc.enregistrer.mockReset().mockResolvedValue();
});
afterEach(() => vi.restoreAllMocks());

describe('first frame', () => {
  it.each([
    [null, 'sombre'],
    ['clair', 'clair'],
    ['sombre', 'sombre'],
    ['rose', 'sombre'],
  ])('local storage %j paints %s', (copie, theme) => {
    if (copie !== null) localStorage.setItem('qiv-theme', copie);
    expect(appliquerThemeInitial()).toBe(theme);
    expect(attribut()).toBe(theme);
    expect(get(themeStore)).toBe(theme);
  });

  it('paints dark when local storage cannot be read', () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('refusé');
    });
    expect(appliquerThemeInitial()).toBe('sombre');
    expect(attribut()).toBe('sombre');
  });

  it('applies nothing where there is no local storage', () => {
    vi.spyOn(globalThis, 'localStorage', 'get').mockImplementation(() => {
      throw new Error('SecurityError');
    });
    expect(appliquerThemeInitial()).toBe('sombre');
    expect(attribut()).toBeNull();
  });
});

describe('chargerTheme', () => {
  it('lets the settings file win and rewrites the copy', async () => {
    localStorage.setItem('qiv-theme', 'clair');
    appliquerThemeInitial();
    expect(attribut()).toBe('clair');
    banc.lire.mockResolvedValue('sombre');
    await chargerTheme();
    expect(banc.lire).toHaveBeenCalledWith('ui-theme');
    expect(attribut()).toBe('sombre');
    expect(get(themeStore)).toBe('sombre');
    expect(localStorage.getItem('qiv-theme')).toBe('sombre');
  });

  it.each([undefined, 'rose', 3])('with %j saved turns dark and leaves the copy as it was', async (valeur) => {
    localStorage.setItem('qiv-theme', 'clair');
    appliquerThemeInitial();
    banc.lire.mockResolvedValue(valeur);
    await chargerTheme();
    expect(attribut()).toBe('sombre');
    expect(get(themeStore)).toBe('sombre');
    expect(localStorage.getItem('qiv-theme')).toBe('clair');
  });

  it('keeps the first-frame theme when the file cannot be read', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    localStorage.setItem('qiv-theme', 'clair');
    appliquerThemeInitial();
    banc.lire.mockRejectedValue(new Error('illisible'));
    await chargerTheme();
    expect(attribut()).toBe('clair');
    expect(warn).toHaveBeenCalledWith('[Theme] Chargement thème échoué :', expect.any(Error));
  });
});

describe('changerTheme', () => {
  it('applies, copies and saves the theme', async () => {
    await changerTheme('clair');
    expect(attribut()).toBe('clair');
    expect(get(themeStore)).toBe('clair');
    expect(localStorage.getItem('qiv-theme')).toBe('clair');
    expect(banc.enregistrer).toHaveBeenCalledWith('ui-theme', 'clair');
  });

  it.each(['rose', '', 'CLAIR'])('ignores %j', async (theme) => {
    await changerTheme(theme);
    expect(attribut()).toBeNull();
    expect(localStorage.getItem('qiv-theme')).toBeNull();
    expect(banc.enregistrer).not.toHaveBeenCalled();
  });

  it('goes on through a failed copy and warns on a failed save', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('quota');
    });
    banc.enregistrer.mockRejectedValue(new Error('disque plein'));
    await changerTheme('clair');
    expect(attribut()).toBe('clair');
    expect(warn).toHaveBeenCalledWith('[Theme] Écriture localStorage échouée :', expect.any(Error));
    expect(warn).toHaveBeenCalledWith('[Theme] Sauvegarde thème échouée :', expect.any(Error));
  });
});
