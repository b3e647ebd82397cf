import { get } from 'svelte/store';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { PontMemoire, magasinMemoire } from '../test/pont-memoire';

afterEach(() => {
  PontMemoire.retirer();
  vi.useRealTimers();
});

// The module keeps what went wrong for the page's life: each case starts from a fresh one.
async function modules() {
  vi.resetModules();
  const parametres = await import('./parametres-ui');
  const { notifications } = await import('./notifications');
  const { signalerEtatParametres } = await import('../orchestration/demarrage/avis-parametres');
  return { ...parametres, notifications, signalerEtatParametres };
}

describe('settings file through the host', () => {
  it('reads a key, and writes one by setting it and saving the whole file', async () => {
    const { enregistrerParametre, lireParametre } = await modules();
    const magasin = magasinMemoire({ 'ui-theme': 'clair' });
    const pont = new PontMemoire(magasin.reponses).installer();
    expect(await lireParametre('ui-theme')).toBe('clair');
    expect(await lireParametre('absente')).toBeUndefined();
    await enregistrerParametre('ui-langue', 'fr');
    expect(magasin.enregistre.get('ui-langue')).toBe('fr');
    expect(pont.appels.slice(-3)).toEqual([
      { cmd: 'plugin:store|load', args: { path: 'qiv-config.dat' } },
      { cmd: 'plugin:store|set', args: { path: 'qiv-config.dat', key: 'ui-langue', value: 'fr' } },
      { cmd: 'plugin:store|save', args: { path: 'qiv-config.dat' } },
    ]);
  });

  it('rejects with the host text when the file cannot be opened, and the notice says nothing will be kept', async () => {
    vi.useFakeTimers();
    const { lireParametre, notifications, signalerEtatParametres } = await modules();
    signalerEtatParametres();
    new PontMemoire({ 'plugin:store|load': new Error('Magasins indisponibles') }).installer();
    await expect(lireParametre('x')).rejects.toBe('Magasins indisponibles');
    await expect(lireParametre('y')).rejects.toBe('Magasins indisponibles');
    await vi.advanceTimersByTimeAsync(60000);
    expect(get(notifications).map((n) => [n.type, n.message])).toEqual([
      ['erreur', 'Your settings could not be opened (Magasins indisponibles): the defaults are in use and nothing you change will be saved. The file is left as it is.'],
    ]);
  });

  it('tells once, until closed, where a file the host could not use went, and saves work on', async () => {
    vi.useFakeTimers();
    const { enregistrerParametre, lireParametre, notifications, signalerEtatParametres } = await modules();
    signalerEtatParametres();
    const magasin = magasinMemoire();
    const misDeCote = { misDeCote: '/d/qiv-config.dat.illisible-20260314-102205', raison: 'JSON invalide' };
    new PontMemoire({ ...magasin.reponses, 'plugin:store|load': misDeCote }).installer();
    await lireParametre('ui-theme');
    await enregistrerParametre('ui-theme', 'clair');
    await vi.advanceTimersByTimeAsync(60000);
    expect(get(notifications).map((n) => [n.type, n.message])).toEqual([
      [
        'attention',
        'Your settings file could not be read (JSON invalide). It is kept as /d/qiv-config.dat.illisible-20260314-102205, and the settings start again from their defaults: what you change from now on is saved.',
      ],
    ]);
    expect(magasin.enregistre.get('ui-theme')).toBe('clair');
  });

  it('shows a failing save until a save works again', async () => {
    vi.useFakeTimers();
    const { enregistrerParametre, etatFichierParametres, notifications, signalerEtatParametres } = await modules();
    signalerEtatParametres();
    const magasin = magasinMemoire();
    let plein = true;
    new PontMemoire({
      ...magasin.reponses,
      'plugin:store|save': () => (plein ? new Error("Impossible d'écrire /d/qiv-config.dat : écriture : No space left on device") : null),
    }).installer();
    await expect(enregistrerParametre('a', 1)).rejects.toMatch(/No space left/);
    await expect(enregistrerParametre('a', 2)).rejects.toMatch(/No space left/);
    await vi.advanceTimersByTimeAsync(60000);
    expect(get(notifications).map((n) => n.type)).toEqual(['erreur']);
    expect(get(notifications)[0].message).toMatch(/^Your settings could not be saved \(Impossible d'écrire .*No space left on device\)/);
    plein = false;
    await enregistrerParametre('a', 3);
    expect(get(notifications)).toEqual([]);
    expect(get(etatFichierParametres).sauvegardeEchouee).toBeNull();
  });
});
